#include "analysis/headers.h"

#include <cstring>

#include "analysis/bytereaders.h"

namespace analysis::headers {
namespace {

// The chunks from offset 12 to the end of the file, each handed to `onChunk`, up to and with
// the first that runs past the end of the file, or the first for which `onChunk` says that
// the rest of the file is its body.
template <typename OnChunk>
Container Walk(ByteSource& s, ChunkLayout layout, OnChunk onChunk) {
  Container c;
  c.length = s.length();
  if (const std::uint8_t* h = s.At(0, 12)) {
    c.whole = true;
    c.end = ReadChunkHeader(h, 0, layout).size < 4 ? c.length : ContainerEnd(h, layout);
    ChunkWalk chunk(s, 12, s.length(), layout);
    while (chunk.Next()) {
      const bool toTheEnd = onChunk(chunk.chunk());
      if (chunk.bodyEnd() > s.length()) {
        c.overrun = chunk.chunk();
        break;
      }
      if (toTheEnd) break;
    }
  }
  return c;
}

WaveFormat ReadFormat(ByteSource& s, const ChunkHeader& c) {
  WaveFormat f;
  f.size = c.size;
  const std::size_t n = std::min<std::uint32_t>(c.size, 40);
  std::uint8_t b[40] = {};
  s.ZeroFilled(c.body(), n, b);
  f.inFile = c.body() + static_cast<std::int64_t>(n) <= s.length();
  f.tag = U16LE(b);
  f.channels = U16LE(b + 2);
  f.rate = U32LE(b + 4);
  f.align = U16LE(b + 12);
  f.bits = U16LE(b + 14);
  f.extensible = f.tag == 0xFFFE;
  f.complete = c.size >= (f.extensible ? 40u : 16u);
  if (f.extensible && f.complete) f.tag = U16LE(b + 24);  // the sub-format GUID's first two bytes
  return f;
}

// AIFF-C's compression types whose samples are plain numbers: integers (big- and little-endian,
// and the signed bytes of "raw "), and floating point of 4 or 8 bytes.
AiffCoding CodingOf(const std::uint8_t* type, int& floatBytes) {
  std::uint8_t t[4];
  for (int i = 0; i < 4; ++i) t[i] = (type[i] >= 'A' && type[i] <= 'Z') ? static_cast<std::uint8_t>(type[i] + 32) : type[i];
  if (IsFourCC(t, "none") || IsFourCC(t, "twos") || IsFourCC(t, "sowt") || IsFourCC(t, "raw ")) return AiffCoding::kInteger;
  floatBytes = IsFourCC(t, "fl32") ? 4 : IsFourCC(t, "fl64") ? 8 : 0;
  return floatBytes ? AiffCoding::kFloat : AiffCoding::kOther;
}

AiffCommon ReadCommon(ByteSource& s, const ChunkHeader& c, bool aifc) {
  AiffCommon m;
  const std::size_t need = aifc ? 22 : 18;  // AIFF-C's compression type included
  std::uint8_t b[22] = {};
  s.ZeroFilled(c.body(), need, b);
  m.complete = c.size >= need;
  m.inFile = c.body() + static_cast<std::int64_t>(need) <= s.length();
  m.channels = static_cast<std::int16_t>(U16BE(b));
  m.frames = U32BE(b + 2);
  m.bits = static_cast<std::int16_t>(U16BE(b + 6));
  m.rate = Extended80Value(b + 8);
  if (aifc) m.coding = CodingOf(b + 18, m.floatBytes);
  return m;
}

}  // namespace

Wave ReadWave(ByteSource& s) {
  Wave w;
  w.riff = Walk(s, ChunkLayout::kRiff, [&](const ChunkHeader& c) {
    if (c.Is("fmt ") && !w.fmtChunk) {
      w.fmtChunk = c;
      w.fmt = ReadFormat(s, c);
    } else if (c.Is("data") && !w.data) {
      w.data = c;
      w.dataEnd = SoundEnd(c, s.length());
      return c.size == 0;
    }
    return false;
  });
  return w;
}

Aiff ReadAiff(ByteSource& s, bool aifc) {
  Aiff a;
  a.form = Walk(s, ChunkLayout::kForm, [&](const ChunkHeader& c) {
    if (c.Is("COMM") && !a.comm) {
      a.comm = c;
      a.common = ReadCommon(s, c, aifc);
    } else if (c.Is("SSND")) {
      std::uint8_t head[4];
      s.ZeroFilled(c.body(), 4, head);
      const std::uint32_t offset = U32BE(head);
      const std::int64_t end = SoundEnd(c, s.length());
      const bool first = !a.sound;
      if (first) {
        a.sound = c;
        a.soundOffset = offset;
        a.soundHeadInFile = c.body() + 4 <= s.length();
        a.soundEnd = end;
      }
      const bool shortOfHeader = end - c.body() < 8;
      if (!a.badSound && (shortOfHeader || c.body() + 8 + std::int64_t{offset} > end)) {
        a.badSound = c;
        a.badSoundShort = shortOfHeader;
        a.badSoundOffset = offset;
      }
      return first && c.size == 0;
    }
    return false;
  });
  return a;
}

Au ReadAu(ByteSource& s) {
  Au a;
  if (const std::uint8_t* h = s.At(0, 24)) {
    a.whole = true;
    a.offset = U32BE(h + 4);
    a.size = U32BE(h + 8);
    a.encoding = U32BE(h + 12);
    a.rate = U32BE(h + 16);
    a.channels = U32BE(h + 20);
  }
  return a;
}

Midi ReadMidi(ByteSource& s, std::int64_t base, std::int64_t end) {
  Midi m;
  m.base = base;
  m.end = end;
  std::uint8_t h[14];
  s.ZeroFilled(base, sizeof h, h);
  m.magic = end - base >= 4 && IsFourCC(h, "MThd");
  m.whole = m.magic && end - base >= 14;
  if (!m.whole) return m;
  m.length = U32BE(h + 4);
  m.format = U16BE(h + 8);
  m.tracks = U16BE(h + 10);
  m.division = U16BE(h + 12);
  m.headerFits = m.length >= 6 && base + 8 + std::int64_t{m.length} <= end;
  if (!m.headerFits) return m;

  bool unreadable = false;
  auto byteAt = [&](std::int64_t i) -> std::uint8_t {
    const std::uint8_t* p = s.At(i, 1);
    if (!p) unreadable = true;
    return p ? *p : 0;
  };
  auto note = [&](TrackProblem problem, std::uint32_t track) {
    if (m.problem != TrackProblem::None) return;
    m.problem = problem;
    m.problemTrack = track;
  };
  ChunkWalk chunk(s, base + 8 + std::int64_t{m.length}, end, ChunkLayout::kMidi);
  for (std::uint32_t track = 1; track <= m.tracks;) {
    if (!chunk.Next()) {
      note(chunk.next() < end ? TrackProblem::HeaderCutShort : TrackProblem::Missing, track);
      break;
    }
    const bool isTrack = chunk.Is("MTrk");
    const bool pastEnd = chunk.bodyEnd() > end;
    if (pastEnd && m.problem == TrackProblem::None) m.problemChunk = chunk.chunk();
    if (pastEnd) note(TrackProblem::PastEnd, track);
    if (!isTrack) {
      if (pastEnd) break;
      continue;
    }
    // A track cut off by the end counts as far as it goes.
    const midi::TrackEnd ended =
        midi::WalkTrack(byteAt, chunk.body(), std::min(chunk.bodyEnd(), end), [&](const midi::Event& e) {
          if (e.status == 0xFF && e.metaType == 0x51 && e.length == 3) {
            m.tempos.push_back({e.tick, (std::uint32_t{byteAt(e.data)} << 16) | (std::uint32_t{byteAt(e.data + 1)} << 8) |
                                            byteAt(e.data + 2)});
          }
          m.lastTick = std::max(m.lastTick, e.tick);
        });
    ++m.tracksWalked;
    if (unreadable) {
      note(TrackProblem::Unreadable, track);
      break;
    }
    if (ended != midi::TrackEnd::Whole && m.problem == TrackProblem::None) {
      m.ended = ended;
      note(TrackProblem::Events, track);
    }
    if (ended == midi::TrackEnd::NoStatus || ended == midi::TrackEnd::SystemMessage) {
      m.eventsNoFileHolds = true;
      break;
    }
    ++track;
  }
  std::stable_sort(m.tempos.begin(), m.tempos.end(),
                   [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
  return m;
}

}  // namespace analysis::headers
