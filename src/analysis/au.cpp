#include <cstring>
#include <new>

#include "analysis/readers.h"

namespace analysis {
namespace {

// An annotation may reach past the end of the file (it is made up with zero bytes), but
// not so far that a few corrupt header bytes cost memory out of proportion to the file.
constexpr std::int64_t kAnnotationSlack = 64 * 1024;

struct AuEncoding {
  const char* bits;
  const char* encoding;
};

AuEncoding AuEncodingTexts(std::uint32_t encoding) {
  switch (encoding) {
    case 1: return {"8 bits", "ISDN u-law"};
    case 2: return {"8 bits", "Linear PCM"};
    case 3: return {"16 bits", "Linear PCM"};
    case 4: return {"24 bits", "Linear PCM"};
    case 5: return {"32 bits", "Linear PCM"};
    case 6: return {"32 bits", "IEEE floating point"};
    case 7: return {"64 bits", "IEEE floating point"};
    case 23: return {"8 bits", "ITU G.721 ADPCM"};
    default: return {"Undetermined", "Undetermined"};
  }
}

}  // namespace

void AnalyzeAuFile(AnalyzerFile& file, AudioProperties& props) {
  using namespace fields;
  // The header in one read; a fault here is the analysis's own.
  std::uint8_t gHeaderBytes[kAuHeaderBytes];
  std::memcpy(gHeaderBytes, file.Item(0, kAuHeaderBytes), sizeof gHeaderBytes);

  const std::uint32_t gChunkSize = kAuDataOffset.In(gHeaderBytes);
  if (gChunkSize > kLargestNumber) return;

  const std::uint32_t encoding = kAuEncoding.In(gHeaderBytes);
  if (encoding > kLargestNumber) {
    props.gAudioEncoding = kError;
    return;
  }
  AuEncoding texts = AuEncodingTexts(encoding);
  props.gAudioBits = texts.bits;
  props.gAudioEncoding = texts.encoding;

  const std::uint32_t rate = kAuSampleRate.In(gHeaderBytes);
  if (rate > kLargestNumber) {
    props.gAudioSampleRate = kError;
    return;
  }
  props.gAudioSampleRate = KiloHertzText(rate);

  const std::uint32_t channels = kAuChannels.In(gHeaderBytes);
  if (channels > kLargestNumber) {
    props.gAudioChannels = kError;
    return;
  }
  props.gAudioChannels = ChannelsText(channels);

  if (gChunkSize <= kAuHeaderBytes) return;
  if (std::int64_t{gChunkSize} - file.length() > kAnnotationSlack) {
    props.gAudioComment = kError;
    return;
  }
  try {
    file.TextZeroFilled(kAuHeaderBytes, std::int64_t{gChunkSize} - kAuHeaderBytes, props.gAudioComment);
  } catch (const ReadFault&) {
    props.gAudioComment = kError;
  } catch (const std::bad_alloc&) {
    props.gAudioComment = kError;
  }
}

}  // namespace analysis
