// Top-level window operations that wx does not offer, in wx's terms: whether
// a window is on the screen, the frame the window manager put around it, the
// client size GTK maps a hidden window at, moving a window on the screen at
// once, the map signal, size hints and window groups. Sizes called "client"
// are GTK's window size (a frame's menu bar included); "frame" rectangles
// are the window manager's, borders and title bar included.
#pragma once

#include <wx/gdicmn.h>

#include <functional>
#include <optional>

class wxTopLevelWindow;

namespace ui::native {

// Whether the window is on the screen: shown, and mapped as the X server
// reports it (not only asked for).
bool IsMapped(const wxTopLevelWindow* window);

// The window's frame on the screen as the X server has it; nullopt while the
// window is not on the screen, has no frame around it (yet) or a client of
// another size than GTK has given it (it is on its way somewhere).
std::optional<wxRect> ScreenFrame(const wxTopLevelWindow* window);

// The frame's size less the client's: of the window itself while it is
// framed on the screen, else as the window manager declares it for the
// window on its way to the screen, else as the window manager answers for
// the window while it is hidden (realizing it for that, waiting a moment at
// most); nullopt without a window manager that answers.
std::optional<wxSize> FrameExtents(const wxTopLevelWindow* window);

// The client size GTK has for the window: its size on the screen, or the one
// it maps a hidden window at.
wxSize ClientSize(const wxTopLevelWindow* window);

// Puts the frame of `window` at `frame`: on the screen at once, the client
// taking what the real frame leaves of it; a hidden window takes the size
// for its layout, and GTK maps it at the client size its frame leaves.
// Without a frame known (no window manager answers), wx places it with a
// frame of its own guess. False when the window has no GTK window.
bool PlaceFrame(wxTopLevelWindow* window, const wxRect& frame);

// Calls `mapped` each time the window reaches the screen (GTK's map event,
// after wx has seen it), for as long as the window exists.
bool OnMapped(wxTopLevelWindow* window, std::function<void()> mapped);

// Tells the window manager the smallest client size the user may give the
// window (a size hint): a drag stops there.
void SetMinClientSize(wxTopLevelWindow* window, const wxSize& client);
// The smallest client size the window manager was told; none when none.
wxSize MinClientSize(const wxTopLevelWindow* window);

// Puts the window into a window group of its own, out of every other
// window's modal input grab (and drops a grab wx gave it).
void UseOwnWindowGroup(wxTopLevelWindow* window);
// Whether a grab holds the input of the window's group; the grabbing window
// is `*grabber` when it is given.
bool GroupHasGrab(const wxTopLevelWindow* window);

}  // namespace ui::native
