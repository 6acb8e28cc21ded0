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

// Whether the window is on the screen (mapped), as GTK has it.
bool IsMapped(wxTopLevelWindow* window) {
  static const auto isMapped = ui::GtkFunction<int (*)(void*)>("gtk_widget_get_mapped");
  void* widget = window->GetHandle();
  return window->IsShown() && (isMapped == nullptr || (widget != nullptr && isMapped(widget) != 0));
}

// The GDK window of a window on the screen; null while it is not there.
void* GdkWindowOf(wxTopLevelWindow* window) {
  static const auto getWindow = ui::GtkFunction<void* (*)(void*)>("gtk_widget_get_window");
  void* widget = window->GetHandle();
  return getWindow != nullptr && widget != nullptr && IsMapped(window) ? getWindow(widget) : nullptr;
}

// The frame's size less the client's of the kept window last seen framed
// by the window manager (all are framed alike); none until one has been.
wxSize& KeptWindowExtents() {
  static wxSize extents;
  return extents;
}

// The window's frame on the screen as the X server has it; nullopt while the
// window is not on the screen, has no frame or GTK cannot be asked.
std::optional<wxRect> ScreenFrameOf(wxTopLevelWindow* window, wxSize* extentsOut = nullptr) {
  struct Rectangle {
    int x, y, width, height;
  };
  static const auto frameExtents =
      ui::GtkFunction<void (*)(void*, Rectangle*)>("gdk_window_get_frame_extents");
  static const auto width = ui::GtkFunction<int (*)(void*)>("gdk_window_get_width");
  static const auto height = ui::GtkFunction<int (*)(void*)>("gdk_window_get_height");
  void* gdkWindow = GdkWindowOf(window);
  if (frameExtents == nullptr || width == nullptr || height == nullptr || gdkWindow == nullptr)
    return std::nullopt;
  Rectangle r{};
  frameExtents(gdkWindow, &r);
  const wxSize extents(r.width - width(gdkWindow), r.height - height(gdkWindow));
  // No frame (yet): wx knows as much as the server.
  if (r.width <= 0 || r.height <= 0 || extents.x < 0 || extents.y < 0 || extents == wxSize())
    return std::nullopt;
  if (extentsOut != nullptr) *extentsOut = extents;
  return wxRect(r.x, r.y, r.width, r.height);
}

// Gives the window's client `size` as GTK next asks for it (a hidden window
// is mapped at it); at least one pixel each way.
void ResizeClient(wxTopLevelWindow* window, const wxSize& size) {
  static const auto resize = ui::GtkFunction<void (*)(void*, int, int)>("gtk_window_resize");
  if (resize != nullptr && window->GetHandle() != nullptr)
    resize(window->GetHandle(), std::max(size.x, 1), std::max(size.y, 1));
}

// Asks the window manager to put the frame of a window on the screen at
// `frame`'s position and to give the window `client`, as any other program
// would ask it, at once (GTK sends a size of its own only when it next lays
// the window out).
void MoveResizeOnScreen(wxTopLevelWindow* window, const wxPoint& frame, const wxSize& client) {
  static const auto xid = ui::GtkFunction<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
  static const auto display = ui::GtkFunction<void* (*)(void*)>("gdk_window_get_display");
  static const auto xdisplay = ui::GtkFunction<void* (*)(void*)>("gdk_x11_display_get_xdisplay");
  static const auto moveResize =
      ui::GtkFunction<int (*)(void*, unsigned long, int, int, unsigned, unsigned)>("XMoveResizeWindow");
  static const auto flush = ui::GtkFunction<int (*)(void*)>("XFlush");
  static const auto move = ui::GtkFunction<void (*)(void*, int, int)>("gtk_window_move");
  void* gdkWindow = GdkWindowOf(window);
  if (gdkWindow == nullptr || xid == nullptr || display == nullptr || xdisplay == nullptr ||
      moveResize == nullptr || flush == nullptr || move == nullptr)
    return;
  void* x = xdisplay(display(gdkWindow));
  const wxSize size(std::max(client.x, 1), std::max(client.y, 1));
  moveResize(x, xid(gdkWindow), frame.x, frame.y, static_cast<unsigned>(size.x),
             static_cast<unsigned>(size.y));
  flush(x);
  // GTK may still have a request of its own to send: the same one.
  move(window->GetHandle(), frame.x, frame.y);
  ResizeClient(window, size);
}

}  // namespace

struct WxPlacementWindow::Tracking {
  wxRect normal;  // the rectangle the window has, or goes back to, when neither maximised nor minimised
  bool haveNormal = false;
  // A placement waiting for the window to reach the screen, where it is applied once.
  bool pending = false;
  std::uint32_t showCmd = WP::SW_SHOWNORMAL;
  // The window was last seen maximised (a minimised window goes back to that).
  bool wasMaximised = false;
  wxRect seen;  // the frame the user last saw (a hidden window has none on the server)
  bool haveSeen = false;
  wxSize extents;  // the frame's size less the client's, as the window manager last framed it

  // The rectangle the user sees the window take: while it is on the screen
  // its frame, otherwise the one it had there last (or was given since).
  wxRect FrameRect(wxTopLevelWindow* window) {
    if (IsMapped(window)) {
      // A maximised window may be framed otherwise (without borders, say).
      const bool framed = !window->IsMaximized();
      const std::optional<wxRect> onScreen = ScreenFrameOf(window, framed ? &extents : nullptr);
      if (onScreen && framed) KeptWindowExtents() = extents;
      seen = onScreen ? *onScreen : window->GetRect();
      haveSeen = true;
      return seen;
    }
    return haveSeen ? seen : window->GetRect();
  }

