// The CD player driven from the main window on a disc image: the player the
// start-up makes plays into the default sound device, and the transport
// commands, the double-click and a media change show their effects in the
// Status cells, the time label and the seek slider.
#include <gtest/gtest.h>

#include <fstream>

#include "app/disc_worker.h"
#include "app/settings.h"
#include "res/main_dialog.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/player_test_util.h"
#include "tests/support/disc_image.h"
#include "ui/core/control_ids.h"
#include "ui/core/xmessage_box_model.h"
#include "ui/native/gtk_controls.h"

namespace {

// Where GTK draws the knob of `slider`: the pixel its knob starts at along
// the track (-1 when GTK cannot be asked).
int KnobAt(wxSlider* slider) {
  const wxRect thumb = ui::native::SliderThumbRect(slider);
  return thumb.IsEmpty() ? -1 : thumb.x;
}

// The user moves the thumb of `slider` to `value` (the signal a drag or a
// click in the trough raises); false when the slider does not take it.
bool MoveThumb(wxSlider* slider, double value) {
  ui::native::MoveSliderThumb(slider, value);
  return gui_test::PumpUntil(
      [&] { return ui::native::SliderValue(slider) == value && slider->GetValue() == value; });
}

class PlayerWindowGui : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Message boxes: the double-click's question is answered "Play the Track".
    boxes_.answerer = [](const std::string& text) {
      return text == "Which Action Do You Wish to Perform?" ? IDCUSTOM1 : IDOK;
    };
  }

  // Two long audio tracks and a data track. With `paced`, the window's player
  // plays into an output that takes samples at a sound card's pace (the ALSA
  // devices of the test machine take them at once).
  CQuarnoCDRipperDlg& StartOn(bool paced) {
    CQuarnoCDRipperDlg& dlg = StartOnDisc(disc_);
    if (paced) {
      SoundAvailable = 1;
      auto output = std::make_unique<CapturingOutput>();
      output->Pace(true);
      dlg.SetPlayer(dlg.MakeEnginePlayer(std::move(output)));
    }
    logMark_ = AppEventLog().LogEntries().size();
    return dlg;
  }
  // The Status cells of the list, joined with "|".
  std::string Statuses() const {
    std::string text;
    for (int row = 0; row < dialog_->TrackList()->GetItemCount(); ++row)
      text += (row ? "|" : "") + dialog_->TrackList()->GetItemText(row, kTrackColumnStatus).utf8_string();
    return text;
  }
  bool StatusesBecome(const std::string& text) {
    return gui_test::PumpUntil([&] { return Statuses() == text; });
  }
  std::string TimeLabel() const { return dialog_->TimeLabel()->GetLabel().utf8_string(); }
  bool SeekEnabled() const {
    dialog_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return dialog_->SeekSlider()->IsEnabled();
  }
  // The texts of the error entries logged since the start-up.
  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> texts;
    const auto entries = AppEventLog().LogEntries();
    for (size_t i = logMark_; i < entries.size(); ++i)
      if (entries[i].Level != LogInfo) texts.push_back(entries[i].Text);
    return texts;
  }

  DiscImageSpec disc_{{AudioTrack(30), AudioTrack(30), DataTrack(3)}};
  size_t logMark_ = 0;
};

TEST_F(PlayerWindowGui, TheStartUpPlayerPlaysTheCheckedTracksIntoTheSoundDevice) {
  // The default device writes what it is given into a file.
  const fs::path played = root_ / "played.raw";
  std::ofstream(root_ / "home" / ".asoundrc")
      << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << played.string()
      << "\"\n  format \"raw\"\n}\n";
  disc_ = {{AudioTrack(1), AudioTrack(2), DataTrack(1)}};
  CQuarnoCDRipperDlg& dlg = StartOn(false);
  ASSERT_EQ(SoundAvailable.load(), 1);
  Command(res::ID_PLAY_PLAY);
  ASSERT_TRUE(gui_test::PumpUntil([&] { return !dlg.IsPlaying(); }));
  dlg.StopPlayback();  // collects the threads
  gui_test::PumpEvents();

  // Both checked audio tracks reached the device, and the end cleared up.
  const auto bytes = fs::file_size(played);
  EXPECT_GE(bytes, uint64_t{3} * 75 * kImageSectorBytes);
  EXPECT_EQ(Statuses(), "||");
  EXPECT_EQ(TimeLabel(), "00:00");
  EXPECT_EQ(dlg.SeekSlider()->GetValue(), 0);
  EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();
}

