// Driving and measuring windows on the X server as a user and a window
// manager see them, through xdotool, xwininfo and xprop (the screen's pixels
// as GTK reads them): for tests that run the program as a process on a
// display of their own. Windows are named by their X ids in decimal, as
// xdotool prints them.
#pragma once

#include <wx/image.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace x_desktop {

using namespace std::chrono_literals;

// A window's client rectangle on the screen, as the X server has it.
struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Geometry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Geometry& g);
Geometry GeometryOf(const std::string& window);
// Its rectangle once it has kept it for a moment (the window manager has put it in its place).
Geometry SettledGeometry(const std::string& window);
bool WholeOnTheScreen(const Geometry& g, int screenWidth = 1280, int screenHeight = 1024);

// The visible windows whose names match `pattern`, now.
std::vector<std::string> VisibleWindows(const std::string& pattern);
// The first of them, waiting for one up to `bound`; "" when none came.
std::string FindWindow(const std::string& pattern, std::chrono::milliseconds bound = 20s);
// Whether none is left, waiting for that up to `bound`.
bool WaitUntilGone(const std::string& pattern, std::chrono::milliseconds bound = 5s);

// The window manager's active window (_NET_ACTIVE_WINDOW); "" when none.
std::string ActiveWindow();
// Waits up to `bound` until `window` is what a user sees take the keyboard:
// the active window, holding the input focus.
bool WaitForKeyboard(const std::string& window, std::chrono::milliseconds bound = 10s);
// Asks the window manager to make `window` active (as a task bar does) and waits for that.
void Activate(const std::string& window);
// Keys typed 100 ms apart at whatever holds the keyboard; false when
// xdotool failed or had to be ended after 10 s.
bool TypeKeys(const std::vector<std::string>& keys);
// The same once `window` has taken the keyboard (false, typing nothing, when it did not).
bool Keys(const std::string& window, const std::vector<std::string>& keys);
// Keys typed into `window` after giving it the input focus: on a display
// without a window manager, where nothing else gives it.
void FocusAndKeys(const std::string& window, const std::vector<std::string>& keys);

// Mouse actions at screen positions, through the window manager's frames;
// a drag presses at (x, y), moves by (dx, dy) in two steps and lets go.
void Click(int x, int y, int repeat = 1, int button = 1);
void Drag(int x, int y, int dx, int dy);
void DoubleClickTitle(const std::string& window);
void DragTitle(const std::string& window, int dx, int dy);
void DragCorner(const std::string& window, int dx, int dy);  // by the frame's lower right corner
// Asks the window manager, as a corner drag does, for a client `w` x `h` large.
void Resize(const std::string& window, int w, int h);

// Polls `done` every `step` until it holds or `bound` passes; returns whether it held.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds bound,
               std::chrono::milliseconds step = 50ms);

// What the screen shows in `area`; not IsOk() when it could not be read.
wxImage ScreenImage(const Geometry& area);

}  // namespace x_desktop
