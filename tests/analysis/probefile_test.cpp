// ProbeFile: the structure check's fault and the header's duration from one reading of a file,
// each as StructureFault and ProbeDurationHost give it, over every committed audio fixture (the
// broken ones included) and built files of each kind.
#include "analysis/probefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/audio_builders.h"
#include "analysis/overstated_files.h"
#include "analysis/durationprobe.h"
#include "analysis/structurecheck.h"
#include "support/temp_drives.h"

using namespace audio_builders;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ExpectBothAnswers(const std::string& host, const std::string& bytes, const std::string& name) {
  const analysis::PlayProbe probe = analysis::ProbeFile(host);
  EXPECT_EQ(probe.fault, analysis::StructureFault(host));
  EXPECT_EQ(probe.duration, analysis::ProbeDurationHost(host));
  const analysis::PlayProbe fromBytes = analysis::ProbeFileBytes(bytes, name);
  EXPECT_EQ(fromBytes.fault, probe.fault);
  EXPECT_EQ(fromBytes.duration, probe.duration);
}

}  // namespace

TEST(ProbeFile, GivesTheFaultAndTheDurationOfEveryFixture) {
  int files = 0, faulty = 0, timed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TOLVAN_AUDIO_FIXTURES)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || ext == ".md" || ext == ".sh" || ext == ".tsv") continue;
    SCOPED_TRACE(entry.path().string());
    ExpectBothAnswers(entry.path().string(), ReadFile(entry.path()), entry.path().filename().string());
    const analysis::PlayProbe probe = analysis::ProbeFile(entry.path().string());
    const bool broken = entry.path().parent_path().filename() == "broken";
    EXPECT_EQ(!probe.fault.empty(), broken) << "the broken ones are faulty, and only they";
    faulty += broken;
    timed += probe.duration.has_value();
    ++files;
  }
  EXPECT_GE(files, 70);
  EXPECT_GE(faulty, 25) << "the broken ones are among them";
  EXPECT_GE(timed, 30);
}

TEST(ProbeFile, BuiltFilesAndWhatCannotBeOpened) {
  testing_support::TempDrives drives{"C"};
  const std::string cutShort = PcmWave(0.5).substr(0, 2000);  // a fault and, as far as it goes, a duration
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"a.wav", PcmWave(0.25)},
      {"cut.wav", cutShort},
      {"a.aif", PcmAiff(0.5)},
      {"a.au", PcmAu(0.1)},
      {"a.mid", MidiFile(0, 1, 96, MidiTrack(Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")))},
      {"a.mp3", SilentMp3(10)},
      {"a.rmi", RmidFile(MidiFile(0, 1, 96, MidiTrack(Hex("00 FF 2F 00"))))},
      {"a.txt", "no audio"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = std::string("C:\\") + f.name;
    drives.Write(path, f.bytes);
    ExpectBothAnswers(drives.Host(path), f.bytes, f.name);
  }
  const analysis::PlayProbe cut = analysis::ProbeFile(drives.Host("C:\\cut.wav"));
  EXPECT_EQ(cut.fault, "") << "it plays as far as it goes";
  EXPECT_EQ(cut.duration, 978 / 8000.0) << "the 1956 bytes of sound there";
  const analysis::PlayProbe missing = analysis::ProbeFile(drives.Host("C:\\missing.wav"));
  EXPECT_EQ(missing.fault, "");
  EXPECT_FALSE(missing.duration.has_value());
  drives.MakeFolder("C:\\folder.wav");
  EXPECT_FALSE(analysis::ProbeFile(drives.Host("C:\\folder.wav")).duration.has_value());
}

// What a player is told of a file whose sizes claim more than it holds, or were never written:
// nothing keeps it from the backend, and its length is that of the sound there.
TEST(ProbeFile, OverstatedFilesPlayTheSoundTheyHold) {
  testing_support::TempDrives drives{"C"};
  for (const overstated_files::File& f : overstated_files::Files()) {
    SCOPED_TRACE(f.what);
    const std::string path = "C:\\" + f.name;
    drives.Write(path, f.bytes);
    ExpectBothAnswers(drives.Host(path), f.bytes, f.name);
    const analysis::PlayProbe probe = analysis::ProbeFile(drives.Host(path));
    EXPECT_EQ(probe.fault, "");
    ASSERT_TRUE(probe.duration.has_value());
    EXPECT_NEAR(*probe.duration, f.seconds, 1e-9);
  }
}
