// The inventory on two generated trees of about 1,000,000 entries each, warm cache:
//   folders  1,001,051 entries: 51,050 folders (50 x 20 x 50) of 19 files, a third of the names
//            audio or playlist ones in mixed case
//   files    1,000 folders of 1,000 audio and playlist files each, in mixed case
// On each tree (the benchmark's last name part):
//   BM_FindListing       find -xdev listing the tree, no patterns (the yardstick)
//   BM_Scan              ScanFolderForAudio over the tree's drive
//   BM_Update            the whole UpdateInventory without header analysis (scan of both
//                        drives, grid, inventory.dat, invsum.dat, orphan search)
// and once:
//   BM_FindPatterns      find -xdev with the eleven -iname patterns, on the tree of folders
//   BM_InventoryDetail   ShowInventoryDetail of a 1,000,000-line inventory.dat with 10,000
//                        notes: read, marked, filled and sorted; rss_MB/peak_MB after it
//   BM_OrphanSearch      10,000 notes against the 1,000,000-line inventory.dat
// Each benchmark checks its work (the files the scan and the update find, per type; the lines
// written; the rows listed; the orphans found). Each runs 5 rounds (3 for the slow ones), the
// rounds of all benchmarks interleaved in a random order, so that every figure and its
// yardstick share the machine's moments; the medians are printed beside their goals, and the
// exit status is not 0 when a check failed.
// The trees are made in a temporary folder and removed at the end (a minute or two each way);
// $TOLVAN_BENCH_TREE names a folder to make them in once and keep them for the next runs.
// For a clean peak_MB of the listing, run it alone: --benchmark_filter=InventoryDetail.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>

#include "datafiles/inventoryline.h"
#include "datafiles/prefs.h"
#include "datafiles/userdb.h"
#include "inventory/folderscan.h"
#include "inventory/orphans.h"
#include "mainwindow/frmLauncher.h"
#include "offscreen.h"
#include "pane/dbviewer.h"
#include "platform/core/drives.h"
#include "platform/core/msgbox.h"
#include "platform/qt/grid.h"
#include "rounds.h"
#include "scratch.h"
#include "support/fake_mediaplayer.h"
#include "support/launcher_access.h"
#include "support/pane_access.h"
#include "times_reporter.h"
#include "verdicts.h"
#include "windows/shareddata.h"

namespace fs = std::filesystem;

