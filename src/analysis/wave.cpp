/*
 * Reads a WAVE file's properties in one pass over its RIFF chunks: ChunkFinder reports each known
 * chunk, the fmt chunk fills encoding, channels, sample rate and bits, a data chunk is skipped,
 * and INFO text chunks are handed to SurvivingTexts, which reads the surviving texts only when the
 * walk ends. The first failed item stops the walk, with its field reading "ERROR".
 */
#include <string>

#include "analysis/chunkfinder.h"
#include "analysis/readers.h"
#include "analysis/survivingtexts.h"

namespace analysis {
namespace {

// The values are compared with the identifier index that Next reports, so their order must match
// the list in WaveIdentifiers.
enum WaveChunk { kFmt, kData, kIcmt, kIcop, kIcrd, kIeng, kInam, kIprd, kIsft };

const IdentifierSet& WaveIdentifiers() {
  static const IdentifierSet ids{"fmt ", "data", "icmt", "icop", "icrd", "ieng", "inam", "iprd", "isft"};
  return ids;
}

const char* FormatTagText(std::uint32_t tag) {
  switch (tag) {
    case 0: return "Unknown";
    case 1: return "PCM/Uncompressed";
    case 2: return "Microsoft ADPCM";
    case 6: return "ITU G.711 a-law";
    case 7: return "ITU G.711 mu-law";
    case 17: return "IMA ADPCM";
    case 20: return "ITU G.723 ADPCM (Yamaha)";
    case 49: return "GSM 6.10";
    case 64: return "ITU G.721 ADPCM";
    case 80: return "MPEG";
    case 85: return "MPEG 1/Layer 3";
    default: return "Undefined";
  }
}

// Only INFO chunks reach this, so the default stands for kIsft.
std::string* InfoField(int chunk, AudioProperties& props) {
  switch (chunk) {
    case kIcmt: return &props.gAudioComment;
    case kIcop: return &props.gAudioCopyright;
    case kIcrd: return &props.gAudioCreationDate;
    case kIeng: return &props.gAudioEngineer;
    case kInam: return &props.gAudioName;
    case kIprd: return &props.gAudioProduct;
    default: return &props.gAudioSoftware;
  }
}

// Reads the format chunk's items in order; false when one failed (its field then reads
// "ERROR").
bool ReadFormatChunk(AnalyzerFile& file, std::int64_t p, AudioProperties& props) {
  using namespace fields;
  const std::int64_t body = p + 8;
  // Follows the item being read, so a ReadFault marks only that item's field as "ERROR"; earlier
  // items keep their text.
  std::string* field = &props.gAudioEncoding;
  try {
    props.gAudioEncoding = FormatTagText(file.FieldAt(body, kFormatTag));
    field = &props.gAudioChannels;
    props.gAudioChannels = ChannelsText(file.FieldAt(body, kChannels));
    field = &props.gAudioSampleRate;
    const std::uint32_t rate = file.FieldAt(body, kSampleRate);
    // A rate of 0x80000000 or more is above kLargestNumber and fails its item.
    if (rate > kLargestNumber) {
      props.gAudioSampleRate = kError;
      return false;
    }
    props.gAudioSampleRate = KiloHertzText(rate);
    field = &props.gAudioBits;
    props.gAudioBits = BitsText(file.FieldAt(body, kBitsPerSample));
  } catch (const ReadFault&) {
    *field = kError;
    return false;
  }
  return true;
}

}  // namespace

namespace {

void ReadWaveChunks(AnalyzerFile& file, AudioProperties& props, SurvivingTexts& texts) {
  ChunkFinder chunks(file, WaveIdentifiers(), ChunkLayout::kRiff);
  int gChunkId = -1;
  std::int64_t p;
  while ((p = chunks.Next(gChunkId)) >= 0) {
    if (gChunkId == kFmt) {
      // A failed format item ends the whole walk; nothing after it is read.
      if (!ReadFormatChunk(file, p, props)) return;
    } else if (gChunkId == kData) {
      std::uint32_t gChunkSize;
      try {
        gChunkSize = ChunkSizeOf(file.Item(p + 4, 4), ChunkLayout::kRiff);
      } catch (const ReadFault&) {
        return;
      }
      // A data size above kLargestNumber ends the walk, as nothing then tells where to search on.
      if (gChunkSize > kLargestNumber) return;
      chunks.SearchOnAt(p + std::int64_t{gChunkSize} + 1);
    } else {
      std::string& field = *InfoField(gChunkId, props);
      std::uint32_t gChunkSize;
      try {
        gChunkSize = ChunkSizeOf(file.Item(p + 4, 4), ChunkLayout::kRiff);
      } catch (const ReadFault&) {
        texts.Fail(field);
        return;
      }
      // The text is the body without its terminating byte; it must lie in the file.
      if (gChunkSize > kLargestNumber || gChunkSize == 0) {
        texts.Fail(field);
        return;
      }
      // Take sets the field to "ERROR" when the text does not lie in the file, and the walk stops
      // there.
      if (!texts.Take(field, p + 8, std::int64_t{gChunkSize} - 1)) return;
    }
  }
}

}  // namespace

// Run reads the surviving texts into their fields even when a ReadFault escapes the walk.
void AnalyzeWaveFile(AnalyzerFile& file, AudioProperties& props) {
  SurvivingTexts::Run(file, [&](SurvivingTexts& texts) { ReadWaveChunks(file, props, texts); });
}

}  // namespace analysis
