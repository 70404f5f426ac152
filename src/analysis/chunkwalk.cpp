/*
 * Walks chunk headers through ChunkBytes, keeping a stack of levels for the RIFF lists it enters.
 * Next tries the header behind the padding byte, then the one without it. When neither fits, it
 * marks the walk broken if a header's room is readable there, or leaves the list and continues
 * behind it, or ends at the top level. BrokenChunk then reports the header where the walk broke.
 */
#include "analysis/chunkwalk.h"

#include <cstring>

namespace analysis {

bool PrintableId(const std::uint8_t* id) {
  std::uint32_t x;
  std::memcpy(&x, id, 4);
  // A byte under 0x20 wraps when 0x20 is subtracted and gets bit 7 (0x00 gives 0xE0). Adding 1
  // lifts 0x7F to 0x80, and OR-ing x in flags bytes that already have bit 7.
  const std::uint32_t under = (x - 0x20202020u) & ~x;
  const std::uint32_t over = (x + 0x01010101u) | x;
  return ((under | over) & 0x80808080u) == 0;
}

ChunkWalk::ChunkWalk(ChunkBytes& bytes, ChunkLayout layout, std::int64_t from, std::int64_t end)
    : bytes_(bytes), layout_(layout), next_(from) {
  // The top level belongs to no list, so it has nowhere to continue behind.
  levels_[0] = {end, -1, -1, from};
}

bool ChunkWalk::HeaderAt(std::int64_t at, std::int64_t end, ChunkHeader& chunk) {
  if (at < 0 || at + 8 > end) return false;
  const std::uint8_t* h = bytes_.ChunkBytesAt(at, 8);
  if (!h) return false;
  chunk = ReadChunkHeader(h, at, layout_);
  return true;
}

bool ChunkWalk::Fits(std::int64_t at, std::int64_t end, ChunkHeader& chunk) {
  if (!HeaderAt(at, end, chunk)) return false;
  // MIDI identifiers are not checked for printability.
  if (layout_ != ChunkLayout::kMidi && !PrintableId(chunk.id)) return false;
  return chunk.bodyEnd() <= end;
}

bool ChunkWalk::Next() {
  while (state_ == State::Walking) {
    Level& level = levels_[depth_];
    ChunkHeader c;
    std::int64_t at = -1;
    if (Fits(next_, level.end, c)) {
      at = next_;
    } else if (unpadded_ >= 0 && Fits(unpadded_, level.end, c)) {
      at = unpadded_;
    }
    if (at >= 0) {
      level.resume = at;
      chunk_ = c;
      behindMissingPad_ = at != next_;
      next_ = ChunkAfter(c, layout_);
      // An odd-sized chunk at 12 of size 5 ends its body at 25, so the next header is tried at 26,
      // then at 25.
      unpadded_ = layout_ != ChunkLayout::kMidi && (c.size & 1) ? c.bodyEnd() : -1;
      return true;
    }
    const std::int64_t first = unpadded_ >= 0 ? unpadded_ : next_;
    // The walk is broken only where a whole header could be read; otherwise the level has simply
    // run out.
    if (first + 8 <= level.end && bytes_.ChunkBytesAt(first, 8)) {
      state_ = State::Broke;
    } else if (depth_ == 0) {
      state_ = State::Ended;
    } else {  // the list is over: on behind it
      next_ = level.after;
      unpadded_ = level.afterUnpadded;
      --depth_;
    }
  }
  return false;
}

bool ChunkWalk::IsList() const {
  if (layout_ != ChunkLayout::kRiff || chunk_.size < 4) return false;
  const std::uint8_t* id = chunk_.id;
  // "LIST" is matched in any case by setting each letter's lowercase bit.
  return (id[0] | 0x20) == 'l' && (id[1] | 0x20) == 'i' && (id[2] | 0x20) == 's' && (id[3] | 0x20) == 't';
}

bool ChunkWalk::Enter() {
  if (!IsList() || depth_ >= kMaxDepth || state_ != State::Walking) return false;
  // The list's own next_ and unpadded_ are where the walk continues after its body.
  levels_[++depth_] = {chunk_.bodyEnd(), next_, unpadded_, chunk_.at};
  next_ = chunk_.body() + 4;  // behind the list's type
  unpadded_ = -1;
  return true;
}

std::optional<ChunkHeader> ChunkWalk::BrokenChunk() {
  if (state_ != State::Broke) return std::nullopt;
  const std::int64_t end = levels_[depth_].end;
  ChunkHeader padded, unpadded;
  const bool hasPadded = HeaderAt(next_, end, padded);
  const bool hasUnpadded = unpadded_ >= 0 && HeaderAt(unpadded_, end, unpadded);
  // A printable identifier is preferred over position.
  if (hasPadded && PrintableId(padded.id)) return padded;
  if (hasUnpadded && PrintableId(unpadded.id)) return unpadded;
  if (hasPadded) return padded;
  if (hasUnpadded) return unpadded;
  return std::nullopt;
}

}  // namespace analysis
