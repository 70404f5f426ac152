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
  Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Writes `line` and its line end whole, waiting while the program does not read; false once
  // the program is gone.
  bool Write(const std::string& line);
  // When the last line left, on the monotonic clock (microseconds).
  std::int64_t LastWriteUs() const { return lastWriteUs_.load(std::memory_order_relaxed); }

 private:
  std::mutex writing_;
  std::atomic<std::int64_t> lastWriteUs_{0};
  bool gone_ = false;
};

}  // namespace platform::mediahost
