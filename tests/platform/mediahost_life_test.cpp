// The media hosts as clients of the desktop's sound server: how they start, end and ride out
// what the server does, heard through the run's own server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/audio_builders.h"
#include "analysis/durationprobe.h"
#include "platform/core/errors.h"
#include "platform/mediahost/protocol.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/mediahost.h"
#include "platform/qt/mediaplayer_qt.h"
#include "support/event_waits.h"
#include "support/player_refusal.h"
#include "support/sound_in_use.h"
#include "support/temp_drives.h"

extern char** environ;

using namespace audio_builders;
using platform::MediaHost;
using platform::MediaPlayer;

using testing_support::Refused;
using testing_support::RunEventsFor;
using testing_support::RunEventsUntil;

namespace {

// The streams the sound server plays now.
int Streams() {
  QProcess pactl;
  pactl.start("pactl", {"list", "short", "sink-inputs"});
  pactl.waitForFinished(5000);
  return static_cast<int>(pactl.readAllStandardOutput().count('\n'));
}

// Whether the server comes to play `count` streams within `ms` (asked every 50 ms: each asking
// starts a program).
bool StreamsBecome(int count, int ms) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (Streams() == count) return true;
    if (clock.elapsed() >= ms) return false;
    RunEventsFor(50);
  }
}

// Follows the player as the player areas do, until its playback is refused or `ms` have
// passed; whether it was.
bool RefusedWithin(MediaPlayer& player, int ms) {
  bool refused = false;
  RunEventsUntil(
      [&] {
        platform::WaitEvents(100);
        refused = refused || Refused([&] { player.CurrentPosition(); });
        return refused;
      },
      ms);
  return refused;
}

class MediaHostLife : public ::testing::Test {
 protected:
  ~MediaHostLife() override {
    // A test that took the server down leaves it running for the next.
    if (!sound.server().Alive()) sound.server().Start();
  }

  // Plays `path` through `player` until it is heard to its end (the backend's end) or `ms`.
  static bool PlaysToItsEnd(platform::QtMediaPlayer& player, const char* path, int ms = 10000) {
    player.SetFileName(path);
    player.Play();
    return RunEventsUntil([&] { return player.CurrentPosition() >= player.Duration(); }, ms);
  }

  testing_support::SoundInUse sound;
  testing_support::TempDrives drives{"C"};
};

}  // namespace