TEST_F(PlayerWindowGui, TransportCommandsAndADoubleClickShowTheirStateInTheRowsLabelAndSlider) {
  CQuarnoCDRipperDlg& dlg = StartOn(true);
  EXPECT_FALSE(SeekEnabled());

  Command(res::ID_PLAY_PLAY);
  ASSERT_TRUE(StatusesBecome("Playing||"));
  EXPECT_TRUE(SeekEnabled());
  ASSERT_TRUE(gui_test::PumpUntil([&] { return TimeLabel() == "00:01"; }));
  EXPECT_GT(dlg.SeekSlider()->GetValue(), 0);

  Command(res::ID_PLAY_PAUSE);
  EXPECT_TRUE(StatusesBecome("Paused||"));
  EXPECT_TRUE(dlg.IsPlaying());
  EXPECT_TRUE(SeekEnabled());
  Command(res::ID_PLAY_PAUSE);
  EXPECT_TRUE(StatusesBecome("Playing||"));

  // Next moves the playback and the current row to the second track.
  Command(res::ID_PLAY_NEXT);
  EXPECT_TRUE(StatusesBecome("|Playing|"));
  EXPECT_EQ(dlg.CurrentItem, 1);
  EXPECT_EQ(dlg.SelectedTrackRow(), 1);

  Command(res::ID_PLAY_STOP);
  EXPECT_FALSE(dlg.IsPlaying());
  EXPECT_TRUE(StatusesBecome("||"));
  EXPECT_TRUE(gui_test::PumpUntil([&] { return TimeLabel() == "00:00"; }));
  EXPECT_FALSE(SeekEnabled());
  EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();

  // A double-click answered "Play the Track" plays the clicked row.
  DbClk = -1;
  dlg.TrackList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  dlg.OnTrackListDoubleClick(1);
  ASSERT_EQ(boxes_.Texts(), std::vector<std::string>{"Which Action Do You Wish to Perform?"});
  EXPECT_TRUE(StatusesBecome("|Playing|"));
  EXPECT_TRUE(dlg.IsPlaying());
  EXPECT_EQ(DbClk, -1);  // not remembered: the box was not ticked
  dlg.StopPlayback();
}

TEST_F(PlayerWindowGui, AMediaChangeWhilePlayingStopsPlaybackBeforeTheRefresh) {
  CQuarnoCDRipperDlg& dlg = StartOn(true);
  Command(res::ID_PLAY_PLAY);
  ASSERT_TRUE(StatusesBecome("Playing||"));

  // The same disc written anew: the poller sees it go and come back.
  WriteDiscImage(root_.string(), disc_);
  ASSERT_TRUE(gui_test::PumpUntil([&] { return Logged("Insert disc."); }));
  EXPECT_TRUE(Logged("Eject disc."));
  EXPECT_FALSE(dlg.IsPlaying());
  ASSERT_TRUE(dlg.Worker()->WaitUntilIdle(std::chrono::seconds(20)));
  ASSERT_TRUE(gui_test::PumpUntil([&] { return dlg.TrackList()->GetItemCount() == 3 && Busy.load() == 0; }));
  EXPECT_EQ(Statuses(), "||");
  EXPECT_EQ(TimeLabel(), "00:00");
  // The player never read from a drive the refresh had closed.
  EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();
}

// Over several starts, each with playback: the thumbs are drawn where the
// values put them, the seek thumb as the playback moves it and the volume
// thumb as the user drags it; in the first start after the window was shrunk
// to its minimum and back (GTK warnings fail the test through the runner).
TEST_F(PlayerWindowGui, ThumbsShowTheValuesSetInEveryStart) {
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    if (start > 0) {  // a fresh window
      TearDown();
      SetUp();
    }
    CQuarnoCDRipperDlg& dlg = StartOn(true);
    wxSlider* seek = dlg.SeekSlider();
    wxSlider* volume = dlg.VolumeSlider();
    if (start == 0) {
      const wxSize normal = dlg.GetClientSize();
      dlg.SetClientSize(1, 1);
      gui_test::PumpFrames();
      dlg.SetClientSize(normal);
    }
    gui_test::PumpFrames();
    const int seekAtZero = KnobAt(seek);
    ASSERT_GE(seekAtZero, 0);
    Command(res::ID_PLAY_PLAY);
    // Two positions of the playback: the thumb is drawn at each, on the line
    // from the start through them.
    int knobs[2] = {};
    int values[2] = {};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(gui_test::PumpUntil([&] { return TimeLabel() == (i == 0 ? "00:01" : "00:03"); }));
      values[i] = seek->GetValue();
      EXPECT_EQ(ui::native::SliderValue(seek), values[i]);  // as GTK holds it
      gui_test::PumpFrames();
      knobs[i] = KnobAt(seek);
    }
    ASSERT_GT(values[0], 0);
    EXPECT_NEAR(values[1], 3 * 1000 / 30, 1000 / 30);  // per mille of the 30 s track
    EXPECT_GT(knobs[0], seekAtZero);
    EXPECT_GT(knobs[1], knobs[0]);
    EXPECT_NEAR(knobs[0], seekAtZero + (knobs[1] - seekAtZero) * values[0] / values[1], 2);
    // The volume thumb at 100, at 0, then halfway between.
    int volumeKnobs[3] = {};
    const int volumes[3] = {100, 0, 50};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(MoveThumb(volume, volumes[i]));
      EXPECT_EQ(Volume, volumes[i]);
      gui_test::PumpFrames();
      volumeKnobs[i] = KnobAt(volume);
    }
    EXPECT_GT(volumeKnobs[0], volumeKnobs[1]);
    EXPECT_NEAR(volumeKnobs[2], (volumeKnobs[0] + volumeKnobs[1]) / 2, 2);
    if (start == 2) {
      EXPECT_TRUE(gui_test::SaveScreenshot(gui_test::DrawWindow(&dlg), "player_thumbs"));
    }
    dlg.StopPlayback();
  }
}

}  // namespace
