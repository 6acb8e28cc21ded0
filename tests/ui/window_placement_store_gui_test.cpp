// The placement store on real windows, under a real window manager (openbox
// on a display of the program's own): what a user sees when a window comes
// back, and the bytes it leaves when it goes.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/gui/log_dlg.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/gui/sample_dialogs.h"
#include "tests/support/gui/x_desktop.h"
#include "ui/core/profile_store.h"
#include "ui/native/gtk_window.h"
#include "ui/resize_dlg.h"
#include "ui/window_placement_store.h"

namespace {

const gui_test::OwnDisplay kDisplay("1366x768x24", gui_test::OwnDisplay::kWindowManager);

using ui::native::FrameExtents;
using ui::native::ScreenFrame;

wxRect ToRect(const PlacementRect& r) {
  return {r.left, r.top, static_cast<int>(r.Width()), static_cast<int>(r.Height())};
}

using WP = WindowPlacement;

// Leaves `entry` as an earlier run would, with the show override given.
void StorePlacement(const char* entry, std::uint32_t showCmd, const PlacementRect& normal,
                    int showOverride = 0) {
  WP p;
  p.length = kWindowPlacementSize;
  p.showCmd = showCmd;
  p.minPosition = {-1, -1};
  p.maxPosition = {-1, -1};
  p.normalPosition = normal;
  ASSERT_TRUE(AppProfile().WriteProfileBinary(kPlacementSection, entry, EncodePlacement(p)));
  ASSERT_TRUE(AppProfile().WriteProfileInt(kPlacementSection, "", showOverride));
}

std::vector<std::uint8_t> BytesOf(const char* entry) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(AppProfile().GetProfileBinary(kPlacementSection, entry, bytes));
  return bytes;
}

class PlacementGuiTest : public ::testing::Test {
 protected:
  void SetUp() override { AppProfile().SetPath(dir_ / "test.profile"); }
  void TearDown() override {
    for (wxFrame* frame : frames_) frame->Destroy();
    gui_test::PumpEvents();
    AppProfile().SetPath("");
  }
  wxFrame* NewFrame() {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(30, 40), wxSize(300, 200));
    frames_.push_back(frame);
    frame->Show();
    // On the screen, framed: where a user could move it.
    EXPECT_TRUE(gui_test::PumpUntil([frame] { return ScreenFrame(frame).has_value(); }));
    return frame;
  }

  gui_test::TempDir dir_;
  std::vector<wxFrame*> frames_;
};

TEST_F(PlacementGuiTest, RoundTripThroughTheProfile) {
  const PlacementRect saved{150, 100, 550, 400};
  {
    wxFrame* frame = NewFrame();
    frame->SetSize(wxRect(150, 100, 400, 300));
    // Saved as the user sees it: once the X server has it there.
    ASSERT_TRUE(gui_test::PumpUntil(
        [&] { return frame->GetRect() == ToRect(saved) && ScreenFrame(frame) == frame->GetRect(); }));
    WxPlacementWindow window(frame, false);
    WindowPlacementStore store;
    store.Load(window, kLogDlgPlacementEntry);
    EXPECT_EQ(store.Save(window, kLogDlgPlacementEntry), 1);
    const std::optional<WindowPlacement> placement = DecodePlacement(BytesOf(kLogDlgPlacementEntry));
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->showCmd, WP::SW_SHOWNORMAL);
    EXPECT_EQ(placement->normalPosition, saved);
  }
  wxFrame* reopened = NewFrame();
  WxPlacementWindow window(reopened, false);
  WindowPlacementStore store;
  EXPECT_EQ(store.Load(window, kLogDlgPlacementEntry), 1);
  EXPECT_TRUE(gui_test::PumpUntil([&] { return reopened->GetRect() == ToRect(saved); }));
}

