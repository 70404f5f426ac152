#include "platform/qt/mediahost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <string_view>

namespace platform {
namespace {

// A playing host reports its position every few dozen milliseconds; one silent for this long
// is asked whether it still answers.
constexpr int kQuietMs = 1000;
constexpr int kWatchMs = 500;

}  // namespace

struct MediaHost::Host {
  std::unique_ptr<QProcess> process;
  std::string received;
  std::int64_t sent = 0;
  std::int64_t answered = 0;
  bool hasSource = false;
  // Since when the host runs, since when the oldest command not yet answered waits, and since
  // the last report; none yet: the host has not started to answer.
  QElapsedTimer launched;
  QElapsedTimer unanswered;
  QElapsedTimer lastReport;
};

MediaHost::MediaHost() {
  watchdog_.setInterval(kWatchMs);
  connect(&watchdog_, &QTimer::timeout, this, [this] { Watch(); });
}

MediaHost::~MediaHost() {
  for (std::unique_ptr<Host>* host : {&current_, &spare_}) {
    if (!*host) continue;
    (*host)->process->disconnect(this);
    (*host)->process->kill();
    (*host)->process->waitForFinished(1000);
  }
}

std::string MediaHost::Program() {
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/mediahost");
  if (QFileInfo(beside).isExecutable()) return beside.toStdString();
  return TOLVAN_MEDIA_HOST_BUILT;
}

bool MediaHost::ready() const { return current_ && current_->lastReport.isValid(); }

qint64 MediaHost::ProcessId() const {
  return current_ && current_->process->state() == QProcess::Running ? current_->process->processId() : 0;
}

std::unique_ptr<MediaHost::Host> MediaHost::Start() {
  auto host = std::make_unique<Host>();
  Host* h = host.get();
  host->process = std::make_unique<QProcess>();
  host->process->setProgram(QString::fromStdString(Program()));
  host->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(host->process.get(), &QProcess::readyReadStandardOutput, this, [this, h] { ReadReports(h); });
  connect(host->process.get(), &QProcess::finished, this, [this, h] { Died(h); });
  connect(host->process.get(), &QProcess::errorOccurred, this, [this, h](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart || e == QProcess::Crashed) Died(h);
  });
  // Until it is someone's, a failure to start is no one's business.
  QObject guard;
  bool failed = false;
  connect(host->process.get(), &QProcess::errorOccurred, &guard, [&failed] { failed = true; });
  host->launched.start();
  host->process->start(QIODevice::ReadWrite | QIODevice::Unbuffered);
  if (failed || !host->process->waitForStarted(kHangMs)) {
    host->process->disconnect(this);
    return nullptr;
  }
  Write(*host, mediahost::Command::Volume, QString::number(volume_).toStdString());
  return host;
}

void MediaHost::End(std::unique_ptr<Host> host, bool fromItsSignal) {
  if (!host) return;
  QProcess* process = host->process.release();
  process->disconnect();
  process->kill();
  if (fromItsSignal) {
    process->deleteLater();
  } else {
    process->waitForFinished(1000);  // a killed process goes at once
    delete process;
  }
}

MediaHost::Host* MediaHost::Current() {
  if (!current_) {
    current_ = spare_ ? std::move(spare_) : Start();
    // The next file's host gets ready while this one works.
    if (current_) spare_ = Start();
  }
  if (current_ && !watchdog_.isActive()) watchdog_.start();
  return current_.get();
}

void MediaHost::Write(Host& host, mediahost::Command command, const std::string& argument) {
  std::string line(1, static_cast<char>(command));
  if (!argument.empty()) line += ' ' + argument;
  line += '\n';
  if (host.answered == host.sent) host.unanswered.start();
  ++host.sent;
  host.process->write(line.data(), static_cast<qint64>(line.size()));
}

bool MediaHost::Send(mediahost::Command command, const std::string& argument) {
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
  Write(*host, mediahost::Command::Source, mediahost::Hex(hostPath));
  host->hasSource = true;
  mirror_.status = QMediaPlayer::LoadingMedia;
}

void MediaHost::play() {
  if (Send(mediahost::Command::Play)) mirror_.playback = QMediaPlayer::PlayingState;
}

void MediaHost::pause() {
  if (Send(mediahost::Command::Pause)) mirror_.playback = QMediaPlayer::PausedState;
}

void MediaHost::stop() {
  if (!Send(mediahost::Command::Stop)) return;
  mirror_.playback = QMediaPlayer::StoppedState;
  mirror_.positionMs = 0;
}

void MediaHost::setPosition(qint64 ms) {
  if (Send(mediahost::Command::Seek, std::to_string(ms))) mirror_.positionMs = ms;
}

void MediaHost::setVolume(float linear) {
  volume_ = linear;
  for (Host* host : {current_.get(), spare_.get()}) {
    if (host) Write(*host, mediahost::Command::Volume, QString::number(volume_).toStdString());
  }
}

void MediaHost::ReadReports(Host* host) {
  const QByteArray bytes = host->process->readAllStandardOutput();
  host->received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  std::size_t start = 0;
  for (std::size_t end; (end = host->received.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto report = mediahost::DecodeReport(std::string_view(host->received).substr(start, end - start));
    if (!report) continue;
    const bool first = !host->lastReport.isValid();
    host->lastReport.start();
    host->answered = report->done;
    if (host != current_.get()) continue;  // of a spare only that it answers counts
    if (first) emit started();
    if (host != current_.get()) return;  // a handler moved on to another file
    if (report->done < host->sent) {
      host->unanswered.start();  // the host moves on: it is slow, not stuck
      continue;                  // a report from before the last command tells nothing of now
    }
    Apply(*report);
    if (host != current_.get()) return;
  }
  host->received.erase(0, start);
}

void MediaHost::Apply(const mediahost::Report& report) {
  const mediahost::Report before = mirror_;
  mirror_ = report;
  if (report.durationMs != before.durationMs) emit durationChanged(report.durationMs);
  if (report.failed && !before.failed) emit errorOccurred();
  if (report.status != before.status) emit mediaStatusChanged(mediaStatus());
}

void MediaHost::Watch() {
  Host* host = current_.get();
  if (!host) {
    watchdog_.stop();
    return;
  }
  host->process->waitForReadyRead(0);  // what arrived while the program was busy counts first
  if (host != current_.get()) return;
  const bool hung = host->lastReport.isValid()
                       ? host->sent > host->answered && host->unanswered.isValid() && host->unanswered.elapsed() > kHangMs
                       : host->launched.elapsed() > kStartMs;
  if (hung) {
    Died(host);
    return;
  }
  if (host->sent == host->answered && playbackState() == QMediaPlayer::PlayingState &&
      (!host->lastReport.isValid() || host->lastReport.elapsed() > kQuietMs)) {
    Write(*host, mediahost::Command::Ping, {});
  }
}

void MediaHost::Died(Host* host) {
  if (host && host == spare_.get()) {
    End(std::move(spare_), true);
    return;
  }
  if (host && host != current_.get()) return;
  End(std::move(current_), true);
  watchdog_.stop();
  const mediahost::Report before = mirror_;
  mirror_.status = QMediaPlayer::InvalidMedia;
  mirror_.playback = QMediaPlayer::StoppedState;
  mirror_.failed = true;
  if (!before.failed) emit errorOccurred();
  if (before.status != mirror_.status) emit mediaStatusChanged(mediaStatus());
}

}  // namespace platform
