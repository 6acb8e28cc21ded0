/*
 * GTK-side helpers for the wx windows of the rest of the UI. Each one reaches the GTK widget under
 * a wx window through WidgetOf and checks it, often by its GTK kind, before acting; with no
 * fitting widget it returns an empty rect, image or string, zero, false or nothing. Entry limits
 * live as GObject data on the entry and are read by an "insert-text" handler connected once per
 * entry. Tool tips switched off keep a reference on each widget until they are switched on again.
 * GLib log messages go through WriteMessage to the one watcher that WatchToolkitMessages stores
 * together with installing that writer.
 */
#include "ui/native/gtk_controls.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ui::native {

namespace {

// A null window gives a null widget, and the GTK_IS_* checks below are false for null, so callers
// need no separate check.
GtkWidget* WidgetOf(const wxWindow* window) { return window != nullptr ? window->GetHandle() : nullptr; }

// The character limit of a limited entry (0: none), and the mark of an entry
// whose inserts are already watched.
constexpr char kMaxCharsKey[] = "qcr-max-chars";
constexpr char kWatchedKey[] = "qcr-max-chars-watched";

// "insert-text" of a limited entry: an insert that would pass the limit is
// replaced by the characters of it that fit (GTK has already removed the
// selection a paste or a typed character replaces).
void InsertWithinLimit(GtkEditable* editable, gchar* text, gint bytes, gint* position, gpointer /*data*/) {
  if (text == nullptr) return;
  // The limit is stored as an integer in the pointer slot; an entry with no data reads as 0, which
  // means no limit.
  const long limit =
      static_cast<long>(reinterpret_cast<intptr_t>(g_object_get_data(G_OBJECT(editable), kMaxCharsKey)));
  // A negative byte count means the text ends at its nul, as GTK signals it.
  const wxString inserted = bytes < 0 ? wxString::FromUTF8(text) : wxString::FromUTF8(text, bytes);
  // Room is counted in characters on both sides, not bytes. Example: limit 5, three characters
  // present, "abcd" pasted: room is 2, so the original insert is stopped and "ab" goes in.
  const long room = limit - static_cast<long>(gtk_entry_get_text_length(GTK_ENTRY(editable)));
  if (limit <= 0 || static_cast<long>(inserted.length()) <= room) return;
  // Stopping the emission drops the whole insert; only the shortened one below reaches the entry.
  g_signal_stop_emission_by_name(editable, "insert-text");
  // What fits passes this handler on its way in.
  if (room > 0) {
    // Cutting by characters before converting back to UTF-8 keeps a multi-byte character from
    // being split.
    const std::string fits = inserted.Left(static_cast<size_t>(room)).utf8_string();
    // This insert emits "insert-text" again and so re-enters the handler, which returns early
    // because the shorter text now fits; GTK moves `position` past it.
    gtk_editable_insert_text(editable, fits.data(), static_cast<gint>(fits.size()), position);
  }
}

// Walks the widget and all its children, internal ones included through gtk_container_forall; each
// widget that had a tip is referenced so it stays alive until SwitchOnToolTips releases it.
void SwitchOffTips(GtkWidget* widget, gpointer data) {
  auto& switchedOff = *static_cast<std::vector<WXWidget>*>(data);
  if (gtk_widget_get_has_tooltip(widget)) {
    gtk_widget_set_has_tooltip(widget, FALSE);
    switchedOff.push_back(GTK_WIDGET(g_object_ref(widget)));
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &SwitchOffTips, data);
}

// The button of GTK's dialog under `dialog` that accepts it, or null.
GtkButton* AcceptButton(const wxDialog* dialog) {
  // Only a GtkDialog has response buttons; a wx dialog drawn by wx itself yields null.
  if (!GTK_IS_DIALOG(WidgetOf(dialog))) return nullptr;
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(WidgetOf(dialog)), GTK_RESPONSE_ACCEPT);
  return GTK_IS_BUTTON(button) ? GTK_BUTTON(button) : nullptr;
}

GtkRange* RangeOf(const wxSlider* slider) {
  return GTK_IS_RANGE(WidgetOf(slider)) ? GTK_RANGE(WidgetOf(slider)) : nullptr;
}

// The first field with `key` and a value; a negative length means nul-terminated text; "" when
// there is none.
std::string FieldText(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, key) != 0 || fields[i].value == nullptr) continue;
    const char* text = static_cast<const char*>(fields[i].value);
    return fields[i].length < 0 ? std::string(text)
                                : std::string(text, static_cast<size_t>(fields[i].length));
  }
  return {};
}

MessageWatcher g_messageWatcher = nullptr;

