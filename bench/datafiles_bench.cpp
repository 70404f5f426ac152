// inventory.dat written and read back against a plain buffered stream, and the lookup of many
// notes' paths in a large inventory. Each benchmark checks its work (every line read back as
// written, the orphans found). Each runs 7 rounds, the rounds of all benchmarks interleaved in a
// random order, so that the inventory's figures and their yardstick share the machine's moments;
// the medians are printed beside their goals, and the exit status is not 0 when a check failed.
// The files are written in a temporary folder that goes when the bench ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/datafilenames.h"
#include "datafiles/inventoryfiles.h"
#include "datafiles/inventoryline.h"
#include "datafiles/userdb.h"
#include "platform/core/drives.h"
#include "platform/core/files.h"
#include "rounds.h"
#include "scratch.h"
#include "times_reporter.h"
#include "verdicts.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kNotes = 10000;
constexpr int kOrphans = kNotes / 2;  // the even-numbered notes name no listed file

bench::Verdicts gVerdicts;

// The bench's folder as drive C:, the data folder inside it (main's).
struct Workspace {
  explicit Workspace(const std::string& folder) : root(folder) {
    std::filesystem::create_directories(root + "/data");
    platform::SetDriveMap(platform::DriveMap({{'C', root}}));
  }
  std::string Host(const std::string& name) const { return root + "/data/" + name; }

  const std::string root;
  const datafiles::DataFileNames files = datafiles::DataFileNames::InFolder("C:\\data\\");
};
Workspace* gWorkspace = nullptr;

std::string PathOf(int i) {
  return "C:\\Music\\Artist " + std::to_string(i / 1000) + "\\Album " + std::to_string(i / 10 % 100) + "\\Track " +
         std::to_string(i) + " title.wav";
}

// The scan's lists of a drive C: with kLines files, made once.
const std::vector<datafiles::PathList>& Source() {
  static const std::vector<datafiles::PathList> lists = [] {
    std::vector<datafiles::PathList> made(2);
    for (int i = 0; i < kLines; ++i) made[1].push_back(PathOf(i));
    return made;
  }();
  return lists;
}

// Reads inventory.dat back, untimed: every line's path in the order written.
bool ReadsBackAsWritten(const datafiles::DataFileNames& files, std::string& why) {
  const datafiles::PathList& paths = Source()[1];
  datafiles::InventoryReader reader(files.gInventoryFile);
  datafiles::InventoryLine line;
  std::size_t n = 0;
  std::string path;
  while (reader.Next(line)) {
    line.FullPathInto(path);
    if (n >= paths.size() || path != paths[n]) {
      why = "line " + std::to_string(n + 1) + " read back as \"" + path + "\"";
      return false;
    }
    ++n;
  }
  if (n != paths.size()) why = std::to_string(n) + " lines read back of " + std::to_string(paths.size());
  return n == paths.size();
}

// Writes inventory.dat from a copy of the source lists.
bool Write(benchmark::State& state, const char* what, std::vector<datafiles::PathList> lists) {
  return gVerdicts.Check(state, std::string(what) + ": the writer failed",
                         datafiles::WriteInventoryFile(gWorkspace->files, lists, 0, nullptr) == 0);
}
// The same within a timed iteration: the copy is not timed.
bool TimedWrite(benchmark::State& state, const char* what) {
  state.PauseTiming();
  auto lists = Source();
  state.ResumeTiming();
  return Write(state, what, std::move(lists));
}

// Reads inventory.dat through, every field of every line, as a listing does.
bool TimedRead(benchmark::State& state, const char* what) {
  datafiles::InventoryReader reader(gWorkspace->files.gInventoryFile);
  datafiles::InventoryLine line;
  std::size_t seen = 0, lines = 0;
  while (reader.Next(line)) {
    seen += line.gInvFileName.size();
    ++lines;
  }
  benchmark::DoNotOptimize(seen);
  return gVerdicts.Check(state, std::string(what) + ": " + std::to_string(lines) + " lines read of " + std::to_string(kLines),
                         lines == static_cast<std::size_t>(kLines));
}

void CheckReadsBack(benchmark::State& state, const char* what) {
  std::string why;
  const bool asWritten = ReadsBackAsWritten(gWorkspace->files, why);
  gVerdicts.Check(state, std::string(what) + ": " + why, asWritten);
}

void BM_InventoryWriteAndRead(benchmark::State& state) {
  for (auto _ : state) {
    if (!TimedWrite(state, "write and read") || !TimedRead(state, "write and read")) return;
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(gWorkspace->Host("inventory.dat"))) / 1e6;
  CheckReadsBack(state, "write and read");
}

// The two halves on their own.
void BM_InventoryWrite(benchmark::State& state) {
  for (auto _ : state) {
    if (!TimedWrite(state, "write")) return;
  }
  CheckReadsBack(state, "write");
}

void BM_InventoryRead(benchmark::State& state) {
  if (!Write(state, "read", Source())) return;
  for (auto _ : state) {
    if (!TimedRead(state, "read")) return;
  }
  CheckReadsBack(state, "read");
}

