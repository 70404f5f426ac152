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
#include <optional>

extern char** environ;

namespace platform {
namespace {

using mediahost::Command;
using mediahost::NowUs;

// A spare that has not beaten for this long may have been stopped: it takes no file.
constexpr std::int64_t kSpareQuietUs = 3 * static_cast<std::int64_t>(mediahost::kBeatMs) * 1000;

// Ended hosts are reaped as they go, never waited for; one that has not gone by its time is
// killed.
class Reaper : public QObject {
 public:
  static void Add(pid_t pid, int graceMs) {
    if (Reap(pid)) return;
    static QPointer<Reaper> reaper;
    if (!reaper) reaper = new Reaper(QCoreApplication::instance());
    QElapsedTimer since;
    since.start();
    reaper->pending_.push_back({pid, since, graceMs, false});
    if (!reaper->sweep_.isActive()) reaper->sweep_.start();
  }

 private:
  struct Ending {
    pid_t pid;
    QElapsedTimer since;
    int graceMs;
    bool killed;
  };

  explicit Reaper(QObject* parent) : QObject(parent) {
    sweep_.setInterval(50);
    connect(&sweep_, &QTimer::timeout, this, [this] {
      std::erase_if(pending_, [](Ending& e) {
        if (Reap(e.pid)) return true;
        if (!e.killed && e.since.elapsed() >= e.graceMs) {
          ::kill(e.pid, SIGKILL);
          e.killed = true;
        }
        return false;
      });
      if (pending_.empty()) sweep_.stop();
    });
  }

  static bool Reap(pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  }

