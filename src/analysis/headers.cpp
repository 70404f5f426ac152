/*
 * Reads each format's header once into the plain structs of headers.h. Walk steps through a RIFF
 * or FORM container with ChunkWalk and hands each chunk to a callback. ReadWave's callback keeps
 * the first fmt and data chunks; ReadAiff's keeps the first COMM and SSND and checks every SSND.
 * Fields are copied into zero-filled buffers through the fields table, so a short file reads as
 * zeros rather than failing. ReadMidi checks MThd, then walks the tracks with midi::WalkTrack,
 * keeping the first problem, the tempo events and the last tick.
 */
#include "analysis/headers.h"

#include <cstring>

#include "analysis/bytereaders.h"
#include "analysis/headerfields.h"

namespace analysis::headers {
namespace {

// The chunks from offset 12 to the end of the file, each handed to `onChunk`, up to and with
// the one where the walk breaks, or the first for which `onChunk` says that the rest of the
// file is its body.
template <typename OnChunk>
Container Walk(ByteSource& s, ChunkLayout layout, OnChunk onChunk) {
  Container c;
  c.length = s.length();
  if (const std::uint8_t* h = s.At(0, 12)) {
    c.whole = true;
    // A size below 4 cannot hold even the form type. For example, a RIFF size of 0 makes the end
    // the file's length rather than 8.
    c.end = ReadChunkHeader(h, 0, layout).size < 4 ? c.length : ContainerEnd(h, layout);
    ChunkWalk walk(s, layout, 12, s.length());
    while (walk.Next()) {
      // Only the first chunk found behind a missing pad byte is kept.
      if (walk.behindMissingPad() && !c.behindMissingPad) c.behindMissingPad = walk.chunk();
      // A callback that returns true ends the walk here, and `broken` stays empty.
      if (onChunk(walk.chunk())) return c;
    }
    c.broken = walk.BrokenChunk();
    // The broken chunk goes through the callback too, so a data or SSND chunk running past the end
    // is still recorded; the callback's answer is ignored.
    if (c.broken) onChunk(*c.broken);
  }
  return c;
}

WaveFormat ReadFormat(ByteSource& s, const ChunkHeader& c) {
  using namespace fields;
  WaveFormat f;
  f.size = c.size;
  // Read as the analyser reads them: at their offsets, whatever the chunk's size.
  std::uint8_t b[kExtensibleFormatBytes];
  // All 40 bytes are copied whatever the chunk's size; bytes past the end of the file read as
  // zero.
  s.ZeroFilled(c.body(), sizeof b, b);
  // For example, a 16-byte chunk whose body starts at 20 lies in the file when the file's length
  // is at least 36.
  f.inFile = c.body() + std::min<std::int64_t>(c.size, kExtensibleFormatBytes) <= s.length();
  f.tag = kFormatTag.In(b);
  f.channels = kChannels.In(b);
  f.rate = kSampleRate.In(b);
  f.align = kBlockAlign.In(b);
  f.bits = kBitsPerSample.In(b);
  f.extensible = f.tag == kExtensible;
  f.complete = c.size >= static_cast<std::uint32_t>(f.extensible ? kExtensibleFormatBytes : kFormatBytes);
  // Only a complete extensible chunk swaps in the sub-format's first two bytes. A sub-format
  // starting 01 00 gives tag 1.
  if (f.extensible && f.complete) f.tag = kSubFormat.In(b);
  return f;
}

// AIFF-C's compression types whose samples are plain numbers: integers (big- and little-endian,
// and the signed bytes of "raw "), and floating point of 4 or 8 bytes.
AiffCoding CodingOf(const std::uint8_t* type, int& floatBytes) {
  std::uint8_t t[4];
  // Folds ASCII capitals to lower case, so "NONE" and "none" match alike.
  for (int i = 0; i < 4; ++i) t[i] = (type[i] >= 'A' && type[i] <= 'Z') ? static_cast<std::uint8_t>(type[i] + 32) : type[i];
  if (IsFourCC(t, "none") || IsFourCC(t, "twos") || IsFourCC(t, "sowt") || IsFourCC(t, "raw ")) return AiffCoding::kInteger;
  // For an integer type, floatBytes is left as it was.
  floatBytes = IsFourCC(t, "fl32") ? 4 : IsFourCC(t, "fl64") ? 8 : 0;
  return floatBytes ? AiffCoding::kFloat : AiffCoding::kOther;
}

AiffCommon ReadCommon(ByteSource& s, const ChunkHeader& c, bool aifc) {
  using namespace fields;
  AiffCommon m;
  const int need = aifc ? kCommBytesAifc : kCommBytes;  // AIFF-C's compression type included
  std::uint8_t b[kCommBytesAifc] = {};
  s.ZeroFilled(c.body(), static_cast<std::size_t>(need), b);
  m.complete = c.size >= static_cast<std::uint32_t>(need);
  m.inFile = c.body() + need <= s.length();
  m.channels = static_cast<std::int16_t>(kCommChannels.In(b));
  m.frames = kCommFrames.In(b);
  m.bits = static_cast<std::int16_t>(kCommBits.In(b));
  m.rate = Extended80Value(b + kCommRateAt);
  // Plain AIFF keeps the default kInteger coding.
  if (aifc) m.coding = CodingOf(b + kCommCompressionAt, m.floatBytes);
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
      // A zero-sized data chunk's sound runs to the end of the file, so the walk stops here.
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
      using fields::kSoundOffset, fields::kSoundHeadBytes;
      std::uint8_t head[4];
      // Only the 4-byte offset is read; it is zero where the file ends first.
      s.ZeroFilled(c.body() + kSoundOffset.at, 4, head);
      const std::uint32_t offset = kSoundOffset.Of(head);
      const std::int64_t end = SoundEnd(c, s.length());
      const bool first = !a.sound;
      if (first) {
        a.sound = c;
        a.soundOffset = offset;
        a.soundHeadInFile = c.body() + 4 <= s.length();
        a.soundEnd = end;
      }
      const bool shortOfHeader = end - c.body() < kSoundHeadBytes;
      // For example, a body at 100, an offset of 20 and an end of 120 give 128 > 120, which is
      // bad. Only the first bad SSND is kept, but every SSND is checked.
      if (!a.badSound && (shortOfHeader || c.body() + kSoundHeadBytes + std::int64_t{offset} > end)) {
        a.badSound = c;
        a.badSoundShort = shortOfHeader;
        a.badSoundOffset = offset;
      }
      // Only a first SSND of size 0 ends the walk.
      return first && c.size == 0;
    }
    return false;
  });
  return a;
}

