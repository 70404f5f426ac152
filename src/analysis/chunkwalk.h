#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "analysis/chunks.h"

// The one walk of a file's chunks that the analyser's readers, the structure check and the
// duration probe all take, so that the three read the same chunks of a file.
namespace analysis {

// What a walk reads: `n` (at most 8) bytes at `at`, all of which lie in the file; null when
// they cannot be read (a file that turned out shorter than it was measured).
class ChunkBytes {
 public:
  virtual const std::uint8_t* ChunkBytesAt(std::int64_t at, std::size_t n) = 0;

 protected:
  ChunkBytes() = default;
  ChunkBytes(const ChunkBytes&) = default;
  ChunkBytes& operator=(const ChunkBytes&) = default;
  ~ChunkBytes() = default;
};

// Chunk identifiers are printable characters; where a RIFF or FORM walk meets others it has
// lost its way. Four bytes at once: bit 7 of a byte is set below where one is under 0x20 or
// over 0x7E.
bool PrintableId(const std::uint8_t* id);

// The chunks from `from` to `end`, one after the other, as far as they hold together.
//
// A RIFF or FORM chunk of odd size is followed by a padding byte; where the chunk after it
// does not stand there, it is taken where a writer that leaves that byte out puts it (taggers
// do so). A chunk counts when its identifier is printable (RIFF, FORM) and its body ends
// before the end of its file or list; the first that does not, where a header's room is left,
// is where the chunks break, and the walk stops there. A RIFF LIST is walked into on request
// and comes out behind its end.
class ChunkWalk {
 public:
  ChunkWalk(ChunkBytes& bytes, ChunkLayout layout, std::int64_t from, std::int64_t end);

  // Moves to the next chunk; false when none is left: at the end of the chunks, or where they
  // break (`broke()`).
  bool Next();
  const ChunkHeader& chunk() const { return chunk_; }
  // Whether it stands where a writer that leaves out the padding byte before it puts it.
  bool behindMissingPad() const { return behindMissingPad_; }

  // Whether the chunk just given is a RIFF list whose body holds its type; Enter() walks into
  // its chunks (lists within lists as far as kMaxDepth), false when it is too deep to.
  bool IsList() const;
  bool Enter();
  static constexpr int kMaxDepth = 3;
  int depth() const { return depth_; }  // 0 for the file's own chunks

  // Where a stopped walk stands, at the level it stopped in: the next header's place behind a
  // padding byte, and without it after a chunk of odd size (-1 otherwise).
  bool broke() const { return state_ == State::Broke; }
  std::int64_t next() const { return next_; }
  std::int64_t unpadded() const { return unpadded_; }
  // The last header taken at that level: a list's own for a list whose first chunk broke.
  std::int64_t resume() const { return levels_[depth_].resume; }
  // Where the walk broke, the header that stands there as the file holds it: the one whose
  // identifier is printable (behind the padding byte first), else the one behind the padding
  // byte; none for a walk that did not break.
  std::optional<ChunkHeader> BrokenChunk();

 private:
  enum class State { Walking, Ended, Broke };
  struct Level {
    std::int64_t end;            // where the file's chunks or the list's body end
    std::int64_t after;          // where the walk goes on behind the list, padded
    std::int64_t afterUnpadded;  // and unpadded
    std::int64_t resume;         // the last header taken at this level
  };

  bool HeaderAt(std::int64_t at, std::int64_t end, ChunkHeader& chunk);
  bool Fits(std::int64_t at, std::int64_t end, ChunkHeader& chunk);

  ChunkBytes& bytes_;
  ChunkLayout layout_;
  State state_ = State::Walking;
  std::int64_t next_;
  std::int64_t unpadded_ = -1;
  ChunkHeader chunk_;
  bool behindMissingPad_ = false;
  Level levels_[kMaxDepth + 1];
  int depth_ = 0;
};

}  // namespace analysis
