#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The host's end of the channel to the program (descriptor kChannelFd): lines written whole
// from either of the host's threads, and how long ago the last one left.
namespace platform::mediahost {

class Channel {
 public:
  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Writes `line` and its line end whole, waiting while the program does not read; false once
  // the program is gone. `stamped`: the line carries the moment it was written, which the
  // program takes as a sign of life.
  bool Write(const std::string& line, bool stamped = false);
  // When the last stamped line left, on the monotonic clock (microseconds).
  std::int64_t LastStampedUs() const { return lastStampedUs_.load(std::memory_order_relaxed); }

 private:
  std::mutex writing_;
  std::atomic<std::int64_t> lastStampedUs_{0};
  bool gone_ = false;
};

}  // namespace platform::mediahost
