/*
 * Analyzes one audio file: Analyze clears the properties, resolves the host path and probes its
 * length, then, for files over 12 bytes, opens an AnalyzerFile and lets DispatchByMagic pick a
 * reader from the leading bytes. A ReadFault during dispatch yields Failed, and an unsupported
 * RIFF or FORM type yields Unsupported. A given player is then pointed at the file and stopped.
 * AnalyzeAudioFile wraps this so that no exception escapes.
 */
#include "analysis/analyzer.h"

#include <cstring>
#include <exception>

#include "analysis/analyzerfile.h"
#include "analysis/filekind.h"
#include "analysis/readers.h"
#include "platform/core/drives.h"
#include "platform/core/files.h"
#include "platform/core/mediaplayer.h"

namespace analysis {
namespace {

// The type by the magic (and, for MPEG, the name), then its reader. False
// for an unsupported RIFF or FORM type.
bool DispatchByMagic(AnalyzerFile& file, const std::string& path, AudioProperties& props) {
  // Only bytes 0-3 and, for RIFF or FORM, the form type at 8-11 are filled; bytes 4-7 (the size)
  // stay zero, so FileKindOf never sees them.
  std::uint8_t first12[12] = {};
  std::memcpy(first12, file.Item(0, 4), 4);
  if (IsFourCC(first12, "RIFF") || IsFourCC(first12, "FORM")) std::memcpy(first12 + 8, file.Item(8, 4), 4);

  switch (FileKindOf(first12, path)) {
    case FileKind::Wave:
      props.gAudioFileType = "WAVE";
      AnalyzeWaveFile(file, props);
      break;
    case FileKind::Rmid:
      props.gAudioFileType = "RMID";
      AnalyzeMidiFile(file, props);
      break;
    case FileKind::Aiff:
      props.gAudioFileType = "AIFF";
      AnalyzeAiffFile(file, props);
      break;
    case FileKind::Aifc:
      props.gAudioFileType = "AIFF-C";
      AnalyzeAiffFile(file, props);
      break;
    case FileKind::OtherRiff:
      props.gAudioFileType = "Unsupported RIFF format";
      return false;
    case FileKind::OtherForm:
      props.gAudioFileType = "Unsupported AIFF format";
      return false;
    case FileKind::Au:
      props.gAudioFileType = "Sun/NeXT AU";
      AnalyzeAuFile(file, props);
      break;
    // No file type is set here; it stays as Clear() left it.
    case FileKind::Midi:
      AnalyzeMidiFile(file, props);
      break;
    case FileKind::Mpeg:
      props.gAudioFileType = "MPEG";
      AnalyzeMpegFile(file, props);
      break;
    case FileKind::Unknown:
      AnalyzeUnknownFile(file, props);
      break;
  }
  return true;
}

AnalysisStatus Analyze(const std::string& gCurrentFilePath, AudioProperties& props, platform::MediaPlayer* player) {
  props.Clear();

  const std::string host = platform::HostPathOf(gCurrentFilePath);
  if (host.empty()) return AnalysisStatus::NotFound;
  const platform::FileProbe probe = platform::FileLenHost(host);
  if (!probe.ok()) return AnalysisStatus::NotFound;
  props.gAudioFileLength = probe.length;

  // A file of 12 bytes or fewer is not read at all, yet still ends as Done with its length
  // recorded.
  if (probe.length > 12) {
    AnalyzerFile file;
    if (!file.Open(host, probe.length)) return AnalysisStatus::Failed;
    bool supported;
    try {
      supported = DispatchByMagic(file, gCurrentFilePath, props);
    } catch (const ReadFault&) {
      // The AnalyzerFile's destructor closes it on this early return.
      return AnalysisStatus::Failed;
    }
    file.Close();
    if (!supported) return AnalysisStatus::Unsupported;
  }

  if (player) {
    try {
      player->SetFileName(gCurrentFilePath);
      player->Stop();
    } catch (...) {
      return AnalysisStatus::Failed;
    }
  }
  return AnalysisStatus::Done;
}

}  // namespace

AnalysisStatus AnalyzeAudioFile(const std::string& gCurrentFilePath, AudioProperties& props,
                                platform::MediaPlayer* player) {
  try {
    return Analyze(gCurrentFilePath, props, player);
  } catch (...) {  // out of memory, say: the fields stay as they stand
    return AnalysisStatus::Failed;
  }
}

}  // namespace analysis
