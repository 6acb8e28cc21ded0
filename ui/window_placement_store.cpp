// The placement store's window side on wxWidgets.
#include "ui/window_placement_store.h"

#include <wx/display.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "ui/native/gtk_window.h"

namespace {

using WP = WindowPlacement;
namespace native = ui::native;

PlacementRect ToPlacementRect(const wxRect& r) {
  return {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()};
}

wxRect ToWxRect(const PlacementRect& r) {
  const auto w = static_cast<int>(std::max<std::int64_t>(r.Width(), 0));
  const auto h = static_cast<int>(std::max<std::int64_t>(r.Height(), 0));
  return {r.left, r.top, w, h};
}

// Maximises or minimises a window as `showCmd` says, once the rectangle it
// was just given has reached the window manager, which keeps it to go back to.
void ApplyShowState(wxTopLevelWindow* window, std::uint32_t showCmd) {
  if (showCmd != WP::SW_SHOWMAXIMIZED && !IsMinimisedShowCmd(showCmd)) return;
  window->CallAfter([window, showCmd] {
    if (showCmd == WP::SW_SHOWMAXIMIZED) {
      window->Maximize(true);
    } else {
      window->Iconize(true);
    }
  });
}

}  // namespace

struct WxPlacementWindow::Tracking {
  wxRect normal;  // the rectangle the window has, or goes back to, when neither maximised nor minimised
  // A placement waiting for the window to reach the screen, where it is applied once.
  bool pending = false;
  std::uint32_t showCmd = WP::SW_SHOWNORMAL;
  // The window was last seen maximised (a minimised window goes back to that).
  bool wasMaximised = false;
  // On its way to the maximised or minimised state the window reports
  // rectangles that are not the one it goes back to.
  bool keepNormal = false;
  bool followQueued = false;
  // While the window has a size given to it for the moment: that size, and
  // the one the user gave it before, which stays the one saved.
  std::optional<std::pair<wxSize, wxSize>> forNow;

  // The size the user gave the window last.
  wxSize UsersSize() {
    if (forNow && normal.GetSize() == forNow->first) return forNow->second;
    forNow.reset();  // the user has sized it since
    return normal.GetSize();
  }

  // Takes the window's frame on the screen as its restored rectangle, once
  // the X server and wx agree on where it is: a frame read on the way
  // (being framed, placed or taken down), or smaller than its user could
  // make it, is not one the user sees.
  void Note(wxTopLevelWindow* window) {
    if (!native::IsMapped(window) || window->IsMaximized() || window->IsIconized()) return;
    const std::optional<wxRect> onScreen = native::ScreenFrame(window);
    if (!onScreen && native::FrameExtents(window)) return;  // framed, but not readable now
    const wxRect frame = onScreen.value_or(window->GetRect());
    const PlacementPoint min = Minimum(window);
    if (frame.GetPosition() != window->GetPosition() || frame.width < min.x || frame.height < min.y) return;
    normal = frame;
    wasMaximised = false;
  }

  // `normal` grown to the window's minimum size and moved whole onto its screen.
  void Grow(wxTopLevelWindow* window) {
    const PlacementPoint minimum = Minimum(window);
    PlacementRect rect = ToPlacementRect(normal);
    rect.right = static_cast<std::int32_t>(std::max<std::int64_t>(rect.Width(), minimum.x) + rect.left);
    rect.bottom = static_cast<std::int32_t>(std::max<std::int64_t>(rect.Height(), minimum.y) + rect.top);
    normal = ToWxRect(FitOntoScreens(rect, DisplayScreens()));
  }

  // The smallest frame the window can take: its smallest client size (the
  // minimum it has of its own less the frame, else the size its dialog was
  // laid out for), framed as the window manager frames it. The window
  // manager is told that client size, whatever wx told it with a frame of
  // its own guess, so that a drag stops where a restore does.
  PlacementPoint Minimum(wxTopLevelWindow* window) const {
    const wxSize own = window->GetMinSize();
    const bool hasOwn = own.x > 0 && own.y > 0;
    const std::optional<wxSize> extents = native::FrameExtents(window);
    if (!extents) return hasOwn ? PlacementPoint{own.x, own.y} : PlacementPoint{made.x, made.y};
    wxSize client = hasOwn ? own - *extents : made;
    if (client.x <= 0 || client.y <= 0) return {};
    if (const std::optional<PlacementRect> area = WorkAreaOf(window)) {  // no larger than the screen
      client.x = static_cast<int>(std::min<std::int64_t>(client.x, area->Width() - extents->x));
      client.y = static_cast<int>(std::min<std::int64_t>(client.y, area->Height() - extents->y));
    }
    if (native::MinClientSize(window) != client) native::SetMinClientSize(window, client);
    return {client.x + extents->x, client.y + extents->y};
  }
  wxSize made;  // the client size its dialog was laid out for; none when unknown

