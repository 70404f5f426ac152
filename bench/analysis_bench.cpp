// The header analyser's throughput against TagLib over a generated corpus of small files of
// every analysed type (and over the part of it that TagLib opens at all), one sequential pass
// over large files that hold nothing to skip, each against reading such a file once, and two
// kinds of hostile file at 1, 4 and 16 MiB, judged by their time per chunk as they grow: text
// chunks of two bytes laid end to end (the walk of the chunk list), and text chunks every 8
// bytes, each reaching to the end of the file, behind a chunk whose size runs past it (the
// search, offset by offset, of a file whose sizes break). Every result is checked first and in
// the timed loops: a file that comes back with the wrong type, or a status other than done,
// makes the program end with a non-zero exit. Each figure is the median of five rounds, the
// rounds of all benchmarks interleaved, and the summary at the end gives it beside its goal,
// "met" or "missed". The corpus is made in a temporary folder that goes when the program
// ends, whatever its checks found.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analyzer.h"
#include "analysis/audio_builders.h"
#include "platform/core/drives.h"
#include "rounds.h"
#include "scratch.h"
#include "times_reporter.h"
#include "verdicts.h"

using namespace audio_builders;

namespace {

constexpr int kCorpusFiles = 10000;
constexpr std::size_t kLargeFile = 50u * 1024 * 1024;
constexpr std::size_t kMiB = 1024 * 1024;
constexpr int kCraftedMiB[] = {1, 4, 16};
constexpr int kCraftedSizes = 3;

// A crafted file: text chunks laid end to end, or nested in each other behind a broken size.
struct Crafted {
  std::string path;  // drive-letter path
  std::string text;  // the comment it must give
  std::size_t chunks = 0;
};

struct Corpus {
  std::string root;
  std::vector<std::string> dosPaths;
  std::vector<std::string> hostPaths;
  std::vector<std::string> types;  // the type each file must come back with
  // The files TagLib opens, the same for the analyser: indices into the lists above.
  std::vector<std::size_t> bothOpen;
  std::string largeWave, largeAiff, largeMpeg;  // drive-letter paths
  std::string largeWaveHost;
  Crafted endToEndWave[kCraftedSizes], endToEndAiff[kCraftedSizes];
  Crafted searchedWave[kCraftedSizes], searchedAiff[kCraftedSizes];
};


const Corpus* gCorpus = nullptr;  // main's, while the benchmarks run
const Corpus& TheCorpus() { return *gCorpus; }

bench::Verdicts gVerdicts;

void WriteFile(const std::string& host, const std::string& bytes) {
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SmallFile(int i, std::string& extension, std::string& type) {
  const std::string n = std::to_string(i);
  const std::string sound = Zeros(800);
  static const char* const kTypes[7] = {"WAVE", "RMID", "MIDI", "Sun/NeXT AU", "AIFF", "AIFF-C", "MPEG"};
  type = kTypes[i % 7];
  switch (i % 7) {
    case 0:
      extension = ".wav";
      return RiffFile("WAVE", WaveFmt(1, 1, 8000, 16) + RiffChunk("data", sound) +
                                  RiffChunk("LIST", "INFO" + InfoText("INAM", "Take " + n) +
                                                        InfoText("ICMT", "Rehearsal " + n) + InfoText("ISFT", "Rec")));
    case 1:
      extension = ".rmi";
      return RmidFile(MidiFile(1, 2, 480,
                               MidiTrack(Hex("00 FF 51 03 07 A1 20 00 FF 2F 00")) +
                                   MidiTrack(Hex("00 90 3C 40 83 60 80 3C 00 00 FF 2F 00"))));
    case 2:
      extension = ".mid";
      return MidiFile(0, 1, 96, MidiTrack(Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")));
    case 3:
      extension = ".au";
      return AuFile(32, 3, 8000, 1,
                    "take" + n.substr(0, 4) + std::string(4 - std::min<std::size_t>(4, n.size()), '\0') + sound);
    case 4:
      extension = ".aif";
      return AiffFile("AIFF", AiffComm(1, 400, 16, Extended80(22050)) + AiffChunk("COMT", "Take " + n + "!") +
                                  AiffChunk("SSND", Zeros(8) + sound));
    case 5:
      extension = ".aifc";
      return AiffFile("AIFC", AiffChunk("FVER", Hex("A2805140")) + AiffComm(1, 400, 16, Extended80(22050), "NONE") +
                                  AiffChunk("SSND", Zeros(8) + sound));
    default:
      extension = ".mp3";
      return SilentMp3(8) + Id3v1("Take " + n, "Band", "Demos", "2001", "rough mix", 17);
  }
}

// Random bytes in which no identifier of the readers (in any case) and no frame sync
// stand: every offset must be tried, none skipped.
std::string Filler(std::size_t size, std::mt19937& rng) {
  static const char* const kIds[] = {"fmt ", "data", "icmt", "icop", "icrd", "ieng", "inam",
                                     "iprd", "isft", "fver", "comm", "ssnd", "comt", "(c) "};
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\xFF') bytes[i] = '\xFE';
    if (i + 4 > size) continue;
    for (const char* id : kIds) {
      if (lower(bytes[i]) == id[0] && lower(bytes[i + 1]) == id[1] && lower(bytes[i + 2]) == id[2] &&
          lower(bytes[i + 3]) == id[3]) {
        bytes[i + 3] = '\x01';
      }
    }
  }
  return bytes;
}

// A text chunk every 8 bytes from behind `head` on, each reaching to the end of the file, the
// last one holding `text` and its zero byte; `text` is "the end" with points added so that the
// chunks fill the file exactly. `chunks` is how many there are.
std::string NestedTexts(std::string head, const char* id, bool bigEndian, std::size_t length, std::string& text,
                        std::size_t& chunks) {
  text = "the end";
  while ((length - head.size() - text.size() - 1) % 8 != 0) text += '.';
  std::string file = std::move(head);
  file.reserve(length);
  chunks = 0;
  while (file.size() + 8 + text.size() + 1 <= length) {
    auto size = static_cast<std::uint32_t>(length - file.size() - 8);
    file += std::string(id) + (bigEndian ? Be32(size) : Le32(size));
    ++chunks;
  }
  return file + text + '\0';
}

// Text chunks of two bytes (a letter and its zero byte) one after the other from behind `head`
// to the end of the file, the last one holding `text`: "the end" with points added so that the
// chunks fill the file exactly. Each text replaces the one before.
std::string EndToEndTexts(std::string head, const char* id, bool bigEndian, std::size_t length, std::string& text,
                          std::size_t& chunks) {
  auto chunk = [&](const std::string& body) {
    const auto size = static_cast<std::uint32_t>(body.size());
    return std::string(id) + (bigEndian ? Be32(size) : Le32(size)) + body;
  };
  text = "the end";
  while ((length - head.size() - 8 - text.size() - 1) % 10 != 0) text += '.';
  const std::string small = chunk(std::string("a\0", 2));
  std::string file = std::move(head);
  file.reserve(length);
  chunks = 1;
  while (file.size() + small.size() + 8 + text.size() + 1 <= length) {
    file += small;
    ++chunks;
  }
  return file + chunk(text + '\0');
}

void MakeCorpus(Corpus& c, const std::string& root) {
  c.root = root;
  platform::SetDriveMap(platform::DriveMap({{'C', c.root}}));
  for (int i = 0; i < kCorpusFiles; ++i) {
    std::string extension, type;
    std::string bytes = SmallFile(i, extension, type);
    c.types.push_back(type);
    std::string name = "f" + std::to_string(i) + extension;
    WriteFile(c.root + "/" + name, bytes);
    c.dosPaths.push_back("C:\\" + name);
    c.hostPaths.push_back(c.root + "/" + name);
  }
  std::mt19937 rng(7);
  const std::string filler = Filler(kLargeFile, rng);
  WriteFile(c.root + "/large.wav", RiffFile("WAVE", WaveFmt(1, 2, 44100, 16) + filler));
  WriteFile(c.root + "/large.aif", AiffFile("AIFF", AiffComm(2, 1, 16, Extended80(44100)) + filler));
  WriteFile(c.root + "/large.mp3", "x" + filler);
  c.largeWave = "C:\\large.wav";
  c.largeAiff = "C:\\large.aif";
  c.largeMpeg = "C:\\large.mp3";
  c.largeWaveHost = c.root + "/large.wav";
  const std::string waveHead = RiffFile("WAVE", WaveFmt(1, 2, 44100, 16));
  const std::string aiffHead = AiffFile("AIFF", AiffComm(2, 1, 16, Extended80(44100)));
  // A chunk whose size runs past the end of the file: the walk breaks there and the search begins.
  const std::string waveBroken = "junk" + Le32(0x7FFFFFF0), aiffBroken = "APPL" + Be32(0x7FFFFFF0);
  for (int k = 0; k < kCraftedSizes; ++k) {
    const std::size_t length = static_cast<std::size_t>(kCraftedMiB[k]) * kMiB;
    const std::string n = std::to_string(kCraftedMiB[k]);
    // Each file's container size is its length: whatever breaks, breaks inside it.
    auto make = [&](Crafted& crafted, const std::string& name, std::string bytes) {
      const auto size = static_cast<std::uint32_t>(bytes.size() - 8);
      bytes.replace(4, 4, bytes[0] == 'R' ? Le32(size) : Be32(size));
      WriteFile(c.root + "/" + name, bytes);
      crafted.path = "C:\\" + name;
    };
    Crafted* f = &c.endToEndWave[k];
    make(*f, "end-to-end" + n + ".wav", EndToEndTexts(waveHead, "ICMT", false, length, f->text, f->chunks));
    f = &c.endToEndAiff[k];
    make(*f, "end-to-end" + n + ".aif", EndToEndTexts(aiffHead, "COMT", true, length, f->text, f->chunks));
    f = &c.searchedWave[k];
    make(*f, "searched" + n + ".wav", NestedTexts(waveHead + waveBroken, "ICMT", false, length, f->text, f->chunks));
    f = &c.searchedAiff[k];
    make(*f, "searched" + n + ".aif", NestedTexts(aiffHead + aiffBroken, "COMT", true, length, f->text, f->chunks));
  }
  for (std::size_t i = 0; i < c.hostPaths.size(); ++i) {
    TagLib::FileRef file(c.hostPaths[i].c_str(), true, TagLib::AudioProperties::Average);
    if (!file.isNull()) c.bothOpen.push_back(i);
  }
}

// Each benchmark's figure is the median of its rounds, the rounds of all interleaved.
constexpr int kRounds = 5;
void Repeated(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRounds)->ReportAggregatesOnly(true);
}

// The analyser over the files given by index; a wrong status or type is a failed run.
void AnalyseFiles(benchmark::State& state, const std::vector<std::size_t>* only) {
  const Corpus& c = TheCorpus();
  analysis::AudioProperties props;
  const std::size_t n = only ? only->size() : c.dosPaths.size();
  for (auto _ : state) {
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = only ? (*only)[k] : k;
      analysis::AnalysisStatus status = analysis::AnalyzeAudioFile(c.dosPaths[i], props, nullptr);
      wrong += status != analysis::AnalysisStatus::Done || props.gAudioFileType != c.types[i];
    }
    if (!gVerdicts.Check(state, std::to_string(wrong) + " files came back with the wrong type or status while timed",
                         wrong == 0)) {
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void TagLibFiles(benchmark::State& state, const std::vector<std::size_t>* only) {
  const Corpus& c = TheCorpus();
  const std::size_t n = only ? only->size() : c.hostPaths.size();
  for (auto _ : state) {
    std::size_t opened = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = only ? (*only)[k] : k;
      TagLib::FileRef file(c.hostPaths[i].c_str(), true, TagLib::AudioProperties::Average);
      if (file.isNull()) continue;
      ++opened;
      if (TagLib::Tag* tag = file.tag()) {
        benchmark::DoNotOptimize(tag->title().size() + tag->artist().size() + tag->album().size() +
                                 tag->comment().size() + tag->genre().size() + tag->year());
      }
      if (TagLib::AudioProperties* audio = file.audioProperties()) {
        benchmark::DoNotOptimize(audio->sampleRate() + audio->channels() + audio->bitrate());
      }
    }
    if (!gVerdicts.Check(state, "TagLib opened " + std::to_string(opened) + " files, not " + std::to_string(c.bothOpen.size()),
                         opened == c.bothOpen.size())) {
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void BM_AnalyserCorpus(benchmark::State& state) { AnalyseFiles(state, nullptr); }
void BM_TagLibCorpus(benchmark::State& state) { TagLibFiles(state, nullptr); }
void BM_AnalyserBothOpen(benchmark::State& state) { AnalyseFiles(state, &TheCorpus().bothOpen); }
void BM_TagLibBothOpen(benchmark::State& state) { TagLibFiles(state, &TheCorpus().bothOpen); }
BENCHMARK(BM_AnalyserCorpus)->Apply(Repeated);
BENCHMARK(BM_TagLibCorpus)->Apply(Repeated);
BENCHMARK(BM_AnalyserBothOpen)->Apply(Repeated);
BENCHMARK(BM_TagLibBothOpen)->Apply(Repeated);

// The yardstick: one sequential read of a file, 1 MiB at a time.
void ReadOnce(benchmark::State& state, const std::string& host, std::size_t length) {
  std::vector<char> buffer(1024 * 1024);
  for (auto _ : state) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t r;
    std::size_t total = 0;
    while ((r = ::read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<std::size_t>(r);
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(length));
}
void BM_ReadLargeFileOnce(benchmark::State& state) { ReadOnce(state, TheCorpus().largeWaveHost, kLargeFile); }
BENCHMARK(BM_ReadLargeFileOnce)->Apply(Repeated);

void AnalyseLarge(benchmark::State& state, const std::string& path, std::int64_t length) {
  analysis::AudioProperties props;
  for (auto _ : state) {
    if (!gVerdicts.Check(state, path + " was not analysed while timed",
                         analysis::AnalyzeAudioFile(path, props, nullptr) == analysis::AnalysisStatus::Done)) {
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * length);
}
void BM_LargeWaveWithoutData(benchmark::State& state) { AnalyseLarge(state, TheCorpus().largeWave, kLargeFile); }
void BM_LargeAiffWithoutSsnd(benchmark::State& state) { AnalyseLarge(state, TheCorpus().largeAiff, kLargeFile); }
void BM_LargeMpegWithoutSync(benchmark::State& state) { AnalyseLarge(state, TheCorpus().largeMpeg, kLargeFile); }
BENCHMARK(BM_LargeWaveWithoutData)->Apply(Repeated);
BENCHMARK(BM_LargeAiffWithoutSsnd)->Apply(Repeated);
BENCHMARK(BM_LargeMpegWithoutSync)->Apply(Repeated);

// The argument is the file's size in MiB; items are its chunks.
void AnalyseCrafted(benchmark::State& state, const Crafted (&files)[kCraftedSizes]) {
  for (int k = 0; k < kCraftedSizes; ++k) {
    if (kCraftedMiB[k] != state.range(0)) continue;
    AnalyseLarge(state, files[k].path, state.range(0) * static_cast<std::int64_t>(kMiB));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files[k].chunks));
    return;
  }
  state.SkipWithError("no crafted file of that size");
}
void BM_EndToEndWaveTexts(benchmark::State& state) { AnalyseCrafted(state, TheCorpus().endToEndWave); }
void BM_EndToEndAiffTexts(benchmark::State& state) { AnalyseCrafted(state, TheCorpus().endToEndAiff); }
void BM_SearchedWaveTexts(benchmark::State& state) { AnalyseCrafted(state, TheCorpus().searchedWave); }
void BM_SearchedAiffTexts(benchmark::State& state) { AnalyseCrafted(state, TheCorpus().searchedAiff); }
BENCHMARK(BM_EndToEndWaveTexts)->Arg(1)->Arg(4)->Arg(16)->Apply(Repeated);
BENCHMARK(BM_EndToEndAiffTexts)->Arg(1)->Arg(4)->Arg(16)->Apply(Repeated);
BENCHMARK(BM_SearchedWaveTexts)->Arg(1)->Arg(4)->Arg(16)->Apply(Repeated);
BENCHMARK(BM_SearchedAiffTexts)->Arg(1)->Arg(4)->Arg(16)->Apply(Repeated);

// Every file analysed once before anything is timed, its fields against what it holds.
void CheckResults() {
  const Corpus& c = TheCorpus();
  analysis::AudioProperties props;
  std::map<std::string, int> wrong;
  for (std::size_t i = 0; i < c.dosPaths.size(); ++i) {
    analysis::AnalysisStatus status = analysis::AnalyzeAudioFile(c.dosPaths[i], props, nullptr);
    if (status != analysis::AnalysisStatus::Done || props.gAudioFileType != c.types[i]) {
      if (wrong[c.types[i]]++ == 0) {
        gVerdicts.Failed(c.dosPaths[i] + " came back as \"" + props.gAudioFileType + "\", not \"" + c.types[i] + "\"");
      }
    }
  }
  struct Expect {
    std::string path, type, rate, comment;
  };
  std::vector<Expect> expected = {
      {c.largeWave, "WAVE", "44.1 kHz", ""},
      {c.largeAiff, "AIFF", "44.100 kHz", ""},
      {c.largeMpeg, "MPEG", "", ""},
  };
  for (int k = 0; k < kCraftedSizes; ++k) {
    for (const Crafted* f : {&c.endToEndWave[k], &c.searchedWave[k]}) expected.push_back({f->path, "WAVE", "44.1 kHz", f->text});
    for (const Crafted* f : {&c.endToEndAiff[k], &c.searchedAiff[k]}) expected.push_back({f->path, "AIFF", "44.100 kHz", f->text});
  }
  for (const Expect& e : expected) {
    analysis::AnalysisStatus status = analysis::AnalyzeAudioFile(e.path, props, nullptr);
    if (status != analysis::AnalysisStatus::Done || props.gAudioFileType != e.type ||
        props.gAudioSampleRate != e.rate || props.gAudioComment != e.comment) {
      gVerdicts.Failed(e.path + " gave type \"" + props.gAudioFileType + "\", rate \"" + props.gAudioSampleRate +
           "\", comment of " + std::to_string(props.gAudioComment.size()) + " bytes");
    }
  }
  if (c.bothOpen.empty()) gVerdicts.Failed("TagLib opened none of the files");
}

// The figures beside their goals: ratios against the anchor measured in the same rounds.
void Summarise(const bench::TimesReporter& reporter) {
  const Corpus& c = TheCorpus();
  gVerdicts.Heading("the analyser without a player; wall time, medians of the rounds");
  double analyser, taglib, read, ms;
  if (reporter.Ms("BM_AnalyserCorpus", analyser) && reporter.Ms("BM_TagLibCorpus", taglib)) {
    gVerdicts.RatioUnder("10,000 files, analyser", analyser, "TagLib on the same files", taglib, 0.5, "ms");
  }
  if (reporter.Ms("BM_AnalyserBothOpen", analyser) && reporter.Ms("BM_TagLibBothOpen", taglib)) {
    gVerdicts.RatioUnder(std::to_string(c.bothOpen.size()) + " files TagLib opens too (WAVE, AIFF, AIFF-C, MPEG), analyser",
                         analyser, "TagLib", taglib, 0.5, "ms");
  }
  if (reporter.Ms("BM_ReadLargeFileOnce", read)) {
    gVerdicts.Figure("one read of a 50 MB file (the yardstick)", read, "ms");
    const std::pair<const char*, const char*> large[] = {
        {"BM_LargeWaveWithoutData", "50 MB WAVE without a data chunk"},
        {"BM_LargeAiffWithoutSsnd", "50 MB AIFF without an SSND chunk"},
        {"BM_LargeMpegWithoutSync", "50 MB MPEG without a sync"},
    };
    for (const auto& [name, what] : large) {
      if (reporter.Ms(name, ms)) gVerdicts.RatioUnder(what, ms, "one read", read, 3, "ms");
    }
  }
  // The crafted files by their time per chunk: under 20 ns, and steady as they grow (within
  // 1.2 x the 1 MiB file's).
  auto growth = [&](const char* what, const char* name, const Crafted (&files)[kCraftedSizes]) {
    double first = 0;
    for (int k = 0; k < kCraftedSizes; ++k) {
      if (!reporter.Ms(std::string(name) + "/" + std::to_string(kCraftedMiB[k]), ms)) continue;
      const double ns = ms * 1e6 / static_cast<double>(files[k].chunks);
      const std::string line = std::to_string(kCraftedMiB[k]) + " MiB " + what + ", " + std::to_string(files[k].chunks) +
                               " chunks, " + bench::Verdicts::Number(ms) + " ms";
      gVerdicts.Under(line, ns, 20, "ns a chunk");
      if (k == 0) first = ns;
      if (k > 0 && first > 0) gVerdicts.RatioUnder("  its time a chunk", ns, "the 1 MiB file's", first, 1.2, "ns");
    }
  };
  growth("WAVE, ICMT chunks of 2 bytes end to end (walked)", "BM_EndToEndWaveTexts", c.endToEndWave);
  growth("AIFF, COMT chunks of 2 bytes end to end (walked)", "BM_EndToEndAiffTexts", c.endToEndAiff);
  growth("WAVE, a broken size, then an ICMT every 8 bytes to the end (searched)", "BM_SearchedWaveTexts", c.searchedWave);
  growth("AIFF, a broken size, then a COMT every 8 bytes to the end (searched)", "BM_SearchedAiffTexts", c.searchedAiff);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBench(argc, argv, gVerdicts, true, [](bench::TimesReporter& reporter) {
    bench::ScratchFolder folder("tolvan-analysis-bench");
    Corpus corpus;
    MakeCorpus(corpus, folder.path());
    gCorpus = &corpus;
    CheckResults();
    if (!gVerdicts.ok()) return;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Summarise(reporter);
    gCorpus = nullptr;
  });
}