  std::vector<Ending> pending_;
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
  // The file's commands from its Source on (what a host that takes the file over is given),
  // and how many commands came before the Source.
  bool hasSource = false;
  std::vector<std::string> script;
  std::int64_t sourceAt = 0;
  bool handedOn = false;  // it took its file over from a host that was lost
  // Since when the host runs; whether it has reported (it has started); its last sign of life,
  // as the host stamped it; passes reported, waiting for the report they go with.
  QElapsedTimer launched;
  bool reported = false;
  std::int64_t lifeUs = 0;
  std::optional<std::int64_t> passes;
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

bool MediaHost::ready() const { return current_ && current_->reported; }

qint64 MediaHost::ProcessId() const { return current_ ? current_->pid : 0; }

qint64 MediaHost::SpareProcessId() const { return spare_ ? spare_->pid : 0; }

qint64 MediaHost::CarriedOn() const {
  qint64 ms = static_cast<qint64>(mirror_.positionMs);
  if (mirror_.running) ms += std::clamp<qint64>((NowUs() - mirror_.atUs) / 1000, 0, mediahost::kAheadMs);
  return ms;
}

qint64 MediaHost::position() const {
  const qint64 ms = CarriedOn();
  if (mirror_.durationMs <= 0) return ms;
  return looping_ ? ms % mirror_.durationMs : std::min<qint64>(ms, mirror_.durationMs);
}

qint64 MediaHost::passes() const {
  if (!looping_ || mirror_.durationMs <= 0) return passes_;
  return passes_ + CarriedOn() / mirror_.durationMs;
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

// The end of its channel asks the host to end: it takes its stream down and goes.
void MediaHost::End(std::unique_ptr<Host> host) {
  if (!host) return;
  for (QSocketNotifier* notifier : {host->reader, host->writer}) {
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
  }
  ::close(host->fd);
  host->fd = -1;
  ::kill(host->pid, SIGCONT);  // a stopped host hears of it too, and goes
  Reaper::Add(host->pid, kEndMs);
  // A caller up the stack may still be looking at it.
  ended_.push_back(std::move(host));
  QTimer::singleShot(0, this, [this] { ended_.clear(); });
}

bool MediaHost::Usable(Host& spare) {
  if (!ReadReports(&spare)) return false;  // it died
  if (!spare.reported) return spare.launched.elapsed() < kStartMs;
  return NowUs() - spare.lifeUs < kSpareQuietUs;
}

MediaHost::Host* MediaHost::Current() {
  if (spare_ && !Usable(*spare_)) {
    End(std::move(spare_));
    spare_ = Start();
  }
  if (!current_) {
    current_ = spare_ ? std::move(spare_) : Start();
    if (current_) current_->reader->setEnabled(true);
    // The next file's host gets ready while this one works; it is listened to only when it
    // takes a file (its signs of life wait in its channel meanwhile, and no event wakes the
    // program for them).
    spare_ = Start();
    if (spare_) spare_->reader->setEnabled(false);
  }
  if (current_ && !watchdog_.isActive()) watchdog_.start();
  return current_.get();
}

void MediaHost::Write(Host& host, Command command, const std::string& argument) {
  const std::string line = mediahost::EncodeCommand(command, argument);
  if (host.hasSource) host.script.push_back(line);
  host.outbox += line;
  host.outbox += '\n';
  ++host.sent;
  Flush(host);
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
  passes_ = 0;
  if (hostPath.empty()) return;  // no file needs no host
  Host* host = Current();
  if (!host) {
    Died(nullptr);
    return;
  }
  host->sourceAt = host->sent;
  host->hasSource = true;
  Write(*host, Command::Source, mediahost::Hex(hostPath));
  if (looping_) Write(*host, Command::Loop, "1");
  mirror_.status = Status::Loading;
}

void MediaHost::HoldPosition() {
  mirror_.positionMs = position();
  passes_ = passes();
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
  passes_ = passes();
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

void MediaHost::setLooping(bool on) {
  if (on == looping_) return;
  looping_ = on;
  if (current_ && current_->hasSource) Write(*current_, Command::Loop, on ? "1" : "0");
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
    if (const auto beat = mediahost::DecodeBeat(*line)) {
      host->lifeUs = std::max(host->lifeUs, *beat);
      continue;
    }
    if (const auto passes = mediahost::DecodePasses(*line)) {
      host->passes = passes;
      continue;
    }
    const auto report = mediahost::DecodeReport(*line);
    if (!report) continue;
    const bool first = !host->reported;
    if (first) host->lifeUs = std::max(host->lifeUs, NowUs());  // its clock of life starts now
    if (report->running) host->lifeUs = std::max(host->lifeUs, report->atUs);  // stamped: a sign of life too
    host->reported = true;
    host->answered = std::min(report->done, host->sent);
    if (host != current_.get()) continue;  // of a spare only that it answers counts
    if (first) emit started();
    if (host != current_.get()) return true;  // a handler moved on to another file
    if (report->done < host->sent) continue;  // a report from before the last command tells nothing of now
    const qint64 passes = host->passes.value_or(passes_);
    host->passes.reset();
    Apply(*report, passes);
    if (host != current_.get()) return true;
  }
  return true;
}

void MediaHost::Apply(const mediahost::Report& report, qint64 passes) {
  const mediahost::Report before = mirror_;
  mirror_ = report;
  passes_ = passes;
  if (report.durationMs != before.durationMs) emit durationChanged(report.durationMs);
  if (report.failed && !before.failed) emit errorOccurred();
  if (report.status != before.status) emit statusChanged(report.status);
}

bool MediaHost::Hung(const Host& host) const {
  if (!host.reported) return host.launched.elapsed() > kStartMs;
  return NowUs() - host.lifeUs > static_cast<std::int64_t>(kHangMs) * 1000;
}

void MediaHost::Watch() {
  Host* host = current_.get();
  if (!host) {
    watchdog_.stop();
    return;
  }
  // What arrived while the program was busy counts first: the host stamped its signs of life.
  if (!ReadReports(host) || host != current_.get()) return;
  if (Hung(*host)) Died(host);
}

// A file its host never took (that host died or stopped as the file came) goes on in a new one.
bool MediaHost::HandOn() {
  Host* lost = current_.get();
  if (!lost || !lost->hasSource || lost->handedOn || lost->answered > lost->sourceAt) return false;
  const std::vector<std::string> script = lost->script;
  End(std::move(current_));
  Host* host = Current();
  if (!host) return false;
  host->handedOn = true;
  host->sourceAt = host->sent;
  host->hasSource = true;
  for (const std::string& line : script) {
    host->script.push_back(line);
    host->outbox += line + '\n';
    ++host->sent;
  }
  Flush(*host);
  return true;
}

void MediaHost::Died(Host* host) {
  if (host && host == spare_.get()) {
    End(std::move(spare_));
    return;
  }
  if (host && host != current_.get()) return;
  if (host && HandOn()) return;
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
