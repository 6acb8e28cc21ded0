// The operations on controls, menus and dialogs that wx does not offer,
// done by GTK itself. They take and give wx's types; a widget handle is wx's
// own WXWidget (what GetHandle() returns).
#pragma once

#include <wx/defs.h>
#include <wx/gdicmn.h>

#include <string>
#include <vector>

class wxDialog;
class wxImage;
class wxMenu;
class wxSlider;
class wxTextCtrl;
class wxToolBar;
class wxWindow;

namespace ui::native {

// ---- controls

// The smallest size GTK lays `control` out at, leaving aside the size wx
// asked for it (which GTK would report as its minimum); 0 x 0 when unknown.
wxSize WidgetMinSize(const wxWindow* control);

// Where `control`'s top-left corner lies in `ancestor`'s coordinates.
wxPoint PositionIn(const wxWindow* control, const wxWindow* ancestor);

// Keeps what the user types or pastes into the single-line `edit` within
// `count` characters, cutting an insert that would pass the limit to what
// fits. False when `edit` is not a GTK entry.
bool LimitEntryLength(wxTextCtrl* edit, int count);

// Places the thumb of `slider` at its value now, within the slider's area,
// instead of waiting for a layout GTK may never do; nothing while the slider
// is not on screen or not laid out yet.
void PlaceSliderThumb(wxSlider* slider);

// Names `window` for the style sheets (a CSS "#name" selector).
void SetStyleName(wxWindow* window, const char* name);

// Adds `css` to every window of the screen, above the theme. False when GTK
// refuses it.
bool AddStyleSheet(const char* css);

// The rectangle GTK gave tool number `index` of `toolbar`, in the toolbar's
// coordinates; empty when the tool is not laid out.
wxRect ToolRect(const wxToolBar* toolbar, int index);

// ---- tool tips

// Switches off the tool tip of `window` and of every widget inside it,
// adding each switched off to `switchedOff`, which holds it until
// SwitchOnToolTips.
void SwitchOffToolTips(wxWindow* window, std::vector<WXWidget>& switchedOff);
// Switches the tips of `switchedOff` on again and lets the widgets go.
void SwitchOnToolTips(const std::vector<WXWidget>& switchedOff);
// Takes away a tip on screen whose widget no longer has one.
void RecheckShownToolTip();
// Whether `window` has a tool tip switched on.
bool HasToolTip(const wxWindow* window);

// ---- top-level windows, dialogs and menus

// Realizes `window` where the window manager answers a request for the
// frame's extents, which is where wx holds back showing a window until it
// knows its frame; elsewhere it leaves the window to wx.
void RealizeBeforeShowing(wxWindow* window);

// Starts the window manager's resize of `window`'s top-level window from its
// lower-left (`leftCorner`) or lower-right corner, as if the pointer, pressed
// at `screenPoint` at `timestamp`, had taken that corner. False when there is
// no native window.
bool BeginResizeDrag(wxWindow* window, bool leftCorner, const wxPoint& screenPoint, long timestamp);

// The answers a GTK dialog hears from its buttons or its close box.
enum class DialogAnswer { Accept, Cancel, CloseBox };
// Answers the GTK dialog under `dialog` as its button or close box would,
// also while it runs a loop of its own. False when it is no GTK dialog.
bool AnswerDialog(wxDialog* dialog, DialogAnswer answer);

// Labels the accept button of a GTK folder chooser with GTK's own "Select"
// (in the user's language), the word GTK uses where a folder is picked.
void LabelAcceptButtonSelect(wxDialog* chooser);
// The label of the accept button of GTK's dialog under `dialog`; "" if none.
std::string AcceptButtonLabel(wxDialog* dialog);
// `text` in the user's language as GTK translates it.
std::string ToolkitText(const char* text);
// The folder GTK's file chooser under `chooser` shows; "" if none.
std::string ChooserFolder(wxDialog* chooser);

// Closes the open `menu` as Escape would, which ends the loop GTK runs for it.
void CancelMenu(wxMenu* menu);

// ---- for tests: what the user sees, and the user's own actions

// The widget holding the keyboard focus in the top-level `window`, or null;
// and the widget that holds `widget`, or null.
WXWidget FocusWidget(const wxWindow* window);
WXWidget ParentWidget(WXWidget widget);

// Whether the combo box `combo` has a text field.
bool ComboHasEntry(const wxWindow* combo);
// Whether GTK lets the keyboard focus go to `window`.
bool CanTakeFocus(const wxWindow* window);
// Runs what the key `keyval` (GDK's key number) is bound to in `window`.
void ActivateKeyBinding(wxWindow* window, unsigned keyval);

// The user pastes the clipboard into `edit` (Ctrl+V), or types `text` there
// (the key bindings' insert at the caret).
void PasteClipboard(wxTextCtrl* edit);
void InsertAtCursor(wxTextCtrl* edit, const std::string& text);

// The user moves the thumb of `slider` to `value` (a drag or a click in the
// trough).
void MoveSliderThumb(wxSlider* slider, double value);
// Where GTK draws the thumb of `slider`: the pixel it starts at along the
// track, -1 when it is no GTK slider; and the value GTK holds for it.
int SliderThumbStart(const wxSlider* slider);
double SliderValue(const wxSlider* slider);

// Opens `menu` of a menu bar under its title, as a click on the title would.
void PopUpUnderTitle(wxMenu* menu);
// The open `menu`'s rectangle on the screen; empty while it is not on screen.
wxRect MenuScreenRect(const wxMenu* menu);
// Closes the open `menu`.
void PopDownMenu(wxMenu* menu);

// `window` as GTK draws it now (a top-level window laid out first, if a
// size change is pending); an invalid image when it cannot be drawn.
wxImage DrawWindow(wxWindow* window);
// The screen's rectangle `area` as the X server shows it; invalid on failure.
wxImage GrabScreen(const wxRect& area);

// Every GLib, GDK and GTK message goes to `watcher` with its level, its log
// domain ("" for none) and its text; unless `watcher` returns true, it is
// then written as GLib would.
enum class MessageLevel { Error, Warning, Other };  // Error: critical or fatal
using MessageWatcher = bool (*)(MessageLevel level, const std::string& domain, const std::string& text);
void WatchToolkitMessages(MessageWatcher watcher);

}  // namespace ui::native
