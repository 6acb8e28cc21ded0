// The placement store's window side on wxWidgets.
#include "ui/window_placement_store.h"

#include <wx/display.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "ui/gtk_function.h"

namespace {

using WP = WindowPlacement;

PlacementRect ToPlacementRect(const wxRect& r) {
  return {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()};
}

wxRect ToWxRect(const PlacementRect& r) {
  const auto w = static_cast<int>(std::max<std::int64_t>(r.Width(), 0));
  const auto h = static_cast<int>(std::max<std::int64_t>(r.Height(), 0));
  return {r.left, r.top, w, h};
}

// Maximises or minimises a window as `showCmd` says (nothing for normal).
void ApplyShowState(wxTopLevelWindow* window, std::uint32_t showCmd) {
  if (showCmd == WP::SW_SHOWMAXIMIZED) {
    window->Maximize(true);
  } else if (IsMinimisedShowCmd(showCmd)) {
    window->Iconize(true);
  }
}

// Whether the window is on the screen (mapped), as GTK has it.
bool IsMapped(wxTopLevelWindow* window) {
#ifdef __WXGTK__
  static const auto isMapped = ui::GtkFunction<int (*)(void*)>("gtk_widget_get_mapped");
  void* widget = window->GetHandle();
  return window->IsShown() && (isMapped == nullptr || (widget != nullptr && isMapped(widget) != 0));
#else
  return window->IsShown();
#endif
}

// The window's frame on the screen as the X server has it; nullopt
// while the window is not on the screen, has no frame or GTK cannot be asked. wx works the
// frame out from extents the window manager announces, and until it has heard
// them it reports the client's size as the frame's.
std::optional<wxRect> ScreenFrameOf(wxTopLevelWindow* window, wxSize* extentsOut = nullptr) {
#ifdef __WXGTK__
  struct Rectangle {
    int x, y, width, height;
  };
  static const auto getWindow = ui::GtkFunction<void* (*)(void*)>("gtk_widget_get_window");
  static const auto frameExtents =
      ui::GtkFunction<void (*)(void*, Rectangle*)>("gdk_window_get_frame_extents");
  static const auto width = ui::GtkFunction<int (*)(void*)>("gdk_window_get_width");
  static const auto height = ui::GtkFunction<int (*)(void*)>("gdk_window_get_height");
  void* widget = window->GetHandle();
  if (getWindow == nullptr || frameExtents == nullptr || width == nullptr || height == nullptr ||
      widget == nullptr || !IsMapped(window) || getWindow(widget) == nullptr) {
    return std::nullopt;
  }
  Rectangle r{};
  frameExtents(getWindow(widget), &r);
  const wxSize extents(r.width - width(getWindow(widget)), r.height - height(getWindow(widget)));
  // No frame (yet): wx knows as much as the server.
  if (r.width <= 0 || r.height <= 0 || extents.x < 0 || extents.y < 0 || extents == wxSize())
    return std::nullopt;
  if (extentsOut != nullptr) *extentsOut = extents;
  return wxRect(r.x, r.y, r.width, r.height);
#else
  (void)window;
  (void)extentsOut;
  return std::nullopt;
#endif
}

}  // namespace

struct WxPlacementWindow::Tracking {
  wxRect normal;  // the rectangle the window has, or goes back to, when neither maximised nor minimised
  wxRect previous;  // `normal` before its last change
  bool haveNormal = false;
  // A placement waiting for the window to reach the screen, where it is applied once.
  bool pending = false;
  std::uint32_t showCmd = WP::SW_SHOWNORMAL;
  // The window was last seen maximised (a minimised window goes back to that).
  bool wasMaximised = false;
  // The frame the user last saw. A hidden window has no frame on the
  // server, and wx then reports the client's size as the frame's.
  wxRect seen;
  bool haveSeen = false;
  wxSize extents;  // the frame's size less the client's, as the window manager last framed it