// The same bytes through std::ofstream and std::getline, the lines already formatted; with
// `sync` the file is flushed to the disk before it is read, as the inventory's writer does.
void BM_PlainStreamWriteAndRead(benchmark::State& state) {
  const bool sync = state.range(0) != 0;
  static const std::vector<std::string> stored = [] {
    std::vector<std::string> lines;
    lines.reserve(kLines);
    for (const std::string_view path : Source()[1]) {
      std::string text;
      datafiles::AppendStoredInventoryLine(path, nullptr, text);
      lines.push_back(std::move(text));
    }
    return lines;
  }();
  const std::string file = gWorkspace->Host("plain.dat");
  for (auto _ : state) {
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      for (const auto& text : stored) out << text;
    }
    if (sync) {
      int fd = ::open(file.c_str(), O_RDONLY);
      ::fsync(fd);
      ::close(fd);
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    std::size_t seen = 0, lines = 0;
    while (std::getline(in, text)) {
      seen += text.size();
      ++lines;
    }
    benchmark::DoNotOptimize(seen);
    if (!gVerdicts.Check(state, "plain stream: " + std::to_string(lines) + " lines of " + std::to_string(kLines),
                         lines == static_cast<std::size_t>(kLines))) {
      return;
    }
  }
}

// 10,000 notes, half of them on inventory lines, against 1,000,000 lines: the orphan test.
void BM_NotesAgainstInventory(benchmark::State& state) {
  const datafiles::DataFileNames& files = gWorkspace->files;
  if (!Write(state, "notes", Source())) return;
  {
    std::ofstream out(gWorkspace->Host("userdb.dat"), std::ios::binary | std::ios::trunc);
    for (int n = 0; n < kNotes; ++n) {
      datafiles::UserDBRecord r;
      r.Path = n % 2 ? PathOf(n * 97) : "C:\\Gone\\" + std::to_string(n) + ".wav";
      r.Caption = "note";
      out << r.Bytes();
    }
  }
  std::size_t orphans = 0;
  for (auto _ : state) {
    auto notes = datafiles::ReadUserDB(files);
    std::vector<std::string> paths;
    paths.reserve(notes.records.size());
    for (const auto& r : notes.records) paths.emplace_back(r.Key());
    auto found = datafiles::FindPathsInInventory(files.gInventoryFile, paths);
    orphans = 0;
    for (bool f : found) orphans += f ? 0 : 1;
    benchmark::DoNotOptimize(orphans);
    if (!gVerdicts.Check(state, "notes: " + std::to_string(notes.records.size()) + " notes read, " + std::to_string(orphans) +
                                    " orphans found; the data hold " + std::to_string(kNotes) + " and " + std::to_string(kOrphans),
                         notes.records.size() == static_cast<std::size_t>(kNotes) && orphans == static_cast<std::size_t>(kOrphans))) {
      return;
    }
  }
  state.counters["orphans"] = static_cast<double>(orphans);
}

constexpr int kRounds = 7;
BENCHMARK(BM_InventoryWriteAndRead)->Apply([](auto* b) { bench::Rounds(b, kRounds); });
BENCHMARK(BM_InventoryWrite)->Apply([](auto* b) { bench::Rounds(b, kRounds); });
BENCHMARK(BM_InventoryRead)->Apply([](auto* b) { bench::Rounds(b, kRounds); });
BENCHMARK(BM_PlainStreamWriteAndRead)->Arg(0)->Arg(1)->ArgName("synced")->Apply([](auto* b) { bench::Rounds(b, kRounds); });
BENCHMARK(BM_NotesAgainstInventory)->Apply([](auto* b) { bench::Rounds(b, kRounds); });

void Summary(const bench::TimesReporter& reporter) {
  gVerdicts.Heading("1,000,000 inventory lines, header analysis off; wall time, medians of the rounds");
  double ms = 0, write = 0, read = 0, plain = 0, synced = 0;
  const bool haveSynced = reporter.Ms("BM_PlainStreamWriteAndRead/synced:1", synced);
  if (reporter.Ms("BM_InventoryWriteAndRead", ms)) {
    gVerdicts.RatioUnder("write inventory.dat (through its synced twin) and read it back", ms,
                         "a plain stream that syncs", haveSynced ? synced : 0, 1.5, "ms");
  }
  if (reporter.Ms("BM_InventoryWrite", write)) gVerdicts.Figure("  the write alone", write, "ms");
  if (reporter.Ms("BM_InventoryRead", read)) gVerdicts.Figure("  the read alone", read, "ms");
  if (haveSynced) gVerdicts.Figure("the same bytes, ofstream with an fsync, then getline (the yardstick)", synced, "ms");
  if (reporter.Ms("BM_PlainStreamWriteAndRead/synced:0", plain)) {
    gVerdicts.Figure("the same bytes, ofstream without an fsync, then getline", plain, "ms",
                     ms > 0 ? "(the inventory's " + bench::Verdicts::Number(ms / plain) + " x it)" : "");
  }
  if (reporter.Ms("BM_NotesAgainstInventory", ms)) gVerdicts.Under("10,000 notes against 1,000,000 lines", ms, 1000, "ms");
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBench(argc, argv, gVerdicts, true, [](bench::TimesReporter& reporter) {
    bench::ScratchFolder folder("tolvan-datafiles-bench");
    Workspace workspace(folder.path());
    gWorkspace = &workspace;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gWorkspace = nullptr;
    Summary(reporter);
  });
}
