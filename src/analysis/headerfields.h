#pragma once

#include <cstdint>

#include "analysis/bytereaders.h"

// Where the numbers of each header lie and how their bytes read: the one table that the
// analyser's readers and the reading the structure check and the duration probe judge
// (headers.h) both take, so that the three read a header's fields alike.
namespace analysis::fields {

struct Field {
  int at;    // from the start of the chunk's body (of the file, for AU; of MThd, for MIDI)
  int size;  // 2 or 4 bytes
  bool bigEndian;

  // The field's value from its own `size` bytes.
  std::uint32_t Of(const std::uint8_t* b) const {
    if (size == 2) return bigEndian ? U16BE(b) : U16LE(b);
    return bigEndian ? U32BE(b) : U32LE(b);
  }
  // The field's value from the bytes of the block it lies in.
  std::uint32_t In(const std::uint8_t* block) const { return Of(block + at); }
};

// WAVE's fmt chunk; the extensible form's sub-format GUID starts with the format it stands for.
inline constexpr Field kFormatTag{0, 2, false};
inline constexpr Field kChannels{2, 2, false};
inline constexpr Field kSampleRate{4, 4, false};
inline constexpr Field kBlockAlign{12, 2, false};
inline constexpr Field kBitsPerSample{14, 2, false};
inline constexpr Field kSubFormat{24, 2, false};
inline constexpr int kFormatBytes = 16;            // the plain form's
inline constexpr int kExtensibleFormatBytes = 40;  // the extensible form's, its whole sub-format
inline constexpr std::uint32_t kExtensible = 0xFFFE;

// AIFF's COMM chunk: then the sample rate as an 80-bit extended number, and AIFF-C's
// compression type.
inline constexpr Field kCommChannels{0, 2, true};
inline constexpr Field kCommFrames{2, 4, true};
inline constexpr Field kCommBits{6, 2, true};
inline constexpr int kCommRateAt = 8, kCommRateBytes = 10;
inline constexpr int kCommCompressionAt = 18;
inline constexpr int kCommBytes = 18, kCommBytesAifc = 22;

// AIFF's SSND chunk: the offset of the sound in the data behind its 8-byte head.
inline constexpr Field kSoundOffset{0, 4, true};
inline constexpr int kSoundHeadBytes = 8;

// AU's header.
inline constexpr Field kAuDataOffset{4, 4, true};
inline constexpr Field kAuDataSize{8, 4, true};
inline constexpr Field kAuEncoding{12, 4, true};
inline constexpr Field kAuSampleRate{16, 4, true};
inline constexpr Field kAuChannels{20, 4, true};
inline constexpr int kAuHeaderBytes = 24;

// A Standard MIDI File's MThd chunk.
inline constexpr Field kMidiHeaderLength{4, 4, true};
inline constexpr Field kMidiFormat{8, 2, true};
inline constexpr Field kMidiTracks{10, 2, true};
inline constexpr Field kMidiDivision{12, 2, true};
inline constexpr int kMidiHeaderBytes = 14;
// Where an RMID file's MThd stands, behind its RIFF header and its data chunk's header.
inline constexpr int kRmidMidiAt = 20;

}  // namespace analysis::fields
