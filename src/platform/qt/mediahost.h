#pragma once

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "platform/qt/mediahostprotocol.h"

class QProcess;

namespace platform {

// The media backend as the player sees it, held in child processes (media hosts) so that a
// file that crashes or hangs the backend cannot take the program with it. It answers like a
// QMediaPlayer: commands return at once, and what the host reports arrives with the events.
//
// Each file gets a host of its own, started ahead so that it is ready when the file comes; the
// host of the file before is ended, not asked to let go of its file: taking a broken file
// down is where the backend hangs. A host that dies, that is not ready kStartMs after it was
// started, or that once ready leaves a command unanswered for kHangMs, is ended and reads as a
// backend that failed (InvalidMedia, an error, stopped). Nothing here ever waits for a host,
// and destroying this ends its hosts at once.
class MediaHost : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHangMs = 3000;
  // Starting the backend can take long on a loaded machine; it is no hang.
  static constexpr int kStartMs = 30000;

  MediaHost();
  ~MediaHost() override;
  MediaHost(const MediaHost&) = delete;
  MediaHost& operator=(const MediaHost&) = delete;

  // A host path (any bytes); empty unloads.
  void setSource(const std::string& hostPath);
  void play();
  void pause();
  void stop();
  void setPosition(qint64 ms);
  void setVolume(float linear);

  qint64 position() const { return mirror_.positionMs; }
  qint64 duration() const { return mirror_.durationMs; }
  QMediaPlayer::MediaStatus mediaStatus() const { return static_cast<QMediaPlayer::MediaStatus>(mirror_.status); }
  QMediaPlayer::PlaybackState playbackState() const {
    return static_cast<QMediaPlayer::PlaybackState>(mirror_.playback);
  }
  // Whether the backend failed since the last setSource.
  bool failed() const { return mirror_.failed; }
  // Whether the current file's host has started and answers (see started()).
  bool ready() const;

  // The host program: beside the running program, else the one this build made.
  static std::string Program();
  // The process id of the current file's host while it runs, else 0 (for tests that end it
  // as a crash would).
  qint64 ProcessId() const;

 signals:
  void mediaStatusChanged(QMediaPlayer::MediaStatus status);
  void durationChanged(qint64 ms);
  void errorOccurred();
  // The current file's host has started and answers.
  void started();

 private:
  struct Host;

  std::unique_ptr<Host> Start();
  // Ends a host at once; `fromItsSignal`: called from the host's own signals.
  static void End(std::unique_ptr<Host> host, bool fromItsSignal = false);
  // The current host, from the spare when there is one; none when it cannot be started.
  Host* Current();
  // False when no host runs to take the command.
  bool Send(mediahost::Command command, const std::string& argument = {});
  void Write(Host& host, mediahost::Command command, const std::string& argument);
  void ReadReports(Host* host);
  void Apply(const mediahost::Report& report);
  void Died(Host* host);
  void Watch();

  std::unique_ptr<Host> current_;
  std::unique_ptr<Host> spare_;
  mediahost::Report mirror_;
  float volume_ = 1.0f;
  QTimer watchdog_;
};

}  // namespace platform