GLogWriterOutput WriteMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer /*data*/) {
  // Critical and error messages both count as Error; anything below warning is Other.
  const MessageLevel kind = (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) ? MessageLevel::Error
                            : (level & G_LOG_LEVEL_WARNING)                      ? MessageLevel::Warning
                                                                                 : MessageLevel::Other;
  // A watcher returning true swallows the message; otherwise GLib's default writer prints it as
  // usual.
  if (g_messageWatcher(kind, FieldText(fields, count, "GLIB_DOMAIN"), FieldText(fields, count, "MESSAGE")))
    return G_LOG_WRITER_HANDLED;
  return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

wxSize WidgetMinSize(const wxWindow* control) {
  GtkWidget* widget = WidgetOf(control);
  if (widget == nullptr) return {0, 0};
  gint width = -1;
  gint height = -1;
  // An explicit size request would be reported as the minimum, so it is cleared for the
  // measurement and put back afterwards.
  gtk_widget_get_size_request(widget, &width, &height);
  if (width != -1 || height != -1) gtk_widget_set_size_request(widget, -1, -1);
  GtkRequisition minimum{0, 0};
  gtk_widget_get_preferred_size(widget, &minimum, nullptr);
  if (width != -1 || height != -1) gtk_widget_set_size_request(widget, width, height);
  // Negative answers are clamped to zero.
  return {std::max(0, minimum.width), std::max(0, minimum.height)};
}

wxPoint PositionIn(const wxWindow* control, const wxWindow* ancestor) {
  wxPoint at;
  if (WidgetOf(control) != nullptr && WidgetOf(ancestor) != nullptr)
    gtk_widget_translate_coordinates(WidgetOf(control), WidgetOf(ancestor), 0, 0, &at.x, &at.y);
  return at;
}

bool LimitEntryLength(wxTextCtrl* edit, int count) {
  GtkWidget* entry = WidgetOf(edit);
  if (!GTK_IS_ENTRY(entry)) return false;
  // A negative count is stored as 0, i.e. no limit; a later call only replaces the limit.
  g_object_set_data(G_OBJECT(entry), kMaxCharsKey,
                    reinterpret_cast<gpointer>(static_cast<intptr_t>(std::max(count, 0))));
  // The mark keeps repeated calls from connecting a second handler, which would cut each insert
  // twice.
  if (g_object_get_data(G_OBJECT(entry), kWatchedKey) == nullptr) {
    g_signal_connect(entry, "insert-text", G_CALLBACK(&InsertWithinLimit), nullptr);
    g_object_set_data(G_OBJECT(entry), kWatchedKey, entry);
  }
  return true;
}

void PlaceSliderThumb(wxSlider* slider) {
  GtkWidget* widget = WidgetOf(slider);
  // An unrealized or hidden slider is left alone.
  if (widget == nullptr || !gtk_widget_get_realized(widget) || !gtk_widget_is_visible(widget)) return;
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  if (area.width <= 1 || area.height <= 1) return;  // not laid out yet: its first layout places the thumb
  // Asking for the size answers a standing request, so later ones reach GTK again.
  GtkRequisition minimum{};
  gtk_widget_get_preferred_size(widget, &minimum, nullptr);
  gtk_widget_queue_allocate(widget);
  // Allocating again with the unchanged area makes GTK place the thumb for the current value.
  gtk_widget_size_allocate(widget, &area);
}

void SetStyleName(wxWindow* window, const char* name) {
  if (WidgetOf(window) != nullptr) gtk_widget_set_name(WidgetOf(window), name);
}

bool AddStyleSheet(const char* css) {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return false;
  GtkCssProvider* provider = gtk_css_provider_new();
  const bool loaded =
      gtk_css_provider_load_from_data(provider, css, static_cast<gssize>(std::strlen(css)), nullptr);
  if (loaded) {
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // When loading failed, dropping this reference frees the provider.
  g_object_unref(provider);  // the screen holds it
  return loaded;
}

wxRect ToolRect(const wxToolBar* toolbar, int index) {
  // The rect is relative to the toolbar's widget; empty when the toolbar, the item or the
  // translation is missing.
  if (toolbar == nullptr || toolbar->GTKGetToolbar() == nullptr) return {};
  GtkToolItem* item = gtk_toolbar_get_nth_item(toolbar->GTKGetToolbar(), index);
  wxRect rect;
  if (item == nullptr ||
      !gtk_widget_translate_coordinates(GTK_WIDGET(item), toolbar->GetHandle(), 0, 0, &rect.x, &rect.y))
    return {};
  rect.width = gtk_widget_get_allocated_width(GTK_WIDGET(item));
  rect.height = gtk_widget_get_allocated_height(GTK_WIDGET(item));
  // An item of one pixel or less has not been laid out, so it gives an empty rect.
  return rect.width > 1 && rect.height > 1 ? rect : wxRect();
}

void SwitchOffToolTips(wxWindow* window, std::vector<WXWidget>& switchedOff) {
  if (WidgetOf(window) != nullptr) SwitchOffTips(WidgetOf(window), &switchedOff);
}

void SwitchOnToolTips(const std::vector<WXWidget>& switchedOff) {
  for (GtkWidget* widget : switchedOff) {
    // Gives back the tip and drops the reference SwitchOffTips took for this widget.
    gtk_widget_set_has_tooltip(widget, TRUE);
    g_object_unref(widget);
  }
}

void RecheckShownToolTip() {
  if (GdkDisplay* display = gdk_display_get_default()) gtk_tooltip_trigger_tooltip_query(display);
}

bool HasToolTip(const wxWindow* window) {
  return WidgetOf(window) != nullptr && gtk_widget_get_has_tooltip(WidgetOf(window));
}

void RealizeBeforeShowing(wxWindow* window) {
  GtkWidget* widget = WidgetOf(window);
  if (widget == nullptr) return;
  GdkScreen* screen = gtk_widget_get_screen(widget);
  // Realizes early only on an X11 screen whose window manager supports the frame-extents request;
  // elsewhere the window is realized as usual when shown.
  if (screen == nullptr || !GDK_IS_X11_SCREEN(screen) ||
      !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern("_NET_REQUEST_FRAME_EXTENTS", FALSE)))
    return;
  gtk_widget_realize(widget);
}

bool BeginResizeDrag(wxWindow* window, bool leftCorner, const wxPoint& screenPoint, long timestamp) {
  if (!GTK_IS_WINDOW(WidgetOf(window))) return false;
  // Button 1 drags the bottom-left or bottom-right corner, from the given screen point and event
  // time.
  gtk_window_begin_resize_drag(GTK_WINDOW(WidgetOf(window)),
                               leftCorner ? GDK_WINDOW_EDGE_SOUTH_WEST : GDK_WINDOW_EDGE_SOUTH_EAST, 1,
                               screenPoint.x, screenPoint.y, static_cast<guint32>(timestamp));
  return true;
}

bool AnswerDialog(wxDialog* dialog, DialogAnswer answer) {
  if (!GTK_IS_DIALOG(WidgetOf(dialog))) return false;
  // Any answer other than Accept or Cancel is the delete-event response, as the close box gives.
  gtk_dialog_response(GTK_DIALOG(WidgetOf(dialog)), answer == DialogAnswer::Accept ? GTK_RESPONSE_ACCEPT
                                                    : answer == DialogAnswer::Cancel
                                                        ? GTK_RESPONSE_CANCEL
                                                        : GTK_RESPONSE_DELETE_EVENT);
  return true;
}

void LabelAcceptButtonSelect(wxDialog* chooser) {
  // The label is translated through GTK's own message catalogue, so it reads in the toolkit's
  // language; the underscore marks the mnemonic.
  if (GtkButton* button = AcceptButton(chooser)) gtk_button_set_label(button, ToolkitText("_Select").c_str());
}

std::string AcceptButtonLabel(wxDialog* dialog) {
  GtkButton* button = AcceptButton(dialog);
  const char* label = button != nullptr ? gtk_button_get_label(button) : nullptr;
  return label != nullptr ? label : "";
}

std::string ToolkitText(const char* text) { return g_dgettext("gtk30", text); }

std::string ChooserFolder(wxDialog* chooser) {
  if (!GTK_IS_FILE_CHOOSER(WidgetOf(chooser))) return {};
  // g_autofree frees GTK's string when the function returns, after it has been copied into the
  // result.
  g_autofree gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(WidgetOf(chooser)));
  return folder != nullptr ? folder : "";
}

