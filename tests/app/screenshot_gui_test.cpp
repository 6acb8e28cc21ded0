// The main window and the log window on a demo disc, photographed into
// <build>/bin/screenshots/ for a person to look at, with the layout checks
// that a picture alone would leave to the eye: every control inside the
// window and none lying over another.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/statbox.h>

#include "app/gui/freedb_choice.h"
#include "app/gui/log_dlg.h"
#include "res/main_dialog.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/player_test_util.h"
#include "tests/support/disc_image.h"
#include "ui/native/gtk_controls.h"

namespace {

// Every shown child of `window` lies inside its client area.
void ExpectChildrenInside(wxWindow* window) {
  const wxRect client(window->GetClientSize());
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsShown()) {
      EXPECT_TRUE(client.Contains(child->GetRect())) << child->GetName() << " leaves the window";
    }
  }
}

class ScreenshotGui : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The picture is taken at the size a desktop gives the window; a tiny
    // virtual screen would cut it.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    if (screen.width < 1024 || screen.height < 768) {
      GTEST_SKIP() << "screen " << gui_test::RectText(screen)
                   << " is too small; run under xvfb-run -s \"-screen 0 1280x1024x24\"";
    }
  }
};

TEST_F(ScreenshotGui, MainWindowOnTheDemoDisc) {
  CQuarnoCDRipperDlg& dlg = StartOnDisc({{AudioTrack(185), AudioTrack(243), AudioTrack(201), DataTrack(30)}});

  const wxRect toolbar = dlg.ToolBarBand()->GetRect();
  EXPECT_TRUE(wxRect(toolbar.GetSize()).Contains(dlg.MainToolBar()->GetRect()));
  const wxRect status = dlg.StatusBar()->GetRect();
  const wxRect list = dlg.TrackList()->GetRect();
  const wxRect drives = dlg.GetDlgItem(res::IDC_DRIVES_GROUP)->GetRect();
  const wxRect player = dlg.GetDlgItem(res::IDC_PLAYER_GROUP)->GetRect();
  const wxRect playerBar = dlg.PlayerToolBar()->GetRect();

  ExpectChildrenInside(dlg.Surface());
  // Bands from top to bottom: toolbar, the two groups, the list, the status bar.
  EXPECT_LE(toolbar.GetBottom(), drives.GetTop());
  EXPECT_LE(toolbar.GetBottom(), player.GetTop());
  EXPECT_LE(drives.GetBottom(), list.GetTop());
  EXPECT_LE(player.GetBottom(), list.GetTop());
  EXPECT_LE(list.GetBottom(), status.GetTop());
  EXPECT_LE(drives.GetRight(), player.GetLeft());
  // The combo box in its group; the player's controls in theirs, apart from each other.
  EXPECT_TRUE(drives.Contains(dlg.DriveCombo()->GetRect()));
  const wxRect seek = dlg.SeekSlider()->GetRect();
  const wxRect volume = dlg.VolumeSlider()->GetRect();
  const wxRect time = dlg.TimeLabel()->GetRect();
  for (const wxRect& r : {seek, volume, time, playerBar}) {
    EXPECT_TRUE(player.Contains(r)) << gui_test::RectText(r) << " not in " << gui_test::RectText(player);
  }
  EXPECT_FALSE(playerBar.Intersects(seek));
  EXPECT_FALSE(playerBar.Intersects(volume));
  EXPECT_FALSE(playerBar.Intersects(time));
  EXPECT_FALSE(time.Intersects(seek));
  EXPECT_FALSE(volume.Intersects(seek));

  EXPECT_TRUE(gui_test::SaveScreenshot(gui_test::DrawWindow(&dlg), "main_window"));
}

TEST_F(ScreenshotGui, MainWindowWhilePlaying) {
  CQuarnoCDRipperDlg& dlg = StartOnDisc({{AudioTrack(185), AudioTrack(243), DataTrack(30)}});
  // An output at a sound card's pace, so the picture shows a playback under way.
  SoundAvailable = 1;
  auto output = std::make_unique<CapturingOutput>();
  output->Pace(true);
  dlg.SetPlayer(dlg.MakeEnginePlayer(std::move(output)));
  dlg.OnPlay();
  ASSERT_TRUE(gui_test::PumpUntil([&] { return dlg.TimeLabel()->GetLabel() == "00:02"; }));
  EXPECT_EQ(dlg.TrackList()->GetItemText(0, kTrackColumnStatus), "Playing");
  // The label's text fits it.
  EXPECT_LE(dlg.TimeLabel()->GetBestSize().x, dlg.TimeLabel()->GetSize().x);
  EXPECT_TRUE(gui_test::SaveScreenshot(gui_test::DrawWindow(&dlg), "main_window_playing"));
  dlg.StopPlayback();
}

