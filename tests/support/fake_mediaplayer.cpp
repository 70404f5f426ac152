/*
 * Plays the part of a media player in tests without playing anything. Each command is appended to
 * `calls`, and the player moves between Closed, Stopped, Playing and Paused; only Advance moves
 * the position. A failure armed by FailPlayback stays pending until the next CurrentPosition, Play
 * or Pause. That call throws the refusal once and leaves the player Closed with no duration.
 * SetFileName and Stop clear a pending failure without raising it.
 */
#include "support/fake_mediaplayer.h"

#include <algorithm>
#include <sstream>

#include "platform/core/errors.h"

namespace testing_support {
namespace {

// The stream's default formatting gives "12.5" for 12.5 and "3" for 3.0, which is the form the
// entries in `calls` take.
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

int FakeMediaPlayer::Loads(const std::string& dosPath) const {
  // Counts exact matches of the recorded entry, so loads of the empty path count as well, and a
  // path that differs in letter case does not.
  return static_cast<int>(std::count(calls.begin(), calls.end(), "SetFileName " + dosPath));
}

// The flag is cleared before the throw, so one armed failure raises exactly once; after it the
// player is Closed, so Play and Pause change nothing.
void FakeMediaPlayer::RaiseFailure() {
  if (!failing_) return;
  failing_ = false;
  position_ = 0;
  duration_ = 0;
  state_ = Closed;
  throw platform::VbError(platform::errUnspecified);
}

double FakeMediaPlayer::CurrentPosition() {
  RaiseFailure();
  return position_;
}

void FakeMediaPlayer::SetFileName(const std::string& dosPath) {
  calls.push_back("SetFileName " + dosPath);
  failing_ = false;
  fileName_ = dosPath;
  position_ = 0;
  duration_ = 0;
  state_ = Closed;
  // An empty path leaves the player Closed with no duration. A refused path also ends Closed, but
  // only after its call and name have been recorded.
  if (dosPath.empty()) return;
  if (refused_.count(dosPath)) throw platform::VbError(platform::errUnspecified);
  auto it = durations_.find(dosPath);
  duration_ = it != durations_.end() ? it->second : defaultDuration_;
  state_ = autoStart_ ? Playing : Stopped;
}

void FakeMediaPlayer::SetCurrentPosition(double seconds) {
  calls.push_back("SetCurrentPosition " + Number(seconds));
  if (state_ == Closed) return;
  // A Closed player ignores seeks. Otherwise the position is clamped, so with a 30 s duration a
  // seek to 45 reads 30 and a seek to -2 reads 0.
  position_ = std::clamp(seconds, 0.0, duration_);
}

void FakeMediaPlayer::Play() {
  calls.push_back("Play");
  RaiseFailure();
  if (state_ != Closed) state_ = Playing;
}

void FakeMediaPlayer::Pause() {
  calls.push_back("Pause");
  RaiseFailure();
  if (state_ != Closed) state_ = Paused;
}

void FakeMediaPlayer::Stop() {
  calls.push_back("Stop");
  failing_ = false;
  if (state_ != Closed) state_ = Stopped;
}

void FakeMediaPlayer::SetVolume(long hundredthsOfDb) {
  calls.push_back("SetVolume " + std::to_string(hundredthsOfDb));
  // Clamped to -10000..0, so 500 reads back as 0 while the call still records 500.
  volume_ = std::clamp(hundredthsOfDb, -10000L, 0L);
}

void FakeMediaPlayer::SetAutoStart(bool on) {
  calls.push_back(std::string("SetAutoStart ") + (on ? "1" : "0"));
  autoStart_ = on;
}

void FakeMediaPlayer::SetLoop(bool on) {
  calls.push_back(std::string("SetLoop ") + (on ? "1" : "0"));
  loop_ = on;
}

void FakeMediaPlayer::Advance(double seconds) {
  // The position stops at the duration and the state stays Playing, which is how the end of a
  // track reads.
  if (state_ == Playing) position_ = std::min(position_ + seconds, duration_);
}

}  // namespace testing_support