  // The window has reached the screen: the placement it waits for is applied.
  void Mapped(wxTopLevelWindow* window) {
    if (!pending) return;
    pending = false;
    const wxSize given = normal.GetSize();
    Grow(window);  // now in the frame's real size
    if (forNow && forNow->first == given) forNow->first = normal.GetSize();
    native::PlaceFrame(window, normal);
    keepNormal = showCmd != WP::SW_SHOWNORMAL;
    ApplyShowState(window, showCmd);
  }

  // Follows the window's size and position as it reports them, once the
  // events of a change are all in: a window manager that maximises a window
  // may frame it at its new size before it says it is maximised.
  void Follow(wxTopLevelWindow* window) {
    followQueued = false;
    if (pending || !native::IsMapped(window)) return;
    if (window->IsIconized() || window->IsMaximized()) {
      wasMaximised = window->IsMaximized() || (wasMaximised && window->IsIconized());
      keepNormal = false;
    } else if (!keepNormal) {
      Note(window);
    }
  }
};

WxPlacementWindow::WxPlacementWindow(wxTopLevelWindow* window, bool modal)
    : window_(window), tracking_(std::make_shared<Tracking>()), modal_(modal) {
  if (!window) return;
  // A window not yet shown has the size its dialog was laid out for, its
  // smallest usable one unless it has a minimum of its own (given now or
  // later); one shown already may have any size its user gave it.
  if (!window->IsShown()) tracking_->made = window->GetClientSize();
  tracking_->normal = native::ScreenFrame(window).value_or(window->GetRect());
  // The handlers hold the tracking state, not this object.
  std::weak_ptr<Tracking> weak = tracking_;
  wxWeakRef<wxTopLevelWindow> ref(window);
  const auto with = [weak, ref](auto&& act) {
    auto tracking = weak.lock();
    if (tracking && ref) act(*tracking, ref.get());
  };
  const auto follow = [with](wxEvent& event) {
    event.Skip();
    with([with](Tracking& t, wxTopLevelWindow* w) {
      if (t.followQueued) return;
      t.followQueued = true;
      w->CallAfter([with] { with([](Tracking& later, wxTopLevelWindow* top) { later.Follow(top); }); });
    });
  };
  window->Bind(wxEVT_SIZE, [follow](wxSizeEvent& e) { follow(e); });
  window->Bind(wxEVT_MOVE, [follow](wxMoveEvent& e) { follow(e); });
  window->Bind(wxEVT_MAXIMIZE, [follow](wxMaximizeEvent& e) { follow(e); });
  // Applied when GTK hears the window reach the screen: wx reports a window
  // shown before the window manager has placed it.
  native::OnMapped(window, [with] { with([](Tracking& t, wxTopLevelWindow* w) { t.Mapped(w); }); });
}

bool WxPlacementWindow::GetWindowPlacement(WindowPlacement& placement) {
  if (!window_) return false;
  Tracking& t = *tracking_;
  // A window on the screen is read there; a hidden one keeps the rectangle
  // it had on the screen last, or was given since.
  if (!t.pending && !t.keepNormal) t.Note(window_);
  std::uint32_t showCmd = WP::SW_SHOWNORMAL;
  bool maximised = window_->IsMaximized();
  if (t.pending) {
    // Not on the screen yet: the state the window is to take there.
    showCmd = t.showCmd;
    maximised = showCmd == WP::SW_SHOWMAXIMIZED;
  } else if (window_->IsIconized()) {
    showCmd = WP::SW_SHOWMINIMIZED;
    maximised = maximised || t.wasMaximised;
  } else if (maximised) {
    showCmd = WP::SW_SHOWMAXIMIZED;
  }
  placement.length = kWindowPlacementSize;
  placement.flags = IsMinimisedShowCmd(showCmd) && maximised ? WP::WPF_RESTORETOMAXIMIZED : 0;
  placement.showCmd = showCmd;
  placement.minPosition = {-1, -1};
  placement.maxPosition = {-1, -1};
  placement.normalPosition = ToPlacementRect({t.normal.GetPosition(), t.UsersSize()});
  return true;
}

