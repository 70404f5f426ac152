// Every input the analyser and the duration probe were fuzzed with, and every audio fixture,
// broken ones included, loaded into the real player, backend and all, and played a moment:
// this process lives through all of them. A file the structure check refuses never reaches
// the backend; the broken ones are also given to a player without the check, whose backend
// must contain them. The files are played in shards, so that ctest runs them side by side.
// The backend plays into its fake audio sink: each file's backend starts without looking for
// a sound device; what is tested is the backend's reading of the files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/durationprobe.h"
#include "analysis/fuzz_inputs.h"
#include "analysis/probefile.h"
#include "analysis/structurecheck.h"
#include "platform/core/errors.h"
#include "platform/qt/mediaplayer_qt.h"
#include "support/fake_audio_sink.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
constexpr int kShards = 8;
// How long each playable file plays.
constexpr int kMomentMs = 60;

struct Sample {
  std::string what;  // where it came from, for the failure messages
  std::string bytes;
  std::vector<std::string> names;  // the names it is played under
  bool broken = false;             // one of the fixtures made broken on purpose
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files of a folder, below it too, in name order.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  const fs::path fixtures = TOLVAN_AUDIO_FIXTURES, corpora = TOLVAN_ANALYSIS_CORPORA;
  for (const fs::path& file : FilesIn(fixtures)) {
    const std::string ext = file.extension().string();
    if (ext == ".md" || ext == ".sh" || ext == ".tsv") continue;
    const bool broken = file.parent_path().filename() == "broken";
    samples.push_back({file.lexically_relative(fixtures).string(), ReadFile(file), {"C:\\f" + ext}, broken});
  }
  const struct {
    const char* folder;
    fuzz_inputs::Heads heads;
  } corpora_[] = {
      {"analyzer", fuzz_inputs::Heads::Analyzer},
      {"durationprobe", fuzz_inputs::Heads::DurationProbe},
  };
  for (const auto& corpus : corpora_) {
    for (const fs::path& file : FilesIn(corpora / corpus.folder)) {
      const std::string input = ReadFile(file);
      // Under both kinds of name, as the fuzzers read them.
      samples.push_back({std::string(corpus.folder) + "/" + file.filename().string(),
                         fuzz_inputs::FileBytes(corpus.heads, input),
                         {"C:\\f.wav", "C:\\f.mp3"}});
    }
  }
  return samples;
}

template <typename Call>
bool RefusedBy(Call call) {
  try {
    call();
  } catch (const platform::VbError& e) {
    EXPECT_EQ(e.number(), platform::errUnspecified);
    return true;
  }
  return false;
}

// Plays the loaded file a moment, as far as the player takes it: whether the player refused
// it, when told to play or while it played.
bool Refused(platform::MediaPlayer& player) {
  if (RefusedBy([&] { player.Play(); })) return true;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kMomentMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const bool refused = RefusedBy([&] { player.CurrentPosition(); });
  player.Stop();
  return refused;
}

class PlayerCorpus : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { testing_support::UseFakeAudioSink(); }
};

TEST_P(PlayerCorpus, EveryFileIsPlayedOrRefusedAndTheProgramLives) {
  testing_support::TempDrives drives{"C"};
  platform::QtMediaPlayer player(analysis::ProbeFile);  // as the program makes its players
  platform::QtMediaPlayer unchecked(analysis::ProbeDurationHost);
  const std::vector<Sample> samples = Samples();
  ASSERT_GT(samples.size(), 500u) << "the corpora are where they were";
  int played = 0, refused = 0;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < samples.size(); i += kShards) {
    const Sample& sample = samples[i];
    for (const std::string& name : sample.names) {
      SCOPED_TRACE(sample.what + " as " + name);
      drives.Write(name, sample.bytes);
      const bool faulty = !analysis::StructureFault(drives.Host(name)).empty();
      EXPECT_TRUE(faulty || !sample.broken) << "a broken fixture is found broken";
      const int loads = player.BackendLoads();
      player.SetFileName(name);
      player.Duration();
      if (Refused(player)) {
        ++refused;
      } else {
        ++played;
        EXPECT_FALSE(faulty) << "a file the check refuses is never played";
      }
      if (faulty) {
        EXPECT_EQ(player.BackendLoads(), loads) << "nor given to the backend";
      }
      if (sample.broken) {
        unchecked.SetFileName(name);
        Refused(unchecked);
      }
    }
  }
  std::printf("shard %d: %d played, %d refused\n", GetParam(), played, refused);
}

INSTANTIATE_TEST_SUITE_P(Shards, PlayerCorpus, ::testing::Range(0, kShards));

}  // namespace
