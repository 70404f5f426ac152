#include "platform/qt/mediahost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

extern char** environ;

namespace platform {
namespace {

using mediahost::Command;
using mediahost::NowUs;

// A playing host reports several times a second; one silent for this long is asked whether it
// still answers.
constexpr int kQuietMs = 1000;
// A watchdog round that comes this late found the program busy, not the host.
constexpr int kLateWatchMs = 3 * MediaHost::kWatchMs;

// Ended hosts are reaped as they go, never waited for.
class Reaper : public QObject {
 public:
  static void Add(pid_t pid) {
    if (Reap(pid)) return;
    static QPointer<Reaper> reaper;
    if (!reaper) reaper = new Reaper(QCoreApplication::instance());
    reaper->pending_.push_back(pid);
    if (!reaper->sweep_.isActive()) reaper->sweep_.start();
  }

 private:
  explicit Reaper(QObject* parent) : QObject(parent) {
    sweep_.setInterval(100);
    connect(&sweep_, &QTimer::timeout, this, [this] {
      std::erase_if(pending_, Reap);
      if (pending_.empty()) sweep_.stop();
    });
  }

  static bool Reap(pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  }

  std::vector<pid_t> pending_;
  QTimer sweep_;
};

}  // namespace

struct MediaHost::Host {
  pid_t pid = 0;
  int fd = -1;
  QSocketNotifier* reader = nullptr;
  QSocketNotifier* writer = nullptr;
  mediahost::LineBuffer received;
  std::string outbox;
  std::int64_t sent = 0;
  std::int64_t answered = 0;
  bool hasSource = false;
  // Since when the host runs, since when the oldest command not yet answered waits (from when
  // its bytes left), and since the last report; none yet: the host has not started to answer.
  QElapsedTimer launched;
  QElapsedTimer unanswered;
  QElapsedTimer lastReport;
};

MediaHost::MediaHost(std::string program) : program_(program.empty() ? Program() : std::move(program)) {
  watchdog_.setInterval(kWatchMs);
  connect(&watchdog_, &QTimer::timeout, this, [this] { Watch(); });
}

MediaHost::~MediaHost() {
  End(std::move(current_));
  End(std::move(spare_));
}

std::string MediaHost::Program() {
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/mediahost");
  if (QFileInfo(beside).isExecutable()) return beside.toStdString();
  return TOLVAN_MEDIA_HOST_BUILT;
}

bool MediaHost::ready() const { return current_ && current_->lastReport.isValid(); }

qint64 MediaHost::ProcessId() const { return current_ ? current_->pid : 0; }

qint64 MediaHost::SpareProcessId() const { return spare_ ? spare_->pid : 0; }

qint64 MediaHost::position() const {
  qint64 ms = static_cast<qint64>(mirror_.positionMs);
  if (mirror_.running) ms += std::clamp<qint64>((NowUs() - mirror_.atUs) / 1000, 0, mediahost::kAheadMs);
  return mirror_.durationMs > 0 ? std::min<qint64>(ms, mirror_.durationMs) : ms;
}

std::unique_ptr<MediaHost::Host> MediaHost::Start() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  // The host's end must not be one of the descriptors the host is given, or the dup2 below
  // would leave it closed on exec.
  const int theirs = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
  ::close(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // What the backend's plugins print goes where the program's own messages go.
  if (::fcntl(STDERR_FILENO, F_GETFD) >= 0) posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, theirs, mediahost::kChannelFd);
  char* argv[] = {const_cast<char*>(program_.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = theirs < 0 ? EBADF : ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (theirs >= 0) ::close(theirs);
  if (failed != 0) {
    ::close(ends[0]);
    return nullptr;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);

  auto host = std::make_unique<Host>();
  Host* h = host.get();
  h->pid = pid;
  h->fd = ends[0];
  h->reader = new QSocketNotifier(h->fd, QSocketNotifier::Read);
  connect(h->reader, &QSocketNotifier::activated, this, [this, h] { ReadReports(h); });
  h->writer = new QSocketNotifier(h->fd, QSocketNotifier::Write);
  h->writer->setEnabled(false);
  connect(h->writer, &QSocketNotifier::activated, this, [this, h] { Flush(*h); });
  h->launched.start();
  Write(*h, Command::Volume, QString::number(volume_).toStdString());
  return host;
}

void MediaHost::End(std::unique_ptr<Host> host) {
  if (!host) return;
  for (QSocketNotifier* notifier : {host->reader, host->writer}) {
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
  }
  ::close(host->fd);
  ::kill(host->pid, SIGKILL);
  Reaper::Add(host->pid);
  // A caller up the stack may still be reading it.
  if (QCoreApplication::instance()) {
    QTimer::singleShot(0, QCoreApplication::instance(), [dead = host.release()] { delete dead; });
  }
}

MediaHost::Host* MediaHost::Current() {
  // A spare that died while it waited would fail the file it is given.
  if (spare_ && !ReadReports(spare_.get())) spare_ = Start();
  if (!current_) {
    current_ = spare_ ? std::move(spare_) : Start();
    // The next file's host gets ready while this one works.
    if (current_) spare_ = Start();
  }
  if (current_ && !watchdog_.isActive()) {
    lastWatch_.start();
    watchdog_.start();
  }
  return current_.get();
}

void MediaHost::Write(Host& host, Command command, const std::string& argument) {
  const bool wasAnswered = host.answered == host.sent;
  host.outbox += mediahost::EncodeCommand(command, argument);
  host.outbox += '\n';
  ++host.sent;
  Flush(host);
  // The bytes have left (or the host reads nothing, which counts against it too).
  if (wasAnswered) host.unanswered.start();
}

void MediaHost::Flush(Host& host) {
  while (!host.outbox.empty()) {
    const ssize_t n = ::send(host.fd, host.outbox.data(), host.outbox.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      host.outbox.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // full (the host reads on later) or gone (its reader hears of it)
    }
  }
  host.writer->setEnabled(!host.outbox.empty());
}

bool MediaHost::Send(Command command, const std::string& argument) {
  Host* host = Current();
  if (!host) return false;
  Write(*host, command, argument);
  return true;
}

// Until the host reports, the backend reads as the command will leave it; a host that could
// not be started reads as failed.
void MediaHost::setSource(const std::string& hostPath) {
  if (current_ && current_->hasSource) End(std::move(current_));
  mirror_ = {};
  if (hostPath.empty()) return;  // no file needs no host
  Host* host = Current();
  if (!host) {
    Died(nullptr);
    return;
  }
  Write(*host, Command::Source, mediahost::Hex(hostPath));
  host->hasSource = true;
  mirror_.status = Status::Loading;
}

void MediaHost::HoldPosition() {
  mirror_.positionMs = position();
  mirror_.running = false;
}

void MediaHost::play() {
  if (!Send(Command::Play)) return;
  mirror_.playback = Playback::Playing;
  if (mirror_.status == Status::EndOfMedia) {  // the host plays it again from its start
    mirror_.status = Status::Loaded;
    mirror_.positionMs = 0;
  }
}

void MediaHost::pause() {
  if (!Send(Command::Pause)) return;
  HoldPosition();
  mirror_.playback = Playback::Paused;
}

void MediaHost::stop() {
  if (!Send(Command::Stop)) return;
  mirror_.playback = Playback::Stopped;
  mirror_.positionMs = 0;
  mirror_.running = false;
  if (mirror_.status == Status::EndOfMedia) mirror_.status = Status::Loaded;
}

void MediaHost::setPosition(qint64 ms) {
  if (!Send(Command::Seek, std::to_string(ms))) return;
  mirror_.positionMs = ms;
  mirror_.running = false;  // until the host has moved there
  if (mirror_.status == Status::EndOfMedia) mirror_.status = Status::Loaded;
}

void MediaHost::setVolume(float linear) {
  volume_ = linear;
  for (Host* host : {current_.get(), spare_.get()}) {
    if (host) Write(*host, Command::Volume, QString::number(volume_).toStdString());
  }
}

bool MediaHost::ReadReports(Host* host) {
  for (;;) {
    char chunk[4096];
    const ssize_t n = ::recv(host->fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      host->received.Append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Died(host);  // the end of its channel: the host is gone
    return false;
  }
  while (const std::optional<std::string> line = host->received.Next()) {
    const auto report = mediahost::DecodeReport(*line);
    if (!report) continue;
    const bool first = !host->lastReport.isValid();
    host->lastReport.start();
    host->answered = std::min(report->done, host->sent);
    if (host != current_.get()) continue;  // of a spare only that it answers counts
    if (first) emit started();
    if (host != current_.get()) return true;  // a handler moved on to another file
    if (report->done < host->sent) {
      host->unanswered.start();  // the host moves on: it is slow, not stuck
      continue;                  // a report from before the last command tells nothing of now
    }
    Apply(*report);
    if (host != current_.get()) return true;
  }
  return true;
}

void MediaHost::Apply(const mediahost::Report& report) {
  const mediahost::Report before = mirror_;
  mirror_ = report;
  if (report.durationMs != before.durationMs) emit durationChanged(report.durationMs);
  if (report.failed && !before.failed) emit errorOccurred();
  if (report.status != before.status) emit statusChanged(report.status);
}

void MediaHost::Watch() {
  const qint64 sinceLastRound = lastWatch_.restart();
  Host* host = current_.get();
  if (!host) {
    watchdog_.stop();
    return;
  }
  // What arrived while the program was busy counts first.
  if (!ReadReports(host) || host != current_.get()) return;
  if (sinceLastRound > kLateWatchMs) {
    // The program did not listen meanwhile: the host's time runs from now.
    if (host->unanswered.isValid()) host->unanswered.start();
    if (!host->lastReport.isValid()) host->launched.start();
    return;
  }
  const bool hung = host->lastReport.isValid()
                        ? host->sent > host->answered && host->unanswered.isValid() && host->unanswered.elapsed() > kHangMs
                        : host->launched.elapsed() > kStartMs;
  if (hung) {
    Died(host);
    return;
  }
  if (host->sent == host->answered && mirror_.playback == Playback::Playing &&
      (!host->lastReport.isValid() || host->lastReport.elapsed() > kQuietMs)) {
    Write(*host, Command::Ping, {});
  }
}

void MediaHost::Died(Host* host) {
  if (host && host == spare_.get()) {
    End(std::move(spare_));
    return;
  }
  if (host && host != current_.get()) return;
  End(std::move(current_));
  watchdog_.stop();
  const mediahost::Report before = mirror_;
  HoldPosition();
  mirror_.status = Status::Invalid;
  mirror_.failed = true;
  if (!before.failed) emit errorOccurred();
  if (before.status != mirror_.status) emit statusChanged(mirror_.status);
}

}  // namespace platform
