// The preset bank heard through a sound server, as on a desktop: a looping preset of a WAV
// sounds for half a minute without a stall, one of an MP3 loops as well, and a preset pressed
// again and again sounds after every press. The backend itself, played bare on the same file
// into the same sink, is the control: what it plays, the recording hears.
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "main/startup.h"
#include "mainwindow/frmLauncher.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/sound_server.h"
#include "support/launcher_access.h"
#include "support/player_access.h"

namespace smoke {
namespace {

using testing_support::Hearing;
using testing_support::TheSoundServer;
using testing_support::ToneWave;

frmLauncher& Launcher() { return *MainWindowOrNull(); }
std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }
bool AreaIdle() { return NoDialog() && Status().empty(); }

// The longest silence a listener does not call a stall: the moment between a loop's passes.
// Under the sanitizers the program's way from one pass to the next takes three to four times
// as long (270 to 340 ms measured, against 20 to 100 ms), which is not the sound path stalling.
#ifdef TOLVAN_SANITIZED
constexpr int kStallMs = 500;
#else
constexpr int kStallMs = 250;
#endif
constexpr int kLoopMs = 30000;
// What a press must sound in the second after it: a replay that plays silence sounds none, and
// a start slowed by a loaded machine (or the sanitizers) still leaves this much.
constexpr int kHeardAfterPressMs = 300;

// What a listening step heard: the samples, and when each press came after the recording began.
struct Listening {
  QElapsedTimer since;
  std::vector<int> pressesMs;
  std::vector<std::int16_t> samples;
};

void Report(const char* what, const Hearing& heard) {
  std::fprintf(stderr, "[sound] %s: first sound at %d ms, %d ms of sound, longest gap %d ms\n", what,
               heard.FirstSoundMs(), heard.SoundingMs(), heard.LongestGapMs());
}

void StartListening(Scenario& s, const std::shared_ptr<Listening>& listening) {
  s.Step("the recording starts", [&s, listening] {
    if (!TheSoundServer().StartRecording()) s.Fail("the sink's monitor cannot be recorded");
    listening->since.start();
    listening->pressesMs.clear();
  });
}

void StopListening(Scenario& s, const std::shared_ptr<Listening>& listening) {
  s.Step("the recording stops", [listening] { listening->samples = TheSoundServer().StopRecording(); });
}

// A looping preset of `seconds` sounds from its press to Stop with no stall.
void ListenToALoop(Scenario& s, const char* what, const char* key, int ms) {
  auto listening = std::make_shared<Listening>();
  StartListening(s, listening);
  s.Step(std::string("press ") + key, [key] { Keys(key); }, [] { return Status() == "Looping"; });
  for (int paused = 0; paused < ms; paused += 5000) s.Pause(std::min(5000, ms - paused));
  s.Check("still looping", [] { return Status() == "Looping" || Status() == "Ended"; });
  s.Step("press Stop", [] { Click(CentreOf(PlayerUi(PlayerOf(Launcher())).btnStop)); },
         [] { return Status() == "Stopped"; });
  StopListening(s, listening);
  s.Check(std::string(what) + " sounded throughout", [listening, what, ms] {
    const Hearing heard(listening->samples);
    Report(what, heard);
    return heard.FirstSoundMs() >= 0 && heard.FirstSoundMs() < 1000 && heard.LongestGapMs() <= kStallMs &&
           heard.SoundingMs() >= ms * 9 / 10;
  });
  s.WaitFor("the player area resets", AreaIdle);
}

}  // namespace

void SoundScenario(Scenario& s, Machine& m) {
  m.drives.Write("C:\\Music\\loop.wav", ToneWave(2.0));
  {
    std::ifstream mp3(TOLVAN_SMOKE_FIXTURES "/tone-2s.mp3", std::ios::binary);
    m.drives.Write("C:\\Music\\loop.mp3", std::string(std::istreambuf_iterator<char>(mp3), {}));
  }
  m.SetPreset(1, "Loop", "C:\\Music\\loop.wav", true);
  m.SetPreset(2, "Again", "C:\\Music\\loop.wav", false);
  m.SetPreset(3, "Loop MP3", "C:\\Music\\loop.mp3", true);

  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Check("the sound server runs", [] {
    if (!TheSoundServer().Error().empty()) std::fprintf(stderr, "[sound] %s\n", TheSoundServer().Error().c_str());
    return TheSoundServer().Error().empty();
  });

  // The control: the backend alone, on the same file and sink.
  auto control = std::make_shared<Listening>();
  StartListening(s, control);
  s.Step("the bare backend plays loop.wav", [&m] {
    QProcess::execute("gst-launch-1.0",
                      {"-q", "playbin", "uri=file://" + QString::fromStdString(m.Host("C:\\Music\\loop.wav"))});
  });
  StopListening(s, control);
  s.Check("the recording hears it", [control] {
    const Hearing heard(control->samples);
    Report("bare backend", heard);
    return heard.SoundingMs() >= 1800 && heard.LongestGapMs() <= kStallMs;
  });

  ListenToALoop(s, "a looping WAV", "F1", kLoopMs);
  ListenToALoop(s, "a looping MP3", "F3", kLoopMs / 3);

  // Ten presses a second apart: each starts the file again, and each is heard.
  auto again = std::make_shared<Listening>();
  StartListening(s, again);
  for (int press = 1; press <= 10; ++press) {
    s.Step("press F2 (" + std::to_string(press) + ")", [again] {
      again->pressesMs.push_back(static_cast<int>(again->since.elapsed()));
      Keys("F2");
    });
    s.Pause(1000);
  }
  s.WaitFor("the last press plays to its end", [] { return Status() == "Ended" || Status().empty(); });
  StopListening(s, again);
  s.Check("every press sounded", [again] {
    const Hearing heard(again->samples);
    Report("a preset pressed again", heard);
    bool each = true;
    for (std::size_t i = 0; i < again->pressesMs.size(); ++i) {
      const int from = again->pressesMs[i];
      const int sounding = heard.SoundingMs(from, from + 1000);
      if (sounding < kHeardAfterPressMs) {
        std::fprintf(stderr, "[sound] press %zu: %d ms of sound in the second after it\n", i + 1, sounding);
        each = false;
      }
    }
    return each;
  });
  s.WaitFor("the player area resets", AreaIdle);
  s.Exit("press Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace smoke
