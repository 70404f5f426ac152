/*
 * Runs a PulseAudio server of the test run's own with a null sink. A parec listener appends the
 * sink's monitor to heard.raw as 8 kHz mono 16-bit samples. A recording is an offset into that
 * file: StartRecording notes the current sample count, and Heard reads on from it. The constructor
 * sets gServer, which TheSoundServer and SoundServerForTests return. It also sets PULSE_SERVER and
 * PULSE_COOKIE, so only processes started after it play here. Hearing and SampleHearing judge
 * samples by the peaks of fixed windows, and ToneWave writes the WAV tones they listen for.
 */
#include "support/sound_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace testing_support {
namespace {

// One name serves both to load the null sink and to name its monitor device for parec.
constexpr const char* kSink = "tolvan_null";
// A window whose peak stays under this is silence (the tones play at a quarter of full scale,
// recorded at the server's volume).
constexpr int kQuietLevel = 500;

// Children of the run end with it, even when a failed scenario ends the process at once.
void EndWithParent(QProcess& process) {
  // The modifier runs in the child before exec, so the kernel kills the child with SIGKILL when
  // its parent goes.
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Little-endian byte order, as the WAV header and samples need.
void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Set by the constructor and cleared by the destructor; TheSoundServer dereferences it unchecked.
SoundServer* gServer = nullptr;

}  // namespace

SoundServer& TheSoundServer() { return *gServer; }

// A failure does not throw: error_ records why, and Alive then reports false.
SoundServer::SoundServer() : folder_(QDir::tempPath() + "/tolvan-sound-XXXXXX") {
  gServer = this;
  if (!folder_.isValid()) {
    error_ = "no temporary folder";
    return;
  }
  // When the server fails to start, the environment is left as it was, so later processes keep
  // whatever server they had.
  if (!StartServer()) return;
  const QString root = folder_.path();
  // Every process started from now on, the program's media hosts among them, plays here.
  ::setenv("PULSE_SERVER", ("unix:" + root + "/native").toStdString().c_str(), 1);
  ::setenv("PULSE_COOKIE", (root + "/cookie").toStdString().c_str(), 1);
  if (!StartListening()) error_ = "the sink's monitor cannot be listened to";
}

SoundServer::~SoundServer() {
  gServer = nullptr;
  if (listener_) listener_->kill();
  if (server_) {
    server_->kill();
    server_->waitForFinished(2000);
  }
}

bool SoundServer::StartServer() {
  const QString root = folder_.path();
  const QString socket = root + "/native";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Everything the server keeps stays in the run's folder; it finds no session bus and no
  // display to announce itself on.
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) env.insert(name, root);
  env.insert("PULSE_RUNTIME_PATH", root + "/run");
  env.insert("PULSE_STATE_PATH", root + "/state");
  env.insert("PULSE_CONFIG_PATH", root + "/config");
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "PULSE_SERVER"}) env.remove(name);
  // A socket file left from an earlier run in this folder is removed, so the wait below sees only
  // the new server's socket; this matters when Start follows Kill.
  QFile::remove(socket);
  server_ = std::make_unique<QProcess>();
  server_->setProcessEnvironment(env);
  // Appending keeps the log of earlier starts, and the log is read back if the socket never
  // appears.
  server_->setStandardOutputFile(root + "/server.log", QIODevice::Append);
  server_->setStandardErrorFile(root + "/server.log", QIODevice::Append);
  EndWithParent(*server_);
  server_->start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                QStringLiteral("--load=module-null-sink sink_name=%1").arg(kSink),
                                QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket)});
  if (!server_->waitForStarted(5000)) {
    error_ = "pulseaudio does not start (is it installed? scripts/install-deps installs it)";
    return false;
  }
  QElapsedTimer clock;
  clock.start();
  // Polls in steps of 20 ms for up to 10 s. waitForFinished returns true if the server exits,
  // which ends the wait early.
  while (!QFileInfo::exists(socket) && clock.elapsed() < 10000 && !server_->waitForFinished(20)) {
  }
  if (!QFileInfo::exists(socket)) {
    QFile log(root + "/server.log");
    log.open(QIODevice::ReadOnly);
    error_ = "pulseaudio did not open its socket: " + log.readAll().toStdString();
    return false;
  }
  return true;
}

bool SoundServer::StartListening() {
  // heard.raw is appended to across restarts, so the samples already in it are noted here and the
  // wait below looks for growth beyond them.
  listenedBefore_ = QFileInfo(folder_.path() + "/heard.raw").size() / 2;
  listener_ = std::make_unique<QProcess>();
  listener_->setStandardOutputFile(folder_.path() + "/heard.raw", QIODevice::Append);
  EndWithParent(*listener_);
  listener_->start("parec", {QStringLiteral("--device=%1.monitor").arg(kSink), "--raw", "--format=s16le",
                             QStringLiteral("--rate=%1").arg(kRecordRate), "--channels=1", "--latency-msec=20"});
  if (!listener_->waitForStarted(5000)) return false;
  // The listening runs once the server has the stream; until then nothing would be heard.
  QElapsedTimer clock;
  clock.start();
  while (Listened() == listenedBefore_ && clock.elapsed() < 5000) QThread::msleep(1);
  return listener_->state() == QProcess::Running;
}

