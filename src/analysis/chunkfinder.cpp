#include "analysis/chunkfinder.h"

namespace analysis {

ChunkFinder::ChunkFinder(AnalyzerFile& file, const IdentifierSet& ids, ChunkLayout layout)
    : file_(file), ids_(ids), length_(file.length()), walk_(file, layout, 12, file.length()) {
  const std::int64_t end = ContainerEnd(file.Item(0, 8), layout);
  // A size that leaves no room for a chunk, or runs past the end (a file cut short, a stream
  // that never wrote it), says nothing of where the chunks end.
  if (end >= 20 && end <= length_ + 1) containerEnd_ = end;
}

bool ChunkFinder::LooksLikeId(std::int64_t at) { return at + 4 <= length_ && PrintableId(file_.Item(at, 4)); }

std::int64_t ChunkFinder::Next(int& which) {
  if (!searching_) {
    while (walk_.Next()) {
      if (walk_.Enter()) continue;
      which = ids_.Match(walk_.chunk().id);
      if (which >= 0) return walk_.chunk().at;
    }
    const std::int64_t padded = walk_.next(), unpadded = walk_.unpadded();
    const std::int64_t first = unpadded >= 0 ? unpadded : padded;
    // The file ends there: what is left holds no identifier the search could find.
    if (!walk_.broke() && first > length_ - 5) return -1;
    if (containerEnd_ >= 0 && padded >= containerEnd_) return -1;
    searching_ = true;
    next_ = LooksLikeId(first) || (unpadded >= 0 && LooksLikeId(padded)) ? first : walk_.resume();
  }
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

}  // namespace analysis
