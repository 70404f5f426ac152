#include "analysis/structurecheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "analysis/bytereaders.h"
#include "analysis/bytesource.h"
#include "analysis/filekind.h"
#include "analysis/midievents.h"
#include "analysis/mpegframe.h"

// Each rule guards what a backend's parser trusts: a size it reads before it reads what the size
// covers, a count or rate it divides by or sizes buffers from. Flaws a parser passes over
// (trailing bytes, a last padding byte missing, chunks it does not know, a missing End of Track)
// are left alone, so that what players commonly play still plays. A chunk that claims more than
// the file holds is a fault even where a player might make do with what is there (a recording
// cut off before its sizes were written): the parser would be trusting a size that is false.
namespace analysis {
namespace {

// Above 4 MHz no converter records sound: such a rate is a broken field.
constexpr std::uint32_t kMaxSampleRate = 4'000'000;
// WAVE's and AIFF's fields hold no more; a larger count in AU's wider field is a broken one.
constexpr std::uint32_t kMaxChannels = 65535;

using Fault = std::string;  // empty: no fault

std::string N(std::int64_t n) { return std::to_string(n); }

// A chunk identifier as text: printable characters as they are (a trailing blank dropped),
// others as \xNN.
std::string IdText(const std::uint8_t* id) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (id[i] >= 0x20 && id[i] < 0x7F) {
      text.push_back(static_cast<char>(id[i]));
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", id[i]);
      text += hex;
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

Fault RateFault(std::uint32_t hertz) {
  if (hertz == 0 || hertz > kMaxSampleRate) return "sample rate of " + N(hertz) + " Hz cannot be";
  return {};
}

// ---- RIFF and FORM: the chunks up to where the container's size says it ends, each within the
// file. What follows that end is left alone (trailing bytes), and so are fewer than eight bytes
// left before it; the last chunk may lack its padding byte, which the container's size may count.
template <typename OnChunk>
Fault WalkContainer(ByteSource& s, const char* name, ChunkLayout layout, OnChunk onChunk) {
  const std::int64_t L = s.length();
  const std::uint8_t* h = s.At(0, 12);
  if (!h) return std::string(name) + " header cut short";
  const std::uint32_t size = layout == ChunkLayout::kRiff ? U32LE(h + 4) : U32BE(h + 4);
  if (size < 4) return std::string(name) + " size " + N(size) + " leaves no room for its form type";
  const std::int64_t end = 8 + static_cast<std::int64_t>(size);
  if (end > L + 1) return std::string(name) + " size runs past the end of the file";
  ChunkWalk chunk(s, 12, std::min(end, L), layout);
  while (chunk.Next()) {
    if (chunk.bodyEnd() > L) return IdText(chunk.id()) + " chunk runs past the end of the file";
    if (Fault fault = onChunk(chunk); !fault.empty()) return fault;
  }
  return {};
}

// ---- WAVE
Fault CheckWaveFormat(ByteSource& s, const ChunkWalk& chunk) {
  if (chunk.size() < 16) return "fmt chunk of " + N(chunk.size()) + " bytes is cut short";
  std::uint8_t f[40] = {};
  s.ZeroFilled(chunk.body(), std::min<std::size_t>(chunk.size(), sizeof f), f);
  std::uint32_t tag = U16LE(f);
  const std::uint32_t channels = U16LE(f + 2);
  const std::uint32_t rate = U32LE(f + 4);
  const std::uint32_t align = U16LE(f + 12);
  const std::uint32_t bits = U16LE(f + 14);
  if (tag == 0xFFFE) {  // the extensible form: its sub-format is read too
    if (chunk.size() < 40) return "extensible fmt chunk of " + N(chunk.size()) + " bytes is cut short";
    tag = U16LE(f + 24);
  }
  if (channels == 0) return "fmt chunk gives 0 channels";
  if (Fault fault = RateFault(rate); !fault.empty()) return fault;
  if (align == 0) return "fmt chunk gives a block align of 0";
  if (tag == 1) {
    if (bits == 0 || bits > 64) return N(bits) + " bits a PCM sample cannot be";
    const std::uint32_t frame = channels * ((bits + 7) / 8);
    if (align < frame) return "block align " + N(align) + " is smaller than a sample frame of " + N(frame) + " bytes";
  }
  return {};
}

Fault CheckWave(ByteSource& s) {
  bool haveFmt = false, haveData = false;
  Fault fault = WalkContainer(s, "RIFF", ChunkLayout::kRiff, [&](const ChunkWalk& chunk) -> Fault {
    if (chunk.Is("fmt ") && !haveFmt) {
      haveFmt = true;
      return CheckWaveFormat(s, chunk);
    }
    haveData = haveData || chunk.Is("data");
    return {};
  });
  if (!fault.empty()) return fault;
  if (!haveFmt) return "no fmt chunk";
  if (!haveData) return "no data chunk";
  return {};
}

// ---- MIDI, bare or as the data chunk of an RMID file: [base, end) holds it; `where` names
// that end in the faults.
const char* TrackEndText(midi::TrackEnd end) {
  switch (end) {
    case midi::TrackEnd::CutShort: return "an event runs past the end of the track";
    case midi::TrackEnd::LongQuantity: return "a variable-length quantity is longer than 4 bytes";
    case midi::TrackEnd::NoStatus: return "a data byte stands where a status byte is needed";
    case midi::TrackEnd::SystemMessage: return "a system message that no file holds";
    default: return "";
  }
}

Fault CheckMidi(ByteSource& s, std::int64_t base, std::int64_t end, const std::string& where) {
  std::uint8_t h[14];
  s.ZeroFilled(base, sizeof h, h);
  if (end - base < 4 || !IsFourCC(h, "MThd")) return "no MThd header at the start of " + where;
  if (end - base < 14) return "MThd header cut short";
  const std::uint32_t length = U32BE(h + 4);
  if (length < 6) return "MThd length " + N(length) + " is below 6";
  if (base + 8 + static_cast<std::int64_t>(length) > end) return "MThd chunk runs past the end of " + where;
  const std::uint32_t format = U16BE(h + 8);
  const std::uint32_t tracks = U16BE(h + 10);
  const std::uint32_t division = U16BE(h + 12);
  if (format > 2) return "MIDI format " + N(format) + " does not exist";
  if (tracks == 0) return "MThd declares no tracks";
  if (format == 0 && tracks != 1) return "format 0 declares " + N(tracks) + " tracks";
  if (division == 0) return "division 0";
  if (division & 0x8000) {  // SMPTE frames a second (negative) and ticks a frame
    const int fps = static_cast<std::int8_t>(division >> 8);
    if (fps != -24 && fps != -25 && fps != -29 && fps != -30) return "SMPTE rate " + N(fps) + " does not exist";
    if ((division & 0xFF) == 0) return "SMPTE division of 0 ticks a frame";
  }

  bool unreadable = false;
  auto byteAt = [&](std::int64_t i) -> std::uint8_t {
    const std::uint8_t* p = s.At(i, 1);
    if (!p) unreadable = true;
    return p ? *p : 0;
  };
  ChunkWalk chunk(s, base + 8 + static_cast<std::int64_t>(length), end, ChunkLayout::kMidi);
  for (std::uint32_t track = 1; track <= tracks;) {
    const std::string name = "MTrk chunk " + N(track);
    if (!chunk.Next()) {
      if (chunk.next() < end) return "a chunk header cut short where " + name + " should start";
      return name + " of the " + N(tracks) + " declared is missing";
    }
    const bool isTrack = chunk.Is("MTrk");
    if (chunk.bodyEnd() > end) {
      return (isTrack ? name : IdText(chunk.id()) + " chunk before " + name) + " runs past the end of " + where;
    }
    if (!isTrack) continue;
    const midi::TrackEnd ended = midi::WalkTrack(byteAt, chunk.body(), chunk.bodyEnd(), [](const midi::Event&) {});
    if (unreadable) return name + " cannot be read";
    if (ended != midi::TrackEnd::Whole) return name + ": " + TrackEndText(ended);
    ++track;
  }
  return {};
}

Fault CheckRmid(ByteSource& s) {
  bool haveData = false;
  Fault fault = WalkContainer(s, "RIFF", ChunkLayout::kRiff, [&](const ChunkWalk& chunk) -> Fault {
    if (!chunk.Is("data") || haveData) return {};
    haveData = true;
    return CheckMidi(s, chunk.body(), chunk.bodyEnd(), "the RMID data chunk");
  });
  if (!fault.empty()) return fault;
  if (!haveData) return "no data chunk";
  return {};
}

// ---- AIFF and AIFF-C
bool IsUncompressed(const std::uint8_t* type) {
  std::uint8_t lower[4];
  for (int i = 0; i < 4; ++i) lower[i] = (type[i] >= 'A' && type[i] <= 'Z') ? type[i] + 32 : type[i];
  return IsFourCC(lower, "none") || IsFourCC(lower, "twos") || IsFourCC(lower, "sowt") || IsFourCC(lower, "raw ");
}

Fault CheckCommon(ByteSource& s, const ChunkWalk& chunk, bool aifc) {
  const std::uint32_t whole = aifc ? 22 : 18;  // AIFF-C's compression type included
  if (chunk.size() < whole) return "COMM chunk of " + N(chunk.size()) + " bytes is cut short";
  std::uint8_t c[22];
  s.ZeroFilled(chunk.body(), whole, c);
  const int channels = static_cast<std::int16_t>(U16BE(c));
  const int bits = static_cast<std::int16_t>(U16BE(c + 6));
  const double rate = Extended80Value(c + 8);
  if (channels <= 0) return "COMM chunk gives " + N(channels) + " channels";
  if (!(rate > 0)) return "sample rate is no positive finite number";
  if (rate < 1 || rate > kMaxSampleRate) {
    char text[64];
    std::snprintf(text, sizeof text, "sample rate of %g Hz cannot be", rate);
    return text;
  }
  if ((!aifc || IsUncompressed(c + 18)) && (bits < 1 || bits > 32)) {
    return "sample size of " + N(bits) + " bits cannot be";
  }
  return {};
}

Fault CheckSound(ByteSource& s, const ChunkWalk& chunk) {
  if (chunk.size() < 8) return "SSND chunk of " + N(chunk.size()) + " bytes is cut short";
  std::uint8_t head[4];
  s.ZeroFilled(chunk.body(), 4, head);
  const std::uint32_t offset = U32BE(head);
  if (8 + static_cast<std::int64_t>(offset) > chunk.size()) return "SSND offset " + N(offset) + " runs past its chunk";
  return {};
}

Fault CheckAiff(ByteSource& s, bool aifc) {
  bool haveComm = false;
  Fault fault = WalkContainer(s, "FORM", ChunkLayout::kForm, [&](const ChunkWalk& chunk) -> Fault {
    if (chunk.Is("COMM") && !haveComm) {
      haveComm = true;
      return CheckCommon(s, chunk, aifc);
    }
    return chunk.Is("SSND") ? CheckSound(s, chunk) : Fault();
  });
  if (!fault.empty()) return fault;
  if (!haveComm) return "no COMM chunk";
  return {};
}

// ---- AU
Fault CheckAu(ByteSource& s) {
  const std::uint8_t* h = s.At(0, 24);
  if (!h) return "AU header cut short";
  const std::uint32_t offset = U32BE(h + 4);
  const std::uint32_t size = U32BE(h + 8);
  const std::uint32_t encoding = U32BE(h + 12);
  const std::uint32_t rate = U32BE(h + 16);
  const std::uint32_t channels = U32BE(h + 20);
  if (offset < 24) return "AU header size " + N(offset) + " is below 24";
  if (offset > s.length()) return "AU header size runs past the end of the file";
  if (encoding == 0 || encoding > 27) return "AU encoding " + N(encoding) + " does not exist";
  if (Fault fault = RateFault(rate); !fault.empty()) return fault;
  if (channels == 0 || channels > kMaxChannels) return N(channels) + " channels cannot be";
  if (size != 0xFFFFFFFFu && static_cast<std::int64_t>(offset) + size > s.length()) {
    return "AU data size runs past the end of the file";
  }
  return {};
}

// ---- MPEG: the ID3v2 tag, then the first frame where the analyser finds it.
Fault CheckMpeg(ByteSource& s) {
  const std::int64_t L = s.length();
  std::uint8_t head[10];
  s.ZeroFilled(0, sizeof head, head);
  std::int64_t tag = 0;
  if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
    if (head[3] < 2 || head[3] > 4 || head[4] == 0xFF) {
      return "ID3v2 version 2." + N(head[3]) + "." + N(head[4]) + " does not exist";
    }
    if ((head[6] | head[7] | head[8] | head[9]) & 0x80) return "ID3v2 tag size is not synchsafe";
    tag = mpeg::Id3v2Length(head);
    if (tag > L) return "ID3v2 tag runs past the end of the file";
  }
  auto findSync = [&](std::int64_t q) { return s.FindPlausibleSync(q, L - 4); };
  auto peek = [&](std::int64_t q, std::uint8_t* out) { return s.Peek4(q, out); };
  const std::int64_t first = mpeg::FindFileFirstFrame(L, tag, findSync, peek);
  if (first < 0) return "no MPEG audio frame";
  std::uint8_t header[4];
  if (!s.Peek4(first, header)) return "no MPEG audio frame";
  // A free-format frame gives no length: the backend's parser measures it by the next sync.
  const mpeg::FrameHeader frame = mpeg::Decode(header);
  if (first + frame.frameLength > L) return "the first MPEG audio frame runs past the end of the file";
  return {};
}

Fault Check(ByteSource& s, std::string_view name) {
  std::uint8_t head[12];
  s.ZeroFilled(0, sizeof head, head);
  switch (FileKindOf(head, name)) {
    case FileKind::Wave: return CheckWave(s);
    case FileKind::Rmid: return CheckRmid(s);
    case FileKind::Aiff: return CheckAiff(s, false);
    case FileKind::Aifc: return CheckAiff(s, true);
    case FileKind::Au: return CheckAu(s);
    case FileKind::Midi: return CheckMidi(s, 0, s.length(), "the file");
    // Like the analyser, no file of 12 bytes or less is taken for MPEG by its name alone.
    case FileKind::Mpeg: return s.length() > 12 ? CheckMpeg(s) : Fault();
    default: return {};
  }
}

}  // namespace

// A file that cannot be opened, or is no regular file, has no structure to judge: the backend
// fails to open it as well.
std::string StructureFault(const std::string& hostPath) {
  HostFileSource file(hostPath);
  if (!file.ok()) return {};
  return Check(file.source(), file.name());
}

std::string StructureFaultBytes(std::string_view bytes, std::string_view name) {
  ByteSource s(bytes);
  return Check(s, name);
}

}  // namespace analysis
