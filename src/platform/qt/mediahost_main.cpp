// The media host: a child process that holds the media backend for one player of the program.
// The backend is a system library we cannot vet whole; a file that crashes or hangs it ends
// or stalls this process only, and the program takes that as a file it cannot play.
// Commands come on standard input and reports go to standard output (mediahostprotocol.h);
// the end of the input, or the death of the program, ends the host.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/mediahostprotocol.h"

namespace {

using platform::mediahost::Command;

// How often a playing backend's position is reported.
constexpr int kTickMs = 100;

class Host : public QObject {
 public:
  Host() : input_(STDIN_FILENO, QSocketNotifier::Read) {
    player_.setAudioOutput(&output_);
    QObject::connect(&input_, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this] { Report(); });
    QObject::connect(&player_, &QMediaPlayer::durationChanged, this, [this] { Report(); });
    QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
      if (s == QMediaPlayer::PlayingState) {
        tick_.start();
      } else {
        tick_.stop();
      }
      Report();
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, this, [this] {
      failed_ = true;
      Report();
    });
    tick_.setInterval(kTickMs);
    QObject::connect(&tick_, &QTimer::timeout, this, [this] { Report(); });
  }

  ~Host() override { CloseOpenedFile(); }

 private:
  void ReadCommands() {
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // The program let go of its player. Nothing here is worth keeping, and taking the backend
    // down can hang on a file that broke it: the host just ends.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) ::_exit(0);
    if (n < 0) return;
    pending_.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
      Execute(std::string_view(pending_).substr(start, end - start));
      ++done_;
    }
    pending_.erase(0, start);
    Report();  // says how many commands are done, which also tells the program this host lives
  }

  void Execute(std::string_view line) {
    if (line.empty()) return;
    const std::string_view argument = line.size() > 2 ? line.substr(2) : std::string_view();
    switch (static_cast<Command>(line[0])) {
      case Command::Source: {
        failed_ = false;
        player_.stop();
        player_.setSource(QUrl());
        CloseOpenedFile();
        const auto path = platform::mediahost::Unhex(argument);
        if (path && !path->empty()) player_.setSource(SourceUrl(*path));
        break;
      }
      case Command::Play: player_.play(); break;
      case Command::Pause: player_.pause(); break;
      case Command::Stop: player_.stop(); break;
      case Command::Seek: {
        qint64 ms = 0;
        std::from_chars(argument.data(), argument.data() + argument.size(), ms);
        player_.setPosition(ms);
        break;
      }
      case Command::Volume: output_.setVolume(QString::fromUtf8(argument.data(), argument.size()).toFloat()); break;
      case Command::Ping: break;
    }
  }

  // A name that is not UTF-8 (legal here) has no QString of its own: the backend would look for
  // a file with U+FFFD in its name. It gets the file opened here, by its own bytes.
  QUrl SourceUrl(const std::string& hostPath) {
    if (QString::fromStdString(hostPath).toStdString() == hostPath) {
      return QUrl::fromLocalFile(QString::fromStdString(hostPath));
    }
    openedFile_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (openedFile_ < 0) return {};
    return QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(openedFile_));
  }

  void CloseOpenedFile() {
    if (openedFile_ >= 0) ::close(openedFile_);
    openedFile_ = -1;
  }

  void Report() {
    platform::mediahost::Report r;
    r.done = done_;
    r.status = player_.mediaStatus();
    r.playback = player_.playbackState();
    r.positionMs = player_.position();
    r.durationMs = player_.duration();
    r.failed = failed_;
    if (r == last_) return;
    last_ = r;
    const std::string line = platform::mediahost::EncodeReport(r) + '\n';
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t n = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(0);  // the program is gone
      written += static_cast<std::size_t>(n);
    }
  }

  QMediaPlayer player_;
  QAudioOutput output_;
  QSocketNotifier input_;
  QTimer tick_;
  std::string pending_;
  std::int64_t done_ = 0;
  bool failed_ = false;
  int openedFile_ = -1;
  platform::mediahost::Report last_{-1};
};

// Sinks a host may not use. A host is killed at any moment, even while it starts; JACK's client
// library (reached directly or through OpenAL) keeps locks in shared memory that a killed client
// leaves held, and every later JACK client on the machine, the next host among them, then
// waits forever. An environment that names these features itself has the last word.
void KeepAwayFromJack() {
  std::string ranks = "jackdeviceprovider:NONE,jackaudiosink:NONE,openalsink:NONE";
  if (const char* given = std::getenv("GST_PLUGIN_FEATURE_RANK"); given && *given) ranks += std::string(",") + given;
  ::setenv("GST_PLUGIN_FEATURE_RANK", ranks.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  // The host never outlives the program, whatever ends it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  KeepAwayFromJack();
  ::signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  Host host;
  return QCoreApplication::exec();
}
