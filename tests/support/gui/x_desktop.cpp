// Driving and measuring windows on the X server through xdotool, xwininfo,
// xprop and import.
#include "tests/support/gui/x_desktop.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/rip/rip_test_util.h"

namespace x_desktop {

namespace {

// Polls `done` every `step` until it holds or `bound` passes; returns whether it held.
template <typename Done>
bool PollUntil(Done done, std::chrono::milliseconds bound, std::chrono::milliseconds step = 50ms) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

std::string Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return RunTool(args);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.x << "," << g.y << " " << g.w << "x" << g.h;
}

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

Geometry SettledGeometry(const std::string& window) {
  Geometry last, now = GeometryOf(window);
  for (int tries = 0; tries < 20 && !(now == last); ++tries) {
    std::this_thread::sleep_for(250ms);
    last = std::exchange(now, GeometryOf(window));
  }
  return now;
}

bool WholeOnTheScreen(const Geometry& g, int screenWidth, int screenHeight) {
  return g.x >= 0 && g.y >= 0 && g.x + g.w <= screenWidth && g.y + g.h <= screenHeight;
}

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

std::string ActiveWindow() {
  // "_NET_ACTIVE_WINDOW: window id # 0x600007"
  const std::string text = RunTool({"xprop", "-root", "-notype", "_NET_ACTIVE_WINDOW"});
  const size_t at = text.find('#');
  if (at == std::string::npos) return std::string();
  const unsigned long id = std::stoul(text.substr(at + 1), nullptr, 16);
  return id == 0 ? std::string() : std::to_string(id);
}

std::string FocusedWindow() { return Xdotool({"getwindowfocus"}); }

bool WaitForKeyboard(const std::string& window, std::chrono::milliseconds bound) {
  return !window.empty() &&
         PollUntil([&] { return ActiveWindow() == window && FocusedWindow() == window; }, bound, 20ms);
}

void Activate(const std::string& window) { Xdotool({"windowactivate", "--sync", window}); }

bool Keys(const std::string& window, const std::vector<std::string>& keys) {
  if (!WaitForKeyboard(window)) return false;
  std::vector<std::string> command = {"key", "--delay", "100"};
  command.insert(command.end(), keys.begin(), keys.end());
  Xdotool(command);
  return true;
}

void FocusAndKeys(const std::string& window, const std::vector<std::string>& keys) {
  std::vector<std::string> command = {"windowfocus", "--sync", window, "key", "--delay", "100"};
  command.insert(command.end(), keys.begin(), keys.end());
  Xdotool(command);
}

void Click(int x, int y, int repeat, int button) {
  Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "--repeat",
           std::to_string(repeat), "--delay", "80", std::to_string(button)});
}

void Drag(int x, int y, int dx, int dy) {
  const auto at = [](int v) { return std::to_string(std::max(0, v)); };  // the screen's edge stops the pointer
  Xdotool({"mousemove", "--sync", at(x), at(y), "sleep", "0.1", "mousedown", "1", "sleep", "0.1", "mousemove",
           at(x + dx / 2), at(y + dy / 2), "sleep", "0.1", "mousemove", at(x + dx), at(y + dy), "sleep", "0.2",
           "mouseup", "1"});
}


void DoubleClickTitle(const std::string& window) {
  const Geometry g = GeometryOf(window);
  Click(g.x + g.w / 2, g.y - 10, 2);
}

void DragTitle(const std::string& window, int dx, int dy) {
  const Geometry g = GeometryOf(window);
  Drag(g.x + g.w / 2, g.y - 10, dx, dy);
}

void DragCorner(const std::string& window, int dx, int dy) {
  // The frame's grip at the right end of the handle below the client.
  const Geometry g = GeometryOf(window);
  Drag(g.x + g.w - 2, g.y + g.h + 3, dx, dy);
}

wxImage ScreenImage(const Geometry& area) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("qcr-screen-" + std::to_string(::getpid()) + ".png")).string();
  RunTool({"import", "-window", "root", "-crop",
           std::to_string(area.w) + "x" + std::to_string(area.h) + "+" + std::to_string(area.x) + "+" +
               std::to_string(area.y),
           file});
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxImage image;
  if (std::filesystem::exists(file)) image.LoadFile(file, wxBITMAP_TYPE_PNG);
  std::filesystem::remove(file);
  return image;
}

}  // namespace x_desktop
