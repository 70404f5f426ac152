#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/chunkwalk.h"

// A file's bytes for the header readers that work from memory as well as from a host file:
// the duration probe and the structure check. A host file is read through a small window,
// never whole unless asked.
namespace analysis {

class ByteSource final : public ChunkBytes {
 public:
  static constexpr std::size_t kWindow = 16 * 1024;

  explicit ByteSource(std::string_view bytes)
      : memory_(bytes), length_(static_cast<std::int64_t>(bytes.size())) {}
  ByteSource(int fd, std::int64_t length) : fd_(fd), length_(length) {}

  // The file's length; it shrinks when the file turns out shorter than it was measured.
  std::int64_t length() const { return length_; }

  // `n` (<= kWindow) bytes at `pos`; null unless they all lie in the file.
  const std::uint8_t* At(std::int64_t pos, std::size_t n);

  const std::uint8_t* ChunkBytesAt(std::int64_t at, std::size_t n) override { return At(at, n); }

  // Copies `n` (<= kWindow) bytes at `pos` into `out`, those past the end of the file as zero.
  void ZeroFilled(std::int64_t pos, std::size_t n, std::uint8_t* out);

  // Four bytes at `pos` without moving the window, so that a look ahead from a scan does not
  // make it read its window again.
  bool Peek4(std::int64_t pos, std::uint8_t* out);

  // The whole file, when it is at most `limit` bytes long.
  std::string_view Whole(std::int64_t limit);

  // The first offset in [from, last] holding a plausible MPEG audio frame header; -1 for none.
  std::int64_t FindPlausibleSync(std::int64_t from, std::int64_t last);

 private:
  std::string_view memory_;
  int fd_ = -1;
  std::int64_t length_ = 0;
  std::vector<std::uint8_t> window_;
  std::int64_t start_ = 0;
  std::size_t size_ = 0;
  std::string whole_;
};

// A regular file at a host path, open for reading while this lives (non-blocking, so that a
// pipe in the file's place cannot stall the reader). Not ok() when it cannot be opened or is
// no regular file.
class HostFileSource {
 public:
  explicit HostFileSource(const std::string& hostPath);
  ~HostFileSource();
  HostFileSource(const HostFileSource&) = delete;
  HostFileSource& operator=(const HostFileSource&) = delete;

  bool ok() const { return ok_; }
  ByteSource& source() { return source_; }
  // The file's name without its folder: what the MPEG test of the extension reads.
  const std::string& name() const { return name_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
  ByteSource source_{std::string_view()};
  std::string name_;
};

}  // namespace analysis
