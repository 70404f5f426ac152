// The media player over the real backend, on small generated files. Headless there is no
// sound device: the backend plays into a null sink, in real time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <signal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/audio_builders.h"
#include "analysis/durationprobe.h"
#include "platform/core/errors.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/mediahost.h"
#include "platform/qt/mediaplayer_qt.h"
#include "support/event_waits.h"
#include "support/player_refusal.h"
#include "support/sound_in_use.h"
#include "support/temp_drives.h"

using namespace audio_builders;
using platform::MediaPlayer;

using testing_support::Refused;
using testing_support::RunEventsFor;

namespace {

class QtMediaPlayerTest : public ::testing::Test {
 protected:
  testing_support::SoundInUse sound;
  testing_support::TempDrives drives{"C"};
  platform::QtMediaPlayer player{analysis::ProbeDurationHost};
};

}  // namespace

namespace {

// A small file of each format the player takes, with its length.
struct Generated {
  const char* path;
  std::string bytes;
  double seconds;
};

std::vector<Generated> GeneratedFiles() {
  return {
      {"C:\\a.wav", PcmWave(0.5), 0.5},
      {"C:\\b.wav", PcmWave(1.2, 22050, 2, 8), 1.2},
      {"C:\\a.aif", PcmAiff(0.75), 0.75},
      {"C:\\a.au", PcmAu(0.5), 0.5},
      {"C:\\a.mp3", SilentMp3(40), 40 * 1152 / 44100.0},
      {"C:\\a.mid", MidiFile(0, 1, 480, MidiTrack(Hex("00 90 3C 40  83 60 80 3C 00  00 FF 2F 00"))), 0.5},
  };
}

}  // namespace

TEST_F(QtMediaPlayerTest, DurationOfGeneratedFiles) {
  for (const Generated& f : GeneratedFiles()) {
    SCOPED_TRACE(f.path);
    drives.Write(f.path, f.bytes);
    player.SetFileName(f.path);
    EXPECT_EQ(player.FileName(), f.path);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_NEAR(player.Duration(), f.seconds, 0.03);
    EXPECT_EQ(player.CurrentPosition(), 0.0);
  }
}

// What a playlist load does per track: no file reaches the backend while the headers give
// the duration; playing is what loads it.
TEST_F(QtMediaPlayerTest, HeaderDurationsLoadNothingIntoTheBackend) {
  for (const Generated& f : GeneratedFiles()) {
    SCOPED_TRACE(f.path);
    drives.Write(f.path, f.bytes);
    player.SetFileName(f.path);
    player.Stop();
    EXPECT_NEAR(player.Duration(), f.seconds, 1e-6);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(player.CurrentPosition(), 0.0);
    // The program's way of ending a playback holds without the backend too.
    player.SetCurrentPosition(player.Duration());
    EXPECT_EQ(player.CurrentPosition(), player.Duration());
  }
  EXPECT_EQ(player.BackendLoads(), 0);

  player.SetFileName("C:\\a.wav");
  player.SetCurrentPosition(0.25);
  player.Play();
  EXPECT_EQ(player.BackendLoads(), 1);
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  EXPECT_GE(player.CurrentPosition(), 0.2) << "playing starts where the position was set";
  EXPECT_NEAR(player.Duration(), 0.5, 1e-6) << "the headers' figure stays";
  player.Stop();
}