namespace {

constexpr int kListLines = 1000000, kNotes = 10000;
constexpr int kOrphans = kNotes / 2;  // half the notes are on no line

bench::Verdicts gVerdicts;
// What the Inventory Detail listing left resident, and the run's peak, in MB.
double gDetailRssMB = -1, gDetailPeakMB = -1;

const char* const kAudio[] = {"wav", "mp3", "mid", "midi", "rmi", "aif", "aifc", "aiff", "au", "snd", "m3u"};
const char* const kOther[] = {"txt", "jpg", "png", "nfo", "wave", "mp4", "cue", "log", "pdf", "doc"};
const char* const kWords[] = {"Blue", "night", "Morning", "river", "Stone", "glass", "Summer", "paper",
                              "Iron", "velvet", "Echo", "drift", "Lantern", "ash", "Harbour", "quiet"};

// A number of its own for every (a, b, c), the same in every run.
unsigned Hash(unsigned a, unsigned b, unsigned c = 0) {
  std::uint64_t x = a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL ^ c * 0x165667B19E3779F9ULL;
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 32;
  return static_cast<unsigned>(x);
}

std::string MixedCase(std::string s, unsigned bits) {
  for (char& c : s) {
    if (bits & 1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bits = bits >> 1 | bits << 31;
  }
  return s;
}

bool Touch(const std::string& path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// What a scan of a tree must find: the files per count column (Total first).
using TypeCounts = std::array<std::int64_t, datafiles::kTypeColumnCount>;

void CountName(const std::string& name, TypeCounts& counts) {
  const int pattern = inventory::AudioPatternOf(name);
  if (pattern < 0) return;
  ++counts[datafiles::kTotal];
  ++counts[static_cast<std::size_t>(inventory::CounterOfPattern(pattern))];
}

// Four threads make a tree's `folders` folders (the machine is shared); false when one could
// not make all of its own.
template <typename MakeFolder>
bool MakeInParallel(int folders, MakeFolder make) {
  std::atomic<bool> made{true};
  std::vector<std::thread> makers;
  for (int t = 0; t < 4; ++t) {
    makers.emplace_back([&, t] {
      for (int f = t * folders / 4; f < (t + 1) * folders / 4 && made; ++f) {
        if (!make(f)) made = false;
      }
    });
  }
  for (std::thread& t : makers) t.join();
  return made;
}

// A tree shape: its folders, and the names of the files in each.
struct Tree {
  const char* name;     // the benchmarks' last name part
  const char* title;    // in the summary
  const char* mark;     // what a finished tree of this shape is marked with
  int folders;          // leaf folders, each holding `filesPerFolder` files
  int filesPerFolder;
  int otherFolders;     // the root and the folders above the leaves
  std::string (*folderOf)(int leaf);             // relative to the tree's root
  std::string (*fileName)(int leaf, int file);
  std::string root;     // where it was made
  TypeCounts expected{};

  void Make() {
    bench::GeneratedTree(root, mark, [this](const std::string& at) {
      std::fprintf(stderr, "making the tree of %s in %s ...\n", title, at.c_str());
      const bool made = MakeInParallel(folders, [&](int f) {
        const std::string folder = at + "/" + folderOf(f);
        std::error_code ec;
        fs::create_directories(folder, ec);
        for (int i = 0; i < filesPerFolder; ++i) {
          if (!Touch(folder + "/" + fileName(f, i))) return false;
        }
        return true;
      });
      if (!made) throw std::runtime_error(std::string("cannot make the tree of ") + title + " in " + at);
    });
    expected.fill(0);
    for (int f = 0; f < folders; ++f) {
      for (int i = 0; i < filesPerFolder; ++i) CountName(fileName(f, i), expected);
    }
  }
  int Entries() const { return folders * filesPerFolder + folders + otherFolders; }
};

// 50 artists of 20 albums of 50 discs, 19 files each; every third name an audio or playlist one.
std::string FoldersFolder(int leaf) {
  return "Artist " + std::to_string(leaf / 1000) + "/Album " + std::to_string(leaf / 50 % 20) + "/Disc " +
         std::to_string(leaf % 50);
}
std::string FoldersFile(int leaf, int file) {
  const unsigned h = Hash(static_cast<unsigned>(leaf), static_cast<unsigned>(file));
  std::string name = "Track " + std::to_string(h % 100000) + " " + std::to_string(file) + ".";
  return name + (file % 3 == 0 ? MixedCase(kAudio[h / 100000 % 11], h) : std::string(kOther[h / 100000 % 10]));
}

// 1,000 albums of 1,000 audio and playlist files: an artist's name in front, then words and a
// number, as a large collection's folder holds them.
std::string FilesFolder(int leaf) { return "Album " + std::to_string(leaf); }
std::string FilesFile(int leaf, int file) {
  const unsigned h = Hash(static_cast<unsigned>(leaf), static_cast<unsigned>(file), 1);
  return "Artist " + std::to_string(leaf % 97) + " - " + kWords[h % 16] + " " + kWords[h / 16 % 16] + " " +
         std::to_string(file) + "." + MixedCase(kAudio[h / 256 % 11], h);
}

Tree gTrees[] = {
    {"folders", "many folders (19 files each)", "folders: 50 x 20 x 50 folders of 19 files\n", 50000, 19, 1 + 50 + 1000,
     FoldersFolder, FoldersFile, {}, {}},
    {"files", "many files a folder (1,000 each)", "files: 1,000 folders of 1,000 audio files\n", 1000, 1000, 1,
     FilesFolder, FilesFile, {}, {}},
};

double RssMB(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::atof(line + std::strlen(field));
  }
  std::fclose(f);
  return kb / 1024.0;
}

class QuietBoxes : public platform::MessageBoxService {
 public:
  int Show(std::string_view text, int, std::string_view title) override {
    std::fprintf(stderr, "[box] %.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    return platform::vbNo;
  }
};

// The program on drives C: (a small folder with the program and its data) and D: (a tree).
struct World {
  const std::string work;
  QuietBoxes boxes;
  testing_support::FakeMediaPlayer player;
  ProgramState program;
  std::unique_ptr<frmLauncher> window;

  explicit World(std::string folder) : work(std::move(folder)) {
    fs::create_directories(work + "/c/app/data");
    fs::create_directories(work + "/c/list");
    OnDriveD(gTrees[0]);
    platform::SetMessageBoxes(&boxes);
    program.decl.gAppPath = "C:\\app\\";
    UseData("C:\\app\\data\\");
    window = std::make_unique<frmLauncher>(&player, program);
    MakeListing();
  }
  ~World() {
    window.reset();
    platform::SetMessageBoxes(nullptr);
  }
  void OnDriveD(const Tree& tree) { platform::SetDriveMap(platform::DriveMap({{'C', work + "/c"}, {'D', tree.root}})); }
  void UseData(const std::string& dataPath) { program.decl.files = datafiles::DataFileNames::InFolder(dataPath); }

  // C:\list\: an inventory.dat of a million lines and a userdb.dat of 10,000 notes, half of
  // them on listed files.
  void MakeListing() {
    UseData("C:\\list\\");
    std::string lines;
    std::vector<std::string> paths;
    for (unsigned i = 0; i < kListLines; ++i) {
      const unsigned h = Hash(i, 7, 7);
      std::string path = std::string(i % 4 == 0 ? "D:" : "C:") + "\\Music\\Collection\\Artist " +
                         std::to_string(h % 5000) + "\\Album " + std::to_string(h / 5000 % 20) + "\\" +
                         std::to_string(h / 100000 % 30) + " - Title of track " + std::to_string(i) + "." +
                         kAudio[Hash(i, 8) % 11];
      datafiles::AppendStoredInventoryLine(path, nullptr, lines);
      if (i % 200 == 0) paths.push_back(path);
    }
    std::string notes;
    for (int n = 0; n < kNotes; ++n) {
      datafiles::UserDBRecord r;
      r.Path = n % 2 == 0 && static_cast<std::size_t>(n / 2) < paths.size() ? paths[static_cast<std::size_t>(n / 2)]
                                                                           : "C:\\Gone\\note " + std::to_string(n) + ".wav";
      r.Caption = "note";
      notes += r.Bytes();
    }
    WriteHost(work + "/c/list/inventory.dat", lines);
    WriteHost(work + "/c/list/userdb.dat", notes);
    UseData("C:\\app\\data\\");
  }
  static void WriteHost(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

World* gWorld = nullptr;  // main's

std::string CountsText(const TypeCounts& c) {
  std::string text;
  for (std::int64_t n : c) text += (text.empty() ? "" : " ") + std::to_string(n);
  return text;
}

// The CPU time of a round, which the machine's other load changes less than the wall time.
void CountCpu(benchmark::State& state, double ms) {
  state.counters["cpu_ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
}

void RunFind(benchmark::State& state, const Tree& tree, const std::string& tail) {
  const std::string command = "find '" + tree.root + "' -xdev " + tail + " > /dev/null";
  const double cpu = bench::CpuMs(RUSAGE_CHILDREN);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      gVerdicts.Check(state, "find failed on " + tree.root, false);
      return;
    }
  }
  CountCpu(state, bench::CpuMs(RUSAGE_CHILDREN) - cpu);
}

void BM_FindListing(benchmark::State& state, Tree* tree) { RunFind(state, *tree, ""); }

void BM_FindPatterns(benchmark::State& state, Tree* tree) {
  std::string patterns = "\\(";
  for (int i = 0; i < 11; ++i) patterns += std::string(i ? " -o" : "") + " -iname '*." + kAudio[i] + "'";
  RunFind(state, *tree, patterns + " \\)");
}

void BM_Scan(benchmark::State& state, Tree* tree) {
  gWorld->OnDriveD(*tree);
  inventory::DriveTypeCounts counts{};
  std::size_t found = 0;
  const double cpu = bench::CpuMs();
  for (auto _ : state) {
    counts = {};
    const auto paths = inventory::ScanFolderForAudio("D:\\", 2, counts);
    found = paths.size();
    benchmark::DoNotOptimize(paths);
  }
  CountCpu(state, bench::CpuMs() - cpu);
  TypeCounts got{};
  for (int c = 0; c < datafiles::kTypeColumnCount; ++c) got[static_cast<std::size_t>(c)] = counts[static_cast<std::size_t>(c)][2];
  state.counters["files"] = static_cast<double>(found);
  gVerdicts.Check(state, std::string("the scan of ") + tree->name + " listed " + std::to_string(found) + " files, counted " +
                             CountsText(got) + "; the tree has " + CountsText(tree->expected),
                  got == tree->expected && found == static_cast<std::size_t>(tree->expected[datafiles::kTotal]));
}

void BM_Update(benchmark::State& state, Tree* tree) {
  World& w = *gWorld;
  w.OnDriveD(*tree);
  w.UseData("C:\\app\\data\\");
  w.program.io.prefs.gEnableEmbedded = 0;
  const double cpu = bench::CpuMs();
  for (auto _ : state) PaneOf(*w.window).UpdateInventory();
  CountCpu(state, bench::CpuMs() - cpu);
  const datafiles::InventorySummary& summary = PaneDb(PaneOf(*w.window)).summary;
  TypeCounts got{};
  for (int c = 0; c < datafiles::kTypeColumnCount; ++c) got[static_cast<std::size_t>(c)] = summary.gTypeTotals[static_cast<std::size_t>(c)];
  if (!gVerdicts.Check(state, std::string("the update of ") + tree->name + " counted " + CountsText(got) +
                                  "; the tree has " + CountsText(tree->expected),
                       got == tree->expected)) {
    return;
  }
  std::error_code ec;
  const auto bytes = fs::file_size(w.work + "/c/app/data/inventory.dat", ec);
  state.counters["inventory_MB"] = ec ? 0.0 : static_cast<double>(bytes) / 1e6;
  std::int64_t lines = 0;
  if (!ec) {
    datafiles::InventoryReader reader(w.program.decl.files.gInventoryFile);
    datafiles::InventoryLine line;
    while (reader.Next(line, 4)) ++lines;
  }
  gVerdicts.Check(state, std::string("the update of ") + tree->name + " wrote " + std::to_string(lines) +
                             " inventory lines; the tree has " + std::to_string(tree->expected[datafiles::kTotal]),
                  lines == tree->expected[datafiles::kTotal]);
}

void BM_InventoryDetail(benchmark::State& state) {
  World& w = *gWorld;
  w.UseData("C:\\list\\");
  PaneDb(PaneOf(*w.window)).gSelectedDrive.clear();
  PaneDb(PaneOf(*w.window)).gTypeFilter = datafiles::kTotal;
  for (auto _ : state) PaneOf(*w.window).ShowInventoryDetail();
  const std::int64_t rows = PaneDb(PaneOf(*w.window)).gListRow;
  state.counters["rows"] = static_cast<double>(rows);
  gDetailRssMB = RssMB("VmRSS:");
  gDetailPeakMB = RssMB("VmHWM:");
  state.counters["rss_MB"] = gDetailRssMB;
  state.counters["peak_MB"] = gDetailPeakMB;
  const int gridRows = PaneUi(PaneOf(*w.window)).grdTotals->Rows();
  gVerdicts.Check(state, "Inventory Detail listed " + std::to_string(rows) + " lines in " + std::to_string(gridRows) +
                   " grid rows, inventory.dat has " + std::to_string(kListLines),
        rows == kListLines && gridRows > kListLines);
  PaneUi(PaneOf(*w.window)).grdTotals->SetRows(1);
  w.UseData("C:\\app\\data\\");
}

void BM_OrphanSearch(benchmark::State& state) {
  World& w = *gWorld;
  w.UseData("C:\\list\\");
  datafiles::Preferences prefs;
  ReconcileDBState reconcile;
  for (auto _ : state) inventory::FindOrphanedRecords(w.program.decl.files, prefs, reconcile);
  state.counters["orphans"] = static_cast<double>(reconcile.gOrphanRecordCount);
  w.UseData("C:\\app\\data\\");
  gVerdicts.Check(state, "the orphan search found " + std::to_string(reconcile.gOrphanRecordCount) + " orphans of " +
                   std::to_string(kOrphans),
        reconcile.gOrphanRecordCount == kOrphans);
}

void Register() {
  for (Tree& tree : gTrees) {
    const std::string part = std::string("/") + tree.name;
    bench::Rounds(benchmark::RegisterBenchmark(("BM_FindListing" + part).c_str(), BM_FindListing, &tree), 5);
    bench::Rounds(benchmark::RegisterBenchmark(("BM_Scan" + part).c_str(), BM_Scan, &tree), 5);
    bench::Rounds(benchmark::RegisterBenchmark(("BM_Update" + part).c_str(), BM_Update, &tree), 5);
  }
  bench::Rounds(benchmark::RegisterBenchmark("BM_FindPatterns/folders", BM_FindPatterns, &gTrees[0]), 3);
  bench::Rounds(benchmark::RegisterBenchmark("BM_InventoryDetail", BM_InventoryDetail), 3);
  bench::Rounds(benchmark::RegisterBenchmark("BM_OrphanSearch", BM_OrphanSearch), 5);
}

void Summary(const bench::TimesReporter& reporter) {
  gVerdicts.Heading("warm cache; medians of the rounds");
  for (const Tree& tree : gTrees) {
    gVerdicts.Heading(std::string("the tree of ") + tree.title + ": " + std::to_string(tree.Entries()) + " entries, " +
                      std::to_string(tree.expected[datafiles::kTotal]) + " audio or playlist files");
    const std::string part = std::string("/") + tree.name;
    double listing = 0, ms = 0;
    const bool haveListing = reporter.Ms("BM_FindListing" + part, listing);
    if (haveListing) gVerdicts.Figure("  find -xdev listing the tree (the yardstick)", listing, "ms");
    if (reporter.Ms("BM_FindPatterns" + part, ms)) gVerdicts.Figure("  find -xdev with the eleven -iname patterns", ms, "ms");
    if (reporter.Ms("BM_Scan" + part, ms)) {
      gVerdicts.RatioUnder("  ScanFolderForAudio over the tree", ms, "the listing", haveListing ? listing : 0, 1.2, "ms");
    }
    if (reporter.Ms("BM_Update" + part, ms)) {
      gVerdicts.RatioUnder("  UpdateInventory, no header analysis", ms, "the listing", haveListing ? listing : 0, 2, "ms");
    }
    double findCpu = 0, scanCpu = 0, updateCpu = 0;
    if (reporter.Counter("BM_FindListing" + part, "cpu_ms", findCpu) && reporter.Counter("BM_Scan" + part, "cpu_ms", scanCpu) &&
        reporter.Counter("BM_Update" + part, "cpu_ms", updateCpu) && findCpu > 0) {
      gVerdicts.Figure("  CPU time (user and system) of find", findCpu, "ms",
                       "(the scan's " + bench::Verdicts::Number(scanCpu) + " ms, " + bench::Verdicts::Number(scanCpu / findCpu) +
                           " x; the update's " + bench::Verdicts::Number(updateCpu) + " ms, " +
                           bench::Verdicts::Number(updateCpu / findCpu) + " x)");
    }
  }
  double ms = 0;
  if (reporter.Ms("BM_InventoryDetail", ms)) {
    gVerdicts.Under("Inventory Detail of 1,000,000 lines and 10,000 notes", ms, 3000, "ms");
    gVerdicts.Under("  resident after it (VmRSS)", gDetailRssMB, 500, "MB");
    gVerdicts.Figure("  the run's peak so far (VmHWM)", gDetailPeakMB, "MB",
                     "(the listing's own when run alone: --benchmark_filter=InventoryDetail)");
  }
  if (reporter.Ms("BM_OrphanSearch", ms)) gVerdicts.Under("orphan search, 10,000 notes against 1,000,000 lines", ms, 1000, "ms");
}

}  // namespace

int main(int argc, char** argv) {
  bench::ChooseOffscreenPlatform();
  QApplication app(argc, argv);
  return bench::RunBench(argc, argv, gVerdicts, true, [](bench::TimesReporter& reporter) {
    bench::ScratchFolder trees = bench::ScratchFolder::NamedOrTemporary("TOLVAN_BENCH_TREE", "tolvan-inventory-trees");
    bench::ScratchFolder work("tolvan-inventory-bench");
    for (Tree& tree : gTrees) {
      tree.root = trees.path() + "/" + tree.name;
      tree.Make();
    }
    World world(work.path());
    gWorld = &world;
    Register();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gWorld = nullptr;
    Summary(reporter);
  });
}