std::size_t SoundServer::Listened() const {
  return static_cast<std::size_t>(QFileInfo(folder_.path() + "/heard.raw").size() / 2);
}

bool SoundServer::Alive() const {
  // The process must be running and its socket must accept a connection.
  if (!error_.empty() || !server_ || server_->state() != QProcess::Running) return false;
  const QByteArray socket = (folder_.path() + "/native").toLocal8Bit();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.constData(), sizeof address.sun_path - 1);
  const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

void SoundServer::Kill() {
  if (listener_) listener_->kill();
  if (server_) {
    server_->kill();
    server_->waitForFinished(2000);
  }
  // The server is killed and waited for first; the listener, losing its stream, is waited for
  // after.
  if (listener_) listener_->waitForFinished(2000);
}

// Reuses the same folder, socket path and environment, so clients started earlier find the server
// where it was.
bool SoundServer::Start() { return StartServer() && StartListening(); }

void SoundServer::Stop() {
  // SIGSTOP freezes the process without ending it, and Continue's SIGCONT resumes it; QProcess
  // still reports it as Running.
  if (server_) ::kill(static_cast<pid_t>(server_->processId()), SIGSTOP);
}

void SoundServer::Continue() {
  if (server_) ::kill(static_cast<pid_t>(server_->processId()), SIGCONT);
}

bool SoundServer::StartRecording() {
  if (!error_.empty() || !listener_ || listener_->state() != QProcess::Running) return false;
  recordingFrom_ = Listened();
  recordingStart_ = std::chrono::steady_clock::now();
  return true;
}

// Only reads what has been recorded. The listener runs on and recordingFrom_ is unchanged, so
// Heard and Recorded keep working.
std::vector<std::int16_t> SoundServer::StopRecording() { return Heard(); }

std::size_t SoundServer::Recorded() const {
  const std::size_t listened = Listened();
  // Gives 0 rather than wrapping when the file holds fewer samples than the recording's start.
  return listened > recordingFrom_ ? listened - recordingFrom_ : 0;
}

std::vector<std::int16_t> SoundServer::Heard(std::size_t from) const {
  QFile file(folder_.path() + "/heard.raw");
  // Offsets are in samples, two bytes each: with recordingFrom_ 1600 and `from` 800 the read
  // starts at byte 4800. A failure to open or seek gives an empty result.
  if (!file.open(QIODevice::ReadOnly) || !file.seek(static_cast<qint64>(recordingFrom_ + from) * 2)) return {};
  const QByteArray bytes = file.readAll();
  // A half-written last sample is dropped by the division.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / 2);
  std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
  return samples;
}

SoundServer& SoundServerForTests() {
  static std::unique_ptr<SoundServer> server;
  // Makes a server only when none exists; a server made elsewhere is returned as it is.
  if (!gServer) server = std::make_unique<SoundServer>();
  return TheSoundServer();
}

Hearing::Hearing(const std::vector<std::int16_t>& samples) {
  // 8000 × 10 / 1000 = 80 samples a window; a partial window at the end is dropped.
  const std::size_t window = SoundServer::kRecordRate * kWindowMs / 1000;
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    int peak = 0;
    for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    sounds.push_back(peak > kQuietLevel);
  }
}

int Hearing::FirstSoundMs() const {
  const auto first = std::find(sounds.begin(), sounds.end(), true);
  // The window index times 10 ms, so window 3 gives 30 ms.
  return first == sounds.end() ? -1 : static_cast<int>(first - sounds.begin()) * kWindowMs;
}

int Hearing::LongestGapMs() const {
  int longest = 0, gap = 0;
  bool heard = false;
  for (const bool sound : sounds) {
    if (sound) {
      // A gap counts only when a sound closes it, so silence before the first sound and after the
      // last is left out: windows 1,0,0,1,0 give 20 ms.
      if (heard) longest = std::max(longest, gap);
      heard = true;
      gap = 0;
    } else {
      ++gap;
    }
  }
  return longest * kWindowMs;
}

int Hearing::SoundingMs() const { return SoundingMs(0, static_cast<int>(sounds.size()) * kWindowMs); }

int Hearing::SoundingMs(int fromMs, int toMs) const {
  // Bounds are rounded down to whole windows and clamped to the recording: 15..45 ms covers
  // windows 1, 2 and 3.
  const auto from = static_cast<std::size_t>(std::max(fromMs, 0) / kWindowMs);
  const auto to = std::min(sounds.size(), static_cast<std::size_t>(std::max(toMs, 0) / kWindowMs));
  return from >= to ? 0 : static_cast<int>(std::count(sounds.begin() + from, sounds.begin() + to, true)) * kWindowMs;
}

