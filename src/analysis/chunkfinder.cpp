#include "analysis/chunkfinder.h"

#include <cstring>

namespace analysis {
namespace {

// Chunk identifiers are printable characters; where the walk meets others it has lost its way.
// Four bytes at once: bit 7 of a byte is set below where one is under 0x20 or over 0x7E.
bool Printable(const std::uint8_t* id) {
  std::uint32_t x;
  std::memcpy(&x, id, 4);
  const std::uint32_t under = (x - 0x20202020u) & ~x;
  const std::uint32_t over = (x + 0x01010101u) | x;
  return ((under | over) & 0x80808080u) == 0;
}

}  // namespace

ChunkFinder::ChunkFinder(AnalyzerFile& file, const IdentifierSet& ids, ChunkLayout layout)
    : file_(file), ids_(ids), layout_(layout), length_(file.length()) {
  levels_[0] = {length_, -1, -1, 12};
  const std::int64_t end = ContainerEnd(file.Item(0, 8), layout);
  // A size that leaves no room for a chunk, or runs past the end (a file cut short, a stream
  // that never wrote it), says nothing of where the chunks end.
  if (end >= 20 && end <= length_ + 1) containerEnd_ = end;
}

bool ChunkFinder::ChunkAt(std::int64_t at, std::int64_t end, ChunkHeader& chunk) {
  if (at + 8 > end) return false;
  const std::uint8_t* h = file_.Item(at, 8);
  if (!Printable(h)) return false;
  chunk = ReadChunkHeader(h, at, layout_);
  return chunk.bodyEnd() <= end;
}

bool ChunkFinder::LooksLikeId(std::int64_t at) { return at + 4 <= length_ && Printable(file_.Item(at, 4)); }

bool ChunkFinder::IsList(const ChunkHeader& chunk) const {
  if (layout_ != ChunkLayout::kRiff || chunk.size < 4) return false;
  const std::uint8_t* id = chunk.id;
  return (id[0] | 0x20) == 'l' && (id[1] | 0x20) == 'i' && (id[2] | 0x20) == 's' && (id[3] | 0x20) == 't';
}

std::int64_t ChunkFinder::Next(int& which) {
  for (;;) {
    if (searching_) {
      for (;;) {
        while (hitIndex_ < hitCount_) {
          const IdentifierHit hit = hits_[hitIndex_++];
          if (hit.at < next_) continue;  // passed over by a skip
          next_ = hit.at + 1;
          which = hit.which;
          return hit.at;
        }
        hitIndex_ = 0;
        hitCount_ = file_.FindIdentifiers(next_, length_ - 5, ids_, hits_, kHits);
        if (hitCount_ == 0) return -1;
      }
    }
    Level& level = levels_[depth_ - 1];
    ChunkHeader chunk;
    std::int64_t at = -1;
    if (ChunkAt(next_, level.end, chunk)) {
      at = next_;
    } else if (unpadded_ >= 0 && ChunkAt(unpadded_, level.end, chunk)) {
      at = unpadded_;  // a writer that leaves out the padding byte
    }
    if (at < 0) {
      const std::int64_t first = unpadded_ >= 0 ? unpadded_ : next_;
      // The file, or the list, ends here: what is left holds no header (nor, at the top, an
      // identifier the search could find).
      if (depth_ == 1 ? first > length_ - 5 : first + 8 > level.end) {
        if (depth_ == 1) return -1;
        next_ = level.after;
        unpadded_ = level.afterUnpadded;
        --depth_;
        continue;
      }
      if (containerEnd_ >= 0 && next_ >= containerEnd_) return -1;
      searching_ = true;
      next_ = LooksLikeId(first) || (unpadded_ >= 0 && LooksLikeId(next_)) ? first : level.resume;
      continue;
    }
    level.resume = at;
    next_ = ChunkAfter(chunk, layout_);
    unpadded_ = (chunk.size & 1) ? chunk.bodyEnd() : -1;
    if (IsList(chunk) && depth_ < kMaxDepth) {
      levels_[depth_++] = {chunk.bodyEnd(), next_, unpadded_, at};
      next_ = chunk.body() + 4;  // behind the list's type
      unpadded_ = -1;
      continue;
    }
    which = ids_.Match(chunk.id);
    if (which >= 0) return at;
  }
}

}  // namespace analysis