TEST_F(PlacementGuiTest, AWindowSavedOffScreenComesBackOnScreen) {
  const PlacementRect lost{9000, 9000, 9300, 9200};
  StorePlacement(kEditCDPlacementEntry, WP::SW_SHOWNORMAL, lost);
  wxFrame* frame = NewFrame();
  WxPlacementWindow window(frame, true);
  WindowPlacementStore store;
  EXPECT_EQ(store.Load(window, kEditCDPlacementEntry), 1);
  const std::vector<PlacementRect> screens = WxPlacementWindow::DisplayScreens();
  ASSERT_FALSE(screens.empty());
  const PlacementRect expected = CentreRectOn(lost, screens.front());
  EXPECT_TRUE(gui_test::PumpUntil([&] { return frame->GetRect() == ToRect(expected); }))
      << gui_test::RectText(frame->GetRect());
  EXPECT_TRUE(IsRectOnScreens(expected, screens));
}

TEST_F(PlacementGuiTest, AnAdapterWhoseWindowIsGoneFails) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gone");
  WxPlacementWindow window(frame, false);
  frame->Destroy();
  gui_test::PumpEvents();
  WindowPlacement placement;
  EXPECT_FALSE(window.GetWindowPlacement(placement));
  EXPECT_FALSE(window.SetWindowPlacement(placement));
}

// ---- windows that restore their placement while they initialise

// The main window's shape: a resizable frame with a minimum size that loads
// its placement at the end of its initialisation.
class MainLikeFrame : public ui::CResizeFrameDlg {
 public:
  MainLikeFrame() : ui::CResizeFrameDlg(sample::kFrameDialog, nullptr) {}
  WindowPlacementStore store;
  std::unique_ptr<WxPlacementWindow> adapter;

 protected:
  bool OnInitDialog() override {
    ui::CResizeFrameDlg::OnInitDialog();
    AddControls(sample::kResizeAnchors);
    SetMinTrackSize({300, 200});
    adapter = std::make_unique<WxPlacementWindow>(this, false);
    store.Load(*adapter, kMainWindowPlacementEntry);
    return true;
  }
};

enum class Kind { kMain, kLog, kPlain, kKept };
const char* const kEntries[] = {kMainWindowPlacementEntry, kLogDlgPlacementEntry, kEditCDPlacementEntry,
                                kEditCDPlacementEntry};

// A kept modal dialog's shape: laid out from a template with no minimum of
// its own, it loads its placement while it initialises and saves it when it
// is destroyed.
class KeptLikeDialog : public ui::CResizeDlg {
 public:
  KeptLikeDialog() : ui::CResizeDlg(sample::kResizeDialog, nullptr) {
    Bind(ui::wxEVT_UI_DIALOG_DESTROY, [this](wxCommandEvent& e) {
      e.Skip();
      store.Save(*adapter, kEditCDPlacementEntry);
    });
  }
  WindowPlacementStore store;
  std::unique_ptr<WxPlacementWindow> adapter;

 protected:
  bool OnInitDialog() override {
    ui::CResizeDlg::OnInitDialog();
    SetTitle("kept-like");
    AddControls(sample::kResizeAnchors);
    adapter = std::make_unique<WxPlacementWindow>(this, true);
    store.Load(*adapter, kEditCDPlacementEntry);
    return true;
  }
};

// A window of `kind` opened as the program opens it (the real log window, or
// a plain frame through the store), closed as the program closes it, which
// saves its placement.
class OpenWindow {
 public:
  explicit OpenWindow(Kind kind) {
    if (kind == Kind::kMain) {
      auto* main = new MainLikeFrame;
      EXPECT_TRUE(main->Create());
      window_ = main, adapter = main->adapter.get();
      close_ = [main] {
        main->store.Save(*main->adapter, kMainWindowPlacementEntry);
        main->DestroyWindow();
      };
    } else if (kind == Kind::kLog) {
      auto* log = new CLogDlg(nullptr);
      EXPECT_TRUE(log->Create());
      window_ = log;
      close_ = [log] { log->DestroyWindow(); };
    } else if (kind == Kind::kKept) {
      auto* kept = new KeptLikeDialog;
      EXPECT_TRUE(kept->Create());
      window_ = kept, adapter = kept->adapter.get();
      close_ = [kept] { kept->DestroyWindow(); };
    } else {
      auto* frame = new wxFrame(nullptr, wxID_ANY, "plain");
      auto owned = std::make_shared<WxPlacementWindow>(frame, false);
      auto store = std::make_shared<WindowPlacementStore>();
      store->Load(*owned, kEditCDPlacementEntry);
      window_ = frame, adapter = owned.get();
      close_ = [frame, owned, store] {
        store->Save(*owned, kEditCDPlacementEntry);
        frame->Destroy();
      };
    }
    madeClient = window_->GetClientSize();
    givenClient = ui::native::ClientSize(window_);
    window_->Show();
  }
  ~OpenWindow() { Close(); }
  wxSize madeClient;                     // the client size it was laid out at
  wxSize givenClient;                    // the client size GTK was to map the window at
  WxPlacementWindow* adapter = nullptr;  // the placement adapter it has, if any
  wxTopLevelWindow* operator->() const { return window_; }
  void Close(bool pump = true) {
    if (!close_) return;
    std::exchange(close_, nullptr)();
    if (pump) gui_test::PumpEvents();
  }
  bool Open() const { return static_cast<bool>(close_); }

