// Playback as a desktop has it: the main window plays through the real media player into a
// sound server of the run's own (PulseAudio with a null sink, recorded from its monitor), side
// by side with the backend played bare into the same sink. For a WAV, an MP3 and a MIDI file
// of 10 s each:
//
// - key to sound: from a function key pressed at the X server to the first sound the monitor
//   hears, against the bare backend's whole start (`gst-launch-1.0 playbin`, from its launch to
//   its first sound);
// - input while a file loads: keys sent through the X server every few milliseconds while the
//   preset starts; the longest any of them waited before the window took it;
// - a looping preset: the longest silence the monitor hears while it loops (to the sample),
//   and its CPU (the program and its media hosts, every thread) against the backend looping
//   the same file bare (bare_loop);
// - the hosts' resident memory while the preset plays (the playing host and the spare),
//   against the bare backend's.
//
// Then a press right after another (200 ms after it) to its sound; the same presses, a loop
// and presses of a preset again and again with every core of the machine busy; and the sound
// server through 1,000 switches from preset to preset with its monitor recorded.
//
// Goals (docs/performance.md): key to sound within 1.5 x the bare start, a press right after
// another within 150 ms, no key kept waiting longer than a frame (16.7 ms), a loop's longest
// silence at most 1 ms, the loop's CPU within 1.2 x and the memory within 1.5 x the bare
// backend's, idle under 2 % of a core; with every core busy, presses whole and once, a press
// right after another within 150 ms and loops without a break; the server alive at the end.
//
//   xvfb-run -a build/bench/playback_bench [seconds of each loop, default 20] [rounds, default 3]
//
// The CPU and memory figures come in rounds, each the bare backend and then the program's
// loop, so that both share the machine's moments; their medians are judged.
//
// The run fails (exit status 1) when the recording does not hear what played, a preset did not
// loop, or a message box came up.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/probefile.h"
#include "datafiles/prefs.h"
#include "mainwindow/frmLauncher.h"
#include "platform/core/msgbox.h"
#include "platform/qt/mediaplayer_qt.h"
#include "platform/qt/printer_qt.h"
#include "support/launcher_access.h"
#include "support/player_access.h"
#include "support/sound_server.h"
#include "verdicts.h"
#include "windows/datafilesteps.h"
#include "windows/shareddata.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::Hearing;
using testing_support::SampleHearing;
using testing_support::SoundServer;

constexpr int kFileSeconds = 10;
constexpr int kPresses = 5;  // key-to-sound presses per type
constexpr int kSwitches = 1000;
// The presets of the press right after another: a bed, and a jingle whose first 50 ms are
// quieter, so that the moment it starts shows over the bed.
constexpr int kBedPreset = 7;
constexpr int kJinglePreset = 8;
constexpr int kMarkerMs = 50;
constexpr double kFrameMs = 1000.0 / 60;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void PutBe32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Half-second notes of an organ, which sounds while a key is held, one after the other from
// the first tick, at the default tempo.
std::string Tune(int seconds) {
  std::string events = std::string("\x00\xC0\x13", 3);  // program 20, the church organ
  for (int n = 0; n < seconds * 2; ++n) {
    const char note = static_cast<char>(60 + (n % 8));
    events += std::string("\x00\x90", 2) + note + '\x70';   // on at once
    events += std::string("\x83\x60\x80", 3) + note + '\x00';  // off 480 ticks later
  }
  events += std::string("\x00\xFF\x2F\x00", 4);
  std::string midi = "MThd";
  PutBe32(midi, 6);
  midi += std::string("\x00\x00\x00\x01\x01\xE0", 6);  // format 0, one track, 480 a quarter
  midi += "MTrk";
  PutBe32(midi, static_cast<std::uint32_t>(events.size()));
  return midi + events;
}