double SampleHearing::LongestSilenceMs() const {
  std::size_t longest = 0, run = 0;
  bool heard = false;
  for (const std::int16_t sample : samples) {
    if (std::abs(static_cast<int>(sample)) > kQuietLevel) {
      if (heard) longest = std::max(longest, run);
      heard = true;
      run = 0;
    } else {
      ++run;
    }
  }
  // Samples are converted to milliseconds at 8 samples a millisecond, so a run of 40 gives 5 ms.
  return longest * 1000.0 / SoundServer::kRecordRate;
}

std::vector<int> SampleHearing::WindowPeaks() const {
  std::vector<int> peaks;
  // kWindow is 8000 / 500 = 16 samples, which is 2 ms.
  for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
    int peak = 0;
    for (std::size_t i = at; i < at + kWindow; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    peaks.push_back(peak);
  }
  return peaks;
}

int SampleHearing::ToneLevel() const {
  std::vector<int> peaks = WindowPeaks();
  std::erase_if(peaks, [](int peak) { return peak <= kQuietLevel; });
  if (peaks.empty()) return 0;
  // Most of a marked tone is at its full level.
  std::nth_element(peaks.begin(), peaks.begin() + peaks.size() * 3 / 4, peaks.end());
  return peaks[peaks.size() * 3 / 4];
}

SampleHearing::Level SampleHearing::LevelOf(int peak, int tone) {
  // Full is above 70% of the tone, and Marker lies strictly between 19% and 56%. For a tone of
  // 8000, a peak of 6000 is Full, 2700 is Marker and 5000 is Other.
  if (peak * 10 > tone * 7) return Level::Full;
  if (peak * 100 > tone * 19 && peak * 100 < tone * 56) return Level::Marker;
  return Level::Other;
}

std::vector<double> SampleHearing::PassStartsMs() const {
  const int tone = ToneLevel();
  std::vector<double> starts;
  bool afterFull = false;
  int run = 0;
  Level previous = Level::Other;
  const std::vector<int> peaks = WindowPeaks();
  for (std::size_t w = 0; w < peaks.size(); ++w) {
    const Level level = LevelOf(peaks[w], tone);
    switch (level) {
      case Level::Full:
        afterFull = true;
        run = 0;
        break;
      case Level::Marker:
        // A marker counts only after a Full window, and only once three Marker windows run in a
        // row.
        if (afterFull && ++run == kMarkerRun) {
          // The start is the first window of the run: a run ending at w = 12 begins at window 10,
          // which is 160 samples, or 20 ms.
          starts.push_back(static_cast<double>((w + 1 - kMarkerRun) * kWindow) * 1000 / SoundServer::kRecordRate);
          afterFull = false;
          run = 0;
        }
        break;
      case Level::Other:
        // The window a pass ends in holds part of a full cycle and part of the marker: its
        // peak may be of neither level.
        afterFull = afterFull && previous == Level::Full;
        run = 0;
        break;
    }
    previous = level;
  }
  return starts;
}

double SampleHearing::FirstMarkerMs(int toneLevel) const {
  int run = 0;
  const std::vector<int> peaks = WindowPeaks();
  for (std::size_t w = 0; w < peaks.size(); ++w) {
    // Unlike PassStartsMs, this needs no full level before the marker.
    run = LevelOf(peaks[w], toneLevel) == Level::Marker ? run + 1 : 0;
    if (run == kMarkerRun) return static_cast<double>((w + 1 - kMarkerRun) * kWindow) * 1000 / SoundServer::kRecordRate;
  }
  return -1;
}

std::string ToneWave(double seconds, std::uint32_t rate, int markerMs) {
  // The frame count is per channel. A 100 ms marker at 22050 Hz covers 2205 frames.
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  const auto marked = static_cast<std::uint32_t>(static_cast<std::uint64_t>(markerMs) * rate / 1000);
  std::string data;
  data.reserve(frames * 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // The marker level is a third of the full level.
    const double level = i < marked ? 8000.0 / 3 : 8000.0;
    const auto s = static_cast<std::int16_t>(level * std::sin(2 * M_PI * 440 * i / rate));
    // The same sample is written for the left and the right channel.
    Put16(data, static_cast<std::uint16_t>(s));
    Put16(data, static_cast<std::uint16_t>(s));
  }
  std::string wav = "RIFF";
  // The RIFF size is the 36 header bytes that follow this field, up to the data's own header, plus
  // the data.
  Put32(wav, 36 + static_cast<std::uint32_t>(data.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  // PCM format, 2 channels, a byte rate of rate × 4, 4-byte frames and 16-bit samples.
  Put16(wav, 1);
  Put16(wav, 2);
  Put32(wav, rate);
  Put32(wav, rate * 4);
  Put16(wav, 4);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, static_cast<std::uint32_t>(data.size()));
  return wav + data;
}

}  // namespace testing_support
