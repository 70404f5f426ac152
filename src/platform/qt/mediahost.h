#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/mediahost/protocol.h"

namespace platform {

// The media backend as the player sees it, held in child processes (media hosts) so that a
// file that crashes or hangs the backend cannot take the program with it. Commands return at
// once; what the host reports arrives with the events, and the position goes on in real time
// between its reports.
//
// Each file gets a host of its own, started ahead as a spare (whose backend starts at once,
// judged by kStartMs) so that it is ready when the file comes. A host is judged by its signs
// of life, stamped by the host itself: one whose last sign is older than kHangMs has stopped,
// however long the program did not listen, and is ended; its file fails as one the backend
// refuses (Invalid, failed). A host waiting on its backend (a slow sound server) still beats:
// its file is only late. A host that dies or stops before it has taken its file (a spare that
// died as the file came) hands the file on to a new host once. The host of the file before is
// asked to end (it takes its stream down first) and killed only if it has not ended kEndMs
// later; nothing here waits for a host, ended hosts are reaped as they go, and destroying this
// ends its hosts the same way.
class MediaHost : public QObject {
  Q_OBJECT

 public:
  using Status = mediahost::Status;
  using Playback = mediahost::Playback;

  static constexpr int kHangMs = 3000;
  // Starting the backend can take long (its plugin registry built on a first use, a loaded
  // machine); it is no hang.
  static constexpr int kStartMs = 30000;
  // The watchdog's round.
  static constexpr int kWatchMs = 500;
  // How long an ended host may take to take its stream down and go.
  static constexpr int kEndMs = 500;
  // A file given to the backend is ready, or failed by its host, within this (every opening
  // the host may make, while it lives).
  static constexpr int kLoadMs = mediahost::kOpenings * static_cast<int>(mediahost::kPrerollMs) + kHangMs;

  // `program`: the host program to start; empty: Program().
  explicit MediaHost(std::string program = {});
  ~MediaHost() override;
  MediaHost(const MediaHost&) = delete;
  MediaHost& operator=(const MediaHost&) = delete;

  // A host path (any bytes); empty unloads.
  void setSource(const std::string& hostPath);
  void play();
  void pause();
  void stop();  // at the start, its stream closed
  void setPosition(qint64 ms);
  void setVolume(float linear);
  // Whether the file starts again at its end, without a break (see passes()).
  void setLooping(bool on);

  // The position as the host last reported it, and as it goes on from there in real time.
  qint64 reportedPosition() const { return mirror_.positionMs; }
  qint64 position() const;
  qint64 duration() const { return mirror_.durationMs; }
  Status status() const { return mirror_.status; }
  Playback playback() const { return mirror_.playback; }
  // How many times a looping file has started again, as heard: as reported, and as it goes
  // on in real time from there (with position(), then the position within that pass).
  qint64 passes() const;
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
  // Asks a host to end, and leaves its process to be reaped (killed if it does not end).
  void End(std::unique_ptr<Host> host);
  // The current host, from the spare when a living one waits; none when it cannot be started.
  Host* Current();
  // Whether a waiting spare can take a file: it lives and beats, or is still starting.
  bool Usable(Host& spare);
  // False when no host runs to take the command.
  bool Send(mediahost::Command command, const std::string& argument = {});
  void Write(Host& host, mediahost::Command command, const std::string& argument);
  void Flush(Host& host);
  // Takes in what the host sent; false when it is gone (it died, and was dealt with).
  bool ReadReports(Host* host);
  void Apply(const mediahost::Report& report, qint64 passes);
  bool Hung(const Host& host) const;
  void Died(Host* host);
  // The current file goes on in a new host; false when it has been handed on before.
  bool HandOn();
  void Watch();
  // Freezes an extrapolated position where it stands now.
  void HoldPosition();
  // The position as reported and carried on in real time, not yet cut at the duration.
  qint64 CarriedOn() const;

  std::string program_;
  std::unique_ptr<Host> current_;
  std::unique_ptr<Host> spare_;
  std::vector<std::unique_ptr<Host>> ended_;  // freed once no caller can hold them
  mediahost::Report mirror_;
  qint64 passes_ = 0;
  bool looping_ = false;
  float volume_ = 1.0f;
  QTimer watchdog_;
};

}  // namespace platform
