#pragma once

#include <cstdint>

#include "analysis/analyzerfile.h"
#include "analysis/chunks.h"
#include "analysis/chunkwalk.h"

namespace analysis {

// The chunks of a RIFF or FORM file that the analyser's readers know, in file order.
//
// The chunks are walked from offset 12 (ChunkWalk, into RIFF LIST chunks too), so that four
// bytes inside a chunk's body (a text, an ID3 tag, sound data) are never taken for a chunk.
// Where the walk breaks (a chunk that runs past the end of the file or of its list, a header
// cut short, bytes where a header should be that are none), the rest of the file is searched
// offset by offset for the identifiers, as a file with broken sizes always was: from the
// header where the walk broke when it looks like one (a recording cut short keeps what lies
// before its sound data), else from the last chunk the walk took, whose size led it astray.
// Bytes behind the container's end, when its size ends it where a chunk ends, are not its
// chunks and are not searched.
class ChunkFinder {
 public:
  ChunkFinder(AnalyzerFile& file, const IdentifierSet& ids, ChunkLayout layout);

  // The offset of the next known chunk's header, `which` its identifier's index; -1 when none
  // is left.
  std::int64_t Next(int& which);

  // A search goes on at `pos` instead of the offset after the chunk just found (a sound-data
  // chunk's skip); the walk goes on at the next chunk regardless.
  void SearchOnAt(std::int64_t pos) {
    if (searching_) next_ = pos;
  }

 private:
  bool LooksLikeId(std::int64_t at);

  AnalyzerFile& file_;
  const IdentifierSet& ids_;
  std::int64_t length_;
  std::int64_t containerEnd_ = -1;  // -1 when the container's size ends it nowhere a walk could
  ChunkWalk walk_;
  bool searching_ = false;
  std::int64_t next_ = 0;  // the search: the next offset tried
  // The search's identifiers found ahead of where it stands.
  static constexpr int kHits = 16;
  IdentifierHit hits_[kHits];
  int hitCount_ = 0, hitIndex_ = 0;
};

}  // namespace analysis
