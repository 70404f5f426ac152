#include <gtest/gtest.h>

#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/audio_builders.h"
#include "analysis/durationprobe.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/launcher.h"
#include "playback_presets.h"
#include "support/window_steps.h"
#include "platform/qt/controls.h"
#include "platform/qt/mediaplayer_qt.h"
#include "support/app_fixture.h"
#include "support/pane_access.h"
#include "support/tree_access.h"
#include "support/player_access.h"
#include "support/preset_access.h"
#include "support/launcher_access.h"

using testing_support::AppFixture;
using testing_support::Steps;

namespace {

const char* const kRefusal =
    "Tolvan is unable to play the selected file.\n\r"
    "The file may be missing, corrupted or in use by another application.";

// --- playback -----------------------------------------------------------------------------

class PlayerTest : public AppFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    window = OpenMainWindow();
    SetPlaybackPresets(state, player);
    BankOf(*window).RefreshPresetButtons();
  }

  void SetPreset(int n, const char* caption, const char* path, const char* loop) {
    ::SetPreset(state, n, caption, path, loop);
  }

  // Ends a playback that the test failed to end itself.
  std::function<void()> Rescue() {
    return [this] {
      Run().gLoopingPreset = 0;
      PlayerOf(*window).btnStop_Click();
    };
  }

  void WaitForReset() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Ui().timPlayStopped->Enabled(); }, 3000));
    EXPECT_EQ(Ui().lblPlayStatus->Caption(), "");
  }

  PlayerAreaControls& Ui() { return PlayerUi(PlayerOf(*window)); }
  PlayerAreaState& Run() { return PlayerStateOf(PlayerOf(*window)); }

  std::unique_ptr<frmLauncher> window;
};

// While a playback runs, the pane's Update and Search are put away; they come back with the
// player area's reset, a second after the playback's end.
TEST_F(PlayerTest, APlaybackPutsThePanesUpdateAndSearchAwayUntilTheReset) {
  Steps steps(5, [this] {
    EXPECT_TRUE(PaneUi(PaneOf(*window)).btnUpdate->isHidden());
    EXPECT_TRUE(PaneUi(PaneOf(*window)).btnSelSearch->isHidden());
    Ui().btnStop->click();
    return true;
  }, Rescue());
  window->btnPreset_Click(3);
  ASSERT_TRUE(steps.done());
  EXPECT_TRUE(PaneUi(PaneOf(*window)).btnUpdate->isHidden());
  EXPECT_TRUE(PaneUi(PaneOf(*window)).btnSelSearch->isHidden());

  WaitForReset();
  EXPECT_FALSE(PaneUi(PaneOf(*window)).btnUpdate->isHidden());
  EXPECT_TRUE(PaneUi(PaneOf(*window)).btnUpdate->isEnabled());
  EXPECT_FALSE(PaneUi(PaneOf(*window)).btnSelSearch->isHidden());
}

TEST_F(PlayerTest, TheResetWaitsWhileTheNextRepetitionPlays) {
  // The first repetition ends at once; the second is left playing over the reset's second.
  int phase = 0;
  Steps steps(5, [&] {
    if (phase == 0) {
      player.Advance(2);
      phase = 1;
      return false;
    }
    if (phase == 1) {
      if (Ui().timPlayStopped->Enabled()) phase = 2;  // the first end armed the reset
      return false;
    }
    if (!Ui().timPlayStopped->Enabled()) {
      EXPECT_TRUE(PaneUi(PaneOf(*window)).btnUpdate->isHidden());
      EXPECT_TRUE(PaneUi(PaneOf(*window)).btnSelSearch->isHidden());
      EXPECT_EQ(Ui().lblPlayStatus->Caption(), "Looping");
      Ui().btnStop->click();
      return true;
    }
    return false;
  }, Rescue(), 5000);
  window->btnPreset_Click(3);
  EXPECT_EQ(Ui().lblPlayStatus->Caption(), "Stopped");
  WaitForReset();
  EXPECT_FALSE(PaneUi(PaneOf(*window)).btnUpdate->isHidden());
}

// --- failures -----------------------------------------------------------------------------

// Where the refusal comes: at the start of a preset, of a loop's next repetition, of a preset
// that takes a loop over, of the Play label's file, or while a loop's file plays.
enum class Start { PresetKey, Loop, Takeover, PlayLabel, MidPlay };

void PrintTo(Start s, std::ostream* os) {
  const char* names[] = {"PresetKey", "Loop", "Takeover", "PlayLabel", "MidPlay"};
  *os << names[static_cast<int>(s)];
}

class Refusal : public PlayerTest, public ::testing::WithParamInterface<Start> {};