Au ReadAu(ByteSource& s) {
  using namespace fields;
  Au a;
  // With fewer than 24 bytes, `whole` stays false and every field stays zero.
  if (const std::uint8_t* h = s.At(0, kAuHeaderBytes)) {
    a.whole = true;
    a.offset = kAuDataOffset.In(h);
    a.size = kAuDataSize.In(h);
    a.encoding = kAuEncoding.In(h);
    a.rate = kAuSampleRate.In(h);
    a.channels = kAuChannels.In(h);
  }
  return a;
}

Midi ReadMidi(ByteSource& s, std::int64_t base, std::int64_t end) {
  using namespace fields;
  Midi m;
  m.base = base;
  m.end = end;
  std::uint8_t h[kMidiHeaderBytes];
  s.ZeroFilled(base, sizeof h, h);
  m.magic = end - base >= 4 && IsFourCC(h, "MThd");
  m.whole = m.magic && end - base >= kMidiHeaderBytes;
  if (!m.whole) return m;
  m.length = kMidiHeaderLength.In(h);
  m.format = kMidiFormat.In(h);
  m.tracks = kMidiTracks.In(h);
  m.division = kMidiDivision.In(h);
  // The length must cover format, tracks and division. For example, base 20 and length 6 need an
  // end of at least 34.
  m.headerFits = m.length >= 6 && base + 8 + std::int64_t{m.length} <= end;
  if (!m.headerFits) return m;

  bool unreadable = false;
  // A failed read yields 0 and sets `unreadable`, which is checked after the track.
  auto byteAt = [&](std::int64_t i) -> std::uint8_t {
    const std::uint8_t* p = s.At(i, 1);
    if (!p) unreadable = true;
    return p ? *p : 0;
  };
  // Only the first problem is kept.
  auto note = [&](TrackProblem problem, std::uint32_t track) {
    if (m.problem != TrackProblem::None) return;
    m.problem = problem;
    m.problemTrack = track;
  };
  ChunkWalk walk(s, ChunkLayout::kMidi, base + 8 + std::int64_t{m.length}, end);
  // `track` counts MTrk chunks only; other chunks are skipped without advancing it.
  for (std::uint32_t track = 1; track <= m.tracks;) {
    std::optional<ChunkHeader> next;
    if (walk.Next()) {
      next = walk.chunk();
    } else {
      next = walk.BrokenChunk();  // one that runs past the end
    }
    if (!next) {
      // Bytes left before `end` that form no chunk header mean a cut-short header; with no bytes
      // left, the track is missing.
      note(walk.next() < end ? TrackProblem::HeaderCutShort : TrackProblem::Missing, track);
      break;
    }
    const ChunkHeader& chunk = *next;
    const bool isTrack = chunk.Is("MTrk");
    const bool pastEnd = chunk.bodyEnd() > end;
    // Set before `note`, so problemChunk belongs to the problem that gets recorded.
    if (pastEnd && m.problem == TrackProblem::None) m.problemChunk = chunk;
    if (pastEnd) note(TrackProblem::PastEnd, track);
    if (!isTrack) {
      if (pastEnd) break;
      continue;
    }
    // A track cut off by the end counts as far as it goes.
    const midi::TrackEnd ended =
        midi::WalkTrack(byteAt, chunk.body(), std::min(chunk.bodyEnd(), end), [&](const midi::Event& e) {
          // Set Tempo is a 24-bit big-endian value. For example, bytes 07 A1 20 give 500000
          // microseconds per quarter.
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
    // `ended` is kept only when this is the first problem.
    if (ended != midi::TrackEnd::Whole && m.problem == TrackProblem::None) {
      m.ended = ended;
      note(TrackProblem::Events, track);
    }
    if (ended == midi::TrackEnd::NoStatus || ended == midi::TrackEnd::SystemMessage) {
      m.eventsNoFileHolds = true;
      break;
    }
    if (pastEnd) break;  // nothing follows it
    ++track;
  }
  // Merges every track's tempos by tick; equal ticks keep their file order.
  std::stable_sort(m.tempos.begin(), m.tempos.end(),
                   [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
  return m;
}

}  // namespace analysis::headers