void CancelMenu(wxMenu* menu) {
  // m_menu is the GTK menu widget wx keeps for the menu.
  if (menu != nullptr && menu->m_menu != nullptr) gtk_menu_shell_cancel(GTK_MENU_SHELL(menu->m_menu));
}

WXWidget FocusWidget(const wxWindow* window) {
  return GTK_IS_WINDOW(WidgetOf(window)) ? gtk_window_get_focus(GTK_WINDOW(WidgetOf(window))) : nullptr;
}

WXWidget ParentWidget(WXWidget widget) { return widget != nullptr ? gtk_widget_get_parent(widget) : nullptr; }

bool ComboHasEntry(const wxWindow* combo) {
  return GTK_IS_COMBO_BOX(WidgetOf(combo)) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(WidgetOf(combo)));
}

bool CanTakeFocus(const wxWindow* window) {
  return WidgetOf(window) != nullptr && gtk_widget_get_can_focus(WidgetOf(window));
}

void ActivateKeyBinding(wxWindow* window, unsigned keyval) {
  if (WidgetOf(window) != nullptr)
    gtk_bindings_activate(G_OBJECT(WidgetOf(window)), keyval, static_cast<GdkModifierType>(0));
}

void PasteClipboard(wxTextCtrl* edit) {
  if (WidgetOf(edit) != nullptr) g_signal_emit_by_name(WidgetOf(edit), "paste-clipboard");
}

