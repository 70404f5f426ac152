// libFuzzer target: any bytes through the header duration probe, as a file of each name kind
// and from memory. The first byte picks a header to put in front (fuzz_inputs.h), so that the
// fuzzer starts inside every reader. A duration, when there is one, is finite and positive, the file
// and the memory give the same, and so does ProbeFile.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/durationprobe.h"
#include "analysis/probefile.h"
#include "analysis/fuzz_inputs.h"
#include "support/fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::MakeTempFolder("probe");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz_inputs::FileBytes(fuzz_inputs::Heads::DurationProbe, data, size);
  for (const char* name : {"f.wav", "f.mp3"}) {
    const std::optional<double> fromMemory = analysis::ProbeDurationBytes(bytes, name);
    if (fromMemory && !(std::isfinite(*fromMemory) && *fromMemory > 0)) std::abort();
    const std::string path = fuzz_support::TempFolder() + "/" + name;
    fuzz_support::WriteHostFile(path, bytes);
    if (analysis::ProbeDurationHost(path) != fromMemory) std::abort();
    if (analysis::ProbeFileBytes(bytes, name).duration != fromMemory) std::abort();
  }
  return 0;
}
