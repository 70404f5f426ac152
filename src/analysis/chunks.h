#pragma once

#include <cstdint>
#include <cstring>

#include "analysis/bytereaders.h"

// A chunk's header as RIFF, FORM and MIDI files lay it out: the one reading of it that the
// analyser's walk, the structure check and the duration probe share.
namespace analysis {

// RIFF sizes are little-endian, FORM and MIDI sizes big-endian; RIFF and FORM pad a chunk of
// odd size with a byte, MIDI does not.
enum class ChunkLayout { kRiff, kForm, kMidi };

struct ChunkHeader {
  std::int64_t at = 0;  // where the header starts
  std::uint8_t id[4] = {};
  std::uint32_t size = 0;  // as the header gives it

  std::int64_t body() const { return at + 8; }
  std::int64_t bodyEnd() const { return body() + size; }
  bool Is(const char* fourcc) const { return IsFourCC(id, fourcc); }
};

// A chunk's size from the four bytes behind its identifier.
inline std::uint32_t ChunkSizeOf(const std::uint8_t* size, ChunkLayout layout) {
  return layout == ChunkLayout::kRiff ? U32LE(size) : U32BE(size);
}

// The eight header bytes `h` of the chunk at `at`.
inline ChunkHeader ReadChunkHeader(const std::uint8_t* h, std::int64_t at, ChunkLayout layout) {
  ChunkHeader c;
  c.at = at;
  std::memcpy(c.id, h, 4);
  c.size = ChunkSizeOf(h + 4, layout);
  return c;
}

// Where the chunk after `c` starts.
inline std::int64_t ChunkAfter(const ChunkHeader& c, ChunkLayout layout) {
  return c.bodyEnd() + (layout == ChunkLayout::kMidi ? 0 : (c.size & 1));
}

// A container's size (bytes 4-7 of a RIFF or FORM file) as the offset where it says it ends.
inline std::int64_t ContainerEnd(const std::uint8_t* first8, ChunkLayout layout) {
  return 8 + static_cast<std::int64_t>(ChunkSizeOf(first8 + 4, layout));
}

}  // namespace analysis