 private:
  wxTopLevelWindow* window_ = nullptr;
  std::function<void()> close_;
};

class PlacementUnderWindowManager : public PlacementGuiTest {
 protected:
  static void StoreEarlierRun(Kind kind, std::uint32_t showCmd, int showOverride) {
    StorePlacement(kEntries[static_cast<int>(kind)], showCmd, kSaved, showOverride);
  }
  static std::vector<std::uint8_t> SavedBytes(Kind kind) { return BytesOf(kEntries[static_cast<int>(kind)]); }
  static bool At(const OpenWindow& window, const PlacementRect& r) {
    return !window->IsMaximized() && !window->IsIconized() && window->GetRect() == ToRect(r);
  }
  static std::string Describe(const OpenWindow& window) {
    return gui_test::RectText(window->GetRect()) + (window->IsMaximized() ? " maximised" : "") +
           (window->IsIconized() ? " minimised" : "");
  }

  // Where every window saved here must come back (position and outer size).
  static constexpr PlacementRect kSaved{250, 120, 950, 570};
};

// Saved maximised, normal or minimised, a window comes back in that state at
// the saved rectangle, and goes back to the rectangle when it leaves the state.
TEST_F(PlacementUnderWindowManager, RestoredWindowsOpenAtTheirRectangleAndReturnToIt) {
  struct Case {
    Kind kind;
    std::uint32_t saved;
    int showOverride;       // 1 keeps a saved minimised state
    bool afterBox = false;  // a box of fixed size (framed without a resize handle) was shown last
  };
  const Case cases[] = {
      {Kind::kMain, WP::SW_SHOWMAXIMIZED, 0},     {Kind::kMain, WP::SW_SHOWNORMAL, 0},
      {Kind::kMain, WP::SW_SHOWMINIMIZED, 1},     {Kind::kMain, WP::SW_SHOWMINIMIZED, 0},
      {Kind::kPlain, WP::SW_SHOWMAXIMIZED, 0},    {Kind::kPlain, WP::SW_SHOWNORMAL, 0},
      {Kind::kLog, WP::SW_SHOWNORMAL, 0},         {Kind::kLog, WP::SW_SHOWMINIMIZED, 0},
      {Kind::kPlain, WP::SW_SHOWNORMAL, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("window " + std::to_string(static_cast<int>(c.kind)) + " saved " + std::to_string(c.saved) +
                 " override " + std::to_string(c.showOverride));
    StoreEarlierRun(c.kind, c.saved, c.showOverride);
    wxDialog box;
    if (c.afterBox) {
      box.Create(nullptr, wxID_ANY, "box", wxDefaultPosition, wxSize(200, 100),
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
      box.SetSizeHints(box.GetSize(), box.GetSize());
      box.Show();
      // Framed, and wx has taken that frame for the windows of its kind.
      ASSERT_TRUE(gui_test::PumpUntil(
          [&] { return ScreenFrame(&box) && box.GetSize() - box.GetClientSize() == FrameExtents(&box); }));
    }
    OpenWindow window(c.kind);
    if (c.saved == WP::SW_SHOWMAXIMIZED) {
      ASSERT_TRUE(gui_test::PumpUntil([&] { return window->IsMaximized(); })) << Describe(window);
      window->Maximize(false);
    } else if (c.saved == WP::SW_SHOWMINIMIZED && c.showOverride == 1) {
      ASSERT_TRUE(gui_test::PumpUntil([&] { return window->IsIconized(); })) << Describe(window);
      window->Iconize(false);
    }
    EXPECT_TRUE(gui_test::PumpUntil([&] { return At(window, kSaved); })) << Describe(window);
    // After a box of another frame, GTK still maps the window at the client
    // size its own frame leaves of the rectangle: a size of its own would
    // race the placement applied there.
    if (c.afterBox) {
      wxTopLevelWindow* const shown = window.operator->();
      gui_test::PumpUntil([&] { return ScreenFrame(shown) == ToRect(kSaved); });
      gui_test::PumpFrames();  // the size the server reported the window at has reached GTK
      EXPECT_EQ(gui_test::RectText(ScreenFrame(shown).value_or(wxRect())),
                gui_test::RectText(ToRect(kSaved)));
      EXPECT_EQ(gui_test::RectText(wxRect(window.givenClient)),
                gui_test::RectText(wxRect(ui::native::ClientSize(shown))))
          << "the client size it was mapped at, and now";
    }
  }
}

// What a window saves is what it was given: three runs in a row leave the
// same bytes, in each show state.
TEST_F(PlacementUnderWindowManager, SaveRestoreSaveKeepsTheBytes) {
  const std::pair<Kind, std::uint32_t> cases[] = {{Kind::kMain, WP::SW_SHOWNORMAL},
                                                  {Kind::kMain, WP::SW_SHOWMAXIMIZED},
                                                  {Kind::kLog, WP::SW_SHOWNORMAL},
                                                  {Kind::kPlain, WP::SW_SHOWNORMAL},
                                                  {Kind::kPlain, WP::SW_SHOWMAXIMIZED}};
  for (const auto& [kind, showCmd] : cases) {
    SCOPED_TRACE("window " + std::to_string(static_cast<int>(kind)) + " saved " + std::to_string(showCmd));
    StoreEarlierRun(kind, showCmd, 0);
    const std::vector<std::uint8_t> first = SavedBytes(kind);
    for (int run = 0; run < 3; ++run) {
      OpenWindow window(kind);
      ASSERT_TRUE(gui_test::PumpUntil([&] {
        return showCmd == WP::SW_SHOWMAXIMIZED ? window->IsMaximized() : At(window, kSaved);
      })) << Describe(window);
      gui_test::PumpFrames();
      window.Close();
      EXPECT_EQ(SavedBytes(kind), first) << "run " << run;
    }
  }
  // Closed while minimised: the rectangle it goes back to, and the state.
  StoreEarlierRun(Kind::kMain, WP::SW_SHOWNORMAL, 0);
  {
    OpenWindow window(Kind::kMain);
    ASSERT_TRUE(gui_test::PumpUntil([&] { return At(window, kSaved); })) << Describe(window);
    window->Iconize(true);
    ASSERT_TRUE(gui_test::PumpUntil([&] { return window->IsIconized(); }));
  }
  const std::optional<WindowPlacement> minimised = DecodePlacement(SavedBytes(Kind::kMain));
  ASSERT_TRUE(minimised);
  EXPECT_EQ(minimised->showCmd, WP::SW_SHOWMINIMIZED);
  EXPECT_EQ(minimised->normalPosition, kSaved);
}

// Closed the moment it appears (before it reaches the screen, once the
// events of its showing are in, in the very event that brings it there, or
// just after; a modal one by Escape at once),
// a window saves the rectangle it was restored at, never one of a window
// being shown or taken down.
TEST_F(PlacementUnderWindowManager, ClosedAsSoonAsItAppearsSavesItsOwnRectangle) {
  const auto saved = [](Kind kind) {
    const std::optional<WindowPlacement> p = DecodePlacement(SavedBytes(kind));
    return p ? ToRect(p->normalPosition) : wxRect();
  };
  enum When { kShown, kPumped, kAppearing, kOnScreen };
  for (int round = 0; round < 3; ++round) {
    for (const bool record : {true, false}) {
      for (const Kind kind : {Kind::kMain, Kind::kLog, Kind::kPlain}) {
        for (const When when : {kShown, kPumped, kAppearing, kOnScreen}) {
          SCOPED_TRACE(testing::Message()
                       << "round " << round << ", window " << static_cast<int>(kind) << ", when "
                       << static_cast<int>(when) << (record ? "" : ", first run"));
          if (record) StoreEarlierRun(kind, WP::SW_SHOWNORMAL, 0);
          if (!record)
            AppProfile().WriteProfileBinary(kPlacementSection, kEntries[static_cast<int>(kind)], {});
          OpenWindow window(kind);
          if (when == kAppearing)
            ui::native::OnMapped(window.operator->(), [&window] { window.Close(false); });
          if (when == kPumped) gui_test::PumpEvents();
          if (when == kAppearing || when == kOnScreen) {
            ASSERT_TRUE(gui_test::PumpUntil(
                [&] { return !window.Open() || ui::native::IsMapped(window.operator->()); }));
          }
          window.Close();
          // The record it came from, or, without one, a rectangle no smaller than the window.
          const wxRect got = saved(kind);
          if (record) {
            EXPECT_EQ(gui_test::RectText(got), gui_test::RectText(ToRect(kSaved)));
          }
          EXPECT_TRUE(got.width >= window.madeClient.x && got.height >= window.madeClient.y)
              << gui_test::RectText(got);
        }
      }
    }
    StoreEarlierRun(Kind::kPlain, WP::SW_SHOWNORMAL, 0);
    KeptLikeDialog dialog;
    gui_test::WhenModalShown([](wxDialog& shown) { gui_test::PressKey(&shown, WXK_ESCAPE); });
    dialog.DoModal();
    EXPECT_EQ(gui_test::RectText(saved(Kind::kPlain)), gui_test::RectText(ToRect(kSaved)))
        << "round " << round;
  }
}

// Dragged as small as the window manager lets it (a minimum the window
// manager knows: the laid-out size of a window without one of its own), a
// window stops at the minimum the store applies at a restore, and comes back
// at the size the drag reached.
TEST_F(PlacementUnderWindowManager, ADragStopsAtTheMinimumARestoreGivesAndTheSizeComesBack) {
  for (const Kind kind : {Kind::kKept, Kind::kMain}) {
    SCOPED_TRACE(kind == Kind::kMain ? "main window" : "kept dialog");
    AppProfile().SetPath(dir_ / (kind == Kind::kMain ? "main.profile" : "kept.profile"));
    wxRect reached;
    for (int run = 0; run < 2; ++run) {
      OpenWindow window(kind);
      wxTopLevelWindow* const shown = window.operator->();
      ASSERT_TRUE(gui_test::PumpUntil([&] { return ScreenFrame(shown).has_value(); }));
      if (run == 1) {
        EXPECT_TRUE(gui_test::PumpUntil([&] { return WxPlacementWindow::ScreenFrame(shown) == reached; }))
            << gui_test::RectText(WxPlacementWindow::ScreenFrame(shown)) << " for "
            << gui_test::RectText(reached);
        continue;
      }
      // Larger first, then as small as it goes.
      const std::string id = x_desktop::FindWindow("^" + shown->GetTitle().utf8_string() + "$");
      for (const wxSize size : {wxSize(700, 500), wxSize(10, 10)}) {
        const wxRect before = WxPlacementWindow::ScreenFrame(shown);
        x_desktop::Resize(id, size.x, size.y);
        EXPECT_TRUE(gui_test::PumpUntil([&] { return WxPlacementWindow::ScreenFrame(shown) != before; }));
        gui_test::PumpFrames();
      }
      reached = WxPlacementWindow::ScreenFrame(shown);
      const PlacementPoint minimum = window.adapter->MinimumSize();
      EXPECT_EQ(gui_test::RectText(wxRect(reached.GetPosition(), wxSize(minimum.x, minimum.y))),
                gui_test::RectText(reached));
      if (kind == Kind::kKept) {
        EXPECT_EQ(ui::native::MinClientSize(shown), window.madeClient);
        EXPECT_EQ(reached.GetSize(), window.madeClient + FrameExtents(shown).value_or(wxSize()));
      }
    }
  }
}

}  // namespace