// A host asked to end (its channel closes) takes its stream down and exits on its own, well
// within the time before it would be killed.
TEST_F(MediaHostLife, AHostAskedToEndTakesItsStreamDownAndExits) {
  drives.Write("C:\\long.wav", PcmWave(20));
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], platform::mediahost::kChannelFd);
  const std::string program = MediaHost::Program();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  const std::string commands = "S " + platform::mediahost::Hex(drives.Host("C:\\long.wav")) + "\nP\n";
  ASSERT_EQ(::write(ends[0], commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
  ASSERT_TRUE(StreamsBecome(1, 10000)) << "it plays";

  QElapsedTimer clock;
  clock.start();
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0 && clock.elapsed() < 5000) ::usleep(5000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it exits of itself, status " << status;
  EXPECT_LT(clock.elapsed(), MediaHost::kEndMs);
  EXPECT_EQ(Streams(), 0);
}

// A file that ends, stops or gives way leaves no stream on the server: a device can sleep
// while nothing plays.
TEST_F(MediaHostLife, NoStreamStaysOnTheServerWhileNothingPlays) {
  drives.Write("C:\\a.wav", PcmWave(0.4));
  drives.Write("C:\\long.wav", PcmWave(20));
  platform::QtMediaPlayer player{analysis::ProbeDurationHost};
  ASSERT_TRUE(PlaysToItsEnd(player, "C:\\a.wav"));
  EXPECT_TRUE(StreamsBecome(0, 2000)) << "ended";

  player.SetFileName("C:\\long.wav");
  player.Play();
  ASSERT_TRUE(StreamsBecome(1, 10000));
  player.Stop();
  EXPECT_TRUE(StreamsBecome(0, 2000)) << "stopped";

  player.Play();
  ASSERT_TRUE(StreamsBecome(1, 10000));
  player.SetFileName("C:\\a.wav");
  EXPECT_TRUE(StreamsBecome(0, 2000)) << "given way";
}

// The backend's start (its plugin registry, built anew on a first use) may take long: it
// counts against the start limit, not against a hang, and the file plays.
TEST_F(MediaHostLife, AHostSlowToStartPlaysItsFile) {
  drives.Write("C:\\a.wav", PcmWave(0.4));
  QTemporaryDir folder;
  const QString slow = folder.path() + "/slow-host";
  {
    std::ofstream script(slow.toStdString());
    script << "#!/bin/sh\nsleep " << (MediaHost::kHangMs + 2000) / 1000 << "\nexec '" << MediaHost::Program()
           << "' \"$@\"\n";
  }
  ::chmod(slow.toLocal8Bit().constData(), 0755);
  MediaHost backend(slow.toStdString());
  backend.setSource(drives.Host("C:\\a.wav"));
  backend.play();
  EXPECT_TRUE(RunEventsUntil([&] { return backend.status() == MediaHost::Status::EndOfMedia || backend.failed(); },
                             MediaHost::kHangMs + 10000));
  EXPECT_FALSE(backend.failed());
  EXPECT_EQ(backend.status(), MediaHost::Status::EndOfMedia) << "it played to its end";
}

// A sound server that stalls for longer than a hang holds the host's calls to it: the file is
// late, not failed, whether it played already or was played again.
TEST_F(MediaHostLife, AStalledServerDelaysAFileWithoutFailingIt) {
  drives.Write("C:\\a.wav", PcmWave(1));
  platform::QtMediaPlayer player{analysis::ProbeDurationHost};
  ASSERT_TRUE(PlaysToItsEnd(player, "C:\\a.wav"));
  player.Stop();
  const struct {
    const char* what;
    int stallAfterMs;  // from the press
  } cases[] = {{"a replay", 0}, {"a playback", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player.SetFileName("C:\\a.wav");
    player.Play();
    RunEventsFor(c.stallAfterMs);
    sound.server().Stop();
    RunEventsFor(MediaHost::kHangMs + 2000);
    sound.server().Continue();
    bool refused = false;
    int streams = 0;
    QElapsedTimer clock;
    clock.start();
    while (!refused && player.CurrentPosition() < player.Duration() && clock.elapsed() < 10000) {
      streams = std::max(streams, Streams());
      RunEventsFor(50);
      refused = Refused([&] { player.CurrentPosition(); });
    }
    EXPECT_FALSE(refused) << "the file is not failed";
    EXPECT_LE(streams, 1) << "no stream piles up on the slow server";
    EXPECT_EQ(player.CurrentPosition(), player.Duration()) << "it plays to its end";
    player.Stop();
  }
}

// A sound server that dies while a file plays, or a loop runs, fails that playback as a refused
// file (the user is told); once it is back, the next press plays.
TEST_F(MediaHostLife, TheServerGoneFailsThePlaybackAndTheNextPressPlaysOnceItIsBack) {
  drives.Write("C:\\long.wav", PcmWave(20));
  drives.Write("C:\\a.wav", PcmWave(0.4));
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "a loop" : "a playback");
    platform::QtMediaPlayer player{analysis::ProbeDurationHost};
    player.SetLoop(loop);
    player.SetFileName(loop ? "C:\\a.wav" : "C:\\long.wav");
    player.Play();
    ASSERT_TRUE(StreamsBecome(1, 10000));
    RunEventsFor(500);
    sound.server().Kill();
    EXPECT_TRUE(RefusedWithin(player, MediaHost::kHangMs + 5000)) << "the playback fails";
    ASSERT_TRUE(sound.server().Start());
    player.SetLoop(false);
    EXPECT_TRUE(PlaysToItsEnd(player, "C:\\a.wav")) << "the next press plays";
    EXPECT_TRUE(sound.server().Alive());
  }
}

// With no sound server (and no device) nothing would be heard: the file fails as one the
// backend refuses, and plays once the server is there.
TEST_F(MediaHostLife, NoSoundServerFailsTheFile) {
  drives.Write("C:\\a.wav", PcmWave(0.4));
  sound.server().Kill();
  platform::QtMediaPlayer player{analysis::ProbeDurationHost};
  player.SetFileName("C:\\a.wav");
  player.Play();  // the headers give the length: the host is not waited for
  EXPECT_TRUE(RefusedWithin(player, MediaHost::kLoadMs + 2000)) << "not shown as playing";
  ASSERT_TRUE(sound.server().Start());
  EXPECT_TRUE(PlaysToItsEnd(player, "C:\\a.wav"));
}