// Starts a program; its process id, 0 when it could not be started.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A /proc stat line's name, and the CPU seconds it counts (user and system); none when the
// line cannot be read.
struct Stat {
  std::string name;
  double cpu = 0;
};
std::optional<Stat> ReadStat(const fs::path& path) {
  const std::string stat = ReadWhole(path);
  const std::size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 > stat.size()) return std::nullopt;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  // After the name: state (3) ... utime (14) and stime (15).
  for (int k = 3; k <= 15 && rest >> field; ++k) {
    if (k == 14) utime = std::atof(field.c_str());
    if (k == 15) stime = std::atof(field.c_str());
  }
  return Stat{stat.substr(open + 1, close - open - 1), (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK))};
}

// CPU seconds of a process (all its threads).
double ProcessCpu(pid_t pid) {
  const std::optional<Stat> stat = ReadStat("/proc/" + std::to_string(pid) + "/stat");
  return stat ? stat->cpu : 0;
}

double ResidentMb(pid_t pid) {
  std::istringstream status(ReadWhole("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

// The media hosts among this process's children.
std::vector<pid_t> Hosts() {
  std::vector<pid_t> hosts;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadWhole(entry.path() / "stat");
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > stat.size()) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::string state, parent;
    if (rest >> state >> parent && parent == self && stat.substr(open + 1, close - open - 1) == "mediahost") {
      hosts.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
    }
  }
  return hosts;
}

// CPU seconds of each thread of a process by its name (threads of one name added up).
void AddThreadCpu(pid_t pid, const std::string& prefix, std::map<std::string, double>& byName) {
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    if (const std::optional<Stat> stat = ReadStat(task.path() / "stat")) byName[prefix + stat->name] += stat->cpu;
  }
}

// The program's threads and its media hosts', by name. A host ended meanwhile takes its
// seconds with it; the phases below end none.
std::map<std::string, double> ProgramThreads() {
  std::map<std::string, double> byName;
  AddThreadCpu(::getpid(), "", byName);
  for (pid_t host : Hosts()) AddThreadCpu(host, "mediahost: ", byName);
  return byName;
}

double ProgramCpu() {
  double cpu = 0;
  for (const auto& [name, seconds] : ProgramThreads()) cpu += seconds;
  return cpu;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Every core of the machine busy while it lives, at the user's priority.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned core = 0; core < std::thread::hardware_concurrency(); ++core) {
      spinners_.push_back(Spawn({"sh", "-c", "while :; do :; done"}));
    }
  }
  ~BusyCores() {
    for (const pid_t pid : spinners_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

 private:
  std::vector<pid_t> spinners_;
};

// Keys at the X server, as a user's: a function key, and the probe keys that show how long the
// window leaves input waiting.
class XKeys {
 public:
  XKeys() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto* reply = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
    if (!reply) return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    for (int k = 0; k < count; ++k) {
      bool mapped = false;
      for (int i = 0; i < per; ++i) {
        const xcb_keysym_t sym = syms[k * per + i];
        mapped = mapped || sym != 0;
        if (sym >= 0xFFBE && sym <= 0xFFC7 && i == 0) fKeys_[sym - 0xFFBE + 1] = static_cast<std::uint8_t>(setup->min_keycode + k);
      }
      // A key with no symbol: the window receives it and does nothing with it.
      if (!mapped && probe_ == 0) probe_ = static_cast<std::uint8_t>(setup->min_keycode + k);
    }
    std::free(reply);
  }
  ~XKeys() {
    if (connection_) xcb_disconnect(connection_);
  }
  bool ok() const { return connection_ && !xcb_connection_has_error(connection_) && probe_ != 0 && fKeys_.size() == 10; }
  std::uint8_t probe() const { return probe_; }

  void Tap(std::uint8_t keycode) {
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection_);
  }
  void FunctionKey(int n) { Tap(fKeys_.at(n)); }

 private:
  xcb_connection_t* connection_ = nullptr;
  std::map<int, std::uint8_t> fKeys_;
  std::uint8_t probe_ = 0;
};

