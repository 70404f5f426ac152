/*
 * Tests the inventory keyword search. It covers how the typed text is split into comma-separated
 * phrases and the wildcard pattern each phrase becomes. It also covers SearchInventory, which
 * reads inventory.dat, checks each listed file on the drive, scores it by weighted fields and
 * notes, and writes result.dat. The Search fixture builds a temporary C: drive, so each test lays
 * out files, inventory lines and notes before calling Run. Pooled runs are checked against the
 * one-thread run, byte for byte. The reload, the row order, the local-time conversion and the
 * file-status prober are tested on their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/audioproperties.h"
#include "datafiles/datafilenames.h"
#include "datafiles/inventoryline.h"
#include "datafiles/userdb.h"
#include "inventory/localfiletimes.h"
#include "inventory/searchcore.h"
#include "inventory/searchresult.h"
#include "inventory/wildcardpattern.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "support/temp_drives.h"
#include "support/unwritable_folder.h"

namespace {

using inventory::SearchHit;
using inventory::SearchOptions;
using inventory::WildcardPattern;
using Strings = std::vector<std::string>;

// result.dat holds these two bytes wherever the search text or a path holds a comma, since commas
// separate its fields. The reload turns them back into a comma, as the "commas" row of the Reload
// table shows.
const std::string k187 = "\xC2\xBB";
// The one row result.dat gets when nothing scores: a blank drive field, the marker padded with
// leading spaces, and a blank hits field. The reload reads these as an empty drive, the marker
// alone and 0 hits.
const std::string kNoMatchLine = " ," + std::string(42, ' ') + ">> NO MATCHES FOUND <<, \r\n";

// ---- phrases and the pattern

struct SplitCase {
  const char* text;
  Strings phrases;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

// Each comma cuts, even with nothing between, and each piece is trimmed. So "a,,b" gives three
// phrases and "live," ends with an empty one. Blanks alone give one empty phrase, never none.
TEST_P(Split, CutsAtEveryCommaAndTrimsBlanks) {
  EXPECT_EQ(inventory::SplitSearchPhrases(GetParam().text), GetParam().phrases);
}

INSTANTIATE_TEST_SUITE_P(Table, Split,
                         ::testing::Values(SplitCase{"", {""}}, SplitCase{"jazz", {"jazz"}},
                                           SplitCase{" live , jazz ", {"live", "jazz"}},
                                           SplitCase{"a,,b", {"a", "", "b"}}, SplitCase{"live,", {"live", ""}},
                                           SplitCase{",", {"", ""}}, SplitCase{"  ", {""}}));

struct MatchCase {
  const char* phrase;
  const char* text;  // lower-cased, as the search gives it
  bool matches;
};

// Prints the phrase and text so that a failing row of the table is named by them rather than by
// its raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << '"' << c.phrase << "\" on \"" << c.text << '"'; }

class Pattern : public ::testing::TestWithParam<MatchCase> {};

// A phrase hits anywhere inside the text without leading or trailing stars. Capitals in the phrase
// still match the lower-cased text, as "MUSIC" on the folder path shows.
TEST_P(Pattern, MatchesAnywhereInTheText) {
  EXPECT_EQ(WildcardPattern(GetParam().phrase).Matches(GetParam().text), GetParam().matches);
}

// In the table, ? takes one character, * any run, # one digit, and [..] one character of a list,
// with ! to negate and - for ranges. A - first or last, and * or ? inside brackets, are literal,
// as is an unmatched ]. "[]" matches nothing, and "[!]" matches any single character but needs
// one.
INSTANTIATE_TEST_SUITE_P(
    Table, Pattern,
    ::testing::Values(
        MatchCase{"", "", true}, MatchCase{"", "abc", true}, MatchCase{"b", "abc", true},
        MatchCase{"d", "abc", false}, MatchCase{"MUSIC", "c:\\music\\", true},
        MatchCase{"a?c", "xabcx", true}, MatchCase{"a?c", "ac", false}, MatchCase{"a*c", "a123c", true},
        MatchCase{"a*c", "ca", false}, MatchCase{"a*b*c", "axxbyyc", true}, MatchCase{"a*b*c", "acb", false},
        MatchCase{"take#", "take1.wav", true}, MatchCase{"take#", "takex.wav", false},
        MatchCase{"[abc]x", "bx", true}, MatchCase{"[!abc]x", "bx", false}, MatchCase{"[!abc]x", "dx", true},
        MatchCase{"[a-c]", "b", true}, MatchCase{"[a-c]", "d", false}, MatchCase{"[A-C]9", "b9", true},
        MatchCase{"[-a]", "-", true}, MatchCase{"[a-]", "-", true}, MatchCase{"[*]", "a*b", true},
        MatchCase{"[*]", "ab", false}, MatchCase{"[?]", "a?", true}, MatchCase{"[?]", "ab", false},
        MatchCase{"]", "a]", true}, MatchCase{"[]", "abc", false}, MatchCase{"[!]", "a", true},
        MatchCase{"[!]", "", false},
        // Characters, not bytes: "?" and a list take a whole UTF-8 character; Latin-1 capitals fold.
        MatchCase{"caf?", "caf\xC3\xA9", true}, MatchCase{"caf??", "caf\xC3\xA9", false},
        MatchCase{"[\xC3\xA9]", "caf\xC3\xA9", true}, MatchCase{"\xC3\x9C", "\xC3\xBC", true},
        // Not a pattern: an open list, a backward range.
        MatchCase{"[abc", "[abc", false}, MatchCase{"x[", "x[", false}, MatchCase{"[z-a]", "m", false}));

// Each pattern is decided only at the end of 200000 letters. A matcher that tried every way of
// sharing the letters among the stars would not finish, so these calls must end without that
// backtracking.
TEST(PatternCost, ManyStarsOverALongTextEndWithoutBacktracking) {
  const std::string text(200000, 'a');
  EXPECT_FALSE(WildcardPattern("a*a*a*a*a*a*a*a*a*a*a*a*b").Matches(text));
  EXPECT_FALSE(WildcardPattern("?a?a?a?a?a?a?a?a?b").Matches(text));
  EXPECT_TRUE(WildcardPattern("a*a*a*a*a*a*a*a*a*a*a*a*a").Matches(text));
}

// ---- the search over files on a test drive

analysis::AudioProperties Tagged(const std::string& prefix) {
  analysis::AudioProperties p;
  // Numbers start at 5 and rise by one per text, so every analysis text holds a word no other
  // field has. The Weights table reaches tag22, and its 28 for the empty phrase counts 18 texts.
  int k = 5;
  for (std::string* t : p.Texts()) *t = prefix + std::to_string(k++);
  return p;
}

class Search : public ::testing::Test {
 protected:
  // A negative count switches write-failure injection off, so a test that stops early cannot leave
  // later tests failing their writes.
  ~Search() override { platform::InjectWriteFailureAfter(-1); }

  // A file of `length` bytes whose modification time is noon of 15 June 2024, local time.
  void File(const std::string& path, std::size_t length = 20) {
    drives.Write(path, std::string(length, 'x'));
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    // -1 lets mktime decide whether summer time applies, so the stored time is noon local time in
    // whatever zone runs the test.
    tm.tm_isdst = -1;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    // An ASSERT inside a helper returns only from the helper; the calling test goes on with a file
    // whose time may be wrong.
    ASSERT_EQ(::utime(drives.Host(path).c_str(), &times), 0);
  }
  void InventoryWith(const std::vector<std::pair<std::string, const analysis::AudioProperties*>>& lines) {
    std::string bytes;
    // Lines keep the order given, which is the order hits are listed in. A null props pointer
    // gives a line with no analysis texts.
    for (const auto& [path, props] : lines) datafiles::AppendStoredInventoryLine(path, props, bytes);
    drives.Write(files.gInventoryFile, bytes);
  }
  void Inventory(const Strings& paths) {
    std::vector<std::pair<std::string, const analysis::AudioProperties*>> lines;
    for (const auto& p : paths) lines.emplace_back(p, nullptr);
    InventoryWith(lines);
  }
  // Each field gets the tag plus its own letter, so "ownk" hits Keywords alone while "own" hits
  // all five fields.
  static datafiles::UserDBRecord Note(const std::string& path, const std::string& tag) {
    datafiles::UserDBRecord r;
    r.Path = path;
    r.Caption = tag + "c";
    r.Subject = tag + "s";
    r.Project = tag + "p";
    r.Keywords = tag + "k";
    r.Players = tag + "y";
    return r;
  }
  // Threads and slice size stay 0 unless a pool test passes them. notes points at the fixture's
  // vector, so tests fill notes before calling Run.
  inventory::SearchOutcome Run(const std::string& text, SearchOptions options, unsigned threads = 0,
                               std::size_t sliceBytes = 0) {
    inventory::SearchRequest request;
    request.searchText = text;
    request.options = options;
    request.threads = threads;
    request.sliceBytes = sliceBytes;
    request.inventoryFile = files.gInventoryFile;
    request.resultFile = files.gResultFile;
    request.notes = &notes;
    return inventory::SearchInventory(request);
  }
  static Strings Listed(const inventory::SearchOutcome& outcome) {
    Strings out;
    // Rows are drive, path and score in the order SearchInventory returns them, so comparisons
    // check order as well as content.
    for (const SearchHit& h : outcome.hits) out.push_back(h.drive + h.pathWithoutDrive + " " + std::to_string(h.hits));
    return out;
  }

  testing_support::TempDrives drives{"C"};
  datafiles::DataFileNames files = datafiles::DataFileNames::InFolder("C:\\data\\");
  std::vector<datafiles::UserDBRecord> notes;
};

// Fields are attributes, notes and analysis texts, in that order. On a file with no notes the
// empty phrase scores 4 with kAttributes but 22 with kAll; the extra 18 come from the third
// option.
constexpr SearchOptions kAll{true, true, true};
constexpr SearchOptions kAttributes{true, false, false};
constexpr SearchOptions kNotes{false, true, false};

TEST_F(Search, AttributesScoreTheFolderOnceAndTheNameTwice) {
  for (const char* p : {"C:\\Music\\a.wav", "C:\\x\\Music.wav", "C:\\Music\\music.wav", "C:\\other\\b.wav"}) File(p);
  Inventory({"C:\\Music\\a.wav", "C:\\x\\Music.wav", "C:\\Music\\music.wav", "C:\\other\\b.wav"});
  inventory::SearchOutcome outcome = Run("music", kAttributes);
  EXPECT_TRUE(outcome.failure.empty());
  // The folder counts 1 and the name 2. So \Music\a.wav scores 1, \x\Music.wav 2, and
  // \Music\music.wav 1 + 2 = 3. \other\b.wav scores 0 and is left out, and the rest keep inventory
  // order.
  EXPECT_EQ(Listed(outcome), (Strings{"C:\\Music\\a.wav 1", "C:\\x\\Music.wav 2", "C:\\Music\\music.wav 3"}));
}

struct WeightCase {
  const char* phrase;
  std::int64_t score;
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.phrase; }

class Weights : public Search, public ::testing::WithParamInterface<WeightCase> {};

// One file whose every field holds a word of its own, and a note of its own.
TEST_P(Weights, EachFieldAddsItsWeight) {
  File("C:\\fold\\nm.wav");
  const analysis::AudioProperties props = Tagged("tag");
  InventoryWith({{"C:\\fold\\nm.wav", &props}});
  // The second note differs only by a lower-case drive letter; the "casec" row shows its fields
  // are not counted for this file.
  notes = {Note("C:\\fold\\nm.wav", "own"), Note("c:\\fold\\nm.wav", "case")};
  inventory::SearchOutcome outcome = Run(GetParam().phrase, kAll);
  // A file that scores nothing is not listed, so an empty hit list stands for a score of 0.
  const std::int64_t score = outcome.hits.empty() ? 0 : outcome.hits[0].hits;
  EXPECT_EQ(score, GetParam().score);
}

// Weights: folder 1, name 2, date text 1; Caption, Subject, Project and Players 1 each and
// Keywords 2; each analysis text 1. So "own*" hits all five note fields for 1+1+1+2+1 = 6, and
// "fold, own" adds the folder's 1 for 7. "[own" is no pattern and hits nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Weights,
    ::testing::Values(WeightCase{"fold", 1}, WeightCase{"nm.w", 2}, WeightCase{"2024", 1}, WeightCase{"ownc", 1},
                      WeightCase{"owns", 1}, WeightCase{"ownp", 1}, WeightCase{"ownk", 2}, WeightCase{"owny", 1},
                      WeightCase{"tag5", 1}, WeightCase{"tag14", 1}, WeightCase{"tag22", 1},
                      // the note of another spelling of the path is not this file's
                      WeightCase{"casec", 0},
                      // every field, notes included: 4 + 6 + 18
                      WeightCase{"", 28}, WeightCase{"own*", 6}, WeightCase{"fold, own", 7}, WeightCase{"[own", 0}));

// Files under 13 bytes and files not on the drive are dropped before scoring. The empty phrase
// matches every field, even an empty one: folder, name and date give 4, and the 18 texts bring it
// to 22. With "live," only the empty phrase scores, 1 + 2 + 1 = 4.
TEST_F(Search, AnEmptyTextListsEveryFileOfThirteenBytesOrMore) {
  File("C:\\m\\twelve.wav", 12);
  File("C:\\m\\thirteen.wav", 13);
  Inventory({"C:\\m\\twelve.wav", "C:\\m\\thirteen.wav", "C:\\m\\gone.wav", "C:\\gone\\x.wav"});
  EXPECT_EQ(Listed(Run("", kAll)), Strings{"C:\\m\\thirteen.wav 22"});
  EXPECT_EQ(Listed(Run("live,", kAttributes)), Strings{"C:\\m\\thirteen.wav 4"});
}

TEST_F(Search, TwoNotesOfOnePathBothCount) {
  File("C:\\m\\a.wav");
  Inventory({"C:\\m\\a.wav"});
  notes = {Note("C:\\m\\a.wav", "jazz"), Note("C:\\other.wav", "jazz"), Note("C:\\m\\a.wav", "jazz")};
  // Both notes of C:\m\a.wav count, each Keywords field giving 2, so 4. The note of the other path
  // adds nothing.
  EXPECT_EQ(Listed(Run("jazzk", kNotes)), Strings{"C:\\m\\a.wav 4"});
}

TEST_F(Search, ResultFileHoldsTheTextAsTypedAndALinePerHitInInventoryOrder) {
  File("C:\\Music\\b, live.wav");
  File("C:\\Music\\a.wav");
  Inventory({"C:\\Music\\b, live.wav", "C:\\Music\\a.wav"});
  // "b, live.wav" scores 1 for its folder and 2 for "live" in its name, so 3; a.wav scores 1. They
  // are listed in inventory order, not by score.
  inventory::SearchOutcome outcome = Run(" music,live ", kAttributes);
  EXPECT_EQ(Listed(outcome), (Strings{"C:\\Music\\b, live.wav 3", "C:\\Music\\a.wav 1"}));
  // The header keeps the text as typed, blanks included. Each row is drive, path and score joined
  // by commas, with the path's comma written as k187 and every line ended by CR LF.
  EXPECT_EQ(drives.Read(files.gResultFile), "Keyword search:  music" + k187 + "live \r\n" + "C:,\\Music\\b" + k187 +
                                                " live.wav,3\r\n" + "C:,\\Music\\a.wav,1\r\n");
}

TEST_F(Search, NothingScoresWithEveryOptionOff) {
  File("C:\\Music\\a.wav");
  Inventory({"C:\\Music\\a.wav"});
  // With every option off no field is looked at, so even the empty phrase scores nothing. The file
  // then holds just the header and the no-match row.
  inventory::SearchOutcome outcome = Run("", SearchOptions{});
  EXPECT_TRUE(outcome.hits.empty());
  EXPECT_TRUE(outcome.failure.empty());
  EXPECT_EQ(drives.Read(files.gResultFile), "Keyword search: \r\n" + kNoMatchLine);
}

TEST_F(Search, AnUnreadableInventoryStopsTheSearchAndLeavesNoOlderResult) {
  drives.Write(files.gResultFile, "Keyword search: older\r\nC:,\\x.wav,5\r\n");
  // A folder under the inventory's name makes its read fail.
  drives.MakeFolder(files.gInventoryFile);  // a folder where the file should be
  inventory::SearchOutcome outcome = Run("x", kAll);
  EXPECT_FALSE(outcome.complete);
  // The search reports itself incomplete and names the file it could not read.
  EXPECT_NE(outcome.failure.find("Search stopped: cannot read " + files.gInventoryFile), std::string::npos);
  // The older result is replaced by this search's header and the no-match row, so it cannot be
  // taken for this search's result.
  EXPECT_EQ(drives.Read(files.gResultFile), "Keyword search: x\r\n" + kNoMatchLine);
}

TEST_F(Search, AResultFileThatCannotBeWrittenIsRemovedAndTheHitsStillCome) {
  File("C:\\Music\\a.wav");
  File("C:\\Music\\b.wav");
  Inventory({"C:\\Music\\a.wav", "C:\\Music\\b.wav"});
  platform::InjectWriteFailureAfter(30);
  inventory::SearchOutcome outcome = Run("music", kAttributes);
  // Injection is turned off right after Run so that nothing the test does afterwards fails a
  // write.
  platform::InjectWriteFailureAfter(-1);
  EXPECT_TRUE(outcome.complete);
  EXPECT_EQ(outcome.hits.size(), 2u);
  // rfind at 0 checks that the message starts with these words. The hits and the complete flag
  // still come, since only the save failed.
  EXPECT_EQ(outcome.failure.rfind("Search completed, but " + files.gResultFile + " could not be written", 0), 0u);
  EXPECT_FALSE(outcome.resultNotSaved.empty()) << "why, for the message every failed save gives";
  // What could not be written is removed, so no partial result.dat is left behind.
  EXPECT_FALSE(drives.Exists(files.gResultFile));
}

// A data folder that takes no change (a disk mounted read-only, rights taken away): result.dat
// can be neither written nor removed, and still holds the older search, which the caller is
// told of; the hits come all the same.
TEST_F(Search, AResultFileInAFolderThatTakesNoChangeIsToldNotSaved) {
  File("C:\\Music\\a.wav");
  Inventory({"C:\\Music\\a.wav"});
  const std::string older = "Keyword search: older\r\nC:,\\x.wav,5\r\n";
  drives.Write(files.gResultFile, older);
  inventory::SearchOutcome outcome;
  {
    // The folder is locked only while this scope lasts; its destructor ends before the checks
    // below read the file.
    const testing_support::UnwritableFolder locked(drives.Host("C:\\data"));
    // Where the lock does not hold, the test cannot show its case and is skipped rather than
    // failed.
    if (!locked.Holds()) GTEST_SKIP() << "this file system lets the test write anyway";
    outcome = Run("music", kAttributes);
  }
  EXPECT_EQ(Listed(outcome), Strings{"C:\\Music\\a.wav 1"});
  EXPECT_FALSE(outcome.resultNotSaved.empty());
  EXPECT_EQ(outcome.failure.rfind("Search completed, but " + files.gResultFile + " could not be written", 0), 0u);
  // Neither the write nor the removal took, so the older search is still there, which is why
  // resultNotSaved is filled.
  EXPECT_EQ(drives.Read(files.gResultFile), older);
}

// What a search keeps in memory when result.dat cannot take it is what the file would read
// back as: its text and hits, or the no-match row.
TEST_F(Search, AResultAsKeptReadsAsTheFileWouldHaveIt) {
  File("C:\\Music\\b, live.wav");
  File("C:\\Music\\a \"q\".wav");
  Inventory({"C:\\Music\\b, live.wav", "C:\\Music\\a \"q\".wav"});
  // The texts cover a plain word, blanks with a comma, a quote, text already holding k187, the
  // empty text and a text that scores nothing.
  for (const char* text : {"music", " music,live ", "\"q\", a", "caf\xC2\xBB", "", "nothing at all"}) {
    SCOPED_TRACE(text);
    const inventory::SearchOutcome outcome = Run(text, kAttributes);
    const inventory::SearchResultFile read = inventory::ReadSearchResult(files.gResultFile);
    // SearchResultOf builds in memory, from the typed text and the hits, what result.dat holds. It
    // must agree field by field with the file read back.
    const inventory::SearchResultFile kept = inventory::SearchResultOf(text, outcome.hits);
    EXPECT_EQ(kept.header, read.header);
    ASSERT_EQ(kept.rows.size(), read.rows.size());
    for (std::size_t k = 0; k < kept.rows.size(); ++k) {
      EXPECT_EQ(kept.rows[k].drive, read.rows[k].drive);
      EXPECT_EQ(kept.rows[k].pathWithoutDrive, read.rows[k].pathWithoutDrive);
      EXPECT_EQ(kept.rows[k].hits, read.rows[k].hits);
    }
  }
}

// ---- the pooled search

struct PoolCase {
  unsigned threads;
  std::size_t sliceBytes;  // 1: every line a slice of its own
};

void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.threads << " threads, slices of " << c.sliceBytes; }

class Pool : public Search, public ::testing::WithParamInterface<PoolCase> {};

// 300 lines in 30 folders, hits on two lines of three (so in every slice), between them files
// that are missing, too short or miss every phrase, empty lines and each kind of line end.
TEST_P(Pool, WritesTheResultFileAndHitsOfTheOneThreadSearch) {
  const analysis::AudioProperties tagged = Tagged("jazz");
  std::string bytes;
  notes.clear();
  for (int k = 0; k < 300; ++k) {
    // Folders change every 10 lines, from Disc 0 to Disc 29, and every 50th line's folder also
    // holds a comma.
    const std::string folder = "C:\\Disc " + std::to_string(k / 10) + (k % 50 == 0 ? ", live" : "");
    // Lines with k % 3 == 2 are named "other", so "take" hits two lines of three.
    const std::string path = folder + "\\" + (k % 3 == 2 ? "other " : "take ") + std::to_string(k) + ".wav";
    // Every 23rd line, starting at k = 4, names a file that is not on the drive.
    if (k % 23 != 4) {
      // A length of 12 is too short to be searched; the rest get 13 + k bytes.
      File(path, k % 19 == 7 ? 12 : 13 + k);
      // Times of their own, one at midnight (its text is the date alone).
      const std::time_t t = 1700000000 + k * 4001 - (k == 10 ? 1700000000 % 86400 : 0);
      utimbuf times{t, t};
      ASSERT_EQ(::utime(drives.Host(path).c_str(), &times), 0);
    }
    // Every 7th line gets notes and every 5th line the analysis texts, both holding "jazz".
    if (k % 7 == 0) notes.push_back(Note(path, "jazz"));
    datafiles::AppendStoredInventoryLine(path, k % 5 == 0 ? &tagged : nullptr, bytes);
    // Every 13th line is followed by empty lines, one ended by CR LF and one by LF.
    if (k % 13 == 0) bytes += "\r\n\n";
    // When k is also a multiple of 13 (k = 0 or 221), this turns the last of the added bytes into
    // CR.
    if (k % 17 == 0) bytes.back() = '\r';  // a line ended by CR alone
  }
  while (bytes.back() == '\r' || bytes.back() == '\n') bytes.pop_back();  // the last line without its line end
  drives.Write(files.gInventoryFile, bytes);

  // "disc 2#" hits every line of Disc 20 to Disc 29, since # takes one digit; Disc 2 is followed
  // by a backslash and misses.
  const std::string text = "take, jazz, disc 2#";
  const inventory::SearchOutcome one = Run(text, kAll, 1);
  const std::string oneFile = drives.Read(files.gResultFile);
  // Over half the lines hit, so every slice, even one line long, has hits to merge.
  ASSERT_GT(one.hits.size(), 150u);
  // The last line, k = 299, is named "other" but hits through its Disc 29 folder. It has no line
  // end and still must not be lost.
  EXPECT_EQ(one.hits.back().pathWithoutDrive, "\\Disc 29\\other 299.wav");

  // The pooled run overwrites result.dat and must give the same hits, in the same order, and the
  // same bytes.
  const inventory::SearchOutcome pooled = Run(text, kAll, GetParam().threads, GetParam().sliceBytes);
  EXPECT_TRUE(pooled.failure.empty());
  EXPECT_EQ(Listed(pooled), Listed(one));
  EXPECT_EQ(drives.Read(files.gResultFile), oneFile);
}

// A slice size of 1 gives each line its own slice, while the larger sizes put many lines in one
// slice.
INSTANTIATE_TEST_SUITE_P(Table, Pool,
                         ::testing::Values(PoolCase{2, 1}, PoolCase{4, 1}, PoolCase{3, 700}, PoolCase{8, 2000},
                                           PoolCase{8, 0}, PoolCase{16, 150}));

// More than a megabyte of inventory.dat, which the threads read in parts: mostly lines of
// files that are gone, one in forty there and hit.
TEST_F(Search, ALargeInventoryReadInPartsGivesTheOneThreadResult) {
  // The long prefix lengthens each line's analysis texts so that 6000 lines pass a megabyte.
  const analysis::AudioProperties tagged = Tagged("long analysis text to make the lines longer, ");
  std::string bytes;
  for (int k = 0; k < 6000; ++k) {
    const std::string path = "C:\\Box " + std::to_string(k / 100) + "\\song " + std::to_string(k) + ".wav";
    // Only lines with k % 40 == 3 have a file, 150 in all, and each is hit by "song" in its name.
    if (k % 40 == 3) File(path);
    datafiles::AppendStoredInventoryLine(path, &tagged, bytes);
  }
  ASSERT_GT(bytes.size(), 1u << 20);
  drives.Write(files.gInventoryFile, bytes);
  const inventory::SearchOutcome one = Run("song", kAttributes, 1);
  const std::string oneFile = drives.Read(files.gResultFile);
  ASSERT_EQ(one.hits.size(), 150u);
  // Five threads, with the slice size left at its default.
  const inventory::SearchOutcome pooled = Run("song", kAttributes, 5);
  EXPECT_EQ(Listed(pooled), Listed(one));
  EXPECT_EQ(drives.Read(files.gResultFile), oneFile);
}

TEST_F(Search, APooledSearchOfAnEmptyInventoryFindsNothing) {
  drives.Write(files.gInventoryFile, "");
  // Four threads and one-byte slices over an empty file must still write the header and the
  // no-match row.
  inventory::SearchOutcome outcome = Run("x", kAll, 4, 1);
  EXPECT_TRUE(outcome.hits.empty());
  EXPECT_TRUE(outcome.failure.empty());
  EXPECT_EQ(drives.Read(files.gResultFile), "Keyword search: x\r\n" + kNoMatchLine);
}

// Each thread's file times are those of the C library's local time, in zones with summer time
// (changes in both directions, an offset of half an hour) and before 1970.
class FileTimes : public ::testing::TestWithParam<const char*> {
 protected:
  // TZ is saved before the parameter's zone is set, and tzset makes the C library read it.
  // TearDown puts back the old value or removes TZ, so later tests see the zone they started with.
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TZ", GetParam(), 1);
    ::tzset();
  }
  void TearDown() override {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // Records whether TZ was set at all, since an empty value and a missing one differ.
  bool had_ = false;
  std::string old_;
};

TEST_P(FileTimes, AreTheLocalTimesOfTheCLibrary) {
  inventory::LocalFileTimes times;
  std::vector<std::time_t> probes;
  // Probes span several hundred days either side of the epoch, so times before 1970 are checked.
  for (std::time_t t = -86400 * 400; t < 86400 * 400; t += 7777) probes.push_back(t);
  for (std::time_t t = 1704067200; t < 1735689600; t += 1777) probes.push_back(t);  // 2024, every half hour or so
  // The step is one second short of a day, so the time of day drifts across the 50 probes.
  for (std::time_t t : {std::time_t{7000000000}, std::time_t{-5000000000}}) {  // 2191 and 1811, centuries away
    for (int k = 0; k < 50; ++k) probes.push_back(t + k * 86399);
  }
  // Probes every 59 seconds for about two hours either side of four summer-time changes, where the
  // local offset jumps.
  for (std::time_t change : {1711846800, 1729990800, 1710054000, 1730613600}) {  // 2024's changes in Europe and America
    for (std::time_t t = change - 7300; t < change + 7300; t += 59) probes.push_back(t);
  }
  int differing = 0;
  for (std::time_t t : probes) {
    const platform::DateTime want = platform::LocalDateTime(t), got = times.Of(t);
    const bool same = want.year == got.year && want.month == got.month && want.day == got.day &&
                      want.hour == got.hour && want.minute == got.minute && want.second == got.second;
    // Only the first three differences are reported so a wrong zone does not flood the output; the
    // count still covers every probe.
    if (!same && ++differing <= 3) ADD_FAILURE() << "time " << t << ": " << platform::DateTimeText(got) << ", not "
                                                 << platform::DateTimeText(want);
  }
  EXPECT_EQ(differing, 0);
}

// One zone without summer time, and three with it, one of them offset by half an hour.
INSTANTIATE_TEST_SUITE_P(Zones, FileTimes,
                         ::testing::Values("UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "NST3:30NDT,M3.2.0,M11.1.0",
                                           "EST5EDT,M3.2.0,M11.1.0"));

// ---- the Result view's order and the reload

TEST(ResultOrder, HighestHitsFirstAsNumbersThenByPathIgnoringCase) {
  // Scores compare as numbers: sorted as text, "9" would lead and "100" trail. Here 100 leads and
  // 9 is last.
  std::vector<SearchHit> rows{{"C:", "\\b.wav", 9}, {"C:", "\\B2.wav", 12}, {"D:", "\\a.wav", 12},
                              {"C:", "\\a.wav", 12}, {"C:", "\\z.wav", 100}};
  Strings shown{"\\b.wav", "\\B2.wav", "\\a.wav", "\\a.wav", "\\z.wav"};
  // shown is reordered together with rows, so each shown text stays beside its row.
  inventory::SortSearchRows(rows, shown);
  Strings order;
  for (const SearchHit& r : rows) order.push_back(r.drive + r.pathWithoutDrive + " " + std::to_string(r.hits));
  // Among the three 12s the order is C:\a, C:\B2, D:\a. Case is ignored, so B2 falls between a and
  // the D: row.
  EXPECT_EQ(order, (Strings{"C:\\z.wav 100", "C:\\a.wav 12", "C:\\B2.wav 12", "D:\\a.wav 12", "C:\\b.wav 9"}));
  EXPECT_EQ(shown, (Strings{"\\z.wav", "\\a.wav", "\\B2.wav", "\\a.wav", "\\b.wav"}));
}

struct ReloadCase {
  const char* name;
  std::string bytes;
  std::string header;
  Strings rows;  // drive|path|hits
};

void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }

class Reload : public ::testing::TestWithParam<ReloadCase> {
 protected:
  testing_support::TempDrives drives{"C"};
};

TEST_P(Reload, ReadsTheHeaderAndEachRow) {
  drives.Write("C:\\result.dat", GetParam().bytes);
  inventory::SearchResultFile file = inventory::ReadSearchResult("C:\\result.dat");
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(file.header, GetParam().header);
  Strings rows;
  // Fields are joined with |, so an empty field shows as two bars in a row.
  for (const SearchHit& r : file.rows) rows.push_back(r.drive + "|" + r.pathWithoutDrive + "|" + std::to_string(r.hits));
  EXPECT_EQ(rows, GetParam().rows);
}

// k187 reads back as a comma, and the no-match row gives an empty drive, the marker and 0. Leading
// blanks of the header are dropped, and an empty file gives no header and no rows. A row with only
// a drive keeps it with an empty path, a hits field that is no number reads as 0, an empty line is
// skipped, and a last line with no line end is read.
INSTANTIATE_TEST_SUITE_P(
    Table, Reload,
    ::testing::Values(
        ReloadCase{"commas", "Keyword search: a" + k187 + " b\r\nC:,\\x" + k187 + " y.wav,12\r\nD:,\\z.mp3,3\r\n",
                   "Keyword search: a, b", {"C:|\\x, y.wav|12", "D:|\\z.mp3|3"}},
        ReloadCase{"no match", "Keyword search: q\r\n" + kNoMatchLine, "Keyword search: q",
                   {"|>> NO MATCHES FOUND <<|0"}},
        ReloadCase{"header only", "  Keyword search: \r\n", "Keyword search: ", {}},
        ReloadCase{"empty", "", "", {}},
        ReloadCase{"short and odd lines", "h\nC:\r\n\r\nC:,\\a.wav,x\r\nC:,\\b.wav", "h",
                   {"C:||0", "C:|\\a.wav|0", "C:|\\b.wav|0"}}));

TEST(ReloadMissing, TellsTheFileIsNotThere) {
  testing_support::TempDrives drives{"C"};
  // A missing file is reported through error rather than only as an empty result.
  EXPECT_EQ(inventory::ReadSearchResult("C:\\result.dat").error, platform::errFileNotFound);
}

// ---- the status probe the search makes of every file

TEST(Prober, TellsLengthTimeAndWhyNotAsOneCallPerFileWould) {
  testing_support::TempDrives drives{"C"};
  drives.Write("C:\\a\\one.wav", "12345");
  drives.Write("C:\\b\\two.wav", "123");
  drives.Write("C:\\root.wav", "1");
  // A folder named like a file must report as not found, not as a file.
  drives.MakeFolder("C:\\a\\folder.wav");
  struct Step {
    const char* path;
    std::int32_t error;
    std::int64_t length;
  };
  // A missing file in a present folder gives errFileNotFound. A missing folder or an unknown drive
  // gives errPathNotFound, and a path ending in a backslash gives errFileNotFound. Steps come back
  // to folders seen before, so no answer may depend on the order of probes.
  const Step steps[] = {{"C:\\a\\one.wav", 0, 5},
                        {"C:\\a\\none.wav", platform::errFileNotFound, 0},
                        {"C:\\a\\folder.wav", platform::errFileNotFound, 0},
                        {"C:\\b\\two.wav", 0, 3},
                        {"C:\\a\\one.wav", 0, 5},
                        {"C:\\gone\\x.wav", platform::errPathNotFound, 0},
                        {"C:\\gone\\y.wav", platform::errPathNotFound, 0},
                        {"C:\\root.wav", 0, 1},
                        {"Q:\\x.wav", platform::errPathNotFound, 0},
                        {"C:\\a\\", platform::errFileNotFound, 0}};
  platform::FileStatusProber prober;
  for (const Step& s : steps) {
    const platform::FileStatus status = prober.Probe(s.path);
    EXPECT_EQ(status.probe.error, s.error) << s.path;
    EXPECT_EQ(status.probe.length, s.length) << s.path;
    const platform::FileStatus alone = platform::FileStatusOf(s.path);
    // Each answer must match a probe of the same path made on its own.
    EXPECT_EQ(status.probe.error, alone.probe.error) << s.path;
    if (status.probe.ok()) {
      // Times are compared only for files found; value_or(-1) turns a time that could not be read
      // into -1 for the comparison.
      EXPECT_EQ(status.modified, platform::FileModified(s.path).value_or(-1)) << s.path;
    }
  }
}

}  // namespace
