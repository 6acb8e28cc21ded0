// What the windows ask of GTK itself about controls, menus and dialogs, where
// wx offers no way. A widget is wx's WXWidget, as GetHandle() gives it.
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

// The smallest size GTK lays `control` out at, leaving aside the size wx
// asked for it (which GTK would report as its minimum); 0 x 0 when unknown.
wxSize WidgetMinSize(const wxWindow* control);
// Where `control`'s top-left corner lies in `ancestor`'s coordinates.
wxPoint PositionIn(const wxWindow* control, const wxWindow* ancestor);
// Keeps what is typed or pasted into the single-line `edit` within `count`
// characters, an insert cut to what fits. False when `edit` is no GTK entry.
bool LimitEntryLength(wxTextCtrl* edit, int count);
// Places `slider`'s thumb at its value now, within its area, rather than at
// a layout GTK may never do; nothing while it is not laid out on screen.
void PlaceSliderThumb(wxSlider* slider);
// Adds `css` above the theme for the whole screen; false if GTK refuses it.
bool AddStyleSheet(const char* css);
// Names `window` for the style sheets' "#name" selectors.
void SetStyleName(wxWindow* window, const char* name);
// The rectangle GTK gave tool number `index`, in the toolbar's coordinates;
// empty while the tool is not laid out.
wxRect ToolRect(const wxToolBar* toolbar, int index);

// Switches off the tool tips of `window` and every widget in it, adding each
// to `switchedOff`, which holds it until SwitchOnToolTips lets it go.
void SwitchOffToolTips(wxWindow* window, std::vector<WXWidget>& switchedOff);
void SwitchOnToolTips(const std::vector<WXWidget>& switchedOff);
// Takes away a tip on screen whose widget has none any more.
void RecheckShownToolTip();
bool HasToolTip(const wxWindow* window);

// Realizes `window` where the window manager answers a request for the
// frame's extents (there wx holds a window back until it knows its frame).
void RealizeBeforeShowing(wxWindow* window);
// Starts the window manager's resize of the top-level `window` by its
// lower-left or lower-right corner, as the pointer pressed at `screenPoint`
// at `timestamp` would. False when `window` is no GTK window.
bool BeginResizeDrag(wxWindow* window, bool leftCorner, const wxPoint& screenPoint, long timestamp);

// Answers GTK's dialog under `dialog` as its button or close box would, also
// while it runs a loop of its own. False when it is no GTK dialog.
enum class DialogAnswer { Accept, Cancel, CloseBox };
bool AnswerDialog(wxDialog* dialog, DialogAnswer answer);
// Gives a folder chooser's accept button GTK's own "Select" (translated),
// the word GTK uses where a folder is picked; and reads that button's label.
void LabelAcceptButtonSelect(wxDialog* chooser);
std::string AcceptButtonLabel(wxDialog* dialog);
// `text` as GTK translates it; the folder a file chooser shows ("" if none).
std::string ToolkitText(const char* text);
std::string ChooserFolder(wxDialog* chooser);
// Closes the open `menu` as Escape would, ending the loop GTK runs for it.
void CancelMenu(wxMenu* menu);

// For tests. The focus widget of the top-level `window`, and a widget's
// parent (null for none).
WXWidget FocusWidget(const wxWindow* window);
WXWidget ParentWidget(WXWidget widget);
bool ComboHasEntry(const wxWindow* combo);  // a text field in the combo box
bool CanTakeFocus(const wxWindow* window);  // as GTK's flag has it
// Runs what the key `keyval` (GDK's number) is bound to in `window`.
void ActivateKeyBinding(wxWindow* window, unsigned keyval);
// The user's Ctrl+V, typing (the key bindings' insert at the caret), and
// drag of a slider's thumb to `value`.
void PasteClipboard(wxTextCtrl* edit);
void InsertAtCursor(wxTextCtrl* edit, const std::string& text);
void MoveSliderThumb(wxSlider* slider, double value);
// Where GTK draws the thumb, in the slider's coordinates (empty: no GTK
// slider), and the value GTK holds.
wxRect SliderThumbRect(const wxSlider* slider);
double SliderValue(const wxSlider* slider);
// Opens a menu bar's `menu` under its title, as a click on it would; the
// open menu's rectangle on the screen (empty until it is there); closes it.
void PopUpUnderTitle(wxMenu* menu);
wxRect MenuScreenRect(const wxMenu* menu);
void PopDownMenu(wxMenu* menu);
// `window` as GTK draws it now, laid out first if a size change is pending;
// and the screen's `area` as the X server shows it. Invalid on failure.
wxImage DrawWindow(wxWindow* window);
wxImage GrabScreen(const wxRect& area);
// Hands every GLib, GDK and GTK message to `watcher` (its log domain "" for
// none); unless `watcher` returns true, GLib then writes it as it would.
enum class MessageLevel { Error, Warning, Other };  // Error: critical or fatal
using MessageWatcher = bool (*)(MessageLevel level, const std::string& domain, const std::string& text);
void WatchToolkitMessages(MessageWatcher watcher);

}  // namespace ui::native