// However long the backend's own stream runs, a playing track ends at the length its headers
// give: position = duration while still playing.
TEST_F(QtMediaPlayerTest, TracksEndAtTheirHeadersLength) {
  const struct {
    const char* path;
    std::string bytes;
  } files[] = {
      {"C:\\end.mp3", SilentMp3(12)},
      {"C:\\end.mid", MidiFile(0, 1, 480, MidiTrack(Hex("00 90 3C 40  83 60 80 3C 00  00 FF 2F 00")))},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    drives.Write(f.path, f.bytes);
    player.SetFileName(f.path);
    player.Stop();
    const double length = player.Duration();
    player.Play();
    QElapsedTimer clock;
    clock.start();
    while (player.CurrentPosition() < length && clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(player.CurrentPosition(), length);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    EXPECT_GT(clock.elapsed(), length * 1000 * 0.5) << "it played, in something like real time";
    player.Stop();
  }
}

// A file the player cannot play has no duration; only playing it is refused, each time.
TEST_F(QtMediaPlayerTest, FileItCannotPlayHasNoDurationAndIsRefusedWhenPlayed) {
  drives.Write("C:\\bad.wav", "RIFF this is not audio at all, not at all");
  const auto refused = [this](void (MediaPlayer::*command)()) {
    try {
      (player.*command)();
    } catch (const platform::VbError& e) {
      return e.number() == platform::errUnspecified;
    }
    return false;
  };
  for (const char* path : {"C:\\bad.wav", "C:\\missing.wav", "Q:\\unmapped.wav"}) {
    SCOPED_TRACE(path);
    player.SetFileName(path);
    player.Stop();
    EXPECT_EQ(player.Duration(), 0.0);
    EXPECT_EQ(player.CurrentPosition(), 0.0);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Closed);
    player.SetCurrentPosition(player.Duration());
    EXPECT_TRUE(refused(&MediaPlayer::Play));
    EXPECT_TRUE(refused(&MediaPlayer::Pause));
    EXPECT_TRUE(refused(&MediaPlayer::Play)) << "as often as it is asked";
    EXPECT_EQ(player.PlayState(), MediaPlayer::Closed);
  }
  // The next good file plays as usual.
  drives.Write("C:\\good.wav", PcmWave(0.5));
  player.SetFileName("C:\\good.wav");
  EXPECT_NEAR(player.Duration(), 0.5, 0.03);
  player.Play();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  player.Stop();
}

// A name whose bytes are not UTF-8 (legal on this platform) names its own file for the backend.
TEST_F(QtMediaPlayerTest, PlaysAFileWhoseNameIsNotUtf8) {
  const std::string path = "C:\\\xE9t\xE9 \xFF.wav";
  drives.Write(path, PcmWave(0.5));
  player.SetFileName(path);
  player.Play();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  QElapsedTimer clock;
  clock.start();
  while (player.CurrentPosition() <= 0 && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GT(player.CurrentPosition(), 0.0) << "it plays";
  player.Stop();
}

TEST_F(QtMediaPlayerTest, PlaysToTheEndAndStopKeepsThePositionSet) {
  drives.Write("C:\\a.wav", PcmWave(0.4));
  player.SetFileName("C:\\a.wav");
  player.Play();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  QElapsedTimer clock;
  clock.start();
  double last = 0;
  bool advanced = false;
  while (player.CurrentPosition() < player.Duration() && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    double now = player.CurrentPosition();
    advanced = advanced || (now > 0 && now < player.Duration());
    EXPECT_GE(now, last);
    last = now;
  }
  EXPECT_TRUE(advanced) << "the position moves while playing";
  EXPECT_EQ(player.CurrentPosition(), player.Duration()) << "at the end the position is the duration";
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing) << "until the next command";
  player.Stop();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);

  // The program's way of ending a playback: stop, then move the position to the end.
  player.SetFileName("C:\\a.wav");
  player.Play();
  RunEventsFor(100);
  player.Stop();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
  player.SetCurrentPosition(player.Duration());
  RunEventsFor(50);
  EXPECT_EQ(player.CurrentPosition(), player.Duration());
  player.SetCurrentPosition(0.1);
  player.Pause();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Paused);
  EXPECT_NEAR(player.CurrentPosition(), 0.1, 1e-9);
}

// Plays the loaded file until its end (or `ms`): whether the position moved on from its start
// and reached the duration.
struct PlayedThrough {
  double first = -1;
  bool advanced = false, ended = false;
};
PlayedThrough PlayThrough(MediaPlayer& player, int ms = 5000) {
  PlayedThrough played;
  player.Play();
  QElapsedTimer clock;
  clock.start();
  played.first = player.CurrentPosition();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double now = player.CurrentPosition();
    played.advanced = played.advanced || (now > played.first && now < player.Duration());
    if (now >= player.Duration()) break;
  }
  played.ended = player.CurrentPosition() == player.Duration() && player.PlayState() == MediaPlayer::Playing;
  return played;
}