// How long the probe keys waited: each one's send and the window's taking it, in order.
class InputProbe : public QAbstractNativeEventFilter {
 public:
  explicit InputProbe(std::uint8_t keycode) : keycode_(keycode) {}
  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_KEY_PRESS &&
        reinterpret_cast<const xcb_key_press_event_t*>(event)->detail == keycode_) {
      std::lock_guard lock(mutex_);
      taken_.push_back(Clock::now());
    }
    return false;
  }
  void Sent(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    sent_.push_back(at);
  }
  // The longest wait of a key sent from `from` on, in ms; -1 when a key was never taken.
  double LongestWaitSince(Clock::time_point from) {
    std::lock_guard lock(mutex_);
    double longest = 0;
    for (std::size_t i = 0; i < sent_.size(); ++i) {
      if (sent_[i] < from) continue;
      if (i >= taken_.size()) return -1;
      longest = std::max(longest, MsBetween(sent_[i], taken_[i]));
    }
    return longest;
  }

 private:
  std::uint8_t keycode_;
  std::mutex mutex_;
  std::vector<Clock::time_point> sent_, taken_;
};

// A message box would wait for a click that never comes: each one is noted and answered OK.
class NotedBoxes : public platform::MessageBoxService {
 public:
  int Show(std::string_view text, int, std::string_view title) override {
    std::lock_guard lock(mutex);
    shown.push_back(std::string(title) + ": " + std::string(text));
    return 1;
  }
  std::mutex mutex;
  std::vector<std::string> shown;
};

// Each type has two presets of two files alike, pressed in turn: each press loads its file
// afresh, as a press of another preset does.
struct Type {
  const char* name;
  const char* file;   // on drive C:
  const char* other;  // a copy of it
  int preset;         // file's; other's is preset + 3
};
constexpr Type kTypes[] = {{"WAV", "tone.wav", "tone2.wav", 1},
                           {"MP3", "tone.mp3", "tone2.mp3", 2},
                           {"MIDI", "tune.mid", "tune2.mid", 3}};

struct Figures {
  std::vector<double> keyToSoundMs, bareStartMs;
  std::vector<double> loopSilenceMs;     // a figure a round
  std::vector<double> bareSilenceMs;     // the same file looping bare, a figure a round
  std::vector<double> inputWaitsMs;      // each press's longest
  std::vector<double> loopCpu, bareCpu;  // % of one core, a figure a round
  std::vector<double> hostsMb, bareMb;
  std::vector<std::pair<double, std::string>> threads;  // the last round's loop by thread
  std::vector<std::pair<double, std::string>> bareThreads;  // and the bare backend's
  std::vector<double> hostsEachMb;                        // the last round's hosts
};

// The run, on a thread of its own: it presses keys at the X server and reads the recording
// while the window plays on the main thread.
class Run {
 public:
  Run(frmLauncher& window, SoundServer& sound, XKeys& keys, InputProbe& probe, const fs::path& root, int loopSeconds,
      int rounds)
      : window_(window), sound_(sound), keys_(keys), probe_(probe), root_(root), loopSeconds_(loopSeconds),
        rounds_(rounds) {}

  void Go() {
    idleCpu_ = MeasureIdle();
    idleInputWaitMs_ = ProbeInput([] { Sleep(2000); });
    for (const Type& type : kTypes) {
      Figures& f = figures_[type.name];
      const std::string path = (root_ / type.file).string();
      for (int i = 0; i < kPresses; ++i) {
        const double bare = BareStart(path);
        if (bare >= 0) f.bareStartMs.push_back(bare);
        const double key = KeyToSound(type, type.preset + (i % 2) * 3, f);
        if (key >= 0) f.keyToSoundMs.push_back(key);
      }
      for (int round = 0; round < rounds_; ++round) {
        BareLoop(path, f);
        Loop(type, f);
      }
    }
    for (int i = 0; i < kPresses; ++i) quickMs_.push_back(PressRightAfterAnother());
    {
      BusyCores busy;
      const Type& wav = kTypes[0];
      for (int i = 0; i < kPresses; ++i) {
        const double key = KeyToSound(wav, wav.preset + (i % 2) * 3, busyFigures_);
        if (key >= 0) busyFigures_.keyToSoundMs.push_back(key);
        busyQuickMs_.push_back(PressRightAfterAnother());
      }
      Loop(wav, busyFigures_);
    }
    serverAliveAfterSwitches_ = Switches();
    Gui([] { QApplication::exit(0); });
  }

