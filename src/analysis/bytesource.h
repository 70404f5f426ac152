#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/chunks.h"

// A file's bytes for the header readers that work from memory as well as from a host file:
// the duration probe and the structure check. A host file is read through a small window,
// never whole unless asked.
namespace analysis {

class ByteSource {
 public:
  static constexpr std::size_t kWindow = 16 * 1024;

  explicit ByteSource(std::string_view bytes)
      : memory_(bytes), length_(static_cast<std::int64_t>(bytes.size())) {}
  ByteSource(int fd, std::int64_t length) : fd_(fd), length_(length) {}

  // The file's length; it shrinks when the file turns out shorter than it was measured.
  std::int64_t length() const { return length_; }

  // `n` (<= kWindow) bytes at `pos`; null unless they all lie in the file.
  const std::uint8_t* At(std::int64_t pos, std::size_t n);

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

// The chunks of a RIFF, FORM or MIDI file, one after the other from `pos`, while a whole chunk
// header lies before `end`.
class ChunkWalk {
 public:
  ChunkWalk(ByteSource& source, std::int64_t pos, std::int64_t end, ChunkLayout layout)
      : source_(source), next_(pos), end_(end), layout_(layout) {}

  // Moves to the next chunk; false when no whole header is left (or it cannot be read).
  bool Next();

  const ChunkHeader& chunk() const { return chunk_; }
  bool Is(const char* id) const { return chunk_.Is(id); }
  const std::uint8_t* id() const { return chunk_.id; }
  std::int64_t at() const { return chunk_.at; }
  std::int64_t body() const { return chunk_.body(); }
  std::uint32_t size() const { return chunk_.size; }
  std::int64_t bodyEnd() const { return chunk_.bodyEnd(); }
  std::int64_t next() const { return next_; }  // where the walk goes on

 private:
  ByteSource& source_;
  std::int64_t next_;
  std::int64_t end_;
  ChunkLayout layout_;
  ChunkHeader chunk_;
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