void InsertAtCursor(wxTextCtrl* edit, const std::string& text) {
  if (WidgetOf(edit) != nullptr) g_signal_emit_by_name(WidgetOf(edit), "insert-at-cursor", text.c_str());
}

void MoveSliderThumb(wxSlider* slider, double value) {
  GtkRange* range = RangeOf(slider);
  gboolean handled = FALSE;
  // Emitted as a jump, as a user move would be, so handlers of "change-value" see it; whether one
  // handled it is not used.
  if (range != nullptr) g_signal_emit_by_name(range, "change-value", GTK_SCROLL_JUMP, value, &handled);
}

wxRect SliderThumbRect(const wxSlider* slider) {
  GtkRange* range = RangeOf(slider);
  if (range == nullptr) return {};
  GdkRectangle area{};
  gtk_range_get_range_rect(range, &area);
  gint start = 0;
  gint end = 0;
  // The slider range gives the thumb's start and end along the trough; the other axis comes from
  // the range rect.
  gtk_range_get_slider_range(range, &start, &end);
  if (gtk_orientable_get_orientation(GTK_ORIENTABLE(range)) == GTK_ORIENTATION_VERTICAL)
    return {area.x, start, area.width, end - start};
  return {start, area.y, end - start, area.height};
}

double SliderValue(const wxSlider* slider) {
  GtkRange* range = RangeOf(slider);
  // -1 marks a slider without a GTK range.
  return range != nullptr ? gtk_range_get_value(range) : -1;
}

void PopUpUnderTitle(wxMenu* menu) {
  if (menu == nullptr || menu->m_menu == nullptr || menu->m_owner == nullptr) return;
  // The menu opens below its owner widget, left edges aligned.
  gtk_menu_popup_at_widget(GTK_MENU(menu->m_menu), menu->m_owner, GDK_GRAVITY_SOUTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
}

wxRect MenuScreenRect(const wxMenu* menu) {
  if (menu == nullptr || menu->m_menu == nullptr) return {};
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(menu->m_menu));
  if (window == nullptr) return {};
  wxRect rect;
  // The origin is in screen coordinates; the size is that of the GdkWindow of the menu's toplevel.
  gdk_window_get_origin(window, &rect.x, &rect.y);
  rect.width = gdk_window_get_width(window);
  rect.height = gdk_window_get_height(window);
  return rect;
}

void PopDownMenu(wxMenu* menu) {
  if (menu != nullptr && menu->m_menu != nullptr) gtk_menu_popdown(GTK_MENU(menu->m_menu));
}

wxImage DrawWindow(wxWindow* window) {
  GtkWidget* widget = WidgetOf(window);
  if (widget == nullptr) return {};
  // GTK draws no widget whose allocation is pending.
  if (window->IsTopLevel() && GTK_IS_CONTAINER(widget)) gtk_container_check_resize(GTK_CONTAINER(widget));
  const wxSize size = window->GetSize();
  // The surface is sized from the wx window, not from GTK's allocation.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  // Pending drawing must reach the memory before its pixels are read directly.
  cairo_surface_flush(surface);
  wxImage image(size.x, size.y);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  // A row may be longer than width times four, so rows are stepped by the stride.
  const int rowBytes = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const unsigned char* p = pixels + y * rowBytes + x * 4;  // B, G, R, A in memory
      // Alpha is dropped; the wxImage here has no alpha channel.
      image.SetRGB(x, y, p[2], p[1], p[0]);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

wxImage GrabScreen(const wxRect& area) {
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y, area.width, area.height);
  if (pixbuf == nullptr) return {};
  wxImage image(area.width, area.height);
  const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  // Three or four bytes per pixel; a fourth, alpha, is ignored.
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const guchar* p = data + y * rowstride + x * channels;  // R, G, B[, A]
      image.SetRGB(x, y, p[0], p[1], p[2]);
    }
  }
  g_object_unref(pixbuf);
  return image;
}

void WatchToolkitMessages(MessageWatcher watcher) {
  g_messageWatcher = watcher;
  // The writer handles every GLib log message of the process from here on and hands each to the
  // watcher stored above.
  g_log_set_writer_func(&WriteMessage, nullptr, nullptr);
}

}  // namespace ui::native
