#include "platform/qt/mediaplayer_qt.h"

#include <QEventLoop>
#include <QTimer>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/mediahost.h"

namespace platform {
namespace {

// How long to wait for the backend to estimate the length of a stream whose header has
// none (an MPEG stream without its length in a first frame).
constexpr int kEstimateTimeoutMs = 500;
// A wait for the backend longer than this shows the busy pointer.
constexpr int kBusyPointerMs = 300;

using Status = MediaHost::Status;

bool Settled(Status status) { return status == Status::Loaded || status == Status::EndOfMedia || status == Status::Invalid; }

bool Playable(Status status) { return status == Status::Loading || status == Status::Loaded || status == Status::EndOfMedia; }

qint64 Milliseconds(double seconds) { return static_cast<qint64>(std::llround(seconds * 1000.0)); }

float LinearVolume(long hundredthsOfDb) { return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0)); }

}  // namespace

QtMediaPlayer::QtMediaPlayer(FileExaminer examine) : examine_(std::move(examine)) {}

QtMediaPlayer::QtMediaPlayer(DurationProbe probe, StructureCheck check)
    : examine_([probe = std::move(probe), check = std::move(check)](const std::string& host) {
        PlayableFile file;
        if (check) file.fault = check(host);
        if (file.fault.empty() && probe) file.duration = probe(host);
        return file;
      }) {}

QtMediaPlayer::~QtMediaPlayer() = default;  // ends the backend's hosts at once

QtMediaPlayer::FileStamp QtMediaPlayer::StampOf(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
          static_cast<long long>(st.st_mtim.tv_nsec)};
}

bool QtMediaPlayer::HoldsUnchanged(const std::string& host, const FileStamp& stamp) const {
  // A backend that reported an error since may hold a broken pipeline: it loads afresh.
  return player_ && (sourceAtRest_ || carryOn_) && !sourceHost_.empty() && sourceHost_ == host && sourceStamp_ == stamp &&
         stamp.size >= 0 && !player_->failed() && Playable(player_->status());
}

qint64 QtMediaPlayer::BackendProcessId() const { return player_ ? player_->ProcessId() : 0; }

MediaHost& QtMediaPlayer::Backend() {
  if (!player_) {
    player_ = std::make_unique<MediaHost>();
    player_->setVolume(LinearVolume(volume_));
    // A track's end, or the backend giving up, ends the waits of the loops that follow the
    // player: they look again at once.
    QObject::connect(player_.get(), &MediaHost::statusChanged, player_.get(), [this](Status s) {
      if (s != Status::EndOfMedia) return;
      sourceAtRest_ = true;
      if (load_ == Load::Loaded) EndWaits();
    });
    QObject::connect(player_.get(), &MediaHost::errorOccurred, player_.get(), [] { EndWaits(); });
  }
  return *player_;
}

const PlayableFile& QtMediaPlayer::Examined() {
  if (!examined_) {
    const std::string host = HostPathOf(fileName_);
    examined_ = examine_ && !host.empty() ? examine_(host) : PlayableFile{};
    if (!examined_->fault.empty()) examined_->duration.reset();
  }
  return *examined_;
}

bool QtMediaPlayer::StructureFaulty() { return !Examined().fault.empty(); }

bool QtMediaPlayer::HeaderDuration() { return Examined().duration.has_value(); }

template <typename Done>
void QtMediaPlayer::WaitFor(Done done, int ms) {
  if (done()) return;
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  auto check = [&] {
    if (done()) loop.quit();
  };
  QObject::connect(player_.get(), &MediaHost::statusChanged, &loop, check);
  QObject::connect(player_.get(), &MediaHost::durationChanged, &loop, check);
  QObject::connect(player_.get(), &MediaHost::errorOccurred, &loop, check);
  QObject::connect(player_.get(), &MediaHost::started, &loop, check);
  timeout.start(ms);
  // User input waits meanwhile: a wait the user would notice shows why.
  const bool showsBusy = ScreenPointer() == 0;
  QTimer busy;
  busy.setSingleShot(true);
  if (showsBusy) {
    QObject::connect(&busy, &QTimer::timeout, &loop, [] { SetScreenPointer(11); });
    busy.start(kBusyPointerMs);
  }
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (showsBusy && ScreenPointer() == 11) SetScreenPointer(0);
}

void QtMediaPlayer::SetFileName(const std::string& dosPath) {
  EndWaits();  // a loop following the player looks again at once
  // The old file goes quiet now, unless it is a loop's that plays on.
  if (!carryOn_ || dosPath != fileName_) EndCarryOn();
  if (player_ && !carryOn_ && player_->playback() != MediaHost::Playback::Stopped) player_->stop();
  fileName_ = dosPath;
  examined_.reset();
  duration_ = 0;
  heldPosition_ = 0;
  atEnd_ = false;
  startWhenLoaded_ = false;
  if (dosPath.empty()) {
    load_ = Load::None;
    state_ = Closed;
    if (player_) player_->setSource({});
    sourceHost_.clear();
    return;
  }
  load_ = Load::Pending;
  state_ = Stopped;
  startWhenLoaded_ = autoStart_;
}