TEST_P(Refusal, IsShownOnceEndsTheLoopAndResetsTheArea) {
  boxes.Answer(platform::vbOK);
  const char* bad = "C:\\Sounds\\broken.wav";
  Steps steps(5, [&] {
    switch (GetParam()) {
      case Start::Loop:
        player.Refuse("C:\\Sounds\\intro.wav");  // gone before its second repetition
        player.Advance(2);
        return true;
      case Start::Takeover:
        window->btnPreset_Click(7);
        return true;
      case Start::MidPlay:
        player.FailPlayback();
        return true;
      default: return true;
    }
  }, Rescue());
  SetPreset(7, "Broken", bad, "True");
  player.Refuse(bad);
  switch (GetParam()) {
    case Start::PresetKey: window->btnPreset_Click(7); break;
    case Start::Loop:
    case Start::Takeover:
    case Start::MidPlay: window->btnPreset_Click(3); break;
    case Start::PlayLabel:
      ShowInFileDetail(PaneOf(*window), bad, true);
      window->PlayOrStopShownFile();
      break;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 3000));
  EXPECT_FALSE(PlayerOf(*window).PlaybackRunning());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error Playing File");
  EXPECT_EQ(boxes.shown()[0].text, kRefusal);
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  EXPECT_EQ(Run().gLoopingPreset, 0);
  EXPECT_TRUE(Run().gStopRequested);
  EXPECT_TRUE(Ui().timPlayStopped->Enabled());
  WaitForReset();
  EXPECT_FALSE(Run().gStopRequested);
  EXPECT_FALSE(PaneUi(PaneOf(*window)).btnUpdate->isHidden());
  EXPECT_EQ(boxes.shown().size(), 1u) << "no further repetition, no second message";
}

INSTANTIATE_TEST_SUITE_P(Starts, Refusal,
                         ::testing::Values(Start::PresetKey, Start::Loop, Start::Takeover, Start::PlayLabel,
                                           Start::MidPlay));

// The player area asks for the tree's focus (an unassigned preset, a Stop with nothing to stop):
// the tree takes the keyboard.
TEST_F(PlayerTest, TheAreaGivesTheKeyboardToTheTree) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Ui().btnStop->setFocus();
  window->btnPreset_Click(9);
  EXPECT_TRUE(TreeTestAccess::Groups(TreeOf(*window))->hasFocus());
  EXPECT_TRUE(player.calls.empty());

  BankUi(BankOf(*window)).btnPreset[1]->setFocus();
  Ui().btnStop->click();
  EXPECT_TRUE(TreeTestAccess::Groups(TreeOf(*window))->hasFocus());
  EXPECT_TRUE(player.calls.empty());
}

// The system's player takes a file it cannot play without a word and reads its length as 0;
// only playing it is refused. A tree entry, a preset and the Play label with such a file all
// end in the one message, and the area resets.
enum class RealStart { TreeDoubleClick, PresetKey, PlayLabel };

struct RealRefusalCase {
  RealStart start;
  const char* file;  // the bytes written, or nothing: the file is missing
};

void PrintTo(const RealRefusalCase& c, std::ostream* os) {
  const char* names[] = {"TreeDoubleClick", "PresetKey", "PlayLabel"};
  *os << names[static_cast<int>(c.start)] << (c.file ? "/NotAudio" : "/Missing");
}

class RealPlayerRefusal : public AppFixture, public ::testing::WithParamInterface<RealRefusalCase> {
 protected:
  platform::QtMediaPlayer real{analysis::ProbeDurationHost};
};

TEST_P(RealPlayerRefusal, EndsInTheRefusalMessageAndTheAreaResets) {
  WriteDefaultSettings();
  const char* bad = "C:\\Sounds\\bad.wav";
  if (GetParam().file) drives.Write(bad, GetParam().file);
  auto window = OpenMainWindow(&real);
  boxes.Answer(platform::vbOK);
  switch (GetParam().start) {
    case RealStart::TreeDoubleClick: {
      platform::TreeModel& tree = TreeTestAccess::Groups(TreeOf(*window))->Nodes();
      platform::TreeNode* entry =
          tree.Add(tree.Root(), platform::TreeModel::Relation::Last, "n1-file-Groups-Bad", "Bad", "audio_wav");
      entry->tag = bad;
      tree.Select(entry);
      TreeOf(*window).tvwGroups_DblClick();
      break;
    }
    case RealStart::PresetKey:
      state.io.presets.gPresetCaptions[3] = "Bad";
      state.io.presets.gPresetPaths[3] = bad;
      state.io.presets.gPresetLoop[3] = "True";
      window->btnPreset_Click(4);
      break;
    case RealStart::PlayLabel:
      ShowInFileDetail(PaneOf(*window), bad, true);
      window->PlayOrStopShownFile();
      break;
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error Playing File");
  EXPECT_EQ(boxes.shown()[0].text, kRefusal);
  EXPECT_FALSE(PlayerOf(*window).PlaybackRunning());
  EXPECT_EQ(PlayerStateOf(PlayerOf(*window)).gLoopingPreset, 0) << "a refused file is not played again";
  EXPECT_TRUE(PlayerUi(PlayerOf(*window)).timPlayStopped->Enabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !PlayerUi(PlayerOf(*window)).timPlayStopped->Enabled(); }, 3000));
  EXPECT_EQ(PlayerUi(PlayerOf(*window)).lblPlayStatus->Caption(), "");
  EXPECT_FALSE(PaneUi(PaneOf(*window)).btnUpdate->isHidden());
  EXPECT_EQ(boxes.shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealPlayerRefusal,
    ::testing::Values(RealRefusalCase{RealStart::TreeDoubleClick, nullptr},
                      RealRefusalCase{RealStart::TreeDoubleClick, "RIFF this is not audio at all"},
                      RealRefusalCase{RealStart::PresetKey, nullptr},
                      RealRefusalCase{RealStart::PresetKey, "RIFF this is not audio at all"},
                      RealRefusalCase{RealStart::PlayLabel, nullptr}));

