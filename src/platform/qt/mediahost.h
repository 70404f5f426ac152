#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/mediahost/protocol.h"

namespace platform {

// The media backend as the player sees it, held in child processes (media hosts) so that a
// file that crashes or hangs the backend cannot take the program with it. Commands return at
// once; what the host reports arrives with the events, and the position goes on in real time
// between its reports.
//
// Each file gets a host of its own, started ahead so that it is ready when the file comes; the
// host of the file before is ended, not asked to let go of its file: taking a broken file
// down is where the backend hangs. A spare that died while it waited is replaced before it is
// given a file. A host that dies, that is not ready kStartMs after it was started, or that
// once ready leaves a command unanswered for kHangMs of the program's attention, is ended and
// reads as a backend that failed (Invalid, failed). Nothing here ever waits for a host, an
// ended host is reaped without waiting for it, and destroying this ends its hosts at once.
class MediaHost : public QObject {
  Q_OBJECT

 public:
  using Status = mediahost::Status;
  using Playback = mediahost::Playback;

  static constexpr int kHangMs = 3000;
  // Starting the backend can take long on a loaded machine; it is no hang.
  static constexpr int kStartMs = 30000;
  // The watchdog's round.
  static constexpr int kWatchMs = 500;

  // `program`: the host program to start; empty: Program().
  explicit MediaHost(std::string program = {});
  ~MediaHost() override;
  MediaHost(const MediaHost&) = delete;
  MediaHost& operator=(const MediaHost&) = delete;

  // A host path (any bytes); empty unloads.
  void setSource(const std::string& hostPath);
  void play();
  void pause();
  void stop();  // paused at the start
  void setPosition(qint64 ms);
  void setVolume(float linear);

  // The position as the host last reported it, and as it goes on from there in real time.
  qint64 reportedPosition() const { return mirror_.positionMs; }
  qint64 position() const;
  qint64 duration() const { return mirror_.durationMs; }
  Status status() const { return mirror_.status; }
  Playback playback() const { return mirror_.playback; }
  // Whether the backend failed since the last setSource (its host too counts).
  bool failed() const { return mirror_.failed; }
  // Whether the current file's host has started and answers (see started()).
  bool ready() const;

  // The host program: beside the running program, else the one this build made.
  static std::string Program();
  // The process ids of the current file's host and of the spare while they run, else 0 (for
  // tests that end them as a crash would).
  qint64 ProcessId() const;
  qint64 SpareProcessId() const;

 signals:
  void statusChanged(mediahost::Status status);
  void durationChanged(qint64 ms);
  void errorOccurred();
  // The current file's host has started and answers.
  void started();

 private:
  struct Host;

  std::unique_ptr<Host> Start();
  // Ends a host at once and leaves its process to be reaped.
  static void End(std::unique_ptr<Host> host);
  // The current host, from the spare when a living one waits; none when it cannot be started.
  Host* Current();
  // False when no host runs to take the command.
  bool Send(mediahost::Command command, const std::string& argument = {});
  void Write(Host& host, mediahost::Command command, const std::string& argument);
  void Flush(Host& host);
  // Takes in what the host sent; false when it is gone (it died, and was dealt with).
  bool ReadReports(Host* host);
  void Apply(const mediahost::Report& report);
  void Died(Host* host);
  void Watch();
  // Freezes an extrapolated position where it stands now.
  void HoldPosition();

  std::string program_;
  std::unique_ptr<Host> current_;
  std::unique_ptr<Host> spare_;
  mediahost::Report mirror_;
  float volume_ = 1.0f;
  QTimer watchdog_;
  QElapsedTimer lastWatch_;
};

}  // namespace platform