void QtMediaPlayer::Refuse(bool backendUsed) {
  load_ = Load::Refused;
  state_ = Closed;
  duration_ = 0;
  heldPosition_ = 0;
  atEnd_ = false;
  startWhenLoaded_ = false;
  // A failed backend goes on reporting errors for a while: its host goes, and the next file
  // gets a new one.
  if (backendUsed && player_) {
    sourceHost_.clear();
    player_->setSource({});
  }
}

void QtMediaPlayer::RaiseRefusal() const {
  if (load_ == Load::Refused) throw VbError(errUnspecified);
}

bool QtMediaPlayer::BackendFailed() const { return load_ == Load::Loaded && player_ && player_->failed(); }

void QtMediaPlayer::TakeBackendFailure() {
  if (!BackendFailed()) return;
  if (state_ == Playing || state_ == Paused) {
    Refuse();
    RaiseRefusal();
  }
  load_ = Load::Pending;  // stopped: nothing was lost, it loads afresh when it plays
  sourceHost_.clear();
}

void QtMediaPlayer::EnsureLoaded() {
  // A call from inside the wait below (a timer's handler) finds the file still pending.
  if (load_ != Load::Pending || loading_) return;
  loading_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{loading_};

  const std::string host = HostPathOf(fileName_);
  if (host.empty() || !FileLenHost(host).ok()) {
    Refuse();
    return;
  }
  if (StructureFaulty()) {
    Refuse(false);
    return;
  }

  const FileStamp stamp = StampOf(host);
  if (!HoldsUnchanged(host, stamp)) EndCarryOn();
  if (HoldsUnchanged(host, stamp)) {
    // Loading it again would start a new backend and find the type again: it plays again
    // from its start in the one that holds it.
    duration_ = HeaderDuration() ? *Examined().duration : std::max<qint64>(player_->duration(), 0) / 1000.0;
    load_ = Load::Loaded;
    if (startWhenLoaded_) StartPlaying();
    return;
  }

  Backend();
  ++backendLoads_;
  sourceHost_.clear();
  player_->setSource(host);  // a new host: a file of the same name, changed since, loads afresh
  sourceAtRest_ = true;
  if (!HeaderDuration()) {
    // Only the backend can tell the length. One that is still starting (a loaded machine) is
    // given the time it takes.
    WaitFor([&] { return player_->failed() || player_->ready(); }, MediaHost::kStartMs);
    WaitFor([&] { return player_->failed() || Settled(player_->status()); }, MediaHost::kLoadMs);
    if (!player_->failed() && player_->status() == Status::Loaded && player_->duration() <= 0) {
      WaitFor([&] { return player_->failed() || player_->duration() > 0; }, kEstimateTimeoutMs);
    }
    if (player_->failed() || !Settled(player_->status()) || player_->status() == Status::Invalid) {
      Refuse();
      return;
    }
  }
  duration_ = HeaderDuration() ? *Examined().duration : std::max<qint64>(player_->duration(), 0) / 1000.0;
  load_ = Load::Loaded;
  sourceHost_ = host;
  sourceStamp_ = stamp;
  if (startWhenLoaded_) StartPlaying();
}

double QtMediaPlayer::BackendPosition() const {
  double position = std::max<qint64>(player_->position(), 0) / 1000.0;
  // Only the backend tells the end: the position taken on from its last report stops short.
  return duration_ > 0 ? std::min(position, std::nextafter(duration_, 0.0)) : position;
}

double QtMediaPlayer::Duration() {
  if (load_ == Load::Pending && !startWhenLoaded_ && HeaderDuration()) return *Examined().duration;
  EnsureLoaded();
  if (load_ != Load::Loaded) return 0;
  if (duration_ <= 0 && player_->duration() > 0) duration_ = player_->duration() / 1000.0;
  return duration_;
}

double QtMediaPlayer::CurrentPosition() {
  if (load_ == Load::Pending && startWhenLoaded_) EnsureLoaded();
  if (load_ == Load::Pending) return heldPosition_;
  TakeBackendFailure();
  if (load_ != Load::Loaded) return 0;
  if (state_ != Playing) return heldPosition_;
  // The end is the backend's: its end of the stream, or, for a stream that runs on past its
  // headers' length, the position it reports there.
  if (player_->status() == Status::EndOfMedia ||
      (duration_ > 0 && player_->reportedPosition() / 1000.0 >= duration_) ||
      (loop_ && player_->passes() > passAtStart_)) {
    atEnd_ = true;
  }
  if (atEnd_) return duration_;
  shownPosition_ = std::max(shownPosition_, BackendPosition());
  return shownPosition_;
}

