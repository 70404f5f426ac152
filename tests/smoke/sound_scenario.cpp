// The preset bank heard through a sound server, sample by sample, as a user plays it live: a
// looping preset sounds without a break between its passes, each pass the whole file; a
// preset pressed again and again sounds once, whole and at once after every press, also when
// the presses change hosts; a preset pressed right after another is as quick as one pressed at
// rest. The backend itself, played bare on the same file into the same sink, is the control.
// "sound_busy" does it all again with every core of the machine kept busy.
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <signal.h>
#include <sys/prctl.h>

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
#include "support/launcher_access.h"
#include "support/player_access.h"
#include "support/sound_server.h"

namespace smoke {
namespace {

using testing_support::Hearing;
using testing_support::SampleHearing;
using testing_support::SoundServer;
using testing_support::TheSoundServer;
using testing_support::ToneWave;

frmLauncher& Launcher() { return *MainWindowOrNull(); }
std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }
bool AreaIdle() { return NoDialog() && Status().empty(); }

// The longest silence between a loop's passes a listener does not hear: none, to the sample.
constexpr double kBreakMs = 1.0;
// A pass is the file's length, to the window the passes are found in.
constexpr double kPassToleranceMs = 3;
// From a key to its sound, at rest and right after another press. The sanitizers slow the
// program's way from the key to the host several times over; the sound path is the same.
#ifdef TOLVAN_SANITIZED
constexpr int kKeyToSoundMs = 400;
#else
constexpr int kKeyToSoundMs = 150;
#endif
// The tones' marker: each pass of a file, and each playing of it, starts with it.
constexpr int kMarkerMs = 50;

// What a listening step heard: the samples, and when each press came after the recording began.
struct Listening {
  QElapsedTimer since;
  std::vector<int> pressesMs;
  std::vector<std::int16_t> samples;
};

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

// When a key pressed by Keys reached the program: the tool that presses it holds the
// program's thread until it has sent the key (some 45 ms on a quiet machine, more on a busy
// one, which a user's keyboard does not cost), and the key is taken from there.
int KeyArrived(const Listening& listening) { return static_cast<int>(listening.since.elapsed()); }

std::vector<std::int16_t> Between(const std::vector<std::int16_t>& samples, int fromMs, int toMs) {
  const auto from = std::min(samples.size(), static_cast<std::size_t>(std::max(fromMs, 0)) * SoundServer::kRecordRate / 1000);
  const auto to = std::min(samples.size(), static_cast<std::size_t>(std::max(toMs, 0)) * SoundServer::kRecordRate / 1000);
  return from < to ? std::vector<std::int16_t>(samples.begin() + from, samples.begin() + to) : std::vector<std::int16_t>{};
}

// A recording that failed its check, kept beside the screenshot for study.
void KeepRecording(const std::string& what, const std::vector<std::int16_t>& samples) {
  std::string name = "smoke-sound-" + what + ".raw";
  std::replace(name.begin(), name.end(), ' ', '-');
  std::ofstream file(name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
  if (file) std::fprintf(stderr, "[sound] recording kept: %s (s16le mono, %d Hz)\n", name.c_str(), SoundServer::kRecordRate);
}

// A looping preset of a file of `fileMs` sounds from its press to Stop with no break, each
// pass the whole file (`marked`: the file carries the marker that shows where a pass starts).
void ListenToALoop(Scenario& s, const std::string& what, const char* key, int ms, int fileMs, bool marked) {
  auto listening = std::make_shared<Listening>();
  StartListening(s, listening);
  s.Step(std::string("press ") + key, [key] { Keys(key); }, [] { return Status() == "Looping"; });
  for (int paused = 0; paused < ms; paused += 5000) s.Pause(std::min(5000, ms - paused));
  s.Check("still looping", [] { return Status() == "Looping" || Status() == "Ended"; });
  s.Step("press Stop", [] { Click(CentreOf(PlayerUi(PlayerOf(Launcher())).btnStop)); },
         [] { return Status() == "Stopped"; });
  StopListening(s, listening);
  s.Check(what + " loops without a break", [listening, what, ms, fileMs, marked] {
    const Hearing heard(listening->samples);
    const SampleHearing samples(listening->samples);
    const double silence = samples.LongestSilenceMs();
    std::fprintf(stderr, "[sound] %s: first sound at %d ms, %d ms of sound, longest silence %.3f ms\n", what.c_str(),
                 heard.FirstSoundMs(), heard.SoundingMs(), silence);
    bool whole = true;
    if (marked) {
      const std::vector<double> starts = samples.PassStartsMs();
      std::fprintf(stderr, "[sound] %s: heard at a level of %d, %zu passes begun, each after", what.c_str(),
                   samples.ToneLevel(), starts.size());
      for (std::size_t i = 1; i < starts.size(); ++i) {
        const double pass = starts[i] - starts[i - 1];
        std::fprintf(stderr, " %.0f", pass);
        whole = whole && std::abs(pass - fileMs) <= kPassToleranceMs;
      }
      std::fprintf(stderr, " ms\n");
      whole = whole && static_cast<int>(starts.size()) >= ms / fileMs - 1;
    }
    const bool heardWhole = heard.FirstSoundMs() >= 0 && heard.FirstSoundMs() < 1000 && silence <= kBreakMs && whole &&
                            heard.SoundingMs() >= ms * 9 / 10;
    if (!heardWhole) KeepRecording(what, listening->samples);
    return heardWhole;
  });
  s.WaitFor("the player area resets", AreaIdle);
}

// The runs of sound in a recording (10 ms windows; a silence of 30 ms or more parts two).
struct Run {
  int fromMs;
  int toMs;
};
std::vector<Run> RunsOfSound(const Hearing& heard) {
  std::vector<Run> runs;
  for (std::size_t w = 0; w < heard.sounds.size(); ++w) {
    if (!heard.sounds[w]) continue;
    const int at = static_cast<int>(w) * Hearing::kWindowMs;
    if (!runs.empty() && at - runs.back().toMs < 30) {
      runs.back().toMs = at + Hearing::kWindowMs;
    } else {
      runs.push_back({at, at + Hearing::kWindowMs});
    }
  }
  return runs;
}

// `presses` presses a second apart of the keys in turn (presets of a file of `fileMs` with the
// marker): each press sounds once, within kKeyToSoundMs, the whole file from its first sample;
// nothing sounds without a press.
void ListenToPresses(Scenario& s, const std::vector<const char*>& keys, int presses, int fileMs) {
  auto listening = std::make_shared<Listening>();
  StartListening(s, listening);
  s.Pause(300);
  for (int press = 0; press < presses; ++press) {
    const char* key = keys[press % keys.size()];
    s.Step(std::string("press ") + key + " (" + std::to_string(press + 1) + ")", [listening, key] {
      Keys(key);
      listening->pressesMs.push_back(KeyArrived(*listening));
    });
    s.Pause(1000);
  }
  s.WaitFor("the last press plays to its end", [] { return Status() == "Ended" || Status().empty(); });
  StopListening(s, listening);
  s.Check("every press sounded once, whole and at once", [listening, fileMs] {
    const Hearing heard(listening->samples);
    const int tone = SampleHearing(listening->samples).ToneLevel();
    const std::vector<Run> runs = RunsOfSound(heard);
    bool each = true;
    for (const Run& run : runs) {
      // Whom it answers: the last press before it.
      const auto after = std::upper_bound(listening->pressesMs.begin(), listening->pressesMs.end(), run.fromMs);
      if (after == listening->pressesMs.begin()) {
        std::fprintf(stderr, "[sound] a sound at %d ms before any press\n", run.fromMs);
        each = false;
      }
    }
    for (std::size_t i = 0; i < listening->pressesMs.size(); ++i) {
      const int press = listening->pressesMs[i];
      std::vector<Run> answers;
      for (const Run& run : runs) {
        if (run.fromMs >= press && run.fromMs < press + 1000) answers.push_back(run);
      }
      if (answers.size() != 1) {
        std::fprintf(stderr, "[sound] press %zu: %zu sounds in the second after it\n", i + 1, answers.size());
        each = false;
        continue;
      }
      const Run& run = answers.front();
      const int late = run.fromMs - press;
      const int length = run.toMs - run.fromMs;
      // The first sound of the press: the file's first sample, the marker's level.
      const SampleHearing start(Between(listening->samples, run.fromMs, run.fromMs + kMarkerMs / 2));
      int peak = 0;
      for (const std::int16_t sample : start.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
      const bool fromItsStart = SampleHearing::LevelOf(peak, tone) == SampleHearing::Level::Marker;
      std::fprintf(stderr, "[sound] press %zu: sounds %d ms after it, for %d ms%s\n", i + 1, late, length,
                   fromItsStart ? "" : ", not from the file's start");
      each = each && late <= kKeyToSoundMs && std::abs(length - fileMs) <= 30 && fromItsStart;
    }
    return each;
  });
  s.WaitFor("the player area resets", AreaIdle);
}

// A press right after another (`first`, then `second` 200 ms later): the second's file, which
// starts with the marker, is heard within kKeyToSoundMs of its key.
void ListenToQuickPresses(Scenario& s, const char* first, const char* second, int pairs) {
  auto listening = std::make_shared<Listening>();
  StartListening(s, listening);
  for (int pair = 1; pair <= pairs; ++pair) {
    s.Step(std::string("press ") + first + " (" + std::to_string(pair) + ")", [first] { Keys(first); });
    s.Pause(200);
    s.Step(std::string("press ") + second + " right after it", [listening, second] {
      Keys(second);
      listening->pressesMs.push_back(KeyArrived(*listening));
    });
    s.Pause(1500);
  }
  s.Step("press Stop", [] { Click(CentreOf(PlayerUi(PlayerOf(Launcher())).btnStop)); });
  StopListening(s, listening);
  s.Check("a press right after another is heard at once", [listening] {
    const int tone = SampleHearing(listening->samples).ToneLevel();
    bool each = true;
    for (std::size_t i = 0; i < listening->pressesMs.size(); ++i) {
      const int press = listening->pressesMs[i];
      const SampleHearing after(Between(listening->samples, press, press + 1000));
      const int late = static_cast<int>(after.FirstMarkerMs(tone));
      std::fprintf(stderr, "[sound] press %zu right after another: heard %d ms after its key\n", i + 1, late);
      each = each && late >= 0 && late <= kKeyToSoundMs;
    }
    return each;
  });
  s.WaitFor("the player area resets", AreaIdle);
}

// Every core of the machine busy for as long as the scenario runs, at the user's priority.
class BusyCores {
 public:
  BusyCores() {
    for (int core = 0; core < QThread::idealThreadCount(); ++core) {
      auto spinner = std::make_unique<QProcess>();
      spinner->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
      spinner->start("sh", {"-c", "while :; do :; done"});
      spinners_.push_back(std::move(spinner));
    }
  }
  ~BusyCores() {
    for (auto& spinner : spinners_) {
      spinner->kill();
      spinner->waitForFinished(1000);
    }
  }

 private:
  std::vector<std::unique_ptr<QProcess>> spinners_;
};

void Sound(Scenario& s, Machine& m, bool busy) {
  m.drives.Write("C:\\Music\\loop.wav", ToneWave(2.0, 22050, kMarkerMs));
  {
    std::ifstream mp3(TOLVAN_SMOKE_FIXTURES "/tone-2s.mp3", std::ios::binary);
    m.drives.Write("C:\\Music\\loop.mp3", std::string(std::istreambuf_iterator<char>(mp3), {}));
  }
  m.drives.Write("C:\\Music\\short.wav", ToneWave(0.4, 22050, kMarkerMs));
  m.drives.Write("C:\\Music\\short2.wav", ToneWave(0.4, 22050, kMarkerMs));
  m.drives.Write("C:\\Music\\bed.wav", ToneWave(2.0));
  m.drives.Write("C:\\Music\\jingle.wav", ToneWave(1.0, 22050, kMarkerMs));
  m.SetPreset(1, "Loop", "C:\\Music\\loop.wav", true);
  m.SetPreset(2, "Short", "C:\\Music\\short.wav", false);
  m.SetPreset(3, "Loop MP3", "C:\\Music\\loop.mp3", true);
  m.SetPreset(4, "Bed", "C:\\Music\\bed.wav", false);
  m.SetPreset(5, "Short too", "C:\\Music\\short2.wav", false);
  m.SetPreset(6, "Jingle", "C:\\Music\\jingle.wav", false);

  auto cores = std::make_shared<std::unique_ptr<BusyCores>>();
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Check("the sound server runs", [] {
    if (!TheSoundServer().Error().empty()) std::fprintf(stderr, "[sound] %s\n", TheSoundServer().Error().c_str());
    return TheSoundServer().Error().empty();
  });
  if (busy) s.Step("every core gets busy", [cores] { *cores = std::make_unique<BusyCores>(); });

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
    std::fprintf(stderr, "[sound] bare backend: first sound at %d ms, %d ms of sound, longest gap %d ms\n",
                 heard.FirstSoundMs(), heard.SoundingMs(), heard.LongestGapMs());
    return heard.SoundingMs() >= 1800;
  });

  ListenToALoop(s, "a looping WAV", "F1", 12000, 2000, true);
  ListenToALoop(s, "a looping MP3", "F3", 6000, 2000, false);
  ListenToPresses(s, {"F2"}, 6, 400);         // the file played again in the host that holds it
  ListenToPresses(s, {"F2", "F5"}, 20, 400);  // each press a host of its own
  ListenToQuickPresses(s, "F4", "F6", 4);
  s.Step("the cores rest", [cores] { cores->reset(); });
  s.Exit("press Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace

void SoundScenario(Scenario& s, Machine& m) { Sound(s, m, false); }
void SoundBusyScenario(Scenario& s, Machine& m) { Sound(s, m, true); }

}  // namespace smoke