// A file set again plays from its start, as a newly loaded one: without a new load when the
// backend still holds it unchanged at its end (a looping preset), loaded afresh when it was
// stopped on its way, the file changed or another one came between.
TEST_F(QtMediaPlayerTest, AFileSetAgainPlaysFromItsStartAndIsLoadedOnlyWhenChanged) {
  using Between = std::function<void(platform::QtMediaPlayer&, const testing_support::TempDrives&)>;
  const struct {
    const char* what;
    Between between;  // after the first playback, before the file is set again
    double seconds;   // the second playback's length
    int loads;        // files handed to the backend in all
  } cases[] = {
      {"played to its end", [](auto&, auto&) {}, 0.4, 1},
      {"played again and stopped halfway",
       [](platform::QtMediaPlayer& p, auto&) {
         p.SetFileName("C:\\a.wav");
         p.Play();
         RunEventsFor(150);
         p.Stop();
       },
       0.4, 2},
      {"rewritten with another length", [](auto&, auto& d) { d.Write("C:\\a.wav", PcmWave(0.6)); }, 0.6, 2},
      {"another file played between",
       [](platform::QtMediaPlayer& p, auto&) {
         p.SetFileName("C:\\b.au");
         p.Play();
         p.Stop();
       },
       0.4, 3},
      {"no file between", [](platform::QtMediaPlayer& p, auto&) { p.SetFileName(""); }, 0.4, 2},
  };
  drives.Write("C:\\b.au", PcmAu(0.3));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drives.Write("C:\\a.wav", PcmWave(0.4));
    platform::QtMediaPlayer looping{analysis::ProbeDurationHost};
    looping.SetFileName("C:\\a.wav");
    EXPECT_TRUE(PlayThrough(looping).ended);
    looping.Stop();
    c.between(looping, drives);

    looping.SetFileName("C:\\a.wav");
    EXPECT_EQ(looping.PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(looping.CurrentPosition(), 0.0);
    EXPECT_NEAR(looping.Duration(), c.seconds, 1e-6);
    const PlayedThrough again = PlayThrough(looping);
    EXPECT_LT(again.first, 0.1) << "it starts over";
    EXPECT_TRUE(again.advanced);
    EXPECT_TRUE(again.ended);
    EXPECT_EQ(looping.BackendLoads(), c.loads);
    looping.Stop();
  }
}

// A loop following the player waits long when nothing is due: a command to the player, from
// a handler run inside the wait, or the track's end ends that wait at once.
TEST_F(QtMediaPlayerTest, ACommandOrTheTracksEndEndsTheWaitOfALoop) {
  drives.Write("C:\\a.wav", PcmWave(0.3));
  const struct {
    const char* what;
    std::function<void(MediaPlayer&)> command;  // none: the track plays to its end
  } cases[] = {
      {"Stop", [](MediaPlayer& p) { p.Stop(); }},
      {"Pause", [](MediaPlayer& p) { p.Pause(); }},
      {"Play", [](MediaPlayer& p) { p.Play(); }},
      {"SetCurrentPosition", [](MediaPlayer& p) { p.SetCurrentPosition(0.1); }},
      {"SetFileName", [](MediaPlayer& p) { p.SetFileName("C:\\a.wav"); }},
      {"the track's end", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player.SetFileName("C:\\a.wav");
    player.Play();
    if (c.command) QTimer::singleShot(50, [&] { c.command(player); });
    QElapsedTimer clock;
    clock.start();
    platform::WaitEvents(10000);
    EXPECT_LT(clock.elapsed(), 5000);
    if (!c.command) {
      EXPECT_EQ(player.CurrentPosition(), player.Duration());
    }
    player.Stop();
  }
  QElapsedTimer clock;
  clock.start();
  platform::WaitEvents(200);
  EXPECT_GE(clock.elapsed(), 150) << "with nothing to end it, a wait runs its time";
}

TEST_F(QtMediaPlayerTest, AutoStartAndVolume) {
  drives.Write("C:\\a.au", PcmAu(0.5));
  EXPECT_EQ(player.PlayState(), MediaPlayer::Closed) << "no file yet";
  player.SetAutoStart(true);
  player.SetFileName("C:\\a.au");
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  player.SetFileName("C:\\a.au");
  player.Stop();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped) << "Stop straight after loading keeps it from playing";
  player.SetVolume(-2550);
  EXPECT_EQ(player.Volume(), -2550);
  player.SetVolume(-20000);
  EXPECT_EQ(player.Volume(), -10000);
  player.SetVolume(100);
  EXPECT_EQ(player.Volume(), 0);
  player.SetFileName("");
  EXPECT_EQ(player.PlayState(), MediaPlayer::Closed);
  EXPECT_EQ(player.Duration(), 0.0);
}

