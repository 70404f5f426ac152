#include "analysis/durationprobe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/bytereaders.h"
#include "analysis/bytesource.h"
#include "analysis/filekind.h"
#include "analysis/midievents.h"
#include "analysis/mpegframe.h"

namespace analysis {
namespace {

std::optional<double> Seconds(double frames, double rate) {
  if (!(rate > 0) || !(frames > 0) || !std::isfinite(frames / rate)) return std::nullopt;
  return frames / rate;
}

// ---- WAVE: sample frames = data bytes / block align, for the encodings the backend plays.
std::optional<double> WaveDuration(ByteSource& s) {
  const std::int64_t L = s.length();
  const std::uint8_t* fmt = nullptr;
  std::uint32_t fmtSize = 0;
  std::uint8_t fmtCopy[40] = {};
  ChunkWalk chunk(s, 12, L, ChunkLayout::kRiff);
  while (chunk.Next()) {
    const std::uint32_t size = chunk.size();
    if (chunk.Is("fmt ")) {
      fmtSize = std::min<std::uint32_t>(size, 40);
      if (fmtSize < 16) return std::nullopt;
      const std::uint8_t* body = s.At(chunk.body(), fmtSize);
      if (!body) return std::nullopt;
      std::memcpy(fmtCopy, body, fmtSize);
      fmt = fmtCopy;
    } else if (chunk.Is("data")) {
      if (!fmt) return std::nullopt;
      std::uint32_t tag = U16LE(fmt);
      if (tag == 0xFFFE && fmtSize >= 26) tag = U16LE(fmt + 24);  // the extensible form's sub-format
      const std::uint32_t rate = U32LE(fmt + 4);
      const std::uint32_t align = U16LE(fmt + 12);
      const std::uint32_t bits = U16LE(fmt + 14);
      const bool playable = ((tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                             (tag == 3 && (bits == 32 || bits == 64)) || ((tag == 6 || tag == 7) && bits == 8));
      if (!playable || align == 0 || U16LE(fmt + 2) == 0) return std::nullopt;
      const std::int64_t bytes = std::min<std::int64_t>(size, L - chunk.body());
      return Seconds(static_cast<double>(bytes / align), rate);
    }
  }
  return std::nullopt;
}

// ---- AIFF and AIFF-C: the COMM chunk's sample frames over its rate, as far as SSND holds them.
std::optional<double> AiffDuration(ByteSource& s, bool aifc) {
  const std::int64_t L = s.length();
  bool haveComm = false;
  std::uint32_t channels = 0, frames = 0, bits = 0;
  double rate = 0;
  std::int64_t soundBytes = -1;
  ChunkWalk chunk(s, 12, L, ChunkLayout::kForm);
  while (chunk.Next()) {
    if (chunk.Is("COMM")) {
      const std::uint8_t* body = s.At(chunk.body(), aifc ? 22 : 18);
      if (!body) return std::nullopt;
      channels = U16BE(body);
      frames = U32BE(body + 2);
      bits = U16BE(body + 6);
      // A rate beyond a double's range is no rate: over infinity every frame count would time 0.
      rate = Extended80Value(body + 8);
      if (aifc) {
        const std::uint8_t* kind = body + 18;
        const bool plain = IsFourCC(kind, "NONE") || IsFourCC(kind, "sowt") || IsFourCC(kind, "twos");
        const bool floats =
            IsFourCC(kind, "fl32") || IsFourCC(kind, "FL32") || IsFourCC(kind, "fl64") || IsFourCC(kind, "FL64");
        if (!plain && !floats) return std::nullopt;
      }
      haveComm = true;
    } else if (chunk.Is("SSND")) {
      const std::uint8_t* head = s.At(chunk.body(), 4);
      if (!head) return std::nullopt;
      const std::int64_t start = chunk.body() + 8 + U32BE(head);
      soundBytes = std::max<std::int64_t>(0, std::min<std::int64_t>(chunk.bodyEnd(), L) - start);
    }
  }
  if (!haveComm || soundBytes < 0 || channels == 0 || bits == 0 || bits > 64) return std::nullopt;
  const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * ((bits + 7) / 8);
  const std::int64_t present = std::min<std::int64_t>(frames, soundBytes / frameBytes);
  return Seconds(static_cast<double>(present), rate);
}

// ---- AU: the data bytes over the bytes of one sample frame.
std::optional<double> AuDuration(ByteSource& s) {
  const std::uint8_t* h = s.At(0, 24);
  if (!h) return std::nullopt;
  const std::int64_t offset = U32BE(h + 4);
  const std::uint32_t size = U32BE(h + 8);
  const std::uint32_t encoding = U32BE(h + 12);
  const std::uint32_t rate = U32BE(h + 16);
  const std::uint32_t channels = U32BE(h + 20);
  int bytes = 0;
  switch (encoding) {
    case 1: case 2: case 27: bytes = 1; break;
    case 3: bytes = 2; break;
    case 4: bytes = 3; break;
    case 5: case 6: bytes = 4; break;
    case 7: bytes = 8; break;
    default: return std::nullopt;
  }
  if (channels == 0 || channels > 64 || offset < 24 || offset > s.length()) return std::nullopt;
  std::int64_t data = s.length() - offset;
  if (size != 0xFFFFFFFFu) data = std::min<std::int64_t>(data, size);
  return Seconds(static_cast<double>(data / (static_cast<std::int64_t>(bytes) * channels)), rate);
}

// ---- MIDI: every track's last tick, in seconds through the tempo changes of all tracks.
std::optional<double> MidiDuration(ByteSource& s) {
  const std::string_view d = s.Whole(64 * 1024 * 1024);
  if (d.size() < 14) return std::nullopt;
  auto u8 = [&](std::int64_t i) { return static_cast<std::uint8_t>(d[static_cast<std::size_t>(i)]); };
  const auto* b = reinterpret_cast<const std::uint8_t*>(d.data());
  const std::uint32_t headerSize = U32BE(b + 4);
  const std::uint32_t format = U16BE(b + 8);
  const std::uint32_t tracks = U16BE(b + 10);
  const std::uint32_t division = U16BE(b + 12);
  if (headerSize < 6 || format > 1 || division == 0) return std::nullopt;  // format 2 is left to the backend

  struct Tempo {
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
  };
  std::vector<Tempo> tempos;
  std::uint64_t lastTick = 0;
  std::size_t pos = 8 + static_cast<std::size_t>(headerSize);
  std::uint32_t seen = 0;
  while (seen < tracks && pos + 8 <= d.size()) {
    const std::uint32_t size = U32BE(b + pos + 4);
    const bool isTrack = IsFourCC(b + pos, "MTrk");
    const std::size_t start = pos + 8;
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(start + std::uint64_t{size}, d.size()));
    pos = end;
    if (!isTrack) continue;
    ++seen;
    const midi::TrackEnd ended = midi::WalkTrack(u8, static_cast<std::int64_t>(start), static_cast<std::int64_t>(end),
                                                 [&](const midi::Event& e) {
      if (e.status == 0xFF && e.metaType == 0x51 && e.length == 3) {
        tempos.push_back({e.tick, (std::uint32_t{u8(e.data)} << 16) | (u8(e.data + 1) << 8) | u8(e.data + 2)});
      }
      lastTick = std::max(lastTick, e.tick);
    });
    // A track cut short counts as far as it goes; a byte that no event can start is no MIDI.
    if (ended == midi::TrackEnd::NoStatus || ended == midi::TrackEnd::SystemMessage) return std::nullopt;
  }
  if (seen == 0) return std::nullopt;

  if (division & 0x8000) {  // frames per second and ticks per frame
    const int fps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
    const double rate = (fps == 29 ? 29.97 : fps) * (division & 0xFF);
    return Seconds(static_cast<double>(lastTick), rate);
  }
  std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
  double seconds = 0;
  std::uint64_t at = 0;
  std::uint32_t tempo = 500000;
  for (const Tempo& t : tempos) {
    if (t.tick >= lastTick) break;
    seconds += static_cast<double>(t.tick - at) * tempo / (1e6 * division);
    at = t.tick;
    tempo = t.microsPerQuarter;
  }
  seconds += static_cast<double>(lastTick - at) * tempo / (1e6 * division);
  return Seconds(seconds, 1.0);
}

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

// Frames counted by a Xing/Info or VBRI header in the first frame; 0 when it has none.
std::uint32_t VbrFrames(ByteSource& s, std::int64_t first, const mpeg::FrameHeader& h) {
  const std::uint8_t* x = s.At(first + mpeg::XingOffset(h), 12);
  if (x && (IsFourCC(x, "Xing") || IsFourCC(x, "Info"))) return (U32BE(x + 4) & 1) ? U32BE(x + 8) : 0;
  if (const std::uint8_t* v = s.At(first + mpeg::kVbriOffset, 18); v && IsFourCC(v, "VBRI")) return U32BE(v + 14);
  return 0;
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
  const std::int64_t first = ConfirmedFrame(s, from, std::min(from + kSyncSearch, L - 4), L);
  if (first < 0) return std::nullopt;
  const mpeg::FrameHeader h = mpeg::Decode(s.At(first, 4));
  if (h.frameLength <= 0 || h.sampleRate <= 0) return std::nullopt;  // free format: left to the backend

  if (std::uint32_t frames = VbrFrames(s, first, h); frames > 0) {
    return Seconds(static_cast<double>(frames) * h.samplesPerFrame, h.sampleRate);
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

std::optional<double> Probe(ByteSource& s, std::string_view name) {
  std::uint8_t head[12];
  s.ZeroFilled(0, sizeof head, head);
  switch (FileKindOf(head, name)) {
    case FileKind::Wave: return WaveDuration(s);
    case FileKind::Aiff: return AiffDuration(s, false);
    case FileKind::Aifc: return AiffDuration(s, true);
    case FileKind::Au: return AuDuration(s);
    case FileKind::Midi: return MidiDuration(s);
    case FileKind::Mpeg: return MpegDuration(s);
    case FileKind::Unknown: break;
    default: return std::nullopt;
  }
  // MPEG audio under another name, when it starts with a tag or a frame.
  if (s.length() >= 4 && (std::memcmp(head, "ID3", 3) == 0 || mpeg::HasSync(head))) return MpegDuration(s);
  return std::nullopt;
}

}  // namespace

std::optional<double> ProbeDurationHost(const std::string& hostPath) {
  HostFileSource file(hostPath);
  if (!file.ok()) return std::nullopt;
  return Probe(file.source(), file.name());
}

std::optional<double> ProbeDurationBytes(std::string_view bytes, std::string_view name) {
  ByteSource s(bytes);
  return Probe(s, name);
}

}  // namespace analysis