  std::map<std::string, Figures> figures_;
  Figures busyFigures_;                       // the WAV's, with every core busy
  std::vector<double> quickMs_, busyQuickMs_;  // a press right after another, to its sound
  bool serverAliveAfterSwitches_ = false;
  double idleCpu_ = 0;
  double idleInputWaitMs_ = 0;
  std::vector<std::string> failures_;

 private:
  // Runs `call` on the main thread, inside whatever loop it runs, and waits for it.
  void Gui(std::function<void()> call) {
    QMetaObject::invokeMethod(qApp, std::move(call), Qt::BlockingQueuedConnection);
  }
  std::string Status() {
    std::string status;
    Gui([&] { status = PlayerUi(PlayerOf(window_)).lblPlayStatus->Caption().toStdString(); });
    return status;
  }
  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  // Milliseconds from `since` to the first sound the recording heard after it; -1 when none
  // came within `withinMs`.
  double FirstSoundAfter(Clock::time_point since, int withinMs) {
    const auto deadline = since + std::chrono::milliseconds(withinMs);
    const double from = std::max(0.0, MsBetween(sound_.RecordingStart(), since));
    const auto first = static_cast<std::size_t>(from / Hearing::kWindowMs) * SoundServer::kRecordRate / 1000 *
                       Hearing::kWindowMs;
    while (Clock::now() < deadline) {
      Sleep(20);
      const Hearing heard(sound_.Heard(first));
      for (std::size_t w = 0; w < heard.sounds.size(); ++w) {
        if (heard.sounds[w]) return static_cast<double>(first) * 1000 / SoundServer::kRecordRate + w * Hearing::kWindowMs - from;
      }
    }
    return -1;
  }

  // Until the last 300 ms of the recording were silent.
  void AwaitSilence() {
    constexpr std::size_t kQuiet = 300 * SoundServer::kRecordRate / 1000;
    for (int i = 0; i < 100; ++i) {
      const std::size_t recorded = sound_.Recorded();
      if (recorded > kQuiet) {
        const Hearing heard(sound_.Heard(recorded - kQuiet));
        if (std::none_of(heard.sounds.begin(), heard.sounds.end(), [](bool s) { return s; })) return;
      }
      Sleep(50);
    }
  }

  void StopAndReset() {
    Gui([this] { PlayerOf(window_).btnStop_Click(); });
    for (int i = 0; i < 100 && !Status().empty(); ++i) Sleep(50);
    AwaitSilence();
  }

  double MeasureIdle() {
    Sleep(1000);
    const double cpu0 = ProgramCpu();
    const auto t0 = Clock::now();
    Sleep(loopSeconds_ * 1000 / 3);
    return 100.0 * (ProgramCpu() - cpu0) / (MsBetween(t0, Clock::now()) / 1000);
  }

