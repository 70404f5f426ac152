// The player area on its own, in a bare window, with the fake media player, asking a
// recording host what it asks of the main window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/playerarea.h"
#include "playback_presets.h"
#include "support/fake_mediaplayer.h"
#include "support/player_access.h"
#include "support/scripted_services.h"
#include "support/window_steps.h"
#include "windows/playduration.h"
#include "windows/shareddata.h"

using testing_support::FakeMediaPlayer;
using testing_support::ScriptedMessageBoxes;
using testing_support::Steps;

namespace {

// The status label's background for each state, compared with BackColor(). kIdle is the colour
// after the reset.
constexpr std::uint32_t kPlaying = platform::RGB(192, 192, 0);
constexpr std::uint32_t kEnded = platform::RGB(0, 192, 0);
constexpr std::uint32_t kLooping = platform::RGB(255, 128, 64);
constexpr std::uint32_t kStopped = platform::RGB(228, 0, 0);
constexpr std::uint32_t kIdle = platform::RGB(1, 61, 71);

// Records each call from the area as a word in `asked`, in order. `exiting` is what Exiting()
// answers, so a test can make the program end in the middle of a playback.
class RecordingPlayerHost : public PlayerAreaHost {
 public:
  std::vector<std::string> asked;
  bool exiting = false;
  void FocusTree() override { asked.push_back("focus tree"); }
  bool Exiting() const override { return exiting; }
  void PlaybackStarting() override { asked.push_back("starting"); }
  void PlaybackReset() override { asked.push_back("reset"); }
  void PlaybackStoppedByUser() override { asked.push_back("stopped by user"); }
};

class PlayerAlone : public ::testing::Test {
 protected:
  PlayerAlone() {
    // Preset 2 plays a 3 s file once; preset 4 loops a 2 s file, its flag written in lower case.
    SetPreset(2, "Jingle", "C:\\Sounds\\jingle.wav", "False");
    SetPreset(4, "Bed", "C:\\Sounds\\bed.wav", "true");
    player.SetDuration("C:\\Sounds\\jingle.wav", 3);
    player.SetDuration("C:\\Sounds\\bed.wav", 2);
    frame.resize(420, 520);
    // The area is a child of `frame`, which deletes it, so `area` is never deleted here.
    area = new PlayerArea(&frame, player, state, host);
    // Connected before any playback so that `statuses` gets every caption the label takes,
    // including ones replaced at once.
    QObject::connect(Ui().lblPlayStatus, &platform::Label::Change,
                     [this] { statuses.push_back(Ui().lblPlayStatus->Caption().toStdString()); });
    frame.show();
    // An EXPECT rather than an ASSERT, because fatal gtest assertions cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }

  void SetPreset(int n, const char* caption, const char* path, const char* loop) {
    ::SetPreset(state, n, caption, path, loop);
  }
  PlayerAreaControls& Ui() { return PlayerUi(*area); }
  int Loads(const std::string& path) const { return player.Loads(path); }
  // Ends a playback that the test failed to end itself.
  std::function<void()> Rescue() {
    // Clears the looping preset before StopPlayback, so the area is left with no preset to loop.
    return [this] {
      PlayerStateOf(*area).gLoopingPreset = 0;
      area->StopPlayback();
    };
  }

  ScriptedMessageBoxes boxes;
  ProgramState state;
  FakeMediaPlayer player;
  RecordingPlayerHost host;
  // Declared after boxes, state, player and host, so it is destroyed before them. The area it owns
  // therefore goes while the objects the area was given still exist.
  QWidget frame;
  PlayerArea* area = nullptr;
  std::vector<std::string> statuses;
};

TEST_F(PlayerAlone, APresetPlaysToItsEndShowsEndedAndResetsASecondLater) {
  // The player advances 1 s per step, and the step that brings it to 3 s, the jingle's length,
  // returns true. PlayPreset returns only after the playback has ended, with the reset still
  // armed.
  Steps steps(5, [this] {
    player.Advance(1);
    return player.CurrentPosition() >= 3;
  }, Rescue(), 3000);
  area->PlayPreset(2);

  EXPECT_EQ(statuses, (std::vector<std::string>{"Playing", "Ended"}));
  EXPECT_EQ(host.asked, (std::vector<std::string>{"starting"}));
  EXPECT_EQ(Ui().lblPlayFileName->Caption(), "Jingle");
  EXPECT_EQ(Ui().lblDuration->Caption(), " 0h 0m 3s");
  EXPECT_EQ(Ui().pbrPlayFile->value(), Ui().pbrPlayFile->maximum());
  EXPECT_FALSE(area->PlaybackRunning());

  // The reset comes from timPlayStopped. Once that timer is off, within 3 s, the status is empty,
  // the bar is at 0, and the host has been told "reset" after "starting".
  EXPECT_TRUE(QTest::qWaitFor([this] { return !Ui().timPlayStopped->Enabled(); }, 3000));
  EXPECT_EQ(Ui().lblPlayStatus->Caption(), "");
  EXPECT_EQ(Ui().pbrPlayFile->value(), 0);
  EXPECT_EQ(host.asked, (std::vector<std::string>{"starting", "reset"}));
}

// The loop flag is read in any case: "true" loops as "True" does.
TEST_F(PlayerAlone, ALoopingPresetStartsAgainUntilStopWhichShowsStopped) {
  // Each repetition loads bed.wav again, tells the host "starting" and shows Looping. At the third
  // load the step clicks Stop, which shows Stopped, tells the host "stopped by user" and focuses
  // the tree.
  Steps steps(5, [this] {
    if (Loads("C:\\Sounds\\bed.wav") >= 3) {
      Ui().btnStop->click();
      return true;
    }
    player.Advance(1);
    return false;
  }, Rescue());
  area->PlayPreset(4);

  EXPECT_EQ(statuses, (std::vector<std::string>{"Looping", "Ended", "Looping", "Ended", "Looping", "Stopped"}));
  EXPECT_EQ(host.asked, (std::vector<std::string>{"starting", "starting", "starting", "stopped by user", "focus tree"}));
  EXPECT_EQ(PlayerStateOf(*area).gLoopingPreset, 0);
  // gStopRequested stays true after the stop until the reset clears it, as PlayerTest checks.
  EXPECT_TRUE(PlayerStateOf(*area).gStopRequested);
  EXPECT_EQ(Ui().pbrPlayFile->value(), 0);
  EXPECT_FALSE(area->PlaybackRunning());
}

TEST_F(PlayerAlone, AProgramThatEndsEndsThePlaybackWithoutAnEnd) {
  // The first step marks the program as exiting and returns true. The playback then ends with only
  // "Looping" shown, no reset timer and a single load.
  Steps steps(5, [this] {
    host.exiting = true;
    return true;
  }, Rescue());
  area->PlayPreset(4);

  EXPECT_EQ(statuses, (std::vector<std::string>{"Looping"}));
  EXPECT_FALSE(area->PlaybackRunning());
  EXPECT_FALSE(Ui().timPlayStopped->Enabled()) << "no reset is armed for a playback that did not end";
  EXPECT_EQ(Loads("C:\\Sounds\\bed.wav"), 1);
}

struct PresetCase {
  // `index` is the preset pressed, and `asked` the host calls expected.
  int index;
  std::vector<std::string> asked;
};

class PresetWithoutFile : public PlayerAlone, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetWithoutFile, LeavesThePlayerAloneAndAtMostFocusesTheTree) {
  area->PlayPreset(GetParam().index);
  EXPECT_EQ(host.asked, GetParam().asked);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_TRUE(statuses.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, PresetWithoutFile,
                         ::testing::Values(PresetCase{7, {"focus tree"}}, PresetCase{0, {}}, PresetCase{21, {}}));

// With no playback, Stop only returns the focus to the tree: no player call, no stop request and
// no reset armed.
TEST_F(PlayerAlone, StopWithNothingPlayedOnlyFocusesTheTree) {
  Ui().btnStop->click();
  EXPECT_EQ(host.asked, (std::vector<std::string>{"focus tree"}));
  EXPECT_TRUE(player.calls.empty());
  EXPECT_FALSE(PlayerStateOf(*area).gStopRequested);
  EXPECT_FALSE(Ui().timPlayStopped->Enabled());
}

// Whether a playback runs or ended less than a second ago is the area's own knowledge: the
// status label only shows it.
TEST_F(PlayerAlone, StopGoesByThePlaybackAndNotByTheStatusCaption) {
  Ui().lblPlayStatus->SetCaption("Stopped");  // no playback wrote it
  // A caption set by hand alone leaves Stop acting as if nothing had played.
  Ui().btnStop->click();
  EXPECT_EQ(host.asked, (std::vector<std::string>{"focus tree"}));
  EXPECT_TRUE(player.calls.empty());

  host.asked.clear();
  Steps steps(5, [this] {
    player.Advance(1);
    return player.CurrentPosition() >= 3;
  }, Rescue(), 3000);
  area->PlayPreset(2);
  // After the jingle has ended, the reset timer runs. A Stop while it runs counts as stopping a
  // playback even with the caption cleared, so the host hears "stopped by user" and a stop is
  // requested.
  ASSERT_TRUE(Ui().timPlayStopped->Enabled()) << "ended, the reset still to come";
  Ui().lblPlayStatus->SetCaption("");
  Ui().btnStop->click();
  EXPECT_EQ(host.asked, (std::vector<std::string>{"starting", "stopped by user", "focus tree"}));
  EXPECT_TRUE(PlayerStateOf(*area).gStopRequested);
}

// --- the length split ---------------------------------------------------------------------

struct DurationCase {
  // `seconds` is the player's length; hours, minutes and secondsPart are the split expected in the
  // area's state; `text` is what PlayDurationText makes of that split.
  double seconds;
  int hours, minutes;
  float secondsPart;
  const char* text;
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class DurationSplit : public PlayerAlone, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(DurationSplit, SplitsThePlayersLengthAndWritesItsText) {
  // The length is set for C:\a.wav, and that file is named in the player, before SplitPlayDuration
  // reads it.
  player.SetDuration("C:\\a.wav", GetParam().seconds);
  player.SetFileName("C:\\a.wav");
  area->SplitPlayDuration();
  const PlayerAreaState& s = PlayerStateOf(*area);
  EXPECT_EQ(s.gPlayHours, GetParam().hours);
  EXPECT_EQ(s.gPlayMinutes, GetParam().minutes);
  // EXPECT_FLOAT_EQ because the seconds part is a float and carries float rounding.
  EXPECT_FLOAT_EQ(s.gPlaySeconds, GetParam().secondsPart);
  EXPECT_EQ(PlayDurationText(s.gPlayHours, s.gPlayMinutes, s.gPlaySeconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DurationSplit,
    ::testing::Values(DurationCase{83.5, 0, 1, 23.5f, " 0h 1m 23.5s"}, DurationCase{59.5, 0, 0, 59.5f, " 0h 0m 59.5s"},
                      DurationCase{3723.25, 1, 2, 3.25f, " 1h 2m 3.25s"}, DurationCase{5400, 1, 30, 0, " 1h 30m 0s"},
                      DurationCase{36000, 10, 0, 0, " 10h 0m 0s"}, DurationCase{0, 0, 0, 0, " 0h 0m 0s"},
                      DurationCase{59.996, 0, 0, 60, " 0h 0m 60s"}, DurationCase{60, 0, 1, 0, " 0h 1m 0s"},
                      DurationCase{0.126, 0, 0, 0.13f, " 0h 0m 0.13s"},
                      DurationCase{40000.5, 11, 6, 40.5f, " 11h 6m 40.5s"},
                      // Longer than the window shows: the longest it shows.
                      DurationCase{kLongestPlayDuration, 9999, 59, 59.99f, " 9999h 59m 59.99s"},
                      DurationCase{112195064.03, 9999, 59, 59.99f, " 9999h 59m 59.99s"},
                      DurationCase{1e300, 9999, 59, 59.99f, " 9999h 59m 59.99s"}));

// --- playback -----------------------------------------------------------------------------

// The playback presets; the depth of each status shown.
class PlayerTest : public PlayerAlone {
 protected:
  // Adds the shared playback presets 3, 5 and 6. Each status change also stores the address of a
  // local variable as a measure of stack depth. Equal addresses mean each repetition ran in the
  // same frame, not in a nested call.
  PlayerTest() {
    SetPlaybackPresets(state, player);
    QObject::connect(Ui().lblPlayStatus, &platform::Label::Change, [this] {
      int here = 0;
      depths.push_back(reinterpret_cast<std::uintptr_t>(&here));
    });
  }

  void WaitForReset() {
    // The reset runs from timPlayStopped. Waiting up to 3 s for that timer to stop, then finding
    // the status empty, shows that the reset happened.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Ui().timPlayStopped->Enabled(); }, 3000));
    EXPECT_EQ(Ui().lblPlayStatus->Caption(), "");
  }
  PlayerAreaState& Run() { return PlayerStateOf(*area); }

  std::vector<std::uintptr_t> depths;
};

TEST_F(PlayerTest, ALoopingPresetRepeatsInOneLoopUntilStop) {
  // Each step checks the looping colour while "Looping" is shown, clicks Stop at the fourth load
  // of intro.wav and otherwise advances 1 s. Four loads give four "starting" calls and four
  // Looping captions, the last one followed by Stopped.
  Steps steps(5, [this] {
    if (Ui().lblPlayStatus->Caption() == "Looping") {
      EXPECT_EQ(Ui().lblPlayStatus->BackColor(), kLooping);
    }
    if (Loads("C:\\Sounds\\intro.wav") >= 4) {
      Ui().btnStop->click();
      return true;
    }
    player.Advance(1);
    return false;
  }, Rescue());
  area->PlayPreset(3);

  EXPECT_EQ(statuses, (std::vector<std::string>{"Looping", "Ended", "Looping", "Ended", "Looping", "Ended", "Looping",
                                                "Stopped"}));
  for (std::uintptr_t depth : depths) EXPECT_EQ(depth, depths.front()) << "each repetition runs at the same depth";
  EXPECT_EQ(host.asked, (std::vector<std::string>{"starting", "starting", "starting", "starting", "stopped by user",
                                                  "focus tree"}));
  const PlayerAreaState& s = Run();
  EXPECT_EQ(s.gLoopingPreset, 0);
  EXPECT_TRUE(s.gStopRequested);
  EXPECT_FALSE(area->PlaybackRunning());
  // Right after the stop, the label shows kStopped, the labels still name the intro, and the reset
  // timer runs. After the reset, the colour is kIdle and the stop request is cleared.
  EXPECT_EQ(Ui().lblPlayStatus->BackColor(), kStopped);
  EXPECT_EQ(Ui().pbrPlayFile->value(), 0);
  EXPECT_TRUE(Ui().timPlayStopped->Enabled());
  EXPECT_EQ(Ui().lblPlayFileName->Caption(), "Intro");
  EXPECT_EQ(Ui().lblPlayFilePath->Caption(), "C:\\Sounds\\intro.wav");
  EXPECT_EQ(Ui().lblPlayFilePath->toolTip(), "C:\\Sounds\\intro.wav");
  EXPECT_EQ(Ui().lblDuration->Caption(), " 0h 0m 2s");

  WaitForReset();
  EXPECT_EQ(Ui().lblPlayStatus->BackColor(), kIdle);
  EXPECT_FALSE(Run().gStopRequested);
  EXPECT_FALSE(Ui().timPlayStopped->Enabled());
  EXPECT_EQ(host.asked.back(), "reset");
}

// A preset without a file pressed while a looping preset plays: the tree gets the focus, the
// loop goes on.
TEST_F(PlayerTest, AnUnassignedPresetDuringALoopOnlyFocusesTheTree) {
  Steps steps(5, [this] {
    // Preset 9 has no file. Pressed from inside the loop it only focuses the tree and
    // gLoopingPreset stays 3, so the intro has been loaded only once when Stop comes.
    host.asked.clear();
    area->PlayPreset(9);
    EXPECT_EQ(host.asked, (std::vector<std::string>{"focus tree"}));
    EXPECT_EQ(Run().gLoopingPreset, 3);
    Ui().btnStop->click();
    return true;
  }, Rescue());
  area->PlayPreset(3);
  EXPECT_EQ(Loads("C:\\Sounds\\intro.wav"), 1);
}

TEST_F(PlayerTest, APresetWithoutLoopPlaysOnceAndEnds) {
  // Steps of 40 s reach 40, 80 and 120 s, and the third passes the jingle's 83.5 s. The jingle
  // therefore ends by itself, with the bar at its maximum, one load and no stop requested.
  Steps steps(5, [this] {
    EXPECT_EQ(Ui().lblPlayStatus->BackColor(), kPlaying);
    player.Advance(40);
    return false;
  }, Rescue(), 3000);
  area->PlayPreset(5);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Playing", "Ended"}));
  EXPECT_EQ(Ui().lblPlayStatus->BackColor(), kEnded);
  EXPECT_EQ(Ui().lblDuration->Caption(), " 0h 1m 23.5s");
  EXPECT_EQ(Ui().pbrPlayFile->value(), Ui().pbrPlayFile->maximum()) << "the bar reached the end";
  EXPECT_EQ(Loads("C:\\Sounds\\jingle.wav"), 1);
  EXPECT_FALSE(Run().gStopRequested);
}

TEST_F(PlayerTest, AnotherFileLoadedIntoThePlayerEndsTheWait) {
  // As the analyser does when a file is opened in the database pane meanwhile.
  Steps steps(5, [this] {
    // A new file name in the player ends the wait as an end does: Ended is shown, the reset is
    // armed, and the new file stays in the player.
    player.SetFileName("D:\\Music\\analysed.wav");
    return true;
  }, Rescue());
  area->PlayPreset(5);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Playing", "Ended"}));
  EXPECT_FALSE(area->PlaybackRunning());
  EXPECT_TRUE(Ui().timPlayStopped->Enabled());
  EXPECT_EQ(player.FileName(), "D:\\Music\\analysed.wav");
}

struct TakeoverCase {
  // `repetitionsOfTheNewcomer` is the number of loads of the new preset after which Stop is
  // clicked.
  int by;  // the preset started inside the running loop
  std::vector<std::string> statuses;
  int repetitionsOfTheNewcomer;
};

void PrintTo(const TakeoverCase& c, std::ostream* os) { *os << "preset " << c.by; }

class Takeover : public PlayerTest, public ::testing::WithParamInterface<TakeoverCase> {};

TEST_P(Takeover, AStartInsideTheLoopTakesThePlayerOverAndReturnsAtOnce) {
  const int by = GetParam().by;
  const std::string path = state.io.presets.gPresetPaths[by - 1];
  bool started = false;
  // The first step advances 1 s and starts `by` from inside the intro's waiting loop; that call
  // returns at once and leaves the player on the new file. Later steps advance 50 s until the new
  // preset has been loaded more times than the case's count. For preset 5 the single load never
  // exceeds 1, so the jingle runs to its end and the loop stops with it.
  Steps steps(5, [&] {
    if (!started) {
      player.Advance(1);
      area->PlayPreset(by);  // from inside the waiting loop
      started = true;
      EXPECT_TRUE(area->PlaybackRunning()) << "the first loop goes on";
      EXPECT_EQ(player.FileName(), path);
      return false;
    }
    if (Loads(path) > GetParam().repetitionsOfTheNewcomer) {
      Ui().btnStop->click();
      return true;
    }
    player.Advance(50);
    return false;
  }, Rescue());
  area->PlayPreset(3);
  EXPECT_EQ(statuses, GetParam().statuses);
  // The intro is loaded only once: after the takeover the loop does not go back to it, and the
  // name label shows the newcomer's caption.
  EXPECT_EQ(Loads("C:\\Sounds\\intro.wav"), 1) << "the preset taken over does not come back";
  EXPECT_EQ(Ui().lblPlayFileName->Caption(), QString::fromStdString(state.io.presets.gPresetCaptions[by - 1]));
  EXPECT_EQ(Run().gLoopingPreset, 0);
  for (std::uintptr_t depth : depths) EXPECT_EQ(depth, depths.front());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Takeover,
    ::testing::Values(
        // A preset without loop plays once, and the looping ends with it.
        TakeoverCase{5, {"Looping", "Playing", "Ended"}, 1},
        // A looping one loops in its place.
        TakeoverCase{6, {"Looping", "Ended", "Looping", "Ended", "Looping", "Stopped"}, 2}),
    [](const auto& info) { return "Preset" + std::to_string(info.param.by); });

TEST_F(PlayerTest, AStopWaitingForItsResetDoesNotEndTheNextPlayback) {
  // The first playback is stopped at once, leaving Stopped and the stop request, with the reset
  // still to come. The second playback loops and must not be ended by that request: steps of 2 s,
  // the intro's length, give a second load before Stop.
  Steps first(5, [this] {
    Ui().btnStop->click();
    return true;
  }, Rescue());
  area->PlayPreset(5);
  ASSERT_EQ(Ui().lblPlayStatus->Caption(), "Stopped");
  ASSERT_TRUE(Run().gStopRequested);
  Steps second(5, [&] {
    if (Loads("C:\\Sounds\\intro.wav") >= 2) {
      Ui().btnStop->click();
      return true;
    }
    player.Advance(2);
    return false;
  }, Rescue());
  area->PlayPreset(3);
  EXPECT_EQ(Loads("C:\\Sounds\\intro.wav"), 2) << "the looping preset repeated";
  EXPECT_EQ(statuses.back(), "Stopped");
}

// The player area keeps nothing of the file before: a refused preset shows its own caption
// and path and no length.
TEST_F(PlayerTest, ARefusedPresetShowsNoLengthOfTheFileBefore) {
  // The labels are filled as a jingle would leave them, the player refuses broken.wav, and the
  // message box is answered OK. Afterwards the duration is empty, the name and path come from
  // preset 7, and the reset still runs.
  const char* bad = "C:\\Sounds\\broken.wav";
  SetPreset(7, "Broken", bad, "False");
  player.Refuse(bad);
  Ui().lblPlayFileName->SetCaption("Jingle");
  Ui().lblDuration->SetCaption(" 0h 1m 23.5s");
  Ui().lblPlayFilePath->SetCaption("C:\\Sounds\\jingle.wav");
  boxes.Answer(platform::vbOK);
  area->PlayPreset(7);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error Playing File");
  EXPECT_EQ(Ui().lblDuration->Caption(), "");
  EXPECT_EQ(Ui().lblPlayFileName->Caption(), "Broken");
  EXPECT_EQ(Ui().lblPlayFilePath->Caption(), bad);
  WaitForReset();
}

// --- volume -------------------------------------------------------------------------------

struct VolumeCase {
  // `value` is set on the slider, and `tip` is the tooltip it must then show.
  int value;
  const char* tip;
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.value; }

class Volume : public PlayerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(Volume, SetsThePlayerAndShowsWholeDecibelsRoundedDown) {
  Ui().sldPlayer->setValue(GetParam().value == 0 ? -1 : 0);  // so that the value below is a change
  // The player's volume takes the slider value as it is, while the tooltip divides by 100 and
  // rounds down. For example, -2550 is -25.5 and shows -26dB, -1 is -0.01 and shows -1dB, and
  // -2500 is exactly -25dB.
  Ui().sldPlayer->setValue(GetParam().value);
  EXPECT_EQ(player.Volume(), GetParam().value);
  EXPECT_EQ(Ui().sldPlayer->toolTip(), GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(Table, Volume,
                         ::testing::Values(VolumeCase{-2550, "-26dB"}, VolumeCase{0, "0dB"},
                                           VolumeCase{-5000, "-50dB"}, VolumeCase{-100, "-1dB"},
                                           VolumeCase{-1, "-1dB"}, VolumeCase{-2500, "-25dB"}));

}  // namespace
