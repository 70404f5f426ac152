/*
 * Classifies a file from its first twelve bytes and its name, then runs the one reader for that
 * kind and derives a structure fault, a playing time, or both, as the `wanted` bits ask. Judge
 * takes a ByteSource, so a host file and bytes in memory pass through the same dispatch. Kinds
 * that no branch handles, and RMID timing, leave their fields as a default PlayProbe has them.
 */
#include "analysis/probefile.h"

#include <cstring>

#include "analysis/filekind.h"
#include "analysis/headers.h"
#include "analysis/mpegframe.h"

namespace analysis {
namespace headers {

PlayProbe Judge(ByteSource& s, std::string_view name, int wanted) {
  const bool fault = wanted & kFault, duration = wanted & kDuration;
  std::uint8_t head[12];
  s.ZeroFilled(0, sizeof head, head);
  PlayProbe out;
  const FileKind kind = FileKindOf(head, name);
  switch (kind) {
    case FileKind::Wave: {
      const Wave h = ReadWave(s);
      if (fault) out.fault = FaultOf(h);
      if (duration) out.duration = DurationOf(h);
      break;
    }
    case FileKind::Rmid: {  // timed by the backend
      if (!fault) break;
      const Wave h = ReadWave(s);
      std::optional<Midi> midi;
      // The MIDI body is read only when the data chunk is held by the RIFF container and lies in
      // the file; otherwise `midi` stays empty and FaultOfRmid judges the container alone.
      if (h.riff.Holds(h.data) && h.riff.InFile(h.data)) midi = ReadMidi(s, h.data->body(), h.data->bodyEnd());
      out.fault = FaultOfRmid(h, midi);
      break;
    }
    case FileKind::Aiff:
    case FileKind::Aifc: {
      const Aiff h = ReadAiff(s, kind == FileKind::Aifc);
      if (fault) out.fault = FaultOf(h);
      if (duration) out.duration = DurationOf(h);
      break;
    }
    case FileKind::Au: {
      const Au h = ReadAu(s);
      if (fault) out.fault = FaultOf(h, s.length());
      if (duration) out.duration = DurationOf(h, s.length());
      break;
    }
    case FileKind::Midi: {
      const Midi h = ReadMidi(s, 0, s.length());
      if (fault) out.fault = FaultOf(h, "the file");
      if (duration) out.duration = DurationOf(h);
      break;
    }
    case FileKind::Mpeg:
      // Like the analyser, the check takes no file of 12 bytes or less for MPEG by its name alone.
      if (fault && s.length() > 12) out.fault = MpegFault(s);
      if (duration) out.duration = MpegDuration(s);
      break;
    // No fault is ever set here, so a file of unknown kind is left for the backend to decide.
    case FileKind::Unknown:
      // The probe also times MPEG audio under another name, when it starts with a tag or a frame.
      if (duration && s.length() >= 4 && (std::memcmp(head, "ID3", 3) == 0 || mpeg::HasSync(head))) {
        out.duration = MpegDuration(s);
      }
      break;
    default:
      break;
  }
  return out;
}

}  // namespace headers

PlayProbe ProbeFile(const std::string& hostPath) {
  HostFileSource file(hostPath);
  // A file that cannot be opened gives a default PlayProbe rather than a fault.
  if (!file.ok()) return {};
  return headers::Judge(file.source(), file.name(), headers::kFault | headers::kDuration);
}

PlayProbe ProbeFileBytes(std::string_view bytes, std::string_view name) {
  ByteSource s(bytes);
  return headers::Judge(s, name, headers::kFault | headers::kDuration);
}

}  // namespace analysis
