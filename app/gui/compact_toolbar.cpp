// Toolbar helpers.
#include "app/gui/compact_toolbar.h"

#include <wx/toolbar.h>
#include <wx/window.h>

#include "ui/native/gtk_controls.h"

namespace {

constexpr const char* kWidgetName = "qcr-compact-toolbar";
constexpr const char* kStyle =
    "#qcr-compact-toolbar { padding: 0px; }\n"
    "#qcr-compact-toolbar button { padding: 2px; min-height: 0px; min-width: 0px; }\n";

}  // namespace

void MakeToolBarCompact(wxToolBar* toolbar) {
  // The static local adds the stylesheet once, on the first call; when that failed, no toolbar is
  // ever marked.
  static const bool installed = ui::native::AddStyleSheet(kStyle);
  if (!installed || toolbar == nullptr) return;
  ui::native::SetStyleName(toolbar, kWidgetName);
  // The cached best size predates the smaller padding, so it must be dropped to be measured again.
  toolbar->InvalidateBestSize();
}

wxRect ToolBarToolRect(const wxToolBar* toolbar, int toolId) {
  if (toolbar == nullptr) return {};
  const int index = toolbar->GetToolPos(toolId);
  const int count = static_cast<int>(toolbar->GetToolsCount());
  if (index == wxNOT_FOUND || count <= 0) return {};
  const wxRect measured = ui::native::ToolRect(toolbar, index);
  if (!measured.IsEmpty()) return measured;
  // Without a measured rectangle, each tool gets an equal share of the best width: best width 200
  // and 4 tools put index 2 at x 100, 50 wide.
  const int width = toolbar->GetBestSize().x / count;
  return {index * width, 0, width, toolbar->GetClientSize().y};
}

void RealizeBeforeShowing(wxWindow* window) { ui::native::RealizeBeforeShowing(window); }