// A spare killed or stopped just as the file came never took the file: it goes to a new host
// and plays.
TEST_F(MediaHostLife, AFileItsHostNeverTookPlaysInAnother) {
  drives.Write("C:\\a.wav", PcmWave(0.4));
  drives.Write("C:\\b.wav", PcmWave(0.4));
  for (const int signal : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
    MediaHost backend;
    backend.setSource(drives.Host("C:\\a.wav"));
    ASSERT_TRUE(RunEventsUntil([&] { return backend.status() == MediaHost::Status::Loaded; }, 5000));
    const qint64 spare = backend.SpareProcessId();
    ASSERT_GT(spare, 0);
    RunEventsFor(300);  // the spare has started
    ASSERT_EQ(::kill(static_cast<pid_t>(spare), signal), 0);
    backend.setSource(drives.Host("C:\\b.wav"));  // at once: nothing has been heard of it
    backend.play();
    EXPECT_TRUE(RunEventsUntil([&] { return backend.status() == MediaHost::Status::EndOfMedia || backend.failed(); },
                               MediaHost::kHangMs + 5000));
    EXPECT_FALSE(backend.failed());
    EXPECT_EQ(backend.status(), MediaHost::Status::EndOfMedia) << "it played to its end";
    EXPECT_NE(backend.ProcessId(), spare);
  }
}

// Switched from file to file as fast as a user can press, with the sink's monitor recorded
// all the while (a level meter, a screen recorder), the server lives on.
TEST_F(MediaHostLife, TheServerLivesThroughRapidSwitches) {
  drives.Write("C:\\a.wav", PcmWave(2));
  drives.Write("C:\\b.wav", PcmWave(2));
  ASSERT_TRUE(sound.server().StartRecording());
  platform::QtMediaPlayer player{analysis::ProbeDurationHost};
  for (int press = 0; press < 200; ++press) {
    player.SetFileName(press % 2 ? "C:\\a.wav" : "C:\\b.wav");
    player.Play();
    RunEventsFor(press % 3 == 0 ? 60 : 15);
  }
  player.Stop();
  RunEventsFor(MediaHost::kEndMs + 200);
  EXPECT_TRUE(sound.server().Alive());
  sound.server().StopRecording();
}

namespace {

// A 440 Hz tone at a quarter of full scale, its first 50 ms at a third of that (so that each
// pass shows where it starts), as 16-bit samples of one channel at 8 kHz.
std::vector<std::int16_t> MarkedTone(double seconds) {
  constexpr int kRate = 8000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double level = i < kRate / 20 ? 8000.0 / 3 : 8000.0;
    samples[i] = static_cast<std::int16_t>(level * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kRate));
  }
  return samples;
}

std::string BigEndian(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  for (const std::int16_t s : samples) bytes += Be16(static_cast<std::uint16_t>(s));
  return bytes;
}

std::string ToneAiff(double seconds) {
  const std::vector<std::int16_t> tone = MarkedTone(seconds);
  return AiffFile("AIFF", AiffComm(1, static_cast<std::uint32_t>(tone.size()), 16, Extended80(8000)) +
                              AiffChunk("SSND", Zeros(8) + BigEndian(tone)));
}

std::string ToneAu(double seconds) {
  const std::string data = BigEndian(MarkedTone(seconds));
  return ".snd" + Be32(24) + Be32(static_cast<std::uint32_t>(data.size())) + Be32(3) + Be32(8000) + Be32(1) + data;
}

// A sawtooth lead held for the whole file (480 ticks a quarter at 120 a minute: 960 ticks a
// second), loud, so that a break between passes would show.
std::string HeldNoteMidi(double seconds) {
  const auto ticks = static_cast<std::uint32_t>(seconds * 960);
  std::string delta;  // variable-length
  for (std::uint32_t v = ticks, more = 0;; more = 0x80) {
    delta.insert(delta.begin(), static_cast<char>((v & 0x7F) | more));
    v >>= 7;
    if (v == 0) break;
  }
  const std::string events = Hex("00 C0 51  00 B0 07 7F  00 90 45 7F") + delta + Hex("80 45 00  00 FF 2F 00");
  return MidiFile(0, 1, 480, MidiTrack(events));
}

}  // namespace

