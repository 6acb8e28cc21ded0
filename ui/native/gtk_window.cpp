// Top-level window operations on GTK 3 and X11.
#include "ui/native/gtk_window.h"

#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <algorithm>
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
  return gtk_widget_get_window(GTK_WIDGET(gtk));
}

// The frame's rectangle and extents of a window on the screen.
std::optional<std::pair<wxRect, wxSize>> FrameOnScreen(const wxTopLevelWindow* window) {
  GdkWindow* gdk = MappedGdkWindow(window);
  if (gdk == nullptr) return std::nullopt;
  GdkRectangle r{};
  gdk_window_get_frame_extents(gdk, &r);
  const wxSize extents(r.width - gdk_window_get_width(gdk), r.height - gdk_window_get_height(gdk));
  // No frame (yet): the window manager has not taken the window.
  if (r.width <= 0 || r.height <= 0 || extents.x < 0 || extents.y < 0 || extents == wxSize()) return std::nullopt;
  return std::make_pair(wxRect(r.x, r.y, r.width, r.height), extents);
}

// The extents of a framed window of the program that GTK frames as it
// frames `window` (same resizability and decorations).
std::optional<wxSize> ExtentsOfAlike(GtkWindow* window) {
  std::optional<wxSize> found;
  GList* all = gtk_window_list_toplevels();
  for (GList* item = all; item != nullptr && !found; item = item->next) {
    GtkWindow* other = GTK_WINDOW(item->data);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(other));
    if (other == window || gdk == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(other)) ||
        gtk_window_get_window_type(other) != GTK_WINDOW_TOPLEVEL ||
        gtk_window_get_resizable(other) != gtk_window_get_resizable(window) ||
        gtk_window_get_decorated(other) != gtk_window_get_decorated(window) ||
        (gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_ICONIFIED |
                                      GDK_WINDOW_STATE_FULLSCREEN)) != 0)
      continue;
    GdkRectangle r{};
    gdk_window_get_frame_extents(gdk, &r);
    const wxSize extents(r.width - gdk_window_get_width(gdk), r.height - gdk_window_get_height(gdk));
    if (extents.x >= 0 && extents.y >= 0 && extents != wxSize()) found = extents;
  }
  g_list_free(all);
  return found;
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
  return gtk != nullptr ? ExtentsOfAlike(gtk) : std::nullopt;
}

wxSize ClientSize(const wxTopLevelWindow* window) {
  wxSize size;
  if (GtkWindow* gtk = GtkOf(window)) gtk_window_get_size(gtk, &size.x, &size.y);
  return size;
}

bool PlaceFrame(wxTopLevelWindow* window, const wxRect& frame) {
  GtkWindow* gtk = GtkOf(window);
  if (gtk == nullptr) return false;
  const std::optional<wxSize> extents = FrameExtents(window);
  const wxSize client(std::max(frame.width - (extents ? extents->x : 0), 1),
                      std::max(frame.height - (extents ? extents->y : 0), 1));
  if (GdkWindow* gdk = MappedGdkWindow(window)) {
    // Asked of the window manager at once, as any other program would ask
    // it: GTK sends a request of its own only when it next lays the window
    // out, and then the same one.
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk));
    XMoveResizeWindow(display, GDK_WINDOW_XID(gdk), frame.x, frame.y, static_cast<unsigned>(client.x),
                      static_cast<unsigned>(client.y));
    XFlush(display);
    gtk_window_move(gtk, frame.x, frame.y);
    gtk_window_resize(gtk, client.x, client.y);
    return true;
  }
  if (!extents) return false;
  gtk_window_resize(gtk, client.x, client.y);  // the size GTK maps the window at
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
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), &hints, &supplied) == 0 ||
      (hints.flags & PMinSize) == 0)
    return {};
  return {hints.min_width, hints.min_height};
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
