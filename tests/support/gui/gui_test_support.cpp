// Simulated input, event pumping and modal-dialog drivers for window tests.
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ui/native/gtk_controls.h"

namespace gui_test {

namespace {

// Both timers below tick at this rate, and kWatchdogPolls counts in these ticks: 3000 ticks × 10
// ms gives the 30 s a modal driver waits before it gives up.
constexpr int kPollMs = 10;
// PumpUntil returns false once this much time has passed without its condition holding.
constexpr auto kPumpBound = std::chrono::seconds(20);
constexpr int kWatchdogPolls = 3000;  // 30 s at kPollMs

// Returns the first dialog in top-level order that is modal, shown, not being deleted and accepted
// by `match`; an empty `match` accepts any such dialog. A dialog that has ended but is not yet
// destroyed is skipped, so it is not found twice.
wxDialog* FindShownModal(const std::function<bool(wxDialog&)>& match) {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dlg = dynamic_cast<wxDialog*>(w);
    if (dlg != nullptr && dlg->IsModal() && dlg->IsShown() && !dlg->IsBeingDeleted() &&
        (!match || match(*dlg))) {
      return dlg;
    }
  }
  return nullptr;
}

// Polls for the dialog, runs the action once, then keeps watching until no
// modal dialog is left; deletes itself at the end.
class ModalDriver : public wxTimer {
 public:
  // The driver owns itself: it is made with new, starts polling at once and frees itself in
  // Finish.
  ModalDriver(std::function<void(wxDialog&)> action, std::function<bool(wxDialog&)> match)
      : action_(std::move(action)), match_(std::move(match)) {
    Start(kPollMs);
  }

  // Until it acts, it waits for a dialog that `match` accepts and runs the action at most once.
  // After that it waits for any modal dialog to close, so a dialog opened because of the action
  // must also close before the driver stops.
  void Notify() override {
    if (++polls_ > kWatchdogPolls) {
      Expire();
      return;
    }
    if (!acted_) {
      wxDialog* dlg = FindShownModal(match_);
      if (dlg == nullptr) return;
      acted_ = true;
      action_(*dlg);
      return;
    }
    if (FindShownModal({}) == nullptr) Finish();
  }

 private:
  // Reports which phase timed out, then ends one remaining modal dialog so the blocked ShowModal
  // returns and the test can go on.
  void Expire() {
    ADD_FAILURE() << (acted_ ? "a modal dialog stayed open after the test's action"
                             : "the expected modal dialog never appeared");
    if (wxDialog* dlg = FindShownModal({})) dlg->EndModal(kWatchdogResult);
    Finish();
  }
  void Finish() {
    Stop();
    // The delete waits for the next idle round because Finish runs inside this timer's own Notify.
    wxTheApp->CallAfter([this] { delete this; });
  }

  std::function<void(wxDialog&)> action_;
  std::function<bool(wxDialog&)> match_;
  int polls_ = 0;
  bool acted_ = false;
};

}  // namespace

// Ends every modal dialog it sees and fails the test for it, so an unexpected dialog cannot block
// the test; it keeps checking until its owner deletes it.
class NoModalExpected::Guard : public wxTimer {
 public:
  Guard() { Start(kPollMs); }
  void Notify() override {
    if (wxDialog* dlg = FindShownModal({})) {
      ADD_FAILURE() << "a modal dialog opened where none was expected";
      dlg->EndModal(kWatchdogResult);
    }
  }
};

NoModalExpected::NoModalExpected() : guard_(new Guard) {}
NoModalExpected::~NoModalExpected() { delete guard_; }

// Must be called before the code that calls ShowModal, which blocks; the driver then works from
// timer events inside the modal loop. The caller keeps nothing.
void WhenModalShown(std::function<void(wxDialog&)> action, std::function<bool(wxDialog&)> match) {
  new ModalDriver(std::move(action), std::move(match));
}

// Several rounds are needed because handlers run in one round may queue further events;
// Yield(true) does not yield again if a yield is already running.
void PumpEvents() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

