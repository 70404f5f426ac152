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
// under test starts; TheSoundServer() finds it): PulseAudio with a null sink, on a
// socket in a temporary folder (never the user's server). The program's media hosts play
// into it (PULSE_SERVER names it to every process started after it), and a recording of the
// sink's monitor hears what they played. It ends with this object, or with the process.
class SoundServer {
 public:
  static constexpr int kRecordRate = 8000;  // mono, 16-bit

  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Empty when the server runs; else why it does not.
  const std::string& Error() const { return error_; }

  // Records what the sink plays from now on, until StopRecording.
  bool StartRecording();
  // When the recording's first sample was played, as near as the recorder's latency tells.
  std::chrono::steady_clock::time_point RecordingStart() const { return recordingStart_; }
  // The samples recorded so far from sample `from` on, kRecordRate a second, while the
  // recording goes on; how many there are.
  std::vector<std::int16_t> Heard(std::size_t from = 0) const;
  std::size_t Recorded() const;
  // The samples recorded, kRecordRate a second.
  std::vector<std::int16_t> StopRecording();

 private:
  QTemporaryDir folder_;  // its path has no blank: the server's arguments are split at blanks
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> recorder_;
  std::string error_;
  std::chrono::steady_clock::time_point recordingStart_;
};

SoundServer& TheSoundServer();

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

// A 16-bit stereo sine of 440 Hz, a quarter of full scale, as a WAV file.
std::string ToneWave(double seconds, std::uint32_t rate = 22050);

}  // namespace testing_support