bool WxPlacementWindow::SetWindowPlacement(const WindowPlacement& placement) {
  if (!window_) return false;
  Tracking& t = *tracking_;
  t.normal = ToWxRect(placement.normalPosition);
  t.Grow(window_);
  t.forNow.reset();
  t.wasMaximised = false;
  t.showCmd = placement.showCmd == WP::SW_SHOWMAXIMIZED || IsMinimisedShowCmd(placement.showCmd)
                  ? placement.showCmd
                  : WP::SW_SHOWNORMAL;
  // The state the window was left in gives way to the placement's. A hidden
  // window keeps it for its next showing, whatever wx says of it then.
  t.pending = !native::IsMapped(window_);
  if (t.pending || window_->IsIconized()) window_->Iconize(false);
  if (t.pending || window_->IsMaximized()) window_->Maximize(false);
  // A window on the screen takes the placement now; a hidden one takes its
  // size now, so that the dialog lays itself out for it, and the rest once
  // the window manager has framed it.
  native::PlaceFrame(window_, t.normal);
  if (!t.pending) ApplyShowState(window_, t.showCmd);
  return true;
}

void WxPlacementWindow::PlaceForNow(const wxRect& rect) {
  if (!window_) return;
  const wxSize users = tracking_->UsersSize();
  WindowPlacement placement;
  placement.length = kWindowPlacementSize;
  placement.showCmd = WP::SW_SHOWNORMAL;
  placement.normalPosition = ToPlacementRect(rect);
  SetWindowPlacement(placement);
  if (tracking_->normal.GetSize() != users) tracking_->forNow.emplace(tracking_->normal.GetSize(), users);
}

void WxPlacementWindow::PlaceAtUsersSize() {
  if (window_ && tracking_->forNow) PlaceForNow({tracking_->normal.GetPosition(), tracking_->UsersSize()});
}

std::vector<PlacementRect> WxPlacementWindow::GetScreens() { return DisplayScreens(); }

PlacementPoint WxPlacementWindow::MinimumSize() const {
  return window_ ? tracking_->Minimum(window_) : PlacementPoint{};
}

wxRect WxPlacementWindow::ScreenFrame(wxTopLevelWindow* window) {
  return native::ScreenFrame(window).value_or(window->GetRect());
}

std::vector<PlacementRect> WxPlacementWindow::DisplayScreens() {
  std::vector<PlacementRect> screens;
  const unsigned count = wxDisplay::GetCount();
  for (unsigned i = 0; i < count; ++i) {
    const wxDisplay display(i);
    const PlacementRect area = ToPlacementRect(display.GetClientArea());
    if (display.IsPrimary()) {
      screens.insert(screens.begin(), area);
    } else {
      screens.push_back(area);
    }
  }
  return screens;
}

std::optional<PlacementRect> WxPlacementWindow::WorkAreaOf(const wxWindow* window) {
  const std::vector<PlacementRect> screens = DisplayScreens();
  if (screens.empty()) return std::nullopt;
  const wxWindow* top = window != nullptr ? wxGetTopLevelParent(const_cast<wxWindow*>(window)) : nullptr;
  if (top == nullptr) return screens.front();
  return ScreenHolding(ToPlacementRect(top->GetRect()), screens);
}

void WxPlacementWindow::KeepOnWorkArea(wxTopLevelWindow* window) {
  if (window == nullptr || window->IsMaximized() || window->IsIconized()) return;
  const std::optional<PlacementRect> area = WorkAreaOf(window);
  if (!area) return;
  const wxSize min = window->GetMinSize();
  const wxSize fittedMin(static_cast<int>(std::min<std::int64_t>(min.x, area->Width())),
                         static_cast<int>(std::min<std::int64_t>(min.y, area->Height())));
  if (fittedMin != min) window->SetMinSize(fittedMin);
  const PlacementRect rect = ToPlacementRect(window->GetRect());
  const PlacementRect fitted = FitRectInto(rect, *area);
  if (fitted != rect) window->SetSize(ToWxRect(fitted));
}