  // The rectangle the user sees the window take: while it is on the screen
  // its frame, otherwise the one it had there last (or was given since).
  wxRect FrameRect(wxTopLevelWindow* window) {
    if (IsMapped(window)) {
      const std::optional<wxRect> onScreen = ScreenFrameOf(window, &extents);
      seen = onScreen ? *onScreen : window->GetRect();
      haveSeen = true;
      return seen;
    }
    return haveSeen ? seen : window->GetRect();
  }

  // Gives the window `normal`: its frame at that place, its client what the
  // frame leaves of it. A window on the screen is framed by the window
  // manager, whose extents are known then; a hidden one takes the size for
  // its layout, in the extents it was last framed with.
  void Place(wxTopLevelWindow* window) {
#ifdef __WXGTK__
    static const auto move = ui::GtkFunction<void (*)(void*, int, int)>("gtk_window_move");
    static const auto resize = ui::GtkFunction<void (*)(void*, int, int)>("gtk_window_resize");
    const bool mapped = IsMapped(window);
    if (mapped) FrameRect(window);
    if (move != nullptr && resize != nullptr && window->GetHandle() != nullptr && (mapped || haveSeen)) {
      move(window->GetHandle(), normal.x, normal.y);
      resize(window->GetHandle(), std::max(normal.width - extents.x, 1), std::max(normal.height - extents.y, 1));
      if (!mapped) seen = normal, haveSeen = true;
      return;
    }
#endif
    window->SetSize(normal);
  }

  // The window has reached the screen: the placement it waits for is applied.
  void Mapped(wxTopLevelWindow* window) {
    FrameRect(window);
    if (!pending) return;
    pending = false;
    Place(window);
    // Maximised or minimised once it is on the screen at its restored
    // rectangle, so that the window manager knows where it goes back to.
    ApplyShowState(window, showCmd);
  }

  // Follows the window's size and position as it reports them.
  void Follow(wxTopLevelWindow* window) {
    if (pending || !IsMapped(window) || window->IsIconized()) return;
    if (window->IsMaximized()) {
      wasMaximised = true;
      return;
    }
    wasMaximised = false;
    const wxRect now = FrameRect(window);
    if (haveNormal && now == normal) return;
    previous = normal;
    normal = now;
    haveNormal = true;
  }

  // The window has become maximised: the window manager may have framed it
  // at its new size before it said so, which is no restored rectangle.
  void Maximised(wxTopLevelWindow* window) {
    wasMaximised = true;
    if (haveNormal && !previous.IsEmpty() && normal == FrameRect(window)) normal = previous;
  }
};

namespace {

#ifdef __WXGTK__
// The window's first appearance on the screen, heard from GTK ("map-event"):
// wx reports a top-level window shown before the window manager has placed
// it, and a position set earlier is lost on the way.
using MapHook = std::function<void()>;

int OnMapped(void* /*widget*/, void* /*event*/, void* data) {
  (*static_cast<MapHook*>(data))();
  return 0;  // let GTK and wx handle the event too
}

void DeleteMapHook(void* data, void* /*closure*/) { delete static_cast<MapHook*>(data); }

// Calls `mapped` when the window reaches the screen; false when GTK cannot be asked.
bool HookMapEvent(wxTopLevelWindow* window, MapHook mapped) {
  using Connect = unsigned long (*)(void*, const char*, void*, void*, void*, int);
  auto connect = ui::GtkFunction<Connect>("g_signal_connect_data");
  void* widget = window->GetHandle();
  if (connect == nullptr || widget == nullptr) return false;
  constexpr int kConnectAfter = 1;  // G_CONNECT_AFTER: once wx has seen the window mapped
  return connect(widget, "map-event", reinterpret_cast<void*>(&OnMapped), new MapHook(std::move(mapped)),
                 reinterpret_cast<void*>(&DeleteMapHook), kConnectAfter) != 0;
}
#else
bool HookMapEvent(wxTopLevelWindow*, std::function<void()>) { return false; }
#endif

}  // namespace