TEST_F(ScreenshotGui, LogWindowOverTheMainWindow) {
  CQuarnoCDRipperDlg& dlg = StartOnDisc({{AudioTrack(185), DataTrack(30)}});
  dlg.AddLog("A failure that does not stop the job", LogError);
  dlg.AddLog("A failure that stops the job", LogFatal);
  dlg.OnViewLog();
  ASSERT_NE(LogWindow, nullptr);
  ExpectChildrenInside(LogWindow);
  EXPECT_TRUE(gui_test::SaveScreenshot(gui_test::DrawWindow(LogWindow), "log_window"));
}

TEST_F(ScreenshotGui, MainWindowWithTheDemoAlbumFromTheServer) {
  DemoServer demo(root_);
  ASSERT_FALSE(demo.cue.empty());
  WriteSettings("[FREEDB]\nLoadAlbumInfo=1\n");  // an earlier window of this run may have left it off
  CQuarnoCDRipperDlg& dlg = Start(demo.cue);
  ASSERT_TRUE(gui_test::PumpUntil([&] {
    return Busy.load() == 0 && dlg.TrackList()->GetItemCount() == 5 &&
           dlg.TrackList()->GetItemText(0, 1).utf8_string() == "Morning Tray";
  }));
  EXPECT_TRUE(gui_test::SaveScreenshot(gui_test::DrawWindow(&dlg), "main_window_album"));
}

TEST_F(ScreenshotGui, MatchChooserWithSeveralMatches) {
  DemoServer demo(root_, 2);
  ASSERT_FALSE(demo.cue.empty());
  gui_test::WhenModalShown(
      [](wxDialog& shown) {
        auto& chooser = dynamic_cast<CFreeDBChoice&>(shown);
        EXPECT_EQ(chooser.MatchList()->GetItemCount(), 3);
        chooser.MatchList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ExpectChildrenInside(&chooser);
        EXPECT_LE(chooser.MatchList()->GetRect().GetBottom(), chooser.TrackList()->GetRect().GetTop());
        EXPECT_LE(chooser.TrackList()->GetRect().GetBottom(), chooser.GetDlgItem(IDOK)->GetRect().GetTop());
        EXPECT_TRUE(gui_test::SaveScreenshot(gui_test::DrawWindow(&chooser), "match_chooser"));
        gui_test::Click(chooser.GetDlgItem(IDOK));
      },
      [](wxDialog& shown) { return dynamic_cast<CFreeDBChoice*>(&shown) != nullptr; });
  WriteSettings("[FREEDB]\nLoadAlbumInfo=1\n");  // an earlier window of this run may have left it off
  CQuarnoCDRipperDlg& dlg = Start(demo.cue);
  ASSERT_TRUE(gui_test::PumpUntil([&] { return Busy.load() == 0 && dlg.TrackList()->GetItemCount() == 5; }));
}

// Every menu of the main window open, one picture each: the five menus of
// the menu bar, the track list's menu and the format menu (as it starts,
// then with WAV chosen).
TEST_F(ScreenshotGui, EveryMenuOpen) {
  CQuarnoCDRipperDlg& dlg = StartOnDisc({{AudioTrack(185), AudioTrack(243), DataTrack(30)}});
  dlg.SetSize(20, 20, 900, 500);
  dlg.Raise();
  ASSERT_TRUE(gui_test::PumpUntil([&] { return dlg.IsShownOnScreen(); }));
  gui_test::PumpFrames();

  // Opens a menu with `open`, waits until it is placed, photographs the
  // window's upper part with the menu, and closes it.
  auto shoot = [&](const std::string& name, const std::function<void()>& open) {
    SCOPED_TRACE(name);
    PopupMenuWatch watch(&dlg);
    bool saved = false;
    watch.whileOpen = [&](const wxRect& menu) {
      EXPECT_GT(menu.width, 40);
      wxRect area = dlg.GetScreenRect().Union(menu);
      area.height = std::min(area.height, menu.GetBottom() + 20 - area.y);
      // As the X server shows it: the menu, a window of its own, is in the picture.
      saved = gui_test::SaveScreenshot(ui::native::GrabScreen(area), name);
    };
    open();
    ASSERT_TRUE(gui_test::PumpUntil([&] { return watch.Origin().has_value(); })) << "no menu opened";
    EXPECT_TRUE(saved);
    gui_test::PumpFrames();
  };
  const char* const names[] = {"menu_file", "menu_edit", "menu_play", "menu_operation", "menu_help"};
  ASSERT_EQ(dlg.GetMenuBar()->GetMenuCount(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    shoot(names[i], [&] { ui::native::PopUpUnderTitle(dlg.GetMenuBar()->GetMenu(i)); });
  }
  shoot("menu_track_list", [&] {
    dlg.TrackList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent click(wxEVT_LIST_ITEM_RIGHT_CLICK, dlg.TrackList()->GetId());
    click.m_itemIndex = 1;
    click.SetEventObject(dlg.TrackList());
    dlg.TrackList()->ProcessWindowEvent(click);
  });
  shoot("format_menu", [&] { dlg.OnFormatButton(); });
  dlg.OnFormatWav();  // the check mark on WAV, and the button's picture
  shoot("menu_format", [&] { dlg.OnFormatButton(); });
}

}  // namespace