  // Gives the window `normal`: wx's own idea of it first (all a hidden
  // window takes, for its layout), then, on the screen, the frame at that
  // place and the client what the real frame leaves of it.
  void Place(wxTopLevelWindow* window) {
    if (IsMapped(window)) {
      window->SetSize(normal);
      FrameRect(window);
      MoveResizeOnScreen(window, normal.GetPosition(), normal.GetSize() - extents);
      return;
    }
    // wx frames a hidden window as it last framed one of its kind, which
    // may have had another frame (a box of fixed size has no resize handle),
    // and GTK would then map it at a client size that races the placement
    // applied there. The frame of a kept window, once one has been on the
    // screen, gives the client size that belongs to the rectangle.
    window->SetSize(normal);
    const wxSize frame = extents != wxSize() ? extents : KeptWindowExtents();
    if (frame != wxSize()) ResizeClient(window, normal.GetSize() - frame);
    seen = normal, haveSeen = true;
  }

  // `normal` grown to the window's minimum size and moved whole onto its screen.
  void Grow(wxTopLevelWindow* window) {
    const PlacementPoint minimum = Minimum(window);
    PlacementRect rect = ToPlacementRect(normal);
    rect.right = static_cast<std::int32_t>(std::max<std::int64_t>(rect.Width(), minimum.x) + rect.left);
    rect.bottom = static_cast<std::int32_t>(std::max<std::int64_t>(rect.Height(), minimum.y) + rect.top);
    normal = ToWxRect(FitOntoScreens(rect, DisplayScreens()));
  }

  // The smallest size the window can take and still be used. A window with
  // no minimum of its own has the size its dialog was laid out for, every
  // control whole in it, framed as the window manager frames it.
  PlacementPoint Minimum(wxTopLevelWindow* window) const {
    wxSize min = window->GetMinSize();
    if (min.x <= 0 && min.y <= 0 && made != wxSize()) min = made + extents;
    return {std::max(min.x, 0), std::max(min.y, 0)};
  }
  wxSize made;  // the client size its dialog was laid out for; none when unknown

  // The window has reached the screen: the placement it waits for is applied.
  void Mapped(wxTopLevelWindow* window) {
    FrameRect(window);
    if (!pending) return;
    pending = false;
    Grow(window);  // now in the frame's real size
    Place(window);
    // What the window reports until it is maximised or minimised is on the
    // way there: its restored rectangle is the one it was given.
    keepNormal = showCmd != WP::SW_SHOWNORMAL;
    // Maximised or minimised once it is on the screen at its restored
    // rectangle, so that the window manager knows where it goes back to.
    ApplyShowState(window, showCmd);
  }

  // Follows the window's size and position as it reports them, once the
  // events of a change are all in: a window manager that maximises a window
  // may frame it at its new size before it says it is maximised.
  void Follow(wxTopLevelWindow* window) {
    followQueued = false;
    if (pending || !IsMapped(window)) return;
    if (window->IsIconized() || window->IsMaximized()) {
      wasMaximised = window->IsMaximized() || (wasMaximised && window->IsIconized());
      keepNormal = false;
      return;
    }
    if (keepNormal) return;
    normal = FrameRect(window), wasMaximised = false;
    haveNormal = true;
  }
  bool followQueued = false, keepNormal = false;
};

namespace {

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

}  // namespace

WxPlacementWindow::WxPlacementWindow(wxTopLevelWindow* window, bool modal)
    : window_(window), tracking_(std::make_shared<Tracking>()), modal_(modal) {
  if (!window) return;
  // A window not yet shown has the size its dialog was laid out for; one
  // shown already may have any size its user gave it, and gets no minimum.
  if (!window->IsShown()) tracking_->made = window->GetClientSize();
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
    with([with](Tracking& t, wxTopLevelWindow* w) {
      if (t.followQueued) return;
      t.followQueued = true;
      w->CallAfter([with] { with([](Tracking& later, wxTopLevelWindow* top) { later.Follow(top); }); });
    });
  };
  window->Bind(wxEVT_SIZE, [follow](wxSizeEvent& e) { follow(e); });
  window->Bind(wxEVT_MOVE, [follow](wxMoveEvent& e) { follow(e); });
  window->Bind(wxEVT_MAXIMIZE, [follow](wxMaximizeEvent& e) { follow(e); });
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
  t.normal = ToWxRect(placement.normalPosition);
  t.Grow(window_);
  t.haveNormal = true;
  t.wasMaximised = false;
  t.showCmd = placement.showCmd == WP::SW_SHOWMAXIMIZED || IsMinimisedShowCmd(placement.showCmd)
                  ? placement.showCmd
                  : WP::SW_SHOWNORMAL;
  // The state the window was left in gives way to the placement's. A hidden
  // window keeps it for its next showing, whatever wx says of it then.
  t.pending = !IsMapped(window_);
  if (t.pending || window_->IsIconized()) window_->Iconize(false);
  if (t.pending || window_->IsMaximized()) window_->Maximize(false);
  // A window on the screen takes the placement now; a hidden one takes its
  // size now, so that the dialog lays itself out for it, and the rest once
  // the window manager has framed it.
  t.Place(window_);
  if (!t.pending) ApplyShowState(window_, t.showCmd);
  return true;
}

std::vector<PlacementRect> WxPlacementWindow::GetScreens() { return DisplayScreens(); }

PlacementPoint WxPlacementWindow::MinimumSize() const {
  return window_ ? tracking_->Minimum(window_) : PlacementPoint{};
}

wxRect WxPlacementWindow::ScreenFrame(wxTopLevelWindow* window) {
  return ScreenFrameOf(window).value_or(window->GetRect());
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