// A looping file plays on in its host without a break, whatever its format: the player ends
// each pass as a playback, and the program's way of playing the file again there (Stop, the
// file again, Play) goes on with the pass that already sounds.
TEST_F(MediaHostLife, ALoopingFilePlaysOnWithoutABreakInEveryFormat) {
  std::string mp3;
  {
    std::ifstream in(TOLVAN_SMOKE_FIXTURES "/tone-2s.mp3", std::ios::binary);
    mp3.assign(std::istreambuf_iterator<char>(in), {});
  }
  const struct {
    const char* path;
    std::string bytes;
    double seconds;
    bool marked;  // its passes show where they start
  } files[] = {
      {"C:\\loop.wav", testing_support::ToneWave(0.5, 22050, 50), 0.5, true},
      {"C:\\loop.aif", ToneAiff(0.5), 0.5, true},
      {"C:\\loop.au", ToneAu(0.5), 0.5, true},
      {"C:\\loop.mid", HeldNoteMidi(0.5), 0.5, false},
      {"C:\\loop.mp3", mp3, 2.0, false},
  };
  constexpr int kPasses = 5;
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    drives.Write(f.path, f.bytes);
    platform::QtMediaPlayer player{analysis::ProbeDurationHost};
    ASSERT_TRUE(sound.server().StartRecording());
    player.SetFileName(f.path);
    player.SetLoop(true);
    player.Play();
    int passes = 0;
    while (passes < kPasses) {
      ASSERT_TRUE(RunEventsUntil([&] { return player.CurrentPosition() >= player.Duration(); }, 5000)) << passes;
      EXPECT_EQ(player.PlayState(), MediaPlayer::Playing) << "a pass ends as a track does";
      ++passes;
      // The player area's way to the next pass.
      player.Stop();
      player.SetFileName(f.path);
      player.SetLoop(true);
      player.Play();
      EXPECT_LT(player.CurrentPosition(), f.seconds / 2) << "the next pass, from its start";
    }
    player.Stop();
    player.SetCurrentPosition(player.Duration());
    RunEventsFor(300);
    const std::vector<std::int16_t> heard = sound.server().StopRecording();
    EXPECT_EQ(player.BackendLoads(), 1) << "one host for the whole loop";

    const testing_support::SampleHearing samples(heard);
    EXPECT_LE(samples.LongestSilenceMs(), 1.0) << "no break between the passes";
    const testing_support::Hearing windows(heard);
    EXPECT_GE(windows.SoundingMs(), static_cast<int>((kPasses + 0.5) * f.seconds * 1000 * 0.9)) << "it sounded on";
    if (f.marked) {
      const std::vector<double> starts = samples.PassStartsMs();
      EXPECT_GE(starts.size(), static_cast<std::size_t>(kPasses - 1)) << "the starts of the passes after the first";
      for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[i - 1], f.seconds * 1000, 3) << "each pass the whole file";
      }
    }
  }
}

// What the loops above are judged by: a marked tone's passes are found wherever a pass's end
// falls in the hearing's windows, the window it falls in holding part of each level.
TEST(SampleHearing, FindsEveryPassWhereverItsEndFallsInAWindow) {
  constexpr int kRate = testing_support::SoundServer::kRecordRate;
  constexpr int kPassSamples = kRate * 2 / 5;  // 400 ms, its first 50 ms the marker
  constexpr int kMarkerSamples = kRate / 20;
  for (int lead = 0; lead < kRate / 500; ++lead) {
    SCOPED_TRACE(lead);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(lead), 0);
    for (int pass = 0; pass < 5; ++pass) {
      for (int i = 0; i < kPassSamples; ++i) {
        const double level = i < kMarkerSamples ? 8000.0 / 3 : 8000.0;
        samples.push_back(static_cast<std::int16_t>(level * std::sin(2 * M_PI * 440 * i / kRate)));
      }
    }
    const std::vector<double> starts = testing_support::SampleHearing(samples).PassStartsMs();
    ASSERT_EQ(starts.size(), 4u) << "the passes after the first";
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 400, 2);
  }
}