  // The bare backend's whole start: from its launch to its first sound.
  double BareStart(const std::string& path) {
    AwaitSilence();
    const auto start = Clock::now();
    const pid_t pid = Spawn({"gst-launch-1.0", "-q", "playbin", "uri=file://" + path});
    const double ms = FirstSoundAfter(start, 5000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (ms < 0) failures_.push_back("the bare backend's " + path + " was never heard");
    return ms;
  }

  // The longest any of the probe keys waited while `during` ran: they go from a little
  // before it to a little after.
  double ProbeInput(const std::function<void()>& during) {
    std::atomic<bool> probing{true};
    std::thread prober([&] {
      while (probing) {
        probe_.Sent(Clock::now());
        keys_.Tap(keys_.probe());
        Sleep(4);
      }
    });
    const auto from = Clock::now();
    Sleep(100);
    during();
    Sleep(300);
    probing = false;
    prober.join();
    Sleep(100);
    return probe_.LongestWaitSince(from);
  }

  double KeyToSound(const Type& type, int preset, Figures& f) {
    AwaitSilence();
    double ms = -1;
    const double wait = ProbeInput([&] {
      const auto pressed = Clock::now();
      keys_.FunctionKey(preset);
      ms = FirstSoundAfter(pressed, 5000);
    });
    if (wait < 0) failures_.push_back(std::string("a key sent while ") + type.name + " started was never taken");
    f.inputWaitsMs.push_back(wait);
    if (ms < 0) failures_.push_back(std::string("the preset of ") + type.name + " was never heard");
    StopAndReset();
    return ms;
  }

  // A loop's recording, from `heardFromMs` into the recording on, as long as a loop is measured.
  std::vector<std::int16_t> LoopHeard(double heardFromMs) const {
    std::vector<std::int16_t> looped = sound_.Heard(static_cast<std::size_t>(heardFromMs * SoundServer::kRecordRate / 1000));
    looped.resize(std::min<std::size_t>(looped.size(), static_cast<std::size_t>(loopSeconds_) * SoundServer::kRecordRate));
    return looped;
  }
  double LongestSilenceMs(double heardFromMs) const { return SampleHearing(LoopHeard(heardFromMs)).LongestSilenceMs(); }

  // The backend looping the file bare, as long as the program's loop is measured.
  void BareLoop(const std::string& path, Figures& f) {
    AwaitSilence();
    const pid_t pid = Spawn({TOLVAN_BARE_LOOP, path});
    Sleep(1000);
    std::map<std::string, double> threads0;
    AddThreadCpu(pid, "", threads0);
    const double cpu0 = ProcessCpu(pid);
    const auto t0 = Clock::now();
    const auto heardFrom = MsBetween(sound_.RecordingStart(), t0);
    Sleep(kFileSeconds * 500);
    f.bareMb.push_back(ResidentMb(pid));
    Sleep(loopSeconds_ * 1000 - kFileSeconds * 500);
    const double wall = MsBetween(t0, Clock::now()) / 1000;
    f.bareCpu.push_back(100.0 * (ProcessCpu(pid) - cpu0) / wall);
    std::map<std::string, double> threads;
    AddThreadCpu(pid, "", threads);
    f.bareThreads.clear();
    for (const auto& [name, seconds] : threads) {
      const double used = seconds - threads0[name];
      if (used > 0) f.bareThreads.emplace_back(100.0 * used / wall, name);
    }
    std::sort(f.bareThreads.rbegin(), f.bareThreads.rend());
    f.bareSilenceMs.push_back(LongestSilenceMs(heardFrom));
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }

  // The jingle pressed 200 ms after the bed: from its key to its first sound, which its quieter
  // start shows over the bed; -1 when never heard.
  double PressRightAfterAnother() {
    AwaitSilence();
    keys_.FunctionKey(kBedPreset);
    Sleep(200);
    const auto pressed = Clock::now();
    keys_.FunctionKey(kJinglePreset);
    Sleep(1500);
    const double from = std::max(0.0, MsBetween(sound_.RecordingStart(), pressed));
    const auto first = static_cast<std::size_t>(from * SoundServer::kRecordRate / 1000);
    const std::vector<std::int16_t> heard = sound_.Heard(first);
    const SampleHearing after(std::vector<std::int16_t>(
        heard.begin(), heard.begin() + std::min<std::size_t>(heard.size(), SoundServer::kRecordRate)));
    const double ms = after.FirstMarkerMs(after.ToneLevel());
    if (ms < 0) failures_.push_back("a press right after another was never heard");
    StopAndReset();
    return ms;
  }

  // Presets pressed one after the other as fast as a user can, with the monitor recorded all
  // the while: whether the sound server is alive at the end, and a press is still heard.
  bool Switches() {
    for (int i = 0; i < kSwitches; ++i) {
      keys_.FunctionKey(i % 2 ? kTypes[0].preset : kTypes[0].preset + 3);
      Sleep(20 + (i % 5) * 10);
    }
    StopAndReset();
    const auto pressed = Clock::now();
    keys_.FunctionKey(kTypes[0].preset);
    const bool heard = FirstSoundAfter(pressed, 5000) >= 0;
    StopAndReset();
    return heard && sound_.Alive();
  }

  // The preset looping; the phase starts a second after the press, and counts its passes by
  // the recording's silences.
  void Loop(const Type& type, Figures& f) {
    AwaitSilence();
      keys_.FunctionKey(type.preset);
    Sleep(1000);
    if (Status() != "Looping") failures_.push_back(std::string("the preset of ") + type.name + " does not loop");
    const std::map<std::string, double> threads0 = ProgramThreads();
    const double cpu0 = ProgramCpu();
    const auto t0 = Clock::now();
    const auto heardFrom = MsBetween(sound_.RecordingStart(), t0);
    Sleep(kFileSeconds * 500);
    double mb = 0;
    f.hostsEachMb.clear();
    for (pid_t host : Hosts()) {
      f.hostsEachMb.push_back(ResidentMb(host));
      mb += f.hostsEachMb.back();
    }
    f.hostsMb.push_back(mb);
    Sleep(loopSeconds_ * 1000 - kFileSeconds * 500);
    const double wall = MsBetween(t0, Clock::now()) / 1000;
    f.loopCpu.push_back(100.0 * (ProgramCpu() - cpu0) / wall);
    f.threads.clear();
    for (const auto& [name, seconds] : ProgramThreads()) {
      const auto before = threads0.find(name);
      const double used = seconds - (before == threads0.end() ? 0 : before->second);
      if (used > 0) f.threads.emplace_back(100.0 * used / wall, name);
    }
    std::sort(f.threads.rbegin(), f.threads.rend());
    f.loopSilenceMs.push_back(LongestSilenceMs(heardFrom));
    const Hearing heard(LoopHeard(heardFrom));
    const int sounding = heard.SoundingMs(0, loopSeconds_ * 1000);
    if (sounding < loopSeconds_ * 800) {
      failures_.push_back(std::string("the looping ") + type.name + " sounded " + std::to_string(sounding) +
                          " ms of " + std::to_string(loopSeconds_ * 1000));
    }
    StopAndReset();
  }

  frmLauncher& window_;
  SoundServer& sound_;
  XKeys& keys_;
  InputProbe& probe_;
  fs::path root_;
  int loopSeconds_;
  int rounds_;
};

}  // namespace

