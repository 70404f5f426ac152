#pragma once

#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace testing_support {

// A sound server of the run's own, as a desktop has one (one a run, made before the program
// under test starts; TheSoundServer() finds it): PulseAudio with a null sink, on a socket in a
// temporary folder (never the user's server), with shared memory as a desktop's server has
// it. The program's media hosts play into it (PULSE_SERVER names it to every process started
// after it). The sink's monitor is listened to from the start for as long as the server runs,
// at a low latency: a null sink left alone renders in blocks of seconds, which no device does;
// listened to, it keeps time as a device does, and what it played can be heard back. It ends
// with this object, or with the process.
class SoundServer {
 public:
  static constexpr int kRecordRate = 8000;  // mono, 16-bit

  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Empty when the server runs; else why it does not.
  const std::string& Error() const { return error_; }
  // Whether the server still runs and answers (a server that died fails the run).
  bool Alive() const;

  // What the server does to its clients, as a desktop's server can: it dies (Kill), comes
  // back on the same socket (Start), stalls and goes on (Stop, Continue).
  void Kill();
  bool Start();
  void Stop();
  void Continue();

  // Marks the start of a recording: what the sink plays from now on, until StopRecording.
  bool StartRecording();
  // When the recording's first sample was played, as near as the listener's latency tells.
  std::chrono::steady_clock::time_point RecordingStart() const { return recordingStart_; }
  // The samples recorded so far from sample `from` on, kRecordRate a second, while the
  // recording goes on; how many there are.
  std::vector<std::int16_t> Heard(std::size_t from = 0) const;
  std::size_t Recorded() const;
  // The samples recorded, kRecordRate a second.
  std::vector<std::int16_t> StopRecording();

 private:
  bool StartServer();
  bool StartListening();
  std::size_t Listened() const;

  QTemporaryDir folder_;  // its path has no blank: the server's arguments are split at blanks
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> listener_;
  std::string error_;
  std::size_t recordingFrom_ = 0;   // the listener's sample where the recording starts
  std::size_t listenedBefore_ = 0;  // samples heard by the listeners before the current one
  std::chrono::steady_clock::time_point recordingStart_;
};

SoundServer& TheSoundServer();

// For test programs that play: the run's sound server, started on first use (one a process;
// see sound_in_use.h).
SoundServer& SoundServerForTests();

// What a recording holds, in windows of 10 ms: sounding where a window's peak passes a
// quiet level.
struct Hearing {
  std::vector<bool> sounds;  // a window each
  static constexpr int kWindowMs = 10;

  explicit Hearing(const std::vector<std::int16_t>& samples);
  // Milliseconds from the start of the recording to the first sound; -1 when none.
  int FirstSoundMs() const;
  // The longest silence between the first and the last sound, in milliseconds.
  int LongestGapMs() const;
  // Milliseconds of sound in all.
  int SoundingMs() const;
  // Milliseconds of sound from `fromMs` to `toMs` after the start.
  int SoundingMs(int fromMs, int toMs) const;
};

// A recording of a tone heard sample by sample: the longest run of quiet samples between the
// first and the last sound (a sine sounds at every sample but its zero crossings), and where
// the marker of a tone made by ToneWave with one is heard. Levels are the recording's own, in
// windows of 2 ms (each holds a peak of the 440 Hz tone whatever its phase): a tone's full
// level, and its marker at a third of it; a marker lasts three windows at least (what a tone
// cut short leaves in one window is none).
struct SampleHearing {
  explicit SampleHearing(std::vector<std::int16_t> samples) : samples(std::move(samples)) {}
  // In milliseconds, to the sample.
  double LongestSilenceMs() const;
  // The full level of the tone heard most.
  int ToneLevel() const;
  // Where the marker of each pass begins after the full end of the pass before, in
  // milliseconds from the start, to 2 ms.
  std::vector<double> PassStartsMs() const;
  // Where a marker of a tone of `toneLevel` is first heard, in milliseconds from the start, to
  // 2 ms; -1: never.
  double FirstMarkerMs(int toneLevel) const;
  std::vector<std::int16_t> samples;

  enum class Level { Full, Marker, Other };
  static Level LevelOf(int peak, int toneLevel);

 private:
  static constexpr std::size_t kWindow = SoundServer::kRecordRate / 500;
  static constexpr int kMarkerRun = 3;
  std::vector<int> WindowPeaks() const;
};

// A 16-bit stereo sine of 440 Hz, a quarter of full scale, as a WAV file; with `markerMs`, its
// first milliseconds at a third of that level, so that each pass of a loop shows where it
// starts.
std::string ToneWave(double seconds, std::uint32_t rate = 22050, int markerMs = 0);

}  // namespace testing_support
