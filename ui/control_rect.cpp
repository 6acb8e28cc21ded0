// Minimum sizes of controls and the floored placement.
#include "ui/control_rect.h"

#include <wx/stattext.h>

#include <algorithm>

#include "ui/native/gtk_controls.h"

namespace ui {

wxSize ControlMinSize(const wxWindow* control) {
  // Not the window's own minimum: wx sets that to the size a control was
  // made with, for sizers.
  if (control == nullptr) return {0, 0};
  // A label asks for the whole width of its text, or, once its text wraps,
  // for the height of every wrapped line: for a long path that is more room
  // than the window has. GTK clips a smaller label without complaint, so a
  // label has no floor here (the builder still sizes it for its first text).
  if (dynamic_cast<const wxStaticText*>(control) != nullptr) return {0, 0};
  return native::WidgetMinSize(control);
}

wxRect FloorToMinSize(const wxRect& rect, const wxSize& minSize) {
  return {rect.x, rect.y, std::max({0, rect.width, minSize.x}), std::max({0, rect.height, minSize.y})};
}

void ApplyControlRect(wxWindow* control, const wxRect& rect) {
  if (control == nullptr) return;
  const wxRect target = FloorToMinSize(rect, ControlMinSize(control));
  if (control->GetRect() != target) control->SetSize(target);
}

}  // namespace ui
