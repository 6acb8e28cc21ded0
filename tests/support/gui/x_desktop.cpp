// Driving and measuring windows on the X server through xdotool, xwininfo,
// xprop, and the screen as GTK reads it.
#include "tests/support/gui/x_desktop.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/rip/rip_test_util.h"
#include "ui/native/gtk_controls.h"

namespace x_desktop {

// `done` is tried before the deadline is checked, so it runs at least once even with a zero bound.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds bound,
               std::chrono::milliseconds step) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (; !done(); std::this_thread::sleep_for(step))
    if (std::chrono::steady_clock::now() > deadline) return false;
  return true;
}

namespace {

// Runs xdotool; a bounded run is ended after 10 s, so a stuck one fails a
// test instead of hanging it. Only typing at whatever holds the keyboard is
// bounded: the same bound around the pointer's drags made openbox miss
// title-bar drags.
std::string Xdotool(std::vector<std::string> args, const std::vector<std::string>& more = {},
                    int* exitCode = nullptr, bool bounded = false) {
  // The result is [timeout 10] xdotool args... more, so `more` follows the subcommand's own
  // options.
  args.insert(args.begin(), "xdotool");
  if (bounded) args.insert(args.begin(), {"timeout", "10"});
  args.insert(args.end(), more.begin(), more.end());
  return RunTool(args, exitCode);
}

// For example, a title bar clicked 10 pixels above a window at y = 5 gives -5, which is sent as
// "0".
std::string At(int v) { return std::to_string(std::max(0, v)); }  // the screen's edge stops the pointer

}  // namespace

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.x << "," << g.y << " " << g.w << "x" << g.h;
}

// Reads xwininfo's lines; a field whose line is missing stays 0, so a window xwininfo cannot
// describe reads as 0,0 0x0.
Geometry GeometryOf(const std::string& window) {
  std::istringstream info(RunTool({"xwininfo", "-id", window}));
  Geometry g;
  int* fields[] = {&g.x, &g.y, &g.w, &g.h};
  const char* names[] = {"Absolute upper-left X:", "Absolute upper-left Y:", "  Width:", "  Height:"};
  for (std::string line; std::getline(info, line);)
    for (int i = 0; i < 4; ++i)
      if (line.find(names[i]) != std::string::npos) *fields[i] = std::stoi(line.substr(line.find(':') + 1));
  return g;
}

// Rereads every 250 ms until two reads agree, at most 20 times (about 5 s), and returns the last
// read even if the window is still moving.
Geometry SettledGeometry(const std::string& window) {
  Geometry last, now = GeometryOf(window);
  for (int tries = 0; tries < 20 && !(now == last); ++tries) {
    std::this_thread::sleep_for(250ms);
    last = std::exchange(now, GeometryOf(window));
  }
  return now;
}

// Edges are inclusive: x = 0 with w = 1280 fits a 1280-wide screen.
bool WholeOnTheScreen(const Geometry& g, int screenWidth, int screenHeight) {
  return g.x >= 0 && g.y >= 0 && g.x + g.w <= screenWidth && g.y + g.h <= screenHeight;
}

// One id per line of xdotool's output; blank lines are dropped.
std::vector<std::string> VisibleWindows(const std::string& pattern) {
  std::istringstream lines(Xdotool({"search", "--onlyvisible", "--name", pattern}));
  std::vector<std::string> windows;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) windows.push_back(line);
  return windows;
}

std::string FindWindow(const std::string& pattern, std::chrono::milliseconds bound) {
  std::vector<std::string> found;
  PollUntil([&] { return !(found = VisibleWindows(pattern)).empty(); }, bound, 100ms);
  return found.empty() ? std::string() : found.front();
}

bool WaitUntilGone(const std::string& pattern, std::chrono::milliseconds bound) {
  return PollUntil([&] { return VisibleWindows(pattern).empty(); }, bound);
}

// Turns the hex id after '#' into decimal to match xdotool, e.g. 0x600007 becomes "6291463". No
// '#', or id 0, gives "".
std::string ActiveWindow() {
  // "_NET_ACTIVE_WINDOW: window id # 0x600007"
  const std::string text = RunTool({"xprop", "-root", "-notype", "_NET_ACTIVE_WINDOW"});
  const unsigned long id =
      text.find('#') == std::string::npos ? 0 : std::stoul(text.substr(text.find('#') + 1), nullptr, 16);
  return id == 0 ? std::string() : std::to_string(id);
}

// An empty `window` returns false at once; otherwise both the window manager and the X focus must
// name it, checked every 20 ms.
bool WaitForKeyboard(const std::string& window, std::chrono::milliseconds bound) {
  // The active window, holding the X input focus.
  const auto taken = [&] { return ActiveWindow() == window && Xdotool({"getwindowfocus"}) == window; };
  return !window.empty() && PollUntil(taken, bound, 20ms);
}

void Activate(const std::string& window) { Xdotool({"windowactivate", "--sync", window}); }

namespace {

// True only when xdotool exits with 0; with `bounded`, a run ended by timeout after 10 s counts as
// a failure.
bool Type(const std::vector<std::string>& keys, bool bounded) {
  int code = -1;
  Xdotool({"key", "--delay", "100"}, keys, &code, bounded);
  return code == 0;
}

}  // namespace

bool TypeKeys(const std::vector<std::string>& keys) { return Type(keys, true); }

bool Keys(const std::string& window, const std::vector<std::string>& keys) {
  return WaitForKeyboard(window) && Type(keys, false);
}

// Focus and keys go in one xdotool run, and its result is not checked.
void FocusAndKeys(const std::string& window, const std::vector<std::string>& keys) {
  Xdotool({"windowfocus", "--sync", window, "key", "--delay", "100"}, keys);
}

void Click(int x, int y, int repeat, int button) {
  Xdotool(
      {"mousemove", "--sync", At(x), At(y), "click", "--repeat", At(repeat), "--delay", "80", At(button)});
}

// The midpoint uses integer halves, e.g. dx = 101 moves +50 and then to +101; the pauses give the
// window manager time to see each step.
void Drag(int x, int y, int dx, int dy) {
  Xdotool({"mousemove",    "--sync", At(x),     At(y),       "sleep",     "0.1",
           "mousedown",    "1",      "sleep",   "0.1",       "mousemove", At(x + dx / 2),
           At(y + dy / 2), "sleep",  "0.1",     "mousemove", At(x + dx),  At(y + dy),
           "sleep",        "0.2",    "mouseup", "1"});
}

// Aims 10 pixels above the client's top edge, at its middle, where the title bar lies.
void DoubleClickTitle(const std::string& window) {
  const Geometry g = GeometryOf(window);
  Click(g.x + g.w / 2, g.y - 10, 2);
}

void DragTitle(const std::string& window, int dx, int dy) {
  const Geometry g = GeometryOf(window);
  Drag(g.x + g.w / 2, g.y - 10, dx, dy);
}

void DragCorner(const std::string& window, int dx, int dy) {
  const Geometry g = GeometryOf(window);  // the grip at the right end of the handle below the client
  // Aims 2 pixels inside the client's right edge and 3 pixels below its bottom edge.
  Drag(g.x + g.w - 2, g.y + g.h + 3, dx, dy);
}

void Resize(const std::string& window, int w, int h) { Xdotool({"windowsize", window, At(w), At(h)}); }

// Only the origin is clamped to 0; the width and height are passed on unchanged.
wxImage ScreenImage(const Geometry& area) {
  return ui::native::GrabScreen({std::max(0, area.x), std::max(0, area.y), area.w, area.h});
}

}  // namespace x_desktop