// --- the Play label -----------------------------------------------------------------------

struct PlayLabelCase {
  const char* viewAtReset;
  const char* captionAfterReset;
  bool enabledAfterReset;
};

void PrintTo(const PlayLabelCase& c, std::ostream* os) { *os << c.viewAtReset; }

class PlayLabel : public PlayerTest, public ::testing::WithParamInterface<PlayLabelCase> {};

TEST_P(PlayLabel, PlaysTheShownFileAndStopsIt) {
  const std::string path = "D:\\Music\\Live Recordings 2026\\Second Set\\opening song.wav";
  player.SetDuration(path, 30);
  ShowInFileDetail(PaneOf(*window), path, true);
  datafiles::UserDBNote note;
  note.Caption = "Opening";
  PaneTestAccess::ShowNote(PaneOf(*window), note, " 0h 0m 30s");
  Steps steps(5, [this] {
    EXPECT_EQ(PaneUi(PaneOf(*window)).btnPlay->Caption(), "Stop");
    EXPECT_EQ(PaneUi(PaneOf(*window)).btnPlay->BackColor(), 0xDCu);
    EXPECT_EQ(PaneUi(PaneOf(*window)).btnPlay->ForeColor(), 0x473D01u);
    EXPECT_EQ(PaneUi(PaneOf(*window)).lblDBStatus1->Caption(), "Playing/previewing file...");
    PaneTestAccess::ShowTitle(PaneOf(*window), GetParam().viewAtReset);
    window->PlayOrStopShownFile();  // reads "Stop"
    return true;
  }, Rescue());
  window->PlayOrStopShownFile();
  EXPECT_EQ(PaneUi(PaneOf(*window)).lblDBStatus1->Caption(), "Playback stopped");
  EXPECT_EQ(Ui().lblPlayStatus->Caption(), "Stopped");
  EXPECT_EQ(Ui().lblPlayFileName->Caption(), "Opening");
  EXPECT_EQ(Ui().lblDuration->Caption(), " 0h 0m 30s");
  EXPECT_EQ(Ui().lblPlayFilePath->toolTip(), QString::fromStdString(path)) << "the full path in the tooltip";
  EXPECT_LE(Ui().lblPlayFilePath->Caption().size(), 50);
  EXPECT_NE(Ui().lblPlayFilePath->Caption(), QString::fromStdString(path));

  WaitForReset();
  EXPECT_EQ(PaneUi(PaneOf(*window)).btnPlay->Caption(), GetParam().captionAfterReset);
  EXPECT_EQ(PaneUi(PaneOf(*window)).btnPlay->isEnabled(), GetParam().enabledAfterReset);
  EXPECT_EQ(PaneUi(PaneOf(*window)).btnPlay->BackColor(), 0x473D01u);
  EXPECT_EQ(PaneUi(PaneOf(*window)).btnPlay->ForeColor(), 0xDCC281u);
  if (GetParam().enabledAfterReset) {
    EXPECT_EQ(PaneUi(PaneOf(*window)).lblDBStatus1->Caption(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Views, PlayLabel,
                         ::testing::Values(PlayLabelCase{"File Detail", "Play", true},
                                           PlayLabelCase{"System Inventory", "", false}));

TEST_F(PlayerTest, ReleasingTheSliderGivesTheFocusToTheTree) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Ui().sldPlayer->setFocus();
  QTest::mouseClick(Ui().sldPlayer, Qt::RightButton);
  EXPECT_TRUE(TreeTestAccess::Groups(TreeOf(*window))->hasFocus());
}

}  // namespace
