#include "analysis/structurecheck.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "analysis/headers.h"
#include "analysis/mpegframe.h"

// Each rule refuses what the backend was seen to crash or hang on, to refuse, or to play as
// something other than the file's sound (nothing, or bytes that are no sound): a size it trusts
// before it reads what the size covers, a count or rate it divides by or sizes buffers from.
// Flaws a parser passes over (trailing bytes, a last padding byte missing, chunks it does not
// know, a missing End of Track) are left alone, and so are sizes that overstate what the file
// holds of its sound or were never written (0, or FFFFFFFF from a stream): the backend plays
// the sound that is there, a copy or a recording cut off as far as it goes.
namespace analysis::headers {
namespace {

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

// ---- RIFF and FORM: the chunks up to where the container's size says it ends, or the end of the
// file where that comes first. What follows that end is left alone (trailing bytes), and so are
// fewer than eight bytes left before it; the last chunk may lack its padding byte, and so may
// others where the backend reads on behind them (MissingPad).
Fault ContainerFault(const Container& c, const char* name) {
  if (!c.whole) return std::string(name) + " header cut short";
  return {};
}

// The first fault in the container's order: a chunk's own, where it stands, or where the walk
// broke (a chunk that runs past the end of the file, bytes that are no chunk header), which
// the walk meets before it reads that chunk's body. That one is a fault unless it is the sound
// data or follows it and the format: before them, the backend read on into what was no sound
// or refused the file.
struct Found {
  std::int64_t at = -1;
  Fault fault;
};
void Earliest(Found& found, const Container& c, const std::optional<ChunkHeader>& chunk, Fault fault) {
  if (fault.empty() || !c.Holds(chunk)) return;
  if (found.at < 0 || chunk->at < found.at) found = {chunk->at, std::move(fault)};
}
Fault FirstFault(Found found, const Container& c, const std::optional<ChunkHeader>& format,
                 const std::optional<ChunkHeader>& sound) {
  const std::optional<ChunkHeader>& broken = c.broken;
  if (!c.Holds(broken)) return found.fault;
  const bool pastTheSound =
      c.Holds(format) && c.Holds(sound) && format->at < broken->at && sound->at <= broken->at;
  if (pastTheSound || (found.at >= 0 && found.at < broken->at)) return found.fault;
  if (broken->bodyEnd() > c.length) return IdText(broken->id) + " chunk runs past the end of the file";
  return "no chunk header at offset " + N(broken->at);
}

// A chunk of odd size that lacks its padding byte, as taggers write a LIST: the backend's WAVE
// parser reads on behind it once it has the format (though it plays the file's first bytes
// too), but not before, and its AIFF parser not before it has the format and the sound (it
// refuses the file). `until` is the chunk up to which the byte must be there; all of them
// where there is none.
void MissingPad(Found& found, const Container& c, const std::optional<ChunkHeader>& until) {
  const std::optional<ChunkHeader>& behind = c.behindMissingPad;
  if (!c.Holds(behind) || (c.Holds(until) && behind->at > until->at)) return;
  Earliest(found, c, behind, "the chunk before " + IdText(behind->id) + " lacks its padding byte");
}

// ---- WAVE
Fault FormatFault(const WaveFormat& f) {
  if (f.size < 16) return "fmt chunk of " + N(f.size) + " bytes is cut short";
  if (f.extensible && !f.complete) return "extensible fmt chunk of " + N(f.size) + " bytes is cut short";
  if (f.channels == 0) return "fmt chunk gives 0 channels";
  if (Fault fault = RateFault(f.rate); !fault.empty()) return fault;
  if (f.align == 0) return "fmt chunk gives a block align of 0";
  if (f.tag == 1) {
    if (f.bits == 0 || f.bits > 64) return N(f.bits) + " bits a PCM sample cannot be";
    const std::uint32_t frame = f.channels * ((f.bits + 7) / 8);
    if (f.align < frame) return "block align " + N(f.align) + " is smaller than a sample frame of " + N(frame) + " bytes";
  }
  return {};
}

// ---- MIDI, bare or as the data chunk of an RMID file; `where` names its end in the faults.
const char* TrackEndText(midi::TrackEnd end) {
  switch (end) {
    case midi::TrackEnd::CutShort: return "an event runs past the end of the track";
    case midi::TrackEnd::LongQuantity: return "a variable-length quantity is longer than 4 bytes";
    case midi::TrackEnd::NoStatus: return "a data byte stands where a status byte is needed";
    case midi::TrackEnd::SystemMessage: return "a system message that no file holds";
    default: return "";
  }
}

// ---- AIFF and AIFF-C
Fault CommonFault(const AiffCommon& c, std::uint32_t size) {
  if (!c.complete) return "COMM chunk of " + N(size) + " bytes is cut short";
  if (c.channels <= 0) return "COMM chunk gives " + N(c.channels) + " channels";
  if (!(c.rate > 0)) return "sample rate is no positive finite number";
  if (c.rate < 1 || c.rate > kMaxSampleRate) {
    char text[64];
    std::snprintf(text, sizeof text, "sample rate of %g Hz cannot be", c.rate);
    return text;
  }
  if (c.coding == AiffCoding::kInteger && (c.bits < 1 || c.bits > 32)) {
    return "sample size of " + N(c.bits) + " bits cannot be";
  }
  return {};
}

}  // namespace

Fault FaultOf(const Wave& h) {
  if (Fault fault = ContainerFault(h.riff, "RIFF"); !fault.empty()) return fault;
  Found found;
  if (h.fmtChunk) Earliest(found, h.riff, h.fmtChunk, FormatFault(h.fmt));
  MissingPad(found, h.riff, h.fmtChunk);
  if (Fault fault = FirstFault(found, h.riff, h.fmtChunk, h.data); !fault.empty()) return fault;
  if (!h.riff.Holds(h.fmtChunk)) return "no fmt chunk";
  if (!h.riff.Holds(h.data)) return "no data chunk";
  // The backend reads the format before it looks for the sound: behind it, it plays nothing.
  if (h.data->at < h.fmtChunk->at) return "fmt chunk stands behind the data chunk";
  return {};
}

Fault FaultOfRmid(const Wave& h, const std::optional<Midi>& data) {
  if (Fault fault = ContainerFault(h.riff, "RIFF"); !fault.empty()) return fault;
  Found found;
  if (data) Earliest(found, h.riff, h.data, FaultOf(*data, "the RMID data chunk"));
  MissingPad(found, h.riff, h.data);
  // Any chunk past the end is a fault here: the backend's MIDI parser trusts the lengths it finds.
  if (Fault fault = FirstFault(found, h.riff, std::nullopt, h.data); !fault.empty()) return fault;
  if (!h.riff.Holds(h.data)) return "no data chunk";
  return {};
}

Fault FaultOf(const Aiff& h) {
  if (Fault fault = ContainerFault(h.form, "FORM"); !fault.empty()) return fault;
  Found found;
  if (h.comm) Earliest(found, h.form, h.comm, CommonFault(h.common, h.comm->size));
  if (h.badSound) {
    Earliest(found, h.form, h.badSound,
             h.badSoundShort ? "SSND chunk of " + N(h.badSound->size) + " bytes is cut short"
                                  : "SSND offset " + N(h.badSoundOffset) + " runs past its chunk");
  }
  if (h.comm && h.sound) {
    MissingPad(found, h.form, h.comm->at > h.sound->at ? h.comm : h.sound);
  } else {
    MissingPad(found, h.form, std::nullopt);
  }
  if (Fault fault = FirstFault(found, h.form, h.comm, h.sound); !fault.empty()) return fault;
  if (!h.form.Holds(h.comm)) return "no COMM chunk";
  return {};
}

Fault FaultOf(const Au& h, std::int64_t length) {
  if (!h.whole) return "AU header cut short";
  if (h.offset < 24) return "AU header size " + N(h.offset) + " is below 24";
  if (h.offset > length) return "AU header size runs past the end of the file";
  if (h.encoding == 0 || h.encoding > 27) return "AU encoding " + N(h.encoding) + " does not exist";
  if (Fault fault = RateFault(h.rate); !fault.empty()) return fault;
  if (h.channels == 0 || h.channels > kMaxChannels) return N(h.channels) + " channels cannot be";
  return {};
}

Fault FaultOf(const Midi& h, const std::string& where) {
  if (!h.magic) return "no MThd header at the start of " + where;
  if (!h.whole) return "MThd header cut short";
  if (h.length < 6) return "MThd length " + N(h.length) + " is below 6";
  if (!h.headerFits) return "MThd chunk runs past the end of " + where;
  if (h.format > 2) return "MIDI format " + N(h.format) + " does not exist";
  if (h.tracks == 0) return "MThd declares no tracks";
  if (h.format == 0 && h.tracks != 1) return "format 0 declares " + N(h.tracks) + " tracks";
  if (h.division == 0) return "division 0";
  if (h.division & 0x8000) {  // SMPTE frames a second (negative) and ticks a frame
    const int fps = static_cast<std::int8_t>(h.division >> 8);
    if (fps != -24 && fps != -25 && fps != -29 && fps != -30) return "SMPTE rate " + N(fps) + " does not exist";
    if ((h.division & 0xFF) == 0) return "SMPTE division of 0 ticks a frame";
  }
  const std::string name = "MTrk chunk " + N(h.problemTrack);
  switch (h.problem) {
    case TrackProblem::None: return {};
    case TrackProblem::HeaderCutShort: return "a chunk header cut short where " + name + " should start";
    // Fewer tracks than declared: the backend plays those there are, and none is nothing to play.
    case TrackProblem::Missing: return h.tracksWalked == 0 ? name + " of the " + N(h.tracks) + " declared is missing" : "";
    case TrackProblem::PastEnd:
      return (h.problemChunk.Is("MTrk") ? name : IdText(h.problemChunk.id) + " chunk before " + name) +
             " runs past the end of " + where;
    case TrackProblem::Unreadable: return name + " cannot be read";
    case TrackProblem::Events: return name + ": " + TrackEndText(h.ended);
  }
  return {};
}

// ---- MPEG: the ID3v2 tag, then the first frame where the analyser finds it.
Fault MpegFault(ByteSource& s) {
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

}  // namespace analysis::headers

namespace analysis {

// A file that cannot be opened, or is no regular file, has no structure to judge: the backend
// fails to open it as well.
std::string StructureFault(const std::string& hostPath) {
  HostFileSource file(hostPath);
  if (!file.ok()) return {};
  return headers::Judge(file.source(), file.name(), headers::kFault).fault;
}

std::string StructureFaultBytes(std::string_view bytes, std::string_view name) {
  ByteSource s(bytes);
  return headers::Judge(s, name, headers::kFault).fault;
}

}  // namespace analysis
