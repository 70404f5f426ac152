#pragma once

#include <string>
#include <string_view>

namespace analysis {
// Why the file at a host path must not be handed to a media backend: a track or tag that
// claims more bytes than the file holds, or a chunk that does so before the sound data, a
// header cut short, sizes or rates that cannot be. Empty when its structure is possible (sound
// data cut off, or of a size never written, plays as far as it goes), or when it is of no type
// our readers know (the backend then decides, contained).
std::string StructureFault(const std::string& hostPath);
// The same for a file's bytes held in memory; `name` is its file name (its extension counts
// for MP3 as it does for the analyser).
std::string StructureFaultBytes(std::string_view bytes, std::string_view name);
}  // namespace analysis
