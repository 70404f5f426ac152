#include "analysis/durationprobe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analysis/bytereaders.h"
#include "analysis/headers.h"
#include "analysis/mpegframe.h"

namespace analysis::headers {
namespace {

std::optional<double> Seconds(double frames, double rate) {
  if (!(rate > 0) || !(frames > 0) || !std::isfinite(frames / rate)) return std::nullopt;
  return frames / rate;
}

}  // namespace

// ---- WAVE: sample frames = data bytes / block align, for the encodings the backend plays.
std::optional<double> DurationOf(const Wave& h) {
  if (!h.fmtChunk || !h.data || h.data->at < h.fmtChunk->at) return std::nullopt;
  const WaveFormat& f = h.fmt;
  if (!f.complete || !f.inFile) return std::nullopt;
  const std::uint32_t tag = f.tag, bits = f.bits;
  const bool playable = ((tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                         (tag == 3 && (bits == 32 || bits == 64)) || ((tag == 6 || tag == 7) && bits == 8));
  if (!playable || f.align == 0 || f.channels == 0) return std::nullopt;
  return Seconds(static_cast<double>((h.dataEnd - h.data->body()) / f.align), f.rate);
}

// ---- AIFF and AIFF-C: the COMM chunk's sample frames over its rate, as far as SSND holds them.
std::optional<double> DurationOf(const Aiff& h) {
  const AiffCommon& c = h.common;
  if (!h.comm || !h.sound || !c.complete || !c.inFile || !h.soundHeadInFile) return std::nullopt;
  std::int64_t sampleBytes = 0;
  if (c.coding == AiffCoding::kFloat) {
    sampleBytes = c.floatBytes;
  } else if (c.coding == AiffCoding::kInteger && c.bits >= 1 && c.bits <= 64) {
    sampleBytes = (c.bits + 7) / 8;
  }
  if (sampleBytes == 0 || c.channels <= 0) return std::nullopt;
  const std::int64_t start = h.sound->body() + 8 + h.soundOffset;
  const std::int64_t soundBytes = std::max<std::int64_t>(0, h.soundEnd - start);
  const std::int64_t present = std::min<std::int64_t>(c.frames, soundBytes / (c.channels * sampleBytes));
  return Seconds(static_cast<double>(present), c.rate);
}

// ---- AU: the data bytes over the bytes of one sample frame.
std::optional<double> DurationOf(const Au& h, std::int64_t length) {
  if (!h.whole) return std::nullopt;
  int bytes = 0;
  switch (h.encoding) {
    case 1: case 2: case 27: bytes = 1; break;
    case 3: bytes = 2; break;
    case 4: bytes = 3; break;
    case 5: case 6: bytes = 4; break;
    case 7: bytes = 8; break;
    default: return std::nullopt;
  }
  if (h.channels == 0 || h.channels > kMaxChannels || h.offset < 24 || h.offset > length) return std::nullopt;
  // A size of FFFFFFFF (unknown) or 0 (never written) leaves the data to the end of the file.
  std::int64_t data = length - h.offset;
  if (h.size != 0xFFFFFFFFu && h.size != 0) data = std::min<std::int64_t>(data, h.size);
  return Seconds(static_cast<double>(data / (static_cast<std::int64_t>(bytes) * h.channels)), h.rate);
}

// ---- MIDI: every track's last tick, in seconds through the tempo changes of all tracks.
std::optional<double> DurationOf(const Midi& h) {
  // Format 2 is left to the backend, and so is a file whose events no file holds.
  if (!h.headerFits || h.format > 1 || h.division == 0 || h.eventsNoFileHolds) return std::nullopt;
  if (h.problem == TrackProblem::Unreadable || h.tracksWalked == 0) return std::nullopt;
  if (h.division & 0x8000) {  // frames per second and ticks per frame
    const int fps = -static_cast<int>(static_cast<std::int8_t>(h.division >> 8));
    const double rate = (fps == 29 ? 29.97 : fps) * (h.division & 0xFF);
    return Seconds(static_cast<double>(h.lastTick), rate);
  }
  double seconds = 0;
  std::uint64_t at = 0;
  std::uint32_t tempo = 500000;
  for (const MidiTempo& t : h.tempos) {
    if (t.tick >= h.lastTick) break;
    seconds += static_cast<double>(t.tick - at) * tempo / (1e6 * h.division);
    at = t.tick;
    tempo = t.microsPerQuarter;
  }
  seconds += static_cast<double>(h.lastTick - at) * tempo / (1e6 * h.division);
  return Seconds(seconds, 1.0);
}

namespace {

// ---- MPEG audio.
constexpr std::int64_t kSyncSearch = 64 * 1024;  // how far behind the tag the first frame may lie
constexpr std::int64_t kWalkWhole = 256 * 1024;  // shorter streams are walked frame by frame

std::int64_t ConfirmedFrame(ByteSource& s, std::int64_t from, std::int64_t last, std::int64_t end) {
  auto find = [&](std::int64_t q) { return s.FindPlausibleSync(q, last); };
  auto peek = [&](std::int64_t q, std::uint8_t* out) { return s.Peek4(q, out); };
  bool confirmed = false;
  std::int64_t q = mpeg::FindFirstFrame(from, last, end, find, peek, confirmed);
  return confirmed ? q : -1;
}

// A Xing/Info or VBRI header in the first frame: whether there is one, and the frames it
// counts (0 for none).
struct VbrHeader {
  bool present = false;
  std::uint32_t frames = 0;
};
VbrHeader ReadVbrHeader(ByteSource& s, std::int64_t first, const mpeg::FrameHeader& h) {
  const std::uint8_t* x = s.At(first + mpeg::XingOffset(h), 12);
  if (x && (IsFourCC(x, "Xing") || IsFourCC(x, "Info"))) return {true, (U32BE(x + 4) & 1) ? U32BE(x + 8) : 0};
  if (const std::uint8_t* v = s.At(first + mpeg::kVbriOffset, 18); v && IsFourCC(v, "VBRI")) return {true, U32BE(v + 14)};
  return {};
}

std::optional<double> WalkFrames(ByteSource& s, std::int64_t first, std::int64_t end, const mpeg::FrameHeader& h) {
  std::int64_t frames = 0;
  std::int64_t pos = first;
  while (pos + 4 <= end) {
    const std::uint8_t* p = s.At(pos, 4);
    if (!p || !mpeg::Continues(h, p)) break;
    const int length = mpeg::Decode(p).frameLength;
    if (length <= 0) break;
    ++frames;
    pos += length;
  }
  return Seconds(static_cast<double>(frames) * h.samplesPerFrame, h.sampleRate);
}

}  // namespace

std::optional<double> MpegDuration(ByteSource& s) {
  const std::int64_t L = s.length();
  std::int64_t from = 0;
  if (const std::uint8_t* t = s.At(0, 10)) {
    const std::int64_t tag = mpeg::Id3v2Length(t);
    if (tag >= L) return std::nullopt;
    from = tag;
  }
  std::int64_t end = L;
  if (const std::uint8_t* t = s.At(L - 128, 3); t && t[0] == 'T' && t[1] == 'A' && t[2] == 'G') end = L - 128;
  std::int64_t first = ConfirmedFrame(s, from, std::min(from + kSyncSearch, L - 4), L);
  if (first < 0) return std::nullopt;
  mpeg::FrameHeader h = mpeg::Decode(s.At(first, 4));
  if (h.frameLength <= 0 || h.sampleRate <= 0) return std::nullopt;  // free format: left to the backend

  if (const VbrHeader vbr = ReadVbrHeader(s, first, h); vbr.present) {
    // A count of more frames than the stream's bytes hold at its smallest frame is none: the
    // frames are timed as if there were no such header, behind the one that holds it.
    const std::int64_t most = (L - first) / mpeg::SmallestFrameLength(h);
    if (vbr.frames > 0 && vbr.frames <= most) {
      return Seconds(static_cast<double>(vbr.frames) * h.samplesPerFrame, h.sampleRate);
    }
    const std::int64_t next = first + h.frameLength;
    const std::uint8_t* p = next + 4 <= end ? s.At(next, 4) : nullptr;
    if (vbr.frames > 0 && p && mpeg::Continues(h, p) && mpeg::Decode(p).frameLength > 0) {
      first = next;
      h = mpeg::Decode(p);
    }
  }
  const std::int64_t audio = end - first;
  if (audio > kWalkWhole) {
    // A constant bitrate when the first frames and frames spread over the stream all have
    // the first one's.
    bool constant = true;
    std::int64_t pos = first;
    for (int k = 0; k < 8 && constant; ++k) {
      const std::uint8_t* p = s.At(pos, 4);
      constant = p && mpeg::Continues(h, p) && mpeg::Decode(p).bitrateIndex == h.bitrateIndex;
      pos += h.frameLength + (p ? static_cast<int>(mpeg::Decode(p).padding) : 0) - static_cast<int>(h.padding);
    }
    for (int quarter = 1; quarter <= 3 && constant; ++quarter) {
      const std::int64_t at = first + audio * quarter / 4;
      const std::int64_t q = ConfirmedFrame(s, at, std::min(at + 8 * 1024, end - 4), end);
      const std::uint8_t* p = q >= 0 ? s.At(q, 4) : nullptr;
      constant = p && mpeg::Continues(h, p) && mpeg::Decode(p).bitrateIndex == h.bitrateIndex;
    }
    if (constant) return Seconds(static_cast<double>(audio) * 8, h.bitrate);
  }
  return WalkFrames(s, first, end, h);
}

}  // namespace analysis::headers

namespace analysis {

std::optional<double> ProbeDurationHost(const std::string& hostPath) {
  HostFileSource file(hostPath);
  if (!file.ok()) return std::nullopt;
  return headers::Judge(file.source(), file.name(), headers::kDuration).duration;
}

std::optional<double> ProbeDurationBytes(std::string_view bytes, std::string_view name) {
  ByteSource s(bytes);
  return headers::Judge(s, name, headers::kDuration).duration;
}

}  // namespace analysis