int main(int argc, char** argv) {
  const int loopSeconds = argc > 1 ? std::max(12, std::atoi(argv[1])) : 20;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const fs::path root = fs::temp_directory_path() / ("tolvan-playback-" + std::to_string(::getpid()));
  struct RemoveRoot {
    fs::path root;
    ~RemoveRoot() {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } removeRoot{root};
  fs::create_directories(root / "app" / "data");
  std::ofstream(root / "tone.wav", std::ios::binary) << testing_support::ToneWave(kFileSeconds, 44100);
  std::ofstream(root / "bed.wav", std::ios::binary) << testing_support::ToneWave(kFileSeconds, 44100);
  std::ofstream(root / "jingle.wav", std::ios::binary) << testing_support::ToneWave(1, 44100, kMarkerMs);
  std::ofstream(root / "tune.mid", std::ios::binary) << Tune(kFileSeconds);
  // The MP3 is made by the backend's own encoder, from the same tone.
  const std::string encode = "gst-launch-1.0 -q filesrc location=" + (root / "tone.wav").string() +
                             " ! wavparse ! audioconvert ! lamemp3enc bitrate=128 ! filesink location=" +
                             (root / "tone.mp3").string();
  if (std::system(encode.c_str()) != 0) {
    std::fprintf(stderr, "the MP3 could not be made (lamemp3enc)\n");
    return 1;
  }
  for (const Type& type : kTypes) fs::copy_file(root / type.file, root / type.other);
  ::setenv("TOLVAN_DRIVES", ("C=" + root.string()).c_str(), 1);

  QApplication app(argc, argv);
  if (QApplication::platformName() != "xcb") {
    std::fprintf(stderr, "the bench presses keys at an X server: run it under xvfb-run\n");
    return 1;
  }
  SoundServer sound;
  if (!sound.Error().empty() || !sound.StartRecording()) {
    std::fprintf(stderr, "no sound server: %s\n", sound.Error().c_str());
    return 1;
  }
  XKeys keys;
  if (!keys.ok()) {
    std::fprintf(stderr, "no X test keys\n");
    return 1;
  }
  InputProbe probe(keys.probe());
  app.installNativeEventFilter(&probe);

  NotedBoxes boxes;
  platform::SetMessageBoxes(&boxes);
  platform::QtPrinter printer;
  platform::SetPrinter(&printer);
  platform::QtMediaPlayer player{analysis::ProbeFile};

  ProgramState state;
  state.decl.gAppPath = "C:\\app\\";
  state.decl.files = datafiles::DataFileNames::InFolder("C:\\app\\data\\");
  state.decl.gRebuildInventory = true;  // the first view builds the inventory without asking
  datafiles::Presets presets;
  for (const Type& type : kTypes) {
    for (const auto& [preset, file] : {std::pair{type.preset, type.file}, std::pair{type.preset + 3, type.other}}) {
      presets.gPresetCaptions[preset - 1] = type.name;
      presets.gPresetPaths[preset - 1] = std::string("C:\\") + file;
      presets.gPresetLoop[preset - 1] = "True";
    }
  }
  presets.gPresetCaptions[kBedPreset - 1] = "Bed";
  presets.gPresetPaths[kBedPreset - 1] = "C:\\bed.wav";
  presets.gPresetCaptions[kJinglePreset - 1] = "Jingle";
  presets.gPresetPaths[kJinglePreset - 1] = "C:\\jingle.wav";
  datafilesteps::SavePreferences(state.decl.files, datafiles::Preferences());
  datafilesteps::SaveTapdeckPresets(state.decl.files, presets);

  frmLauncher window(&player, state);
  window.Form_Load();
  window.show();
  window.activateWindow();

  Run run(window, sound, keys, probe, root, loopSeconds, rounds);
  std::thread script;
  QTimer::singleShot(500, [&] { script = std::thread([&] { run.Go(); }); });
  app.exec();
  script.join();
  sound.StopRecording();

  std::printf("sound server: PulseAudio, null sink recorded from its monitor; %d rounds of %d s loops\n", rounds,
              loopSeconds);
  auto list = [](const char* what, const std::vector<double>& figures, const char* unit) {
    std::printf("  %s:", what);
    for (double v : figures) std::printf(" %.2f", v);
    std::printf(" %s\n", unit);
  };
  bench::Verdicts verdicts;
  verdicts.Under("main window idle", run.idleCpu_, 2.0, "% of one core");
  // What the machine itself makes a key wait: the floor of the waits below.
  verdicts.Figure("longest wait of a key with nothing playing", run.idleInputWaitMs_, "ms");
  for (const Type& type : kTypes) {
    const Figures& f = run.figures_[type.name];
    const std::string n = type.name;
    std::printf("%s\n", type.name);
    list("key to sound", f.keyToSoundMs, "ms");
    list("bare backend's start", f.bareStartMs, "ms");
    list("longest wait of a key, each press", f.inputWaitsMs, "ms");
    list("looping preset, each round", f.loopCpu, "% of one core");
    list("bare backend looping, each round", f.bareCpu, "% of one core");
    list("looping preset's longest silence, each round", f.loopSilenceMs, "ms");
    list("bare backend looping, longest silence, each round", f.bareSilenceMs, "ms");
    list("hosts while looping, each round", f.hostsMb, "MB");
    list("bare backend, each round", f.bareMb, "MB");
    list("the last round's hosts", f.hostsEachMb, "MB");
    std::printf("  the last round's loop, %% of one core by thread:\n");
    for (const auto& [percent, name] : f.threads) std::printf("    %-28s %.2f\n", name.c_str(), percent);
    std::printf("  the last round's bare backend, %% of one core by thread:\n");
    for (const auto& [percent, name] : f.bareThreads) std::printf("    %-28s %.2f\n", name.c_str(), percent);
    verdicts.RatioUnder(n + " key to sound (median of " + std::to_string(f.keyToSoundMs.size()) + ")",
                        Median(f.keyToSoundMs), "the bare backend's start", Median(f.bareStartMs), 1.5, "ms");
    verdicts.Under(n + " longest wait of a key while the file starts", *std::max_element(f.inputWaitsMs.begin(), f.inputWaitsMs.end()),
                   kFrameMs, "ms");
    verdicts.AtMost(n + " looping preset's longest silence (every round)",
                    *std::max_element(f.loopSilenceMs.begin(), f.loopSilenceMs.end()), 1.0, "ms");
    verdicts.RatioUnder(n + " looping preset (median of rounds)", Median(f.loopCpu), "the bare backend looping",
                        Median(f.bareCpu), 1.2, "% of one core");
    verdicts.RatioUnder(n + " hosts' resident memory", Median(f.hostsMb), "the bare backend's", Median(f.bareMb), 1.5,
                        "MB");
  }
  list("a press right after another to its sound", run.quickMs_, "ms");
  verdicts.AtMost("a press right after another (the slowest of " + std::to_string(run.quickMs_.size()) + ")",
                 *std::max_element(run.quickMs_.begin(), run.quickMs_.end()), 150, "ms");
  verdicts.Heading("with every core busy");
  const Figures& busy = run.busyFigures_;
  list("WAV key to sound", busy.keyToSoundMs, "ms");
  list("a press right after another to its sound", run.busyQuickMs_, "ms");
  verdicts.Figure("WAV key to sound (median of " + std::to_string(busy.keyToSoundMs.size()) + ")",
                  Median(busy.keyToSoundMs), "ms");
  verdicts.AtMost("a press right after another (the slowest of " + std::to_string(run.busyQuickMs_.size()) + ")",
                 *std::max_element(run.busyQuickMs_.begin(), run.busyQuickMs_.end()), 150, "ms");
  verdicts.AtMost("WAV looping preset's longest silence", busy.loopSilenceMs.empty() ? 1e9 : busy.loopSilenceMs.front(), 1.0,
                  "ms");
  verdicts.Figure("WAV looping preset's CPU", busy.loopCpu.empty() ? 0 : busy.loopCpu.front(), "% of one core");
  verdicts.AtMost(std::string("the sound server after ") + std::to_string(kSwitches) + " switches, dead (1) or alive (0)",
                  run.serverAliveAfterSwitches_ ? 0 : 1, 0, "");
  for (const std::string& failure : run.failures_) verdicts.Failed(failure);
  for (const std::string& box : boxes.shown) verdicts.Failed("a message box came up: " + box);
  return verdicts.Finish();
}