// About 50 ms of sleeping plus the pumping, so that the toolkit's timed redraws and layouts have
// time to happen.
void PumpFrames() {
  constexpr int kFrames = 10;
  for (int i = 0; i < kFrames; ++i) {
    PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// `done` is checked before any pumping, so a condition that already holds returns true at once.
bool PumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPumpBound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// No real mouse: a check box is toggled and a radio button is set, then the command event carries
// the new state in its int. Any other control gets a button event with int 0. On null, ASSERT_NE
// fails the test and returns.
void Click(wxWindow* control) {
  ASSERT_NE(control, nullptr);
  wxEventType type = wxEVT_BUTTON;
  int checked = 0;
  if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
    check->SetValue(!check->GetValue());
    type = wxEVT_CHECKBOX;
    checked = check->GetValue() ? 1 : 0;
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
    radio->SetValue(true);
    type = wxEVT_RADIOBUTTON;
    checked = 1;
  }
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  event.SetInt(checked);
  control->GetEventHandler()->ProcessEvent(event);
}

// Returns whether some handler processed the char-hook event; on a null target it records a
// failure and returns false.
bool PressKey(wxWindow* target, int keyCode, bool ctrl, bool shift) {
  if (target == nullptr) {
    ADD_FAILURE() << "no window for the key";
    return false;
  }
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = keyCode;
  event.m_controlDown = ctrl;
  event.m_shiftDown = shift;
  event.SetEventObject(target);
  return target->GetEventHandler()->ProcessEvent(event);
}

// Presses the left button at the middle of the client area, e.g. (100, 50) for a 200×100 client.
void MouseDown(wxWindow* window) {
  ASSERT_NE(window, nullptr);
  wxMouseEvent event(wxEVT_LEFT_DOWN);
  const wxSize size = window->GetClientSize();
  event.m_x = size.x / 2;
  event.m_y = size.y / 2;
  event.m_leftDown = true;
  event.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(event);
}

// Returns an empty image when the window is not shown on screen within 20 s.
wxImage DrawWindow(wxWindow* window) {
  if (!PumpUntil([&] { return window->IsShownOnScreen(); })) return {};
  PumpFrames();
  // A size change still waiting for its layout (a busy machine may not
  // have reached it within the frames pumped) is laid out before drawing.
  return ui::native::DrawWindow(window);
}

// Writes screenshots/<name>.png under the working folder. A folder that cannot be made shows up as
// a failed save; the PNG handler is added only the first time.
bool SaveScreenshot(const wxImage& picture, const std::string& name) {
  if (!picture.IsOk()) return false;
  const std::filesystem::path path = std::filesystem::current_path() / "screenshots" / (name + ".png");
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  return picture.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
}

// mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qcr-gui-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  path_ = pattern;
}

// Errors are collected rather than thrown, so the destructor never throws.
TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

// Puts a script named xdg-open first on PATH. The script records its arguments, each one followed
// by '|' (opening "a.txt" records "a.txt|"), and exits with QCR_XDG_EXIT, which defaults to 0.
RecordingXdgOpen::RecordingXdgOpen() {
  const char* path = std::getenv("PATH");
  oldPath_ = path != nullptr ? path : "";
  // Written whole, then renamed: a reader never sees half a record.
  std::ofstream(dir_ / "xdg-open") << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << (dir_ / "argv.part") << "'\n"
                                   << "mv '" << (dir_ / "argv.part") << "' '" << (dir_ / "argv") << "'\n"
                                   << "exit ${QCR_XDG_EXIT:-0}\n";
  // owner_all makes the script executable.
  std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
  setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
}

// Unsetting the exit status keeps a test's chosen failure from reaching later tests.
RecordingXdgOpen::~RecordingXdgOpen() {
  setenv("PATH", oldPath_.c_str(), 1);
  unsetenv("QCR_XDG_EXIT");
}

// With `wait`, pumps up to 20 s for the record; the record is removed, so the next call sees only
// the next launch. Returns "" when nothing was recorded.
std::string RecordingXdgOpen::Opened(bool wait) {
  const std::string record = dir_ / "argv";
  if (wait) PumpUntil([&] { return std::filesystem::exists(record); });
  std::string args;
  std::getline(std::ifstream(record), args);
  std::filesystem::remove(record);
  return args;
}

// Returns "" when the clipboard cannot be opened, holds no Unicode text or cannot be read, just as
// it does for empty text.
std::string ReadClipboardText() {
  wxClipboardLocker lock;
  if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return "";
  wxTextDataObject data;
  if (!wxTheClipboard->GetData(data)) return "";
  return data.GetText().utf8_string();
}

}  // namespace gui_test
