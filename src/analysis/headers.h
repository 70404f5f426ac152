#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/bytesource.h"
#include "analysis/chunks.h"
#include "analysis/midievents.h"
#include "analysis/probefile.h"

// One reading of each format's header, which the structure check and the duration probe both
// judge (structurecheck.cpp, durationprobe.cpp): what the chunks and fields say and where the
// walk of them ended, so that the two never read a header two ways.
namespace analysis::headers {

// Above 4 MHz no converter records sound: such a rate is a broken field.
inline constexpr std::uint32_t kMaxSampleRate = 4'000'000;
// WAVE's and AIFF's fields hold no more; a larger count in AU's wider field is a broken one.
inline constexpr std::uint32_t kMaxChannels = 65535;

// ---- RIFF and FORM: the chunks from offset 12 to the end of the file, as ChunkWalk takes
// them (a RIFF LIST is one chunk here).
struct Container {
  bool whole = false;       // its 12-byte header is there
  // Where its size ends it: 8 + size; the end of the file for a size too small to hold even
  // its form type (0: a recorder that stopped before it wrote its sizes).
  std::int64_t end = 0;
  std::int64_t length = 0;  // the file's
  // Where the walk broke (ChunkWalk::BrokenChunk): a chunk whose body runs past the end of
  // the file, or bytes that are no chunk header. The walk ends there, and with a sound-data
  // chunk of size 0, whose sound runs to the end of the file.
  std::optional<ChunkHeader> broken;
  // The first chunk the walk took behind a chunk of odd size that lacks its padding byte.
  std::optional<ChunkHeader> behindMissingPad;

  // Whether the container, as its size gives it, holds the chunk's header.
  bool Holds(const std::optional<ChunkHeader>& c) const { return c && c->at + 8 <= std::min(end, length); }
  // Whether the chunk lies whole in the file.
  bool InFile(const std::optional<ChunkHeader>& c) const { return c && c->bodyEnd() <= length; }
};

// ---- WAVE (and RMID, whose data chunk holds a MIDI file)
struct WaveFormat {
  std::uint32_t size = 0;  // the chunk's
  bool inFile = false;     // its first min(size, 40) bytes lie in the file
  bool extensible = false;
  bool complete = false;   // 16 bytes at least, 40 for the extensible form (its sub-format's whole GUID)
  std::uint32_t tag = 0;   // the format tag; the extensible form's sub-format when complete
  std::uint32_t channels = 0, rate = 0, align = 0, bits = 0;
};
struct Wave {
  Container riff;
  std::optional<ChunkHeader> fmtChunk, data;  // the first of each
  WaveFormat fmt;
  std::int64_t dataEnd = 0;  // where the data chunk's sound ends in the file (SoundEnd)
};
Wave ReadWave(ByteSource& s);

// ---- AIFF and AIFF-C
enum class AiffCoding { kInteger, kFloat, kOther };  // what a sample is, by the compression type
struct AiffCommon {
  bool complete = false;  // 18 bytes, 22 for AIFF-C (its compression type)
  bool inFile = false;    // those bytes lie in the file
  int channels = 0;       // signed, as the format has them
  std::uint32_t frames = 0;
  int bits = 0;
  double rate = 0;        // 0 for none that is positive and finite
  AiffCoding coding = AiffCoding::kInteger;
  int floatBytes = 0;     // for kFloat: 4 or 8
};
struct Aiff {
  Container form;
  std::optional<ChunkHeader> comm, sound;  // the first of each
  AiffCommon common;
  std::uint32_t soundOffset = 0;  // the first SSND's data offset
  bool soundHeadInFile = false;   // and that offset lies in the file
  std::int64_t soundEnd = 0;      // where its sound ends in the file (SoundEnd)
  // The first SSND too short for its own header (as the file holds it), or whose offset runs
  // past what the file holds of it.
  std::optional<ChunkHeader> badSound;
  bool badSoundShort = false;
  std::uint32_t badSoundOffset = 0;
};
Aiff ReadAiff(ByteSource& s, bool aifc);

// Where the sound of a data or SSND chunk ends: at its size, or at the end of the file where
// that comes first or the size is 0 (never written), as the backend plays it.
inline std::int64_t SoundEnd(const ChunkHeader& c, std::int64_t length) {
  return c.size == 0 ? length : std::min(c.bodyEnd(), length);
}

// ---- AU
struct Au {
  bool whole = false;  // the 24-byte header is there
  std::uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
};
Au ReadAu(ByteSource& s);

// ---- Standard MIDI files, bare or in an RMID data chunk: [base, end) holds one.
enum class TrackProblem {
  None,
  HeaderCutShort,  // a chunk header cut short where a track should start
  Missing,         // fewer tracks than declared
  PastEnd,         // a chunk runs past the end
  Unreadable,      // the file ended while a track was read
  Events,          // a track's events are broken (`ended` says how)
};
struct MidiTempo {
  std::uint64_t tick;
  std::uint32_t microsPerQuarter;
};
struct Midi {
  std::int64_t base = 0, end = 0;
  bool magic = false;  // "MThd" in [base, end)
  bool whole = false;  // its 14 header bytes are
  std::uint32_t length = 0, format = 0, tracks = 0, division = 0;
  bool headerFits = false;  // the MThd chunk lies before `end`; only then are the tracks walked

  // The first problem of the tracks, in file order, where they were walked.
  TrackProblem problem = TrackProblem::None;
  std::uint32_t problemTrack = 0;  // the number of the track it concerns
  ChunkHeader problemChunk;        // for PastEnd
  midi::TrackEnd ended = midi::TrackEnd::Whole;

  // Every track walked, a track cut off by `end` as far as it goes.
  std::uint32_t tracksWalked = 0;
  bool eventsNoFileHolds = false;  // a byte no event starts: no MIDI at all
  std::uint64_t lastTick = 0;
  std::vector<MidiTempo> tempos;
};
Midi ReadMidi(ByteSource& s, std::int64_t base, std::int64_t end);

// ---- What the structure check makes of each (structurecheck.cpp): a fault, or empty.
std::string FaultOf(const Wave& h);
// An RMID file: its RIFF walk, and the MIDI file of its data chunk where that lies whole inside.
std::string FaultOfRmid(const Wave& h, const std::optional<Midi>& data);
std::string FaultOf(const Aiff& h);
std::string FaultOf(const Au& h, std::int64_t length);
std::string FaultOf(const Midi& h, const std::string& where);
std::string MpegFault(ByteSource& s);

// ---- And what the duration probe makes of each (durationprobe.cpp): seconds, or none.
std::optional<double> DurationOf(const Wave& h);
std::optional<double> DurationOf(const Aiff& h);
std::optional<double> DurationOf(const Au& h, std::int64_t length);
std::optional<double> DurationOf(const Midi& h);
std::optional<double> MpegDuration(ByteSource& s);

// ---- Both from one reading of the file's header, by its type (its first bytes, its name).
enum Wanted { kFault = 1, kDuration = 2 };
PlayProbe Judge(ByteSource& s, std::string_view name, int wanted);

}  // namespace analysis::headers
