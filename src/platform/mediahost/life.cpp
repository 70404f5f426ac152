/*
 * Keeps the host's signs of life and its end on a thread of their own. The constructor blocks
 * SIGTERM and makes a nonblocking eventfd; Start launches Run, which waits up to kBeatMs for
 * SIGTERM and otherwise writes a beat while the main loop turned recently and no stamped report
 * went out lately. Ending sets a deadline after which Run ends the process; RequestEnd also wakes
 * the main loop through the eventfd.
 */
#include "life.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/mediahost/protocol.h"

namespace platform::mediahost {
namespace {

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

Life::Life(Channel& channel) : channel_(channel), turnedUs_(NowUs()) {
  // Threads started after this inherit the blocked mask, so SIGTERM stays pending for sigtimedwait
  // in Run.
  const sigset_t end = EndSignals();
  ::pthread_sigmask(SIG_BLOCK, &end, nullptr);
  endRequested_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Life::~Life() {
  quit_ = true;
  if (thread_.joinable()) thread_.join();
  if (endRequested_ >= 0) ::close(endRequested_);
}

int Life::Start() {
  turnedUs_ = NowUs();
  thread_ = std::thread([this] { Run(); });
  return endRequested_;
}

void Life::Turned() { turnedUs_.store(NowUs(), std::memory_order_relaxed); }

void Life::Ending() {
  std::int64_t none = 0;
  // Only the first call sets the deadline; later calls cannot push it back.
  endBy_.compare_exchange_strong(none, NowUs() + kEndMs * 1000);
}

void Life::Run() {
  const sigset_t end = EndSignals();
  while (!quit_) {
    const std::int64_t endBy = endBy_.load();
    if (endBy != 0 && NowUs() >= endBy) ::_exit(0);  // the backend's teardown hangs: it is left to the system
    timespec wait{kBeatMs / 1000, static_cast<long>(kBeatMs % 1000) * 1000000};
    // While ending, it wakes every 20 ms so the deadline is met closely.
    if (endBy != 0) wait.tv_nsec = 20 * 1000000;
    if (::sigtimedwait(&end, nullptr, &wait) == SIGTERM) {
      RequestEnd();
      continue;
    }
    if (endBy_.load() != 0) continue;  // an ending host tells nothing more
    if (NowUs() - turnedUs_.load(std::memory_order_relaxed) > kStuckMs * 1000) continue;
    // A playing file's reports are stamped: they say it already.
    if (NowUs() - channel_.LastStampedUs() < static_cast<std::int64_t>(kBeatMs) * 1000) continue;
    if (!channel_.Write(EncodeBeat(NowUs()), true)) RequestEnd();  // the program is gone
  }
}

void Life::RequestEnd() {
  Ending();
  const std::uint64_t one = 1;
  // Adds one to the eventfd counter, making it readable for the main loop.
  [[maybe_unused]] const ssize_t n = ::write(endRequested_, &one, sizeof one);
}

}  // namespace platform::mediahost
