// Top-level window operations on GTK 3 and X11.
#include "ui/native/gtk_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace ui::native {

namespace {

GtkWindow* GtkOf(const wxTopLevelWindow* window) {
  GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
  return widget != nullptr && GTK_IS_WINDOW(widget) ? GTK_WINDOW(widget) : nullptr;
}

// The GDK window of a window on the screen; null while it is not there.
GdkWindow* MappedGdkWindow(const wxTopLevelWindow* window) {
  GtkWindow* gtk = GtkOf(window);
  if (gtk == nullptr || !window->IsShown() || !gtk_widget_get_mapped(GTK_WIDGET(gtk))) return nullptr;
  // GTK counts a window as mapped once it has asked for it; the window is on
  // the screen once the X server says so (the window manager has taken it).
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(gtk));
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_WITHDRAWN) == 0 ? gdk : nullptr;
}

// The frame the window manager declares around the window
// (_NET_FRAME_EXTENTS: left, right, top and bottom), as the X server has it
// now: the same whatever size the client has reached on the way.
std::optional<wxSize> DeclaredExtents(GdkWindow* gdk) {
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom atom = gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(gdk), "_NET_FRAME_EXTENTS");
  std::optional<wxSize> extents;
  if (XGetWindowProperty(display, GDK_WINDOW_XID(gdk), atom, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* v = reinterpret_cast<const long*>(data);
    if (v[0] >= 0 && v[1] >= 0 && v[2] >= 0 && v[3] >= 0 && v[0] + v[1] + v[2] + v[3] > 0)
      extents = wxSize(static_cast<int>(v[0] + v[1]), static_cast<int>(v[2] + v[3]));
  }
  if (data != nullptr) XFree(data);
  return extents;
}

// The size hints the window manager has of the window; no flags when none.
XSizeHints NormalHints(GdkWindow* gdk) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), &hints, &supplied) == 0) hints.flags = 0;
  return hints;
}

// The frame's rectangle and extents of a window on the screen, both as the
// X server has them (GTK's idea of the client's size may lag behind).
std::optional<std::pair<wxRect, wxSize>> FrameOnScreen(const wxTopLevelWindow* window) {
  GdkWindow* gdk = MappedGdkWindow(window);
  if (gdk == nullptr) return std::nullopt;
  const std::optional<wxSize> extents = DeclaredExtents(gdk);
  GdkRectangle r{};
  gdk_window_get_frame_extents(gdk, &r);
  // No frame (yet): the window manager has not taken the window. A client
  // the server has at another size than GTK does is still on its way there
  // (being framed, or taken down).
  if (!extents || r.width - extents->x != gdk_window_get_width(gdk) ||
      r.height - extents->y != gdk_window_get_height(gdk))
    return std::nullopt;
  return std::make_pair(wxRect(r.x, r.y, r.width, r.height), *extents);
}