// The player reads its durations through the probe it is given, once per file name; what the
// probe does not settle is the backend's.
TEST(QtMediaPlayerProbe, DurationsComeFromTheProbeItIsGiven) {
  testing_support::SoundInUse sound;
  testing_support::TempDrives drives{"C"};
  drives.Write("C:\\a.wav", PcmWave(0.5));
  std::vector<std::string> asked;
  platform::QtMediaPlayer player([&](const std::string& host) -> std::optional<double> {
    asked.push_back(host);
    return 12.5;
  });
  player.SetFileName("C:\\a.wav");
  player.Stop();
  EXPECT_EQ(player.Duration(), 12.5);
  player.SetCurrentPosition(20);
  EXPECT_EQ(player.CurrentPosition(), 12.5) << "a position is held within that duration";
  EXPECT_EQ(player.Duration(), 12.5);
  EXPECT_EQ(asked, std::vector<std::string>{drives.Host("C:\\a.wav")}) << "asked once, with the host path";
  EXPECT_EQ(player.BackendLoads(), 0);
}

TEST(QtMediaPlayerProbe, WhatTheProbeDoesNotSettleIsTheBackends) {
  testing_support::SoundInUse sound;
  testing_support::TempDrives drives{"C"};
  drives.Write("C:\\a.wav", PcmWave(0.5));
  const struct {
    const char* what;
    platform::DurationProbe probe;
  } cases[] = {
      {"a probe that gives none", [](const std::string&) -> std::optional<double> { return std::nullopt; }},
      {"no probe", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::QtMediaPlayer player(c.probe);
    player.SetFileName("C:\\a.wav");
    player.Stop();
    EXPECT_NEAR(player.Duration(), 0.5, 0.03);
    EXPECT_EQ(player.BackendLoads(), 1);
  }
}

// Plays `path` until the backend reports a position; the playing host's process id.
qint64 PlayUntilItMoves(platform::QtMediaPlayer& player, const char* path) {
  player.SetFileName(path);
  player.Play();
  QElapsedTimer clock;
  clock.start();
  while (player.CurrentPosition() <= 0 && clock.elapsed() < 5000) RunEventsFor(10);
  return player.BackendProcessId();
}

// The backend runs in a process of its own. When it dies (a file crashed it) or stops
// answering (a file hung it) while the file plays, the playback fails as a refused file does:
// the loop that follows the player hears of it by the refusal, at once for a death, after the
// watchdog's time for a hang; the player then holds no file, and the next file plays in a new
// host.
TEST_F(QtMediaPlayerTest, ABackendThatDiesOrHangsWhilePlayingFailsThePlaybackAndTheNextFilePlays) {
  const struct {
    const char* what;
    int signal;
    int failsWithinMs;
  } cases[] = {
      {"dies", SIGKILL, 1000},
      {"hangs", SIGSTOP, platform::MediaHost::kHangMs + 3000},
  };
  drives.Write("C:\\long.wav", PcmWave(20));
  drives.Write("C:\\next.wav", PcmWave(0.5));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 host = PlayUntilItMoves(player, "C:\\long.wav");
    ASSERT_GT(host, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(host), c.signal), 0);

    QElapsedTimer clock;
    clock.start();
    bool refused = false;
    while (!refused && clock.elapsed() < 30000) {
      platform::WaitEvents(100);  // as the players' loops wait: the failure ends the wait
      refused = Refused([&] { player.CurrentPosition(); });
    }
    EXPECT_TRUE(refused) << "the playback fails";
    EXPECT_LT(clock.elapsed(), c.failsWithinMs);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Closed) << "the player holds no file";
    EXPECT_EQ(player.CurrentPosition(), 0.0);
    EXPECT_TRUE(Refused([&] { player.Play(); })) << "as after any refusal";
    EXPECT_NE(player.BackendProcessId(), host);

    player.SetFileName("C:\\next.wav");
    EXPECT_TRUE(PlayThrough(player).ended) << "the next file plays";
    EXPECT_GT(player.BackendProcessId(), 0);
    EXPECT_NE(player.BackendProcessId(), host);
    player.Stop();
  }
}

