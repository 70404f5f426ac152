#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/mediaplayer.h"

namespace analysis {

// What a media player asks of a file before it plays it, from one opening of the file and one
// reading of its header: the structure check's fault (StructureFault) and the playing time the
// header gives (ProbeDurationHost), each exactly as those give it.
using PlayProbe = platform::PlayableFile;

PlayProbe ProbeFile(const std::string& hostPath);

// The same for a file's bytes held in memory; `name` is its file name.
PlayProbe ProbeFileBytes(std::string_view bytes, std::string_view name);

}  // namespace analysis
