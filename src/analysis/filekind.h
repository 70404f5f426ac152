#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/bytereaders.h"
#include "analysis/mpegframe.h"

namespace analysis {

// The types the analyser tells apart, by the first twelve bytes and the name.
enum class FileKind { Wave, Rmid, OtherRiff, Aiff, Aifc, OtherForm, Au, Midi, Mpeg, Unknown };

// The magic decides before the name: bytes 0-3, and for RIFF and FORM bytes 8-11 (only read
// for those two), compared exactly; else a name ending in ".mp3", in any case, is MPEG.
// `first12` holds the file's first twelve bytes, those past its end zero.
inline FileKind FileKindOf(const std::uint8_t* first12, std::string_view name) {
  const bool riff = IsFourCC(first12, "RIFF");
  if (riff || IsFourCC(first12, "FORM")) {
    const std::uint8_t* form = first12 + 8;
    if (riff) return IsFourCC(form, "WAVE") ? FileKind::Wave : IsFourCC(form, "RMID") ? FileKind::Rmid : FileKind::OtherRiff;
    return IsFourCC(form, "AIFF") ? FileKind::Aiff : IsFourCC(form, "AIFC") ? FileKind::Aifc : FileKind::OtherForm;
  }
  if (IsFourCC(first12, ".snd")) return FileKind::Au;
  if (IsFourCC(first12, "MThd")) return FileKind::Midi;
  return mpeg::NamedAsMp3(name) ? FileKind::Mpeg : FileKind::Unknown;
}

}  // namespace analysis
