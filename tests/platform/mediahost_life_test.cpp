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

#include <fstream>
#include <functional>
#include <string>

#include "analysis/audio_builders.h"
#include "analysis/durationprobe.h"
#include "platform/core/errors.h"
#include "platform/mediahost/protocol.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/mediahost.h"
#include "platform/qt/mediaplayer_qt.h"
#include "support/sound_in_use.h"
#include "support/temp_drives.h"

extern char** environ;

using namespace audio_builders;
using platform::MediaHost;
using platform::MediaPlayer;

namespace {

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the events until `done` holds or `ms` have passed; whether it holds.
bool RunEventsUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) RunEventsFor(10);
  return done();
}

// The streams the sound server plays now.
int Streams() {
  QProcess pactl;
  pactl.start("pactl", {"list", "short", "sink-inputs"});
  pactl.waitForFinished(5000);
  return static_cast<int>(pactl.readAllStandardOutput().count('\n'));
}

bool Refused(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::VbError& e) {
    return e.number() == platform::errUnspecified;
  }
  return false;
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
  ASSERT_TRUE(RunEventsUntil([] { return Streams() == 1; }, 5000)) << "it plays";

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
  EXPECT_TRUE(RunEventsUntil([] { return Streams() == 0; }, 1000)) << "ended";

  player.SetFileName("C:\\long.wav");
  player.Play();
  ASSERT_TRUE(RunEventsUntil([] { return Streams() == 1; }, 5000));
  player.Stop();
  EXPECT_TRUE(RunEventsUntil([] { return Streams() == 0; }, 1000)) << "stopped";

  player.Play();
  ASSERT_TRUE(RunEventsUntil([] { return Streams() == 1; }, 5000));
  player.SetFileName("C:\\a.wav");
  EXPECT_TRUE(RunEventsUntil([] { return Streams() == 0; }, 1000)) << "given way";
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
    RunEventsUntil(
        [&] {
          refused = refused || Refused([&] { player.CurrentPosition(); });
          return refused || player.CurrentPosition() >= player.Duration();
        },
        10000);
    EXPECT_FALSE(refused) << "the file is not failed";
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
    ASSERT_TRUE(RunEventsUntil([] { return Streams() == 1; }, 5000));
    RunEventsFor(500);
    sound.server().Kill();
    bool refused = false;
    RunEventsUntil(
        [&] {
          platform::WaitEvents(100);
          refused = refused || Refused([&] { player.CurrentPosition(); });
          return refused;
        },
        MediaHost::kHangMs + 5000);
    EXPECT_TRUE(refused) << "the playback fails";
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
  bool refused = false;
  RunEventsUntil(
      [&] {
        platform::WaitEvents(100);
        refused = refused || Refused([&] { player.CurrentPosition(); });
        return refused;
      },
      MediaHost::kLoadMs + 2000);
  EXPECT_TRUE(refused) << "not shown as playing";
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
