#include "platform/qt/programstart_qt.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "platform/qt/modal.h"

namespace platform {
namespace {

// How long after a started program's end its windows may still hold the keyboard as far as the
// window system knows: the program's last requests reach the display on their own way.
constexpr int kLookAgainMs[] = {50, 150, 300, 500};

}  // namespace

// One started program: its end is seen on a descriptor of the process (or, where the host has
// none, by asking now and then).
class QtProgramStarter::Watch {
 public:
  Watch(QtProgramStarter& starter, pid_t pid, QWidget* opener) : pid_(pid), opener_(opener) {
    if (opener && opener->parentWidget()) fallback_ = opener->parentWidget()->window();
    // By the system call: the C library's header of this release declares it without C linkage.
    fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd_ >= 0) {
      notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
      QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                       [&starter, this] { starter.Ended(this); });
    } else {
      poll_ = std::make_unique<QTimer>();
      QObject::connect(poll_.get(), &QTimer::timeout, poll_.get(), [&starter, this] { starter.Ended(this); });
      poll_->start(250);
    }
  }
  ~Watch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  // Seen to end: no further word of it (the watch itself goes later, not under its own signal).
  void Stop() {
    if (notifier_) notifier_->setEnabled(false);
    if (poll_) poll_->stop();
  }

  // Gives the keyboard to the window that started the program (where that has gone, to its
  // owner) once no window holds it; looks again a few times while another window still seems
  // to hold it.
  void GiveKeyboardBack() {
    // A window of the program has it: nothing to give back.
    if (QGuiApplication::focusWindow()) return;
    if (KeyboardUnheld()) {
      QWidget* to = opener_ && opener_->isVisible() ? opener_.data() : fallback_.data();
      if (to && to->isVisible()) TakeUnheldKeyboard(*to);
      return;
    }
    if (looks_ >= std::size(kLookAgainMs)) return;
    if (!lookAgain_) {
      lookAgain_ = std::make_unique<QTimer>();
      lookAgain_->setSingleShot(true);
      QObject::connect(lookAgain_.get(), &QTimer::timeout, lookAgain_.get(), [this] { GiveKeyboardBack(); });
    }
    lookAgain_->start(kLookAgainMs[looks_++]);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  int fd_ = -1;
  QPointer<QWidget> opener_;
  QPointer<QWidget> fallback_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> poll_;
  std::unique_ptr<QTimer> lookAgain_;
  std::size_t looks_ = 0;
};

QtProgramStarter::QtProgramStarter() = default;

// The programs still running outlive the program; nothing waits for them.
QtProgramStarter::~QtProgramStarter() = default;

bool QtProgramStarter::Start(const std::string& hostProgram, const std::vector<std::string>& args,
                             const std::string& hostWorkingDir) {
  ended_.clear();
  QWidget* opener = KeyboardWindow();
  const pid_t pid = StartHostProgram(hostProgram, args, hostWorkingDir);
  if (pid < 0) return false;
  watches_.push_back(std::make_unique<Watch>(*this, pid, opener));
  return true;
}

void QtProgramStarter::Ended(Watch* watch) {
  if (!ReapIfEnded(watch->pid())) return;
  watch->Stop();
  auto at = std::find_if(watches_.begin(), watches_.end(), [watch](const auto& w) { return w.get() == watch; });
  if (at != watches_.end()) {
    ended_.push_back(std::move(*at));
    watches_.erase(at);
  }
  watch->GiveKeyboardBack();
}

}  // namespace platform
