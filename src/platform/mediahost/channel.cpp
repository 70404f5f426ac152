/*
 * Writes whole lines to the program over kChannelFd, one writer at a time, and records when the
 * last stamped line left.
 */
#include "channel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/mediahost/protocol.h"

namespace platform::mediahost {


bool Channel::Write(const std::string& line, bool stamped) {
  const std::string whole = line + '\n';
  std::lock_guard<std::mutex> lock(writing_);
  if (gone_) return false;
  std::size_t written = 0;
  while (written < whole.size()) {
    const ssize_t n = ::write(kChannelFd, whole.data() + written, whole.size() - written);
    // EAGAIN waits for room and EINTR retries. Any other failure, or a zero write, marks the
    // program gone, and later calls return false at once.
    if (n < 0 && errno == EAGAIN) {
      pollfd writable{kChannelFd, POLLOUT, 0};
      ::poll(&writable, 1, -1);  // the program reads on later
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      gone_ = true;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  if (stamped) lastStampedUs_.store(NowUs(), std::memory_order_relaxed);
  return true;
}

}  // namespace platform::mediahost