WxPlacementWindow::WxPlacementWindow(wxTopLevelWindow* window, bool modal)
    : window_(window), tracking_(std::make_shared<Tracking>()), modal_(modal) {
  if (!window) return;
  NoteRestoredRect();
  // The handlers hold the tracking state, not this object.
  std::weak_ptr<Tracking> weak = tracking_;
  wxWeakRef<wxTopLevelWindow> ref(window);
  const auto with = [weak, ref](auto&& act) {
    auto tracking = weak.lock();
    if (tracking && ref) act(*tracking, ref.get());
  };
  const auto follow = [with](wxEvent& event) {
    event.Skip();
    with([](Tracking& t, wxTopLevelWindow* w) { t.Follow(w); });
  };
  window->Bind(wxEVT_SIZE, [follow](wxSizeEvent& e) { follow(e); });
  window->Bind(wxEVT_MOVE, [follow](wxMoveEvent& e) { follow(e); });
  window->Bind(wxEVT_MAXIMIZE, [with](wxMaximizeEvent& e) {
    e.Skip();
    with([](Tracking& t, wxTopLevelWindow* w) { t.Maximised(w); });
  });
  const auto mapped = [with] { with([](Tracking& t, wxTopLevelWindow* w) { t.Mapped(w); }); };
  if (!HookMapEvent(window, mapped)) {
    window->Bind(wxEVT_SHOW, [mapped](wxShowEvent& e) {
      e.Skip();
      if (e.IsShown()) mapped();
    });
  }
}

void WxPlacementWindow::NoteRestoredRect() {
  if (!window_ || tracking_->pending || window_->IsMaximized() || window_->IsIconized()) return;
  // A hidden window keeps the rectangle it had on the screen, or was given since.
  if (tracking_->haveNormal && !IsMapped(window_)) return;
  tracking_->normal = tracking_->FrameRect(window_);
  tracking_->haveNormal = true;
}

bool WxPlacementWindow::GetWindowPlacement(WindowPlacement& placement) {
  if (!window_) return false;
  NoteRestoredRect();
  const Tracking& t = *tracking_;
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
  placement.normalPosition = ToPlacementRect(t.haveNormal ? t.normal : tracking_->FrameRect(window_));
  return true;
}

bool WxPlacementWindow::SetWindowPlacement(const WindowPlacement& placement) {
  if (!window_) return false;
  Tracking& t = *tracking_;
  // Never smaller than the window can be used at, and whole on its screen.
  const PlacementPoint minimum = MinimumSize();
  PlacementRect rect = placement.normalPosition;
  rect.right = static_cast<std::int32_t>(std::max<std::int64_t>(rect.Width(), minimum.x) + rect.left);
  rect.bottom = static_cast<std::int32_t>(std::max<std::int64_t>(rect.Height(), minimum.y) + rect.top);
  t.normal = ToWxRect(FitOntoScreens(rect, GetScreens()));
  t.previous = wxRect();
  t.haveNormal = true;
  t.wasMaximised = false;
  t.showCmd = placement.showCmd == WP::SW_SHOWMAXIMIZED || IsMinimisedShowCmd(placement.showCmd)
                  ? placement.showCmd
                  : WP::SW_SHOWNORMAL;
  // The state the window was left in (a hidden window keeps it for its next
  // showing) gives way to the placement's.
  if (window_->IsIconized()) window_->Iconize(false);
  if (window_->IsMaximized()) window_->Maximize(false);
  t.pending = !IsMapped(window_);
  // A window on the screen takes the placement now; a hidden one takes its
  // size now, so that the dialog lays itself out for it, and the rest once
  // the window manager has framed it.
  t.Place(window_);
  if (!t.pending) ApplyShowState(window_, t.showCmd);
  return true;
}

std::vector<PlacementRect> WxPlacementWindow::GetScreens() { return DisplayScreens(); }

PlacementPoint WxPlacementWindow::MinimumSize() const {
  if (!window_) return {};
  const wxSize min = window_->GetMinSize();
  return {std::max(min.x, 0), std::max(min.y, 0)};
}

wxRect WxPlacementWindow::Frame() { return window_ ? tracking_->FrameRect(window_) : wxRect(); }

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