void QtMediaPlayer::SetCurrentPosition(double seconds) {
  EndWaits();
  EndCarryOn();
  if (load_ == Load::Pending && !startWhenLoaded_ && HeaderDuration()) {
    heldPosition_ = std::clamp(seconds, 0.0, *Examined().duration);  // taken up when the file plays
    return;
  }
  EnsureLoaded();
  if (load_ != Load::Loaded) return;
  heldPosition_ = std::clamp(seconds, 0.0, duration_);
  atEnd_ = false;
  shownPosition_ = heldPosition_;
  if (state_ == Playing) {
    if (heldPosition_ >= duration_) {
      atEnd_ = true;
      player_->pause();
    } else {
      player_->setPosition(Milliseconds(heldPosition_));
      if (player_->playback() != MediaHost::Playback::Playing) player_->play();
    }
  } else if (state_ == Paused) {
    player_->setPosition(Milliseconds(heldPosition_));
  }
}

int QtMediaPlayer::PlayState() {
  if (load_ == Load::Pending && startWhenLoaded_) EnsureLoaded();
  if (load_ == Load::None || load_ == Load::Refused) return Closed;
  return state_;
}

void QtMediaPlayer::StartPlaying() {
  startWhenLoaded_ = false;
  if (state_ == Playing) return;
  if (carryOn_) {
    // The pass that sounds is this playback.
    carryOn_ = false;
    state_ = Playing;
    atEnd_ = false;
    heldPosition_ = shownPosition_ = 0;
    passAtStart_ = player_->passes();
    return;
  }
  const bool resuming = state_ == Paused;
  state_ = Playing;
  atEnd_ = false;
  shownPosition_ = heldPosition_;
  if (duration_ > 0 && heldPosition_ >= duration_) {  // playing from the end ends at once
    atEnd_ = true;
    return;
  }
  // A pause goes on from where it is; a stopped file from the position held.
  const qint64 target = Milliseconds(heldPosition_);
  if (!resuming && (player_->status() == Status::EndOfMedia || std::llabs(player_->position() - target) > 1)) {
    player_->setPosition(target);
  }
  player_->play();
  passAtStart_ = player_->passes();
  sourceAtRest_ = false;
}

void QtMediaPlayer::Play() {
  EndWaits();
  TakeBackendFailure();
  EnsureLoaded();
  RaiseRefusal();
  if (load_ == Load::Loaded) StartPlaying();
}

void QtMediaPlayer::Pause() {
  EndWaits();
  EndCarryOn();
  TakeBackendFailure();
  EnsureLoaded();
  RaiseRefusal();
  if (load_ != Load::Loaded) return;
  if (state_ == Playing) heldPosition_ = CurrentPosition();
  state_ = Paused;
  atEnd_ = false;
  player_->pause();
}

void QtMediaPlayer::Stop() {
  EndWaits();
  startWhenLoaded_ = false;
  EndCarryOn();
  if (load_ != Load::Loaded) return;  // a pending file stays unloaded and stopped
  if (BackendFailed()) {
    // Stopped by the user as the backend gave up: the playback just ends.
    state_ = Stopped;
    heldPosition_ = BackendPosition();
    atEnd_ = false;
    load_ = Load::Pending;
    sourceHost_.clear();
    return;
  }
  if (state_ == Playing) heldPosition_ = CurrentPosition();
  if (state_ == Playing && atEnd_ && loop_ && player_->playback() == MediaHost::Playback::Playing) {
    CarryOn();
    return;
  }
  if (state_ == Playing && atEnd_) sourceAtRest_ = true;  // played to its end, as the backend soon tells
  state_ = Stopped;
  atEnd_ = false;
  // Nothing plays: the host closes its stream.
  if (player_->playback() != MediaHost::Playback::Stopped) player_->stop();
}

void QtMediaPlayer::CarryOn() {
  carryOn_ = true;
  state_ = Stopped;
  atEnd_ = false;
  QTimer::singleShot(0, player_.get(), [this] { EndCarryOn(); });
}

void QtMediaPlayer::EndCarryOn() {
  if (!carryOn_) return;
  carryOn_ = false;
  if (player_) player_->stop();
}

void QtMediaPlayer::SetLoop(bool on) {
  loop_ = on;
  if (player_ || on) Backend().setLooping(on);
}

void QtMediaPlayer::SetVolume(long hundredthsOfDb) {
  volume_ = std::clamp(hundredthsOfDb, -10000L, 0L);
  if (player_) player_->setVolume(LinearVolume(volume_));
}

}  // namespace platform