// The frame the window manager would put around a window it has not taken
// (_NET_REQUEST_FRAME_EXTENTS): its answer for the window as it is now, its
// size hints and decorations included; a window not yet realized is
// realized to be asked about. Nullopt at once without a window manager that
// answers, and when it has not answered within a moment.
std::optional<wxSize> AskedExtents(GtkWidget* widget) {
  GdkScreen* screen = gtk_widget_get_screen(widget);
  if (!GDK_IS_X11_SCREEN(screen) ||
      !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
    return std::nullopt;
  gtk_widget_realize(widget);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gtk_window_get_resizable(GTK_WINDOW(widget)) && (NormalHints(gdk).flags & PMaxSize) == 0) {
    // GTK tells the window manager a fixed size (framed without resize
    // handles) only as it first shows the window, and then tells it its own.
    GdkGeometry fixed{};
    gtk_window_get_size(GTK_WINDOW(widget), &fixed.min_width, &fixed.min_height);
    fixed.max_width = fixed.min_width;
    fixed.max_height = fixed.min_height;
    gdk_window_set_geometry_hints(gdk, &fixed, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  }
  GdkDisplay* gdkDisplay = gdk_window_get_display(gdk);
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  // The answer is the first frame written after this: neither the frame the
  // window had nor the empty one a window manager writes as it lets a
  // window go (which is not a frame either).
  XDeleteProperty(display, GDK_WINDOW_XID(gdk),
                  gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_FRAME_EXTENTS"));
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = GDK_WINDOW_XID(gdk);
  request.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
             &request);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  std::optional<wxSize> extents;
  while (!(extents = DeclaredExtents(gdk)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return extents;
}

}  // namespace

bool IsMapped(const wxTopLevelWindow* window) { return MappedGdkWindow(window) != nullptr; }

std::optional<wxRect> ScreenFrame(const wxTopLevelWindow* window) {
  const auto frame = FrameOnScreen(window);
  return frame ? std::optional<wxRect>(frame->first) : std::nullopt;
}

std::optional<wxSize> FrameExtents(const wxTopLevelWindow* window) {
  if (const auto frame = FrameOnScreen(window)) return frame->second;
  GtkWindow* gtk = GtkOf(window);
  if (gtk == nullptr) return std::nullopt;
  GtkWidget* widget = GTK_WIDGET(gtk);
  // A window GTK has asked to map is the window manager's, which declares
  // its frame itself; one it has not is asked about.
  if (gtk_widget_get_mapped(widget)) return DeclaredExtents(gtk_widget_get_window(widget));
  return AskedExtents(widget);
}

wxSize ClientSize(const wxTopLevelWindow* window) {
  wxSize size;
  if (GtkWindow* gtk = GtkOf(window)) gtk_window_get_size(gtk, &size.x, &size.y);
  return size;
}

bool PlaceFrame(wxTopLevelWindow* window, const wxRect& frame) {
  GtkWindow* gtk = GtkOf(window);
  if (gtk == nullptr) return false;
  GdkWindow* gdk = MappedGdkWindow(window);
  const std::optional<wxSize> extents = FrameExtents(window);
  // wx's own idea of the rectangle first: a hidden window lays itself out
  // for it, and wx asks for nothing else later; a window whose frame is not
  // known goes where wx puts it with a frame of its own guess.
  window->SetSize(frame);
  if (!extents) return true;
  const wxSize client(std::max(frame.width - extents->x, 1), std::max(frame.height - extents->y, 1));
  if (gdk != nullptr) {
    // Asked of the window manager at once, as any other program would ask
    // it: GTK sends a request of its own only when it next lays the window
    // out (the same one, given below).
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk));
    XMoveResizeWindow(display, GDK_WINDOW_XID(gdk), frame.x, frame.y, static_cast<unsigned>(client.x),
                      static_cast<unsigned>(client.y));
    XFlush(display);
    gtk_window_move(gtk, frame.x, frame.y);
  }
  // For a hidden window: the size GTK maps it at, which the frame then leaves.
  gtk_window_resize(gtk, client.x, client.y);
  return true;
}

namespace {

using MapHook = std::function<void()>;

gboolean OnMapEvent(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
  (*static_cast<MapHook*>(data))();
  return FALSE;  // GTK and wx handle the event too
}

void DeleteMapHook(gpointer data, GClosure* /*closure*/) { delete static_cast<MapHook*>(data); }

}  // namespace

bool OnMapped(wxTopLevelWindow* window, std::function<void()> mapped) {
  GtkWindow* gtk = GtkOf(window);
  if (gtk == nullptr) return false;
  return g_signal_connect_data(gtk, "map-event", G_CALLBACK(OnMapEvent), new MapHook(std::move(mapped)),
                               DeleteMapHook, G_CONNECT_AFTER) != 0;
}

void SetMinClientSize(wxTopLevelWindow* window, const wxSize& client) {
  GtkWindow* gtk = GtkOf(window);
  if (gtk == nullptr) return;
  GdkGeometry hints{};
  hints.min_width = std::max(client.x, 1);
  hints.min_height = std::max(client.y, 1);
  hints.max_width = G_MAXINT;
  hints.max_height = G_MAXINT;
  gtk_window_set_geometry_hints(gtk, nullptr, &hints,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

wxSize MinClientSize(const wxTopLevelWindow* window) {
  GtkWindow* gtk = GtkOf(window);
  GdkWindow* gdk = gtk != nullptr ? gtk_widget_get_window(GTK_WIDGET(gtk)) : nullptr;
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return {};
  const XSizeHints hints = NormalHints(gdk);
  return (hints.flags & PMinSize) != 0 ? wxSize(hints.min_width, hints.min_height) : wxSize();
}

void UseOwnWindowGroup(wxTopLevelWindow* window) {
  GtkWindow* gtk = GtkOf(window);
  if (gtk == nullptr) return;
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, gtk);
  g_object_unref(group);  // the window holds the group now
}

bool GroupHasGrab(const wxTopLevelWindow* window) {
  GtkWindow* gtk = GtkOf(window);
  return gtk != nullptr && gtk_window_group_get_current_grab(gtk_window_get_group(gtk)) != nullptr;
}

}  // namespace ui::native
