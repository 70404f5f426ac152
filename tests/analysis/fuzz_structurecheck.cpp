// libFuzzer target: any bytes through the structure check, from memory and as a file, under a
// name of each kind. It must end normally, the two forms must agree, and a fault must be a
// short phrase of printable characters; ProbeFile gives the same fault, and the duration the
// probe gives, from its one reading.
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/durationprobe.h"
#include "analysis/probefile.h"
#include "analysis/structurecheck.h"
#include "support/fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::MakeTempFolder("structurecheck");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"f.wav", "f.mp3"}) {
    const std::string fromMemory = analysis::StructureFaultBytes(bytes, name);
    fuzz_support::Check(fromMemory.size() <= 100, "a fault is a short phrase");
    for (char c : fromMemory) fuzz_support::Check(c >= 0x20 && c < 0x7F, "a fault is printable");
    const std::string path = fuzz_support::TempFolder() + "/" + name;
    fuzz_support::WriteHostFile(path, bytes);
    fuzz_support::Check(analysis::StructureFault(path) == fromMemory, "the file and the bytes give the same");
    const analysis::PlayProbe both = analysis::ProbeFileBytes(bytes, name);
    fuzz_support::Check(both.fault == fromMemory, "ProbeFile gives the check's fault");
    fuzz_support::Check(both.duration == analysis::ProbeDurationBytes(bytes, name), "ProbeFile gives the probe's duration");
    const analysis::PlayProbe fromFile = analysis::ProbeFile(path);
    fuzz_support::Check(fromFile.fault == both.fault && fromFile.duration == both.duration,
                        "ProbeFile gives the same from the file and the bytes");
  }
  return 0;
}
