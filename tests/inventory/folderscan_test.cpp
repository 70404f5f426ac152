/*
 * Exercises the audio scan. AudioPatternOf matches the extension after a name's last point against
 * eleven patterns, CounterOfPattern maps each pattern to a counter column, and ScanFolderForAudio
 * walks a folder tree, listing matching files as DOS-style paths and raising counts[column][drive
 * type]. The Scan fixture maps drive C: onto a temporary host folder through TOLVAN_DRIVES, so
 * scans resolve paths through the same drive map the program uses, and it puts the earlier map
 * back when the test ends. DocumentedNameOrder and DocumentedFileOrder spell out the sort rules
 * apart from the scanner: within a folder come its files by pattern and then by name, then each
 * subfolder's tree in name order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "inventory/folderscan.h"
#include "platform/core/drives.h"
#include "support/temp_drives.h"

using inventory::DriveTypeCounts;
using inventory::ScanFolderForAudio;
using Paths = std::vector<std::string>;

namespace {

// The PathList is copied into a plain vector so EXPECT_EQ can compare it with a Paths literal and
// print both sides.
Paths PathsOf(const datafiles::PathList& list) { return Paths(list.begin(), list.end()); }

struct PatternCase {
  const char* name;
  int pattern;
};

class Patterns : public ::testing::TestWithParam<PatternCase> {};

// Only a whole extension counts, in any case: ".wav" matches with an empty stem, while
// "x.wav.txt", "x.wave", "x.m3u8", "x." and a name without a point give -1.
TEST_P(Patterns, MatchTheExtensionAfterTheLastPointInAnyCase) {
  EXPECT_EQ(inventory::AudioPatternOf(GetParam().name), GetParam().pattern);
}

INSTANTIATE_TEST_SUITE_P(Table, Patterns,
                         ::testing::Values(PatternCase{"a.wav", 0}, PatternCase{"A.WAV", 0}, PatternCase{"b.Mp3", 1},
                                           PatternCase{"c.mid", 2}, PatternCase{"c.MIDI", 3}, PatternCase{"z.rmi", 4},
                                           PatternCase{"y.aif", 5}, PatternCase{"y.aifc", 6}, PatternCase{"y.AIFF", 7},
                                           PatternCase{"s.au", 8}, PatternCase{"s.snd", 9}, PatternCase{"l.m3u", 10},
                                           PatternCase{".wav", 0}, PatternCase{"x.wav.txt", -1},
                                           PatternCase{"x.wave", -1}, PatternCase{"wav", -1}, PatternCase{"x.m3u8", -1},
                                           PatternCase{"x.", -1}, PatternCase{"x.mi", -1}, PatternCase{"", -1}));

// mid, midi and rmi all feed kMIDI, and aif, aifc and aiff all feed kAiff; each of the other
// patterns has a column of its own.
TEST(Patterns, RaiseTheirOwnCounter) {
  const int expected[] = {datafiles::kWav,  datafiles::kMP3,  datafiles::kMIDI, datafiles::kMIDI,
                          datafiles::kMIDI, datafiles::kAiff, datafiles::kAiff, datafiles::kAiff,
                          datafiles::kAu,   datafiles::kSnd,  datafiles::kLists};
  for (int p = 0; p < inventory::kPatternCount; ++p) EXPECT_EQ(inventory::CounterOfPattern(p), expected[p]) << p;
}

// A drive C: on a temporary folder, mapped through TOLVAN_DRIVES as a user would map it.
class Scan : public ::testing::Test {
 protected:
  Scan() : previous_(platform::CurrentDriveMap()) {
    root_ = files_.Host("C:\\");
    setenv("TOLVAN_DRIVES", ("C=" + root_).c_str(), 1);
    platform::SetDriveMap(platform::DriveMap::FromEnvironment());
  }
  // The variable is unset before the saved map goes back, so a later DriveMap::FromEnvironment
  // does not pick up this fixture's C:.
  ~Scan() override {
    unsetenv("TOLVAN_DRIVES");
    platform::SetDriveMap(previous_);
  }
  void Touch(const std::string& dosPath) { files_.Write(dosPath, "x"); }
  std::string Host(const std::string& relative) { return root_ + "/" + relative; }
  // Every Run scans with drive type 1, so Count reads that type's entry in the given column.
  Paths Run(const std::string& folder = "C:\\") { return PathsOf(ScanFolderForAudio(folder, 1, counts)); }
  std::int64_t Count(int column) { return counts[static_cast<std::size_t>(column)][1]; }

  testing_support::TempDrives files_{"C"};
  platform::DriveMap previous_;
  std::string root_;
  // Zeroed once per test and never reset by Run, so counts add up over several scans in one test.
  DriveTypeCounts counts{};
};

TEST_F(Scan, ListsAFoldersFilesByPatternThenEachSubfolderInNameOrder) {
  for (const char* p : {"C:\\Music\\c.m3u", "C:\\Music\\b.mid", "C:\\Music\\a.wav", "C:\\Music\\notes.txt",
                        "C:\\Music\\C.WAV", "C:\\Music\\_x.wav", "C:\\Music\\B.Wav", "C:\\Music\\x.midi",
                        "C:\\Music\\y.aifc", "C:\\Music\\z.rmi", "C:\\Music\\k.au", "C:\\Music\\k.snd",
                        "C:\\Music\\k.Mp3", "C:\\Music\\k.aif", "C:\\Music\\k.aiff", "C:\\Music\\zz.wav",
                        "C:\\Music\\beta\\b.wav", "C:\\Music\\Alpha\\a.wav", "C:\\Music\\Alpha\\deep\\d.mp3",
                        "C:\\Music\\song.wav\\inside.mp3", "C:\\top.wav", "C:\\Empty\\readme"}) {
    // Touch creates each file and the folders above it, so the folders Music, Alpha, deep, beta,
    // "song.wav" and Empty come into being through these paths alone.
    Touch(p);
  }
  // C:\top.wav comes before anything in Music, because a folder's files precede its subfolders.
  // "_x.wav" sorts after "zz.wav" because names are upper-cased first and '_' (0x5F) is above 'Z'
  // (0x5A). "song.wav" is a folder and is walked after "beta" (SONG > BETA). notes.txt and
  // Empty\readme do not match and are left out.
  EXPECT_EQ(Run(), (Paths{"C:\\top.wav",
                          "C:\\Music\\a.wav", "C:\\Music\\B.Wav", "C:\\Music\\C.WAV", "C:\\Music\\zz.wav",
                          "C:\\Music\\_x.wav", "C:\\Music\\k.Mp3", "C:\\Music\\b.mid", "C:\\Music\\x.midi",
                          "C:\\Music\\z.rmi", "C:\\Music\\k.aif", "C:\\Music\\y.aifc", "C:\\Music\\k.aiff",
                          "C:\\Music\\k.au", "C:\\Music\\k.snd", "C:\\Music\\c.m3u",
                          "C:\\Music\\Alpha\\a.wav", "C:\\Music\\Alpha\\deep\\d.mp3", "C:\\Music\\beta\\b.wav",
                          "C:\\Music\\song.wav\\inside.mp3"}));
  // The 20 listed files are 8 wav, 3 mp3, 3 of the MIDI group, 3 of the AIFF group and one each of
  // au, snd and m3u.
  const std::int64_t expected[] = {20, 8, 3, 3, 1, 3, 1, 1};
  for (int c = 0; c < datafiles::kTypeColumnCount; ++c) EXPECT_EQ(Count(c), expected[c]) << "column " << c;
  // Column 0 of drive types 0 and 2 stays at zero because the scan was started with type 1.
  EXPECT_EQ(counts[0][0] + counts[0][2], 0) << "only the drive's own counters rise";
}

// The order of names as documented, spelled out: ASCII letters folded to upper case, a name
// before the longer ones it begins with, then their bytes.
bool DocumentedNameOrder(const std::string& a, const std::string& b) {
  auto folded = [](std::string s) {
    for (char& c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
  };
  const std::string fa = folded(a), fb = folded(b);
  // memcmp compares bytes as unsigned, so a byte beyond ASCII, such as the 0xC3 that starts é,
  // sorts after every ASCII character.
  const int c = std::memcmp(fa.data(), fb.data(), std::min(fa.size(), fb.size()));
  if (c != 0) return c < 0;
  if (fa.size() != fb.size()) return fa.size() < fb.size();
  // Equal folded sizes mean equal original sizes, so this tie-break reads a.size() bytes of both.
  // "A" comes before "a" because 0x41 < 0x61.
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// A folder's files: by pattern, then by name.
bool DocumentedFileOrder(const std::string& a, const std::string& b) {
  // Pattern order follows the AudioPatternOf numbers, so every wav (0) comes before every mp3 (1),
  // whatever the names are.
  const int pa = inventory::AudioPatternOf(a), pb = inventory::AudioPatternOf(b);
  if (pa != pb) return pa < pb;
  return DocumentedNameOrder(a, b);
}

// Names that agree in a long beginning, then differ only in case, in bytes that fold and bytes
// that do not (the ones between the two cases' letters, and beyond ASCII), or in length, at
// every distance from where they stop agreeing: files of every pattern, and folders.
TEST_F(Scan, AFoldersNamesComeInTheirDocumentedOrderHoweverMuchTheyShare) {
  // A fixed seed makes every run build the same names, so a failure can be repeated.
  std::mt19937 random(20261212);
  const std::vector<std::string> pieces = {"a", "A", "b", "B", "z", "Z", "_", "[", "`", "{", " ", "0", "9", "-", "\xC3\xA9", "\xC3\x89"};
  const std::vector<std::string> extensions = {"wav", "WAV", "Mp3", "mid", "MIDI", "rmi", "aif", "AIFC", "aiff", "au", "Snd", "m3u"};
  int box = 0;
  // Three boxes, each a separate folder: no shared beginning, a shared beginning in mixed case,
  // and a shared beginning that differs only in case from the second one's.
  for (const std::string shared : {"", "Artist 12 - ", "artist 12 - Blue "}) {
    const std::string folder = "C:\\Box " + std::to_string(++box) + "\\";
    // A few stems that many names go on from, in either case.
    std::vector<std::string> stems(6);
    for (std::string& stem : stems) {
      // Each stem has ten random pieces. Odd-numbered names continue one of them below, so many
      // names agree for a long stretch before they differ.
      for (int k = 0; k < 10; ++k) stem += pieces[random() % pieces.size()];
    }
    std::set<std::string> names, subfolders;
    for (int n = 0; n < 200; ++n) {
      std::string name = shared;
      if (n % 2) {
        // std::toupper per character makes the stem's case vary between names that share it, so
        // case-only differences reach the final byte tie-break.
        for (char c : stems[random() % stems.size()]) name += random() % 2 ? static_cast<char>(std::toupper(c)) : c;
      }
      // Odd names add 0 to 3 pieces after the stem and even names add 0 to 11, so names differ at
      // every distance from where they stop agreeing.
      const int length = static_cast<int>(random() % (n % 2 ? 4 : 12));
      for (int k = 0; k < length; ++k) name += pieces[random() % pieces.size()];
      // About one name in four also becomes a subfolder holding in.wav; an empty name becomes "f"
      // so the folder has a name.
      if (random() % 4 == 0) subfolders.insert(name.empty() ? "f" : name);
      // The std::set drops duplicate names, so each file is written and expected once.
      names.insert(name + "." + extensions[random() % extensions.size()]);
    }
    // Names of one pattern that begin with one another, ending on either side of the sort key.
    for (const std::string stem : {"", "q", "qq", "Qqq", "qqqq"}) {
      for (const std::string ext : {".au", ".wav"}) {
        names.insert(shared + stem + ext);
        // Names like "q.au" and "q.au .au" begin with one another. The shorter one must come
        // first, even though ' ' (0x20) sorts below '.' and '0', '_' and é sort above it.
        for (const std::string more : {" ", "0", "_", "\xC3\xA9", " x"}) names.insert(shared + stem + ext + more + ext);
      }
    }
    for (const std::string& name : names) Touch(folder + name);
    for (const std::string& sub : subfolders) Touch(folder + sub + "\\in.wav");

    std::vector<std::string> files(names.begin(), names.end());
    // The expected listing is built only from the documented comparators, so the scanner's order
    // is checked against them and not against itself.
    std::sort(files.begin(), files.end(), DocumentedFileOrder);
    std::vector<std::string> inside(subfolders.begin(), subfolders.end());
    std::sort(inside.begin(), inside.end(), DocumentedNameOrder);
    Paths expected;
    for (const std::string& name : files) expected.push_back(folder + name);
    for (const std::string& sub : inside) expected.push_back(folder + sub + "\\in.wav");
    EXPECT_EQ(Run(folder), expected) << "names beginning \"" << shared << "\"";
  }
}

// Threads share a scan by the trees of the folders at its top; a scan of few top folders first
// reads down to where there are enough. Either way the paths and counts are one thread's.
TEST_F(Scan, ThreadsThatShareAScanGiveOneThreadsPathsAndCounts) {
  // Wide has 200 top folders to share out among threads. Narrow holds the same tree one level
  // deeper, below a single folder, so a threaded scan must first read down before it can split the
  // work.
  Paths expected;
  Touch("C:\\Wide\\top.mid");
  expected.push_back("C:\\Wide\\top.mid");
  for (int i = 0; i < 200; ++i) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "C:\\Wide\\F%03d\\", i);
    Touch(std::string(folder) + "b.WAV");
    Touch(std::string(folder) + "a.mp3");
    Touch(std::string(folder) + "notes.txt");
    // b.WAV is listed before a.mp3 because wav is pattern 0 and mp3 is pattern 1; notes.txt is
    // written but never expected.
    expected.push_back(std::string(folder) + "b.WAV");
    expected.push_back(std::string(folder) + "a.mp3");
    if (i == 7) {
      // Deeper than a sharing thread keeps folders open.
      std::string deep = folder;
      for (int level = 0; level < 40; ++level) {
        deep += "d\\";
        Touch(deep + "f.au");
        expected.push_back(deep + "f.au");
      }
    }
  }
  files_.MakeFolder("C:\\Narrow\\Only\\");
  // p.substr(3) drops the leading "C:\", so each Wide path is recreated under Narrow\Only with the
  // same tail.
  for (const Paths::value_type& p : expected) Touch("C:\\Narrow\\Only\\" + p.substr(3));
  Paths narrow;
  for (const Paths::value_type& p : expected) narrow.push_back("C:\\Narrow\\Only\\" + p.substr(3));

  for (unsigned threads : {1u, 2u, 3u, 8u}) {
    for (const auto& [folder, want] : {std::pair{std::string("C:\\Wide\\"), expected}, std::pair{std::string("C:\\Narrow\\"), narrow}}) {
      // The counts are reset for each run, so 441 is one scan's total. It is the 1 MIDI file, plus
      // 200 wav and 200 mp3, plus the 40 au files in the deep chain under F007.
      counts = {};
      EXPECT_EQ(PathsOf(ScanFolderForAudio(folder, 1, counts, threads)), want) << folder << ", " << threads << " thread(s)";
      EXPECT_EQ(Count(datafiles::kTotal), 441) << folder << ", " << threads << " thread(s)";
      EXPECT_EQ(Count(datafiles::kWav), 200);
      EXPECT_EQ(Count(datafiles::kMP3), 200);
      EXPECT_EQ(Count(datafiles::kMIDI), 1);
      EXPECT_EQ(Count(datafiles::kAu), 40);
    }
  }
}

TEST_F(Scan, AStartFolderBelowTheRootAndFoldersWithoutFiles) {
  Touch("C:\\a\\b\\one.wav");
  Touch("C:\\a\\two.wav");
  files_.MakeFolder("C:\\a\\empty");
  // b\one.wav comes after two.wav because a folder's own files precede its subfolders.
  EXPECT_EQ(Run("C:\\a\\"), (Paths{"C:\\a\\two.wav", "C:\\a\\b\\one.wav"}));
  EXPECT_EQ(Run("C:\\a\\empty\\"), Paths{});
  EXPECT_EQ(Run("C:\\gone\\"), Paths{});
  // The counts still hold only the first run's 2 files, which shows that the empty folder and the
  // missing folder added nothing.
  EXPECT_EQ(Count(datafiles::kTotal), 2);
}

TEST_F(Scan, CountsFilesOnlyAndFollowsNoLinkToAFolder) {
  testing_support::TempDrives elsewhere{"C"};  // outside the drive
  elsewhere.Write("C:\\outside.wav", "x");
  const std::string outside = elsewhere.Host("C:\\");
  // Rebuilding from the environment puts C: back onto the fixture's folder, since TOLVAN_DRIVES
  // still names it.
  platform::SetDriveMap(platform::DriveMap::FromEnvironment());  // `elsewhere` took the map
  Touch("C:\\real.wav");
  ASSERT_EQ(::symlink(outside.c_str(), Host("linked folder").c_str()), 0);
  ASSERT_EQ(::symlink(Host("real.wav").c_str(), Host("alias.wav").c_str()), 0);
  ASSERT_EQ(::symlink(Host("missing.wav").c_str(), Host("dead.wav").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), Host("folder.wav").c_str()), 0);
  ASSERT_EQ(::mkfifo(Host("pipe.wav").c_str(), 0600), 0);
  // Only the link to a regular file is listed, under its own name, and it sorts before real.wav.
  // The dangling link, the link to a folder (even one named .wav), the folder link and the named
  // pipe are all left out.
  EXPECT_EQ(Run(), (Paths{"C:\\alias.wav", "C:\\real.wav"}));
}

TEST_F(Scan, SkipsNamesThatCannotBeStored) {
  // Host joins with '/', so this creates a host folder whose name contains a backslash, which a
  // DOS-style path cannot hold.
  std::filesystem::create_directories(Host("back\\slash"));
  for (const char* name : {"a\\b.wav", "cr\r.wav", "lf\n.wav", "back\\slash/inside.wav", "fine, with comma.wav"}) {
    std::ofstream(Host(name)) << "x";
  }
  // Names containing a backslash, CR or LF are skipped, and so is everything inside the
  // backslash-named folder; a comma is kept.
  EXPECT_EQ(Run(), (Paths{"C:\\fine, with comma.wav"}));
}

TEST_F(Scan, WalksTreesDeeperThanItKeepsFoldersOpen) {
  std::string dos = "C:\\", host = root_;
  Paths expected;
  // 150 nested folders named d, each holding f.wav, so the scan must go much deeper than it keeps
  // folders open at once.
  for (int level = 0; level < 150; ++level) {
    dos += "d\\";
    host += "/d";
    expected.push_back(dos + "f.wav");
  }
  std::filesystem::create_directories(host);
  std::string at = root_;
  for (int level = 0; level < 150; ++level) {
    at += "/d";
    std::ofstream(at + "/f.wav") << "x";
  }
  // Each level's file is listed before the folder below it, so the paths come out from the
  // shallowest to the deepest.
  EXPECT_EQ(Run(), expected);
}

TEST(ScanFileSystems, StaysOnTheDrivesOwnFileSystem) {
  // /dev/shm is a file system of its own below /dev on the machines this runs on.
  struct stat dev {}, shm {};
  // The test needs /dev/shm to be a different device from /dev and writable; otherwise it skips
  // and asserts nothing.
  if (::stat("/dev", &dev) != 0 || ::stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no separate file system below /dev";
  }
  // The process id in the name keeps concurrent runs from touching each other's file.
  const std::string file = "/dev/shm/tolvan-scan-" + std::to_string(::getpid()) + ".wav";
  std::ofstream(file) << "x";
  platform::DriveMap previous = platform::CurrentDriveMap();
  platform::SetDriveMap(platform::DriveMap({{'D', "/dev"}, {'E', "/dev/shm"}}));
  DriveTypeCounts counts{};
  Paths onDev = PathsOf(ScanFolderForAudio("D:\\", 1, counts));
  Paths onShm = PathsOf(ScanFolderForAudio("E:\\", 2, counts));
  // The map is restored and the file removed before any check, so a failing expectation leaves
  // neither behind.
  platform::SetDriveMap(previous);
  std::filesystem::remove(file);
  // rfind(prefix, 0) returns 0 only when p starts with the prefix, so this checks that the D: scan
  // never went into the shm file system below /dev.
  for (const std::string& p : onDev) EXPECT_NE(p.rfind("D:\\shm\\", 0), 0u) << p;
  const std::string own = "E:\\" + file.substr(9);
  EXPECT_NE(std::find(onShm.begin(), onShm.end(), own), onShm.end()) << "its own drive lists it";
}

}  // namespace
