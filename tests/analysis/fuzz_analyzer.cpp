// libFuzzer target: any bytes, under a name of each kind, through the analyser. The first
// byte picks a header to put in front (fuzz_inputs.h), so that the fuzzer starts inside every
// reader.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/analyzer.h"
#include "analysis/fuzz_inputs.h"
#include "platform/core/drives.h"
#include "support/fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::MakeTempFolder("analyzer");
  platform::SetDriveMap(platform::DriveMap({{'C', fuzz_support::TempFolder()}}));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz_inputs::FileBytes(fuzz_inputs::Heads::Analyzer, data, size);
  analysis::AudioProperties props;
  for (const char* name : {"f.wav", "f.mp3"}) {
    fuzz_support::WriteHostFile(fuzz_support::TempFolder() + "/" + name, bytes);
    analysis::AnalysisStatus status = analysis::AnalyzeAudioFile(std::string("C:\\") + name, props, nullptr);
    if (status == analysis::AnalysisStatus::Failed || status == analysis::AnalysisStatus::NotFound) std::abort();
    if (props.gAudioFileLength != static_cast<std::int64_t>(bytes.size())) std::abort();
  }
  return 0;
}
