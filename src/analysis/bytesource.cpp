/*
 * Serves a file's bytes either from a memory view or from a descriptor, which is read with pread
 * into one reusable window of at most kWindow bytes that At refills at the requested position.
 * ZeroFilled and FindPlausibleSync read through At. Peek4 reads without refilling the window, and
 * Whole reads the file into a separate buffer. A pointer from At stays meaningful only until the
 * next At call that refills the window. HostFileSource opens and checks the file and builds its
 * ByteSource on the descriptor.
 */
#include "analysis/bytesource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "analysis/bytereaders.h"
#include "analysis/mpegframe.h"

namespace analysis {

const std::uint8_t* ByteSource::At(std::int64_t pos, std::size_t n) {
  // A request for more than kWindow bytes could never fit the window, so it fails even inside the
  // file.
  if (pos < 0 || n > kWindow || pos + static_cast<std::int64_t>(n) > length_) return nullptr;
  if (fd_ < 0) return reinterpret_cast<const std::uint8_t*>(memory_.data()) + pos;
  if (pos >= start_ && pos + static_cast<std::int64_t>(n) <= start_ + static_cast<std::int64_t>(size_)) {
    return window_.data() + (pos - start_);
  }
  // The window starts at pos and holds kWindow bytes or up to the end; with length 20000 and pos
  // 10000 it reads 10000.
  window_.resize(kWindow);
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kWindow), length_ - pos));
  std::size_t got = 0;
  while (got < want) {
    ssize_t r = ::pread(fd_, window_.data() + got, want - got, pos + static_cast<std::int64_t>(got));
    // A call cut by a signal is retried; zero bytes (end of file) or an error ends the read with
    // what arrived.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  start_ = pos;
  size_ = got;
  // Later calls then treat the shortened end as the file's.
  if (got < n) {
    length_ = pos + static_cast<std::int64_t>(got);  // the file is shorter than it was
    return nullptr;
  }
  return window_.data();
}

void ByteSource::ZeroFilled(std::int64_t pos, std::size_t n, std::uint8_t* out) {
  std::memset(out, 0, n);
  // Only the part inside the file is copied: length 10, pos 8, n 4 copies 2 bytes; pos at or past
  // the end copies none.
  const std::int64_t inFile = std::clamp<std::int64_t>(length_ - pos, 0, static_cast<std::int64_t>(n));
  if (inFile == 0) return;
  if (const std::uint8_t* p = At(pos, static_cast<std::size_t>(inFile))) std::memcpy(out, p, static_cast<std::size_t>(inFile));
}

bool ByteSource::Peek4(std::int64_t pos, std::uint8_t* out) {
  if (pos < 0 || pos + 4 > length_) return false;
  if (fd_ < 0 || (pos >= start_ && pos + 4 <= start_ + static_cast<std::int64_t>(size_))) {
    std::memcpy(out, fd_ < 0 ? reinterpret_cast<const std::uint8_t*>(memory_.data()) + pos : window_.data() + (pos - start_),
                4);
    return true;
  }
  // Read straight into out, leaving the window where it stands.
  ssize_t r;
  do {
    r = ::pread(fd_, out, 4, pos);
  } while (r < 0 && errno == EINTR);
  return r == 4;
}

std::string_view ByteSource::Whole(std::int64_t limit) {
  if (length_ > limit) return {};
  if (fd_ < 0) return memory_;
  whole_.resize(static_cast<std::size_t>(length_));
  std::size_t got = 0;
  while (got < whole_.size()) {
    // Reads from offset 0; the view is shorter than length_ when the file ends early.
    ssize_t r = ::pread(fd_, whole_.data() + got, whole_.size() - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return std::string_view(whole_.data(), got);
}

std::int64_t ByteSource::FindPlausibleSync(std::int64_t from, std::int64_t last) {
  from = std::max<std::int64_t>(from, 0);
  while (from <= last) {
    // A window's worth of candidates, each with its four bytes, as far as the file reaches.
    std::int64_t span = std::min({static_cast<std::int64_t>(kWindow), last + 4 - from, length_ - from});
    if (span < 4) return -1;
    const std::uint8_t* p = At(from, static_cast<std::size_t>(span));
    if (!p) {  // the file ended early
      span = length_ - from;
      if (span < 4 || !(p = At(from, static_cast<std::size_t>(span)))) return -1;
    }
    const std::int64_t candidates = span - 3;
    for (std::int64_t i = 0; i < candidates; ++i) {
      const void* hit = std::memchr(p + i, 0xFF, static_cast<std::size_t>(candidates - i));
      if (!hit) break;
      i = static_cast<const std::uint8_t*>(hit) - p;
      if (mpeg::Plausible(p + i)) return from + i;
    }
    // The next window starts at the first untested offset: from 0 with a 16384-byte span tests
    // 16381 candidates, then moves on at 16381.
    from += candidates;
  }
  return -1;
}

HostFileSource::HostFileSource(const std::string& hostPath) {
  fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) return;
  struct stat st {};
  // ok_ stays false for a non-regular file; the destructor still closes the descriptor.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
  source_ = ByteSource(fd_, st.st_size);
  const std::size_t slash = hostPath.rfind('/');
  name_ = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  ok_ = true;
}

HostFileSource::~HostFileSource() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace analysis