// Pause and Play are the other calls that hear of a backend gone while a file plays; a file
// stopped when its backend went is only loaded afresh when it plays again.
TEST_F(QtMediaPlayerTest, ABackendGoneIsRaisedByPauseAndPlayButNotForAStoppedFile) {
  drives.Write("C:\\long.wav", PcmWave(20));
  const struct {
    const char* what;
    std::function<void(MediaPlayer&)> before;  // what the player was told before the death
    std::function<void(MediaPlayer&)> call;
    bool refused;
  } cases[] = {
      {"Pause while playing", [](MediaPlayer&) {}, [](MediaPlayer& p) { p.Pause(); }, true},
      {"Play while paused", [](MediaPlayer& p) { p.Pause(); }, [](MediaPlayer& p) { p.Play(); }, true},
      {"Play after Stop", [](MediaPlayer& p) { p.Stop(); }, [](MediaPlayer& p) { p.Play(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 host = PlayUntilItMoves(player, "C:\\long.wav");
    ASSERT_GT(host, 0);
    c.before(player);
    ASSERT_EQ(::kill(static_cast<pid_t>(host), SIGKILL), 0);
    RunEventsFor(300);
    EXPECT_EQ(Refused([&] { c.call(player); }), c.refused);
    if (!c.refused) {
      EXPECT_EQ(player.PlayState(), MediaPlayer::Playing) << "it plays again, in a new host";
      EXPECT_NE(player.BackendProcessId(), host);
    }
    player.Stop();
  }
}

// The watchdog judges a host by the time the program listened to it: a program that was busy
// for longer than a hang takes finds the host's answers waiting, and kills nothing.
TEST_F(QtMediaPlayerTest, AProgramBusyForLongerThanAHangKillsNoHealthyHost) {
  drives.Write("C:\\long.wav", PcmWave(20));
  const qint64 host = PlayUntilItMoves(player, "C:\\long.wav");
  ASSERT_GT(host, 0);
  player.Pause();  // a command whose answer arrives while the program does not listen
  ::usleep((platform::MediaHost::kHangMs + 1000) * 1000);
  RunEventsFor(2 * platform::MediaHost::kWatchMs);
  player.Play();
  ::usleep((platform::MediaHost::kHangMs + 1000) * 1000);
  RunEventsFor(2 * platform::MediaHost::kWatchMs);
  EXPECT_FALSE(Refused([&] { player.CurrentPosition(); }));
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  EXPECT_EQ(player.BackendProcessId(), host) << "the same host plays on";
  player.Stop();
}

// The next file's host waits ready as a spare; one that died meanwhile is replaced, and the
// file it would have had plays.
TEST_F(QtMediaPlayerTest, ASpareHostThatDiedIsReplacedAndTheNextFilePlays) {
  drives.Write("C:\\a.wav", PcmWave(0.4));
  drives.Write("C:\\b.wav", PcmWave(0.4));
  platform::MediaHost backend;
  backend.setSource(drives.Host("C:\\a.wav"));
  const qint64 spare = backend.SpareProcessId();
  ASSERT_GT(spare, 0);
  RunEventsFor(200);
  ASSERT_EQ(::kill(static_cast<pid_t>(spare), SIGKILL), 0);
  ::usleep(100 * 1000);  // dead, and not yet heard of: no event has run

  backend.setSource(drives.Host("C:\\b.wav"));
  EXPECT_NE(backend.ProcessId(), spare) << "the file went to a living host";
  backend.play();
  QElapsedTimer clock;
  clock.start();
  while (backend.status() != platform::MediaHost::Status::EndOfMedia && !backend.failed() && clock.elapsed() < 5000) {
    RunEventsFor(10);
  }
  EXPECT_FALSE(backend.failed());
  EXPECT_EQ(backend.status(), platform::MediaHost::Status::EndOfMedia) << "it played to its end";
}

// A host that stops answering once it holds its file is given up after the hang's time,
// ended and reaped.
TEST_F(QtMediaPlayerTest, AHostThatStopsAnsweringFailsItsFile) {
  drives.Write("C:\\a.wav", PcmWave(0.4));
  platform::MediaHost backend;
  backend.setSource(drives.Host("C:\\a.wav"));
  QElapsedTimer clock;
  clock.start();
  while (backend.status() != platform::MediaHost::Status::Loaded && clock.elapsed() < 5000) RunEventsFor(10);
  const qint64 host = backend.ProcessId();
  ASSERT_GT(host, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(host), SIGSTOP), 0);
  backend.play();
  clock.restart();
  while (!backend.failed() && clock.elapsed() < 10000) RunEventsFor(50);
  EXPECT_TRUE(backend.failed());
  EXPECT_LT(clock.elapsed(), platform::MediaHost::kHangMs + 3 * platform::MediaHost::kWatchMs);
  EXPECT_EQ(backend.status(), platform::MediaHost::Status::Invalid);
  EXPECT_EQ(backend.ProcessId(), 0) << "the host was ended";
  clock.restart();
  while (::kill(static_cast<pid_t>(host), 0) == 0 && clock.elapsed() < 2000) RunEventsFor(10);
  EXPECT_NE(::kill(static_cast<pid_t>(host), 0), 0) << "and reaped";
}

// Whatever the backend is doing, letting go of the player ends it at once.
TEST_F(QtMediaPlayerTest, APlayerLetGoOfEndsItsBackendAtOnceEvenWhenItHangs) {
  drives.Write("C:\\long.wav", PcmWave(20));
  qint64 host = 0;
  QElapsedTimer clock;
  {
    platform::QtMediaPlayer hung{analysis::ProbeDurationHost};
    hung.SetFileName("C:\\long.wav");
    hung.Play();
    host = hung.BackendProcessId();
    ASSERT_GT(host, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(host), SIGSTOP), 0);
    clock.start();
  }
  EXPECT_LT(clock.elapsed(), 100) << "nothing waits for it";
  // It is reaped as the program's events run.
  while (::kill(static_cast<pid_t>(host), 0) == 0 && clock.elapsed() < 1500) RunEventsFor(10);
  EXPECT_NE(::kill(static_cast<pid_t>(host), 0), 0) << "the backend's process is gone";
}

// A file the player's check finds impossible never reaches the backend: it is refused as one
// the backend cannot play, and the next file plays.
TEST(QtMediaPlayerCheck, AFileTheCheckRefusesNeverReachesTheBackend) {
  testing_support::SoundInUse sound;
  testing_support::TempDrives drives{"C"};
  drives.Write("C:\\broken.wav", PcmWave(0.5));
  drives.Write("C:\\whole.wav", PcmWave(0.5));
  std::vector<std::string> checked;
  platform::QtMediaPlayer player(analysis::ProbeDurationHost, [&](const std::string& host) {
    checked.push_back(host);
    return host.find("broken") != std::string::npos ? std::string("a chunk runs past the end") : std::string();
  });
  player.SetFileName("C:\\broken.wav");
  player.Stop();
  EXPECT_EQ(player.Duration(), 0.0) << "no duration, not even the headers'";
  EXPECT_EQ(player.PlayState(), MediaPlayer::Closed);
  EXPECT_THROW(player.Play(), platform::VbError);
  EXPECT_EQ(player.BackendLoads(), 0);
  EXPECT_EQ(player.BackendProcessId(), 0) << "no backend was even started";
  EXPECT_EQ(checked, std::vector<std::string>{drives.Host("C:\\broken.wav")}) << "checked once";

  player.SetFileName("C:\\whole.wav");
  EXPECT_NEAR(player.Duration(), 0.5, 1e-6);
  player.Play();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  EXPECT_EQ(player.BackendLoads(), 1);
  player.Stop();
}

// The program's examination opens a file once for the check and the duration both.
TEST(QtMediaPlayerCheck, OneExaminationServesTheCheckAndTheDuration) {
  testing_support::SoundInUse sound;
  testing_support::TempDrives drives{"C"};
  drives.Write("C:\\whole.wav", PcmWave(0.5));
  drives.Write("C:\\broken.wav", PcmWave(0.5));
  std::vector<std::string> examined;
  platform::QtMediaPlayer player([&](const std::string& host) {
    examined.push_back(host);
    platform::PlayableFile file;
    if (host.find("broken") != std::string::npos) {
      file.fault = "a chunk runs past the end";
      file.duration = 0.5;  // a fault outweighs whatever else was read
    } else {
      file.duration = 7.25;
    }
    return file;
  });
  player.SetFileName("C:\\whole.wav");
  player.Stop();
  EXPECT_EQ(player.Duration(), 7.25);
  player.Play();
  EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
  player.Stop();
  player.SetFileName("C:\\broken.wav");
  EXPECT_EQ(player.Duration(), 0.0);
  EXPECT_THROW(player.Play(), platform::VbError);
  EXPECT_EQ(examined, (std::vector<std::string>{drives.Host("C:\\whole.wav"), drives.Host("C:\\broken.wav")}));
  EXPECT_EQ(player.BackendLoads(), 1);
}
