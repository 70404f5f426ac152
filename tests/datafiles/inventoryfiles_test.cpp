/*
 * Tests inventory.dat and invsum.dat: how a path is split into four stored fields and read back,
 * how lines are parsed and read in pieces, how the summary's rows of counts are saved and loaded,
 * and how adding or removing a playlist changes both files together. Each fixture test works in a
 * data folder with a fixed clock, so the "Last Updated" header the writers put in invsum.dat can
 * be rebuilt by NowHeader. Expected files are built with Line and TwoDriveSummary and compared
 * byte for byte. Write failures are injected with InjectWriteFailureAfter and ended with -1 before
 * the files are read back, to show that a failed write leaves the old files and no side files
 * behind.
 */
#include "datafiles/inventoryfiles.h"

#include <gtest/gtest.h>

#include "analysis/analyzer.h"
#include "analysis/audioproperties.h"
#include "platform/core/mediaplayer.h"
#include "platform/core/textrecords.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "support/data_folder.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"

using datafiles::InventoryLine;
using datafiles::InventorySummary;

namespace {

const std::string kEmptyAnalysis(18, ',');

// An inventory.dat line with empty analysis fields, as stored.
std::string Line(std::string_view drive, std::string_view folder, std::string_view name, std::string_view ext) {
  // Fields are joined bare, with no quoting or comma replacement, so callers pass them already in
  // stored form, e.g. "Party\xC2\xBB two".
  return std::string(drive) + "," + std::string(folder) + "," + std::string(name) + "," + std::string(ext) +
         kEmptyAnalysis + "\r\n";
}

class InventoryFilesTest : public testing_support::DataFolder {
 protected:
  InventoryFilesTest() : DataFolder("C:\\data\\", "CD") {}
  void SetUp() override { platform::SetClock(&clock); }
  void TearDown() override { platform::SetClock(nullptr); }

  // Built from the same fixed clock the writers read, so it matches the header they write during
  // the test.
  std::string NowHeader() {
    auto now = clock.Now();
    return "Last Updated:  " + platform::ShortDate(now) + "  " + platform::LongTime(now);
  }
  // invsum.dat with drive rows C: (104) and D: (105).
  std::string TwoDriveSummary() const {
    // Header, a totals row of eight counts, then one row per drive: letter, icon and the same
    // eight counts; the first count is the total and the last the playlists, e.g. 12 = 10 + 2 and
    // 3 = 2 + 1.
    return "Last Updated:  old\r\n 12 , 6 , 2 , 1 , 0 , 0 , 0 , 3 \r\n"
           "C:, 104 , 10 , 5 , 2 , 1 , 0 , 0 , 0 , 2 \r\n"
           "D:, 105 , 2 , 1 , 0 , 0 , 0 , 0 , 0 , 1 \r\n";
  }

  platform::FixedClock clock{{2024, 3, 9, 14, 5, 7}};
  InventorySummary summary;
};

// --- lines ---

struct PathCase {
  const char* path;
  const char* stored;  // fields 1 to 4 as stored
  const char* drive;
  const char* folder;
  const char* name;
  const char* ext;
};
// Gives each parameter its path as its printed name in test output.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

class InventoryPathTest : public InventoryFilesTest, public ::testing::WithParamInterface<PathCase> {};

// Writes one path, checks the stored bytes, reads the four fields back through the reader, and
// checks that SplitInventoryPath splits the path the same way.
TEST_P(InventoryPathTest, IsStoredInFourFieldsAndReadBackToTheSamePath) {
  const PathCase& c = GetParam();
  std::vector<datafiles::PathList> lists(2);
  lists[1] = {c.path};
  ASSERT_EQ(datafiles::WriteInventoryFile(files, lists, 0, nullptr), 0);
  EXPECT_EQ(Get(files.gInventoryFile), std::string(c.stored) + kEmptyAnalysis + "\r\n");

  datafiles::InventoryReader reader(files.gInventoryFile);
  InventoryLine line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line.gInvDrive, c.drive);
  EXPECT_EQ(line.gInvFolder, c.folder);
  EXPECT_EQ(line.gInvFileName, c.name);
  EXPECT_EQ(line.gInvExtension, c.ext);
  EXPECT_EQ(line.FullPath(), c.path);
  EXPECT_FALSE(reader.Next(line));

  InventoryLine split;
  datafiles::SplitInventoryPath(c.path, split);
  EXPECT_EQ(split.gInvFolder, c.folder);
  EXPECT_EQ(split.gInvFileName, c.name);
  EXPECT_EQ(split.gInvExtension, c.ext);
}

// Cases: nested folders, a root folder stored as "\\", a name keeping all but its last dot, commas
// stored as the 187 character, a colon past the drive kept in the folder, and leading blanks
// quoted.
INSTANTIATE_TEST_SUITE_P(
    Paths, InventoryPathTest,
    ::testing::Values(
        PathCase{"C:\\Music\\Live\\Opening Song.wav", "C:,\\Music\\Live\\,Opening Song,wav", "C:", "\\Music\\Live\\",
                 "Opening Song", "wav"},
        PathCase{"C:\\a.wav", "C:,\\,a,wav", "C:", "\\", "a", "wav"},
        PathCase{"D:\\x\\a.b.WAV", "D:,\\x\\,a.b,WAV", "D:", "\\x\\", "a.b", "WAV"},
        PathCase{"C:\\Rock, Pop\\Me, You.mp3", "C:,\\Rock\xC2\xBB Pop\\,Me\xC2\xBB You,mp3", "C:", "\\Rock, Pop\\",
                 "Me, You", "mp3"},
        PathCase{"C:\\a:b\\x.au", "C:,\\a:b\\,x,au", "C:", "\\a:b\\", "x", "au"},
        // A name the reader would lose its blanks or its quote from goes in double quotes.
        PathCase{"C:\\x\\  intro.wav", "C:,\\x\\,\"  intro\",wav", "C:", "\\x\\", "  intro", "wav"}));

// Field 6 gets "One- Two", field 7 "A  B", field 11 the comment with one blank per lone CR or LF,
// and field 18 the name quoted with its quotes doubled; that makes 4 + 18 = 22 fields.
TEST(InventoryLine, AnalysisTextsAreStoredSoThatEveryLineKeepsItsTwentyTwoFields) {
  analysis::AudioProperties props;
  props.gAudioFileType = "WAVE";
  props.gAudioAlbum = "One, Two";
  props.gAudioArtist = "A\r\nB";
  props.gAudioComment = "lone\rcr and lone\nlf";
  props.gAudioName = "\"Quoted\" title";
  props.gAudioYear = "1999";
  std::string stored;
  datafiles::AppendStoredInventoryLine("C:\\a.wav", &props, stored);
  EXPECT_EQ(stored,
            "C:,\\,a,wav,WAVE,One- Two,A  B,,,,lone cr and lone lf,,,,,,,\"\"\"Quoted\"\" title\",,,,1999\r\n");

  InventoryLine back;
  // The two characters cut are the CR LF, so only the fields are parsed.
  datafiles::ParseInventoryLine(std::string_view(stored).substr(0, stored.size() - 2), back);
  EXPECT_EQ(back.gInvAlbum, "One- Two");
  EXPECT_EQ(back.gInvArtist, "A  B");
  EXPECT_EQ(back.gInvComment, "lone cr and lone lf");
  EXPECT_EQ(back.gInvName, "\"Quoted\" title");
  EXPECT_EQ(back.gInvYear, "1999");
}

// ParseInventoryLine must agree field by field with platform::ListReader on blanks, quoted fields
// followed by text, unclosed or mid-field quotes, extra fields, an empty line and a lone comma.
TEST(InventoryLine, ReadsEveryLineAsTheListReaderWould) {
  const std::string lines[] = {
      "C:,\\M\\,a,wav" + kEmptyAnalysis,
      "  C:, \t\\M\\ ,a ,wav,WAVE,,x y,",
      "C:,\\M\\,\"a, b\",wav,\"quoted\" dropped,next",
      "C:,\\M\\,\"unclosed, runs on",
      "C:,,,,,,,,,,,,,,,,,,,,,,extra,more",
      "",
      ",",
      "C:,\\M\\,it\"s,wav,mid \" quote",
  };
  for (const std::string& stored : lines) {
    InventoryLine line;
    datafiles::ParseInventoryLine(stored, line);
    auto reader = platform::ListReader::View(stored);
    auto fields = line.Fields();
    for (int i = 0; i < InventoryLine::kFieldCount; ++i) {
      // Once the list reader has no field left, the line's remaining fields must be empty.
      std::string want = reader.AtEnd() ? std::string() : reader.Field();
      EXPECT_EQ(*fields[i], want) << "field " << i + 1 << " of " << stored;
    }
  }
}

// A short line clears the fields it lacks, so "stale" goes; fields past the 22nd are dropped and
// do not shift into the year.
TEST(InventoryLine, ShortLinesReadWithEmptyFieldsAndExtraFieldsAreIgnored) {
  InventoryLine line;
  line.gInvYear = "stale";
  datafiles::ParseInventoryLine("C:,\\x\\,a,wav", line);
  EXPECT_EQ(line.FullPath(), "C:\\x\\a.wav");
  EXPECT_EQ(line.gInvYear, "");
  datafiles::ParseInventoryLine("C:,\\,a,wav" + kEmptyAnalysis + ",extra,more", line);
  EXPECT_EQ(line.gInvYear, "");
}

// List 0 is not written; lists 1 onward are written in order and emptied, the old content is
// replaced and the file ends read-only.
TEST_F(InventoryFilesTest, WriterTakesTheDrivesInOrderEmptiesTheListsAndLeavesTheFileReadOnly) {
  Put(files.gInventoryFile, "old content\r\n");
  std::vector<datafiles::PathList> lists(4);
  lists[0] = {"C:\\not\\written.wav"};
  lists[1] = {"C:\\b.wav", "C:\\a.mid"};
  lists[3] = {"D:\\Lists\\party.m3u"};
  ASSERT_EQ(datafiles::WriteInventoryFile(files, lists, 0, nullptr), 0);
  EXPECT_EQ(Get(files.gInventoryFile), Line("C:", "\\", "b", "wav") + Line("C:", "\\", "a", "mid") +
                                           Line("D:", "\\Lists\\", "party", "m3u"));
  // Only lists from index 1 are checked, since list 0 is not written.
  for (std::size_t i = 1; i < lists.size(); ++i) EXPECT_TRUE(lists[i].empty()) << i;
  EXPECT_TRUE(platform::IsReadOnly(files.gInventoryFile));
  EXPECT_FALSE(drives.Exists(datafiles::InventoryTwinFile(files)));
}

// CR LF, LF and no end on the last line are all line ends; the extra "\r\n" after the first line
// is an empty line and yields nothing.
TEST_F(InventoryFilesTest, ReaderTakesLineEndsOfAnyKindAndSkipsEmptyLines) {
  Put(files.gInventoryFile, Line("C:", "\\", "a", "wav") + "\r\n" + "C:,\\,b,wav\n" + "C:,\\,c,wav");
  datafiles::InventoryReader reader(files.gInventoryFile);
  InventoryLine line;
  std::vector<std::string> paths;
  while (reader.Next(line)) paths.push_back(line.FullPath());
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\a.wav", "C:\\b.wav", "C:\\c.wav"}));
}

// Every piece size puts the pieces' edges elsewhere: inside a CR LF, between the quotes of a
// doubled one, inside a quoted line break, within a line longer than the piece.
TEST_F(InventoryFilesTest, ReadInPiecesOfAnySizeTheLinesAreThoseOfTheWholeFile) {
  // Holds an empty CR LF and an empty LF line, doubled quotes, a CR LF inside quotes, a lone CR
  // end, an unclosed quote ending at LF, a 300-character folder and a last line with no end.
  const std::string bytes = Line("C:", "\\Music\\", "a", "wav") + "\r\n\n" +
                            "C:,\\x\\,\"say \"\"hi\"\"\",wav,\"two\r\nlines\",,\"\"\r\n" + "D:,\\y\\,b,mp3\r" +
                            "C:,\\z\\,\"unclosed,wav\n" + "C:,\\" + std::string(300, 'n') + "\\,long,au\r\n" +
                            "C:,\\,last,snd";
  Put(files.gInventoryFile, bytes);
  std::vector<InventoryLine> whole;
  std::vector<std::string> stored;
  {
    // Reading the bytes in memory at once gives the lines each piece size must reproduce.
    datafiles::InventoryReader reader = datafiles::InventoryReader::Over(bytes);
    InventoryLine line;
    while (reader.Next(line)) {
      whole.push_back(line);
      stored.emplace_back(reader.StoredLineWithEnd());
    }
  }
  // Six lines: the two empty lines are skipped, and the unclosed quote stops at its LF rather than
  // taking in the next line.
  ASSERT_EQ(whole.size(), 6u);
  EXPECT_EQ(whole[1].gInvFileName, "say \"hi\"");
  // The quoted CR LF stays inside field 5 and does not end the line.
  EXPECT_EQ(whole[1].gInvFileType, "two\r\nlines");
  EXPECT_EQ(whole[5].FullPath(), "C:\\last.snd");
  // Sizes run from 1 to one past the file's length, so the last two read the file in a single
  // piece.
  for (std::size_t piece = 1; piece <= bytes.size() + 1; ++piece) {
    datafiles::InventoryReader reader(files.gInventoryFile, piece);
    InventoryLine line;
    std::size_t n = 0;
    while (reader.Next(line)) {
      ASSERT_LT(n, whole.size()) << "pieces of " << piece;
      EXPECT_EQ(line, whole[n]) << "line " << n << ", pieces of " << piece;
      // The stored bytes with their line end must match as well as the parsed fields.
      EXPECT_EQ(reader.StoredLineWithEnd(), stored[n]) << "line " << n << ", pieces of " << piece;
      ++n;
    }
    EXPECT_EQ(n, whole.size()) << "pieces of " << piece;
  }
}

// The reader's constructor throws a VbError; errNone stands for no throw.
TEST_F(InventoryFilesTest, ReaderTellsAMissingFileFromAMissingFolder) {
  auto errorOf = [](const std::string& file) -> std::int32_t {
    try {
      datafiles::InventoryReader reader(file);
    } catch (const platform::VbError& e) {
      return e.number();
    }
    return platform::errNone;
  };
  EXPECT_EQ(errorOf("C:\\data\\missing.dat"), platform::errFileNotFound);
  EXPECT_EQ(errorOf("C:\\gone\\inventory.dat"), platform::errPathNotFound);
  EXPECT_EQ(errorOf("Q:\\data\\inventory.dat"), platform::errPathNotFound);
  // A path that names a folder counts as a missing file, not a missing path.
  EXPECT_EQ(errorOf("C:\\data"), platform::errFileNotFound) << "a folder is no file";
}

// Answers come in query order: matching is case-sensitive ("c:\\music\\a.wav" is not found), a
// comma in a query matches the stored 187 character, and a repeated query gets its own answer.
TEST_F(InventoryFilesTest, FindsWhichPathsStandInTheInventoryInOnePass) {
  Put(files.gInventoryFile, Line("C:", "\\Music\\", "a", "wav") + Line("D:", "\\Rock\xC2\xBB Pop\\", "b", "mp3"));
  auto found = datafiles::FindPathsInInventory(
      files.gInventoryFile, {"C:\\Music\\a.wav", "c:\\music\\a.wav", "D:\\Rock, Pop\\b.mp3", "C:\\Music\\a.wav", "C:\\x.wav"});
  EXPECT_EQ(found, (std::vector<bool>{true, false, true, true, false}));
}

// 5000 lines make the write long enough for the injected failure to strike part-way; then the
// summary save is failed too.
TEST_F(InventoryFilesTest, AFullWriteThatFailsPartWayLeavesTheOldFilesIntact) {
  const std::string oldInventory = Line("C:", "\\", "old", "wav");
  Put(files.gInventoryFile, oldInventory);
  Put(files.gInvSumFile, TwoDriveSummary());
  std::vector<datafiles::PathList> lists(2);
  for (int i = 0; i < 5000; ++i) lists[1].push_back("C:\\Music\\file" + std::to_string(i) + ".wav");

  platform::InjectWriteFailureAfter(70000);
  EXPECT_EQ(datafiles::WriteInventoryFile(files, lists, 0, nullptr), platform::errDiskFull);
  platform::InjectWriteFailureAfter(10);
  EXPECT_EQ(datafiles::SaveInventorySummary(files, "Last Updated:  new", {"", "C:"}, {0, 104}, 1, summary),
            platform::errDiskFull);
  // -1 ends the injection before the files are read back.
  platform::InjectWriteFailureAfter(-1);

  EXPECT_EQ(Get(files.gInventoryFile), oldInventory);
  EXPECT_EQ(Get(files.gInvSumFile), TwoDriveSummary());
  EXPECT_TRUE(platform::IsReadOnly(files.gInventoryFile));
  EXPECT_TRUE(platform::IsReadOnly(files.gInvSumFile));
  // Neither write leaves its twin file behind after failing.
  EXPECT_FALSE(drives.Exists(datafiles::InventoryTwinFile(files)));
  EXPECT_FALSE(drives.Exists(datafiles::InvSumTwinFile(files)));
}

// A player that only records what it was given.
class RecordingPlayer : public platform::MediaPlayer {
 public:
  void SetFileName(const std::string& dosPath) override { loaded.push_back(dosPath); }
  std::string FileName() const override { return loaded.empty() ? "" : loaded.back(); }
  double Duration() override { return 0; }
  double CurrentPosition() override { return 0; }
  void SetCurrentPosition(double) override {}
  int PlayState() override { return Stopped; }
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  long Volume() const override { return 0; }
  void SetVolume(long) override {}
  bool AutoStart() const override { return false; }
  void SetAutoStart(bool) override {}
  void SetLoop(bool) override {}

  std::vector<std::string> loaded;
};

// Little-endian, low byte first, as RIFF stores it: 44100 gives the bytes 0x44, 0xAC, 0, 0.
std::string U32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string U16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
// The size field holds the unpadded body length; an odd body gets one zero byte so the next chunk
// starts on an even offset.
std::string Chunk(std::string_view id, std::string_view body) {
  std::string c = std::string(id) + U32(static_cast<std::uint32_t>(body.size())) + std::string(body);
  if (c.size() % 2) c.push_back('\0');
  return c;
}

// A PCM WAVE file whose INFO texts hold a comma, a CR LF and a leading double quote.
std::string WaveWithTexts() {
  // PCM format 1, 2 channels, 44100 samples a second, 4 bytes per frame (2 channels of 16 bits),
  // so the byte rate is 44100 * 4.
  std::string fmt = U16(1) + U16(2) + U32(44100) + U32(44100 * 4) + U16(4) + U16(16);
  // The lengths count the trailing NUL: 13 + 2 + 6 + 1 = 22 and 13 + 1 = 14; the string
  // constructor with a length is needed because a plain literal would stop at the NUL.
  std::string info = "INFO" + Chunk("ICMT", std::string("Live, at home\r\nside A\0", 22)) +
                     Chunk("INAM", std::string("\"Quoted\" name\0", 14));
  std::string body = "WAVE" + Chunk("fmt ", fmt) + Chunk("LIST", info) + Chunk("data", std::string(400, '\0'));
  // The RIFF size counts everything after its own field, starting with "WAVE".
  return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST_F(InventoryFilesTest, WithHeaderAnalysisEveryLineCarriesTheAnalysersTextsAndReadsBackWhole) {
  drives.Write("C:\\Music\\take.wav", WaveWithTexts());
  analysis::AudioProperties direct;
  analysis::AnalyzeAudioFile("C:\\Music\\take.wav", direct, nullptr);
  ASSERT_EQ(direct.gAudioFileType, "WAVE");
  ASSERT_EQ(direct.gAudioComment, "Live, at home\r\nside A");
  ASSERT_EQ(direct.gAudioName, "\"Quoted\" name");

  // What the line must hold: the analyser's texts, the comma and line break made safe.
  std::vector<std::string> want;
  for (std::string* text : direct.Texts()) want.push_back(*text);
  // Index 6 lands in field 11, the comment; its comma and CR LF get the same treatment as in
  // AppendStoredInventoryLine.
  want[6] = "Live- at home  side A";
  std::string expected = "C:,\\Music\\,take,wav";
  for (const auto& text : want) {
    // Nothing left needs the comma or line-break treatment, so EncodeField alone builds each
    // field, quoting the name with its leading quote.
    ASSERT_EQ(text.find_first_of(",\r\n"), std::string::npos) << text;
    expected += "," + platform::EncodeField(text);
  }
  expected += "\r\n";

  RecordingPlayer player;
  std::vector<datafiles::PathList> lists(2);
  lists[1] = {"C:\\Music\\take.wav"};
  // With 1 and a player the file is analysed; the player is given the path exactly once.
  ASSERT_EQ(datafiles::WriteInventoryFile(files, lists, 1, &player), 0);
  EXPECT_EQ(Get(files.gInventoryFile), expected);
  EXPECT_EQ(player.loaded, std::vector<std::string>{"C:\\Music\\take.wav"});

  datafiles::InventoryReader reader(files.gInventoryFile);
  InventoryLine line;
  ASSERT_TRUE(reader.Next(line));
  auto fields = line.Fields();
  // The 18 analysis fields start at index 4, after the four path fields.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(*fields[i + 4], want[i]) << "field " << i + 5;
}

// --- the summary ---

TEST_F(InventoryFilesTest, SummaryIsWrittenWithBlanksAroundEveryNumberAndReadBack) {
  summary.gTypeTotals = {120, 80, 20, 5, 3, 4, 2, 6};
  // Row 1 gets 100 to 107 and row 2 gets 0 to 7, one per type column.
  for (int c = 0; c < datafiles::kTypeColumnCount; ++c) {
    summary.gDriveTypeCounts[c][1] = 100 + c;
    summary.gDriveTypeCounts[c][2] = c;
  }
  // Slots 0 and 3 are empty; the loop index 2 writes only rows 1 and 2, so slot 3 is never
  // written.
  const std::vector<std::string> letters{"", "C:", "E:", ""};
  const std::vector<std::int32_t> icons{0, 104, 106, 0};
  ASSERT_EQ(datafiles::SaveInventorySummary(files, "Last Updated:  3/9/2024  2:05:07 PM", letters, icons, 2, summary), 0);
  EXPECT_EQ(Get(files.gInvSumFile),
            "Last Updated:  3/9/2024  2:05:07 PM\r\n"
            " 120 , 80 , 20 , 5 , 3 , 4 , 2 , 6 \r\n"
            "C:, 104 , 100 , 101 , 102 , 103 , 104 , 105 , 106 , 107 \r\n"
            "E:, 106 , 0 , 1 , 2 , 3 , 4 , 5 , 6 , 7 \r\n");
  EXPECT_TRUE(platform::IsReadOnly(files.gInvSumFile));
  EXPECT_FALSE(drives.Exists(datafiles::InvSumTwinFile(files)));

  InventorySummary read;
  ASSERT_EQ(datafiles::LoadInventorySummary(files, read), 0);
  EXPECT_EQ(read.gInvSumHeader, "Last Updated:  3/9/2024  2:05:07 PM");
  EXPECT_EQ(read.gTypeTotals, summary.gTypeTotals);
  EXPECT_EQ(read.gLoopIndex, 2);
  EXPECT_EQ(read.gSumDriveLetters[1], "C:");
  EXPECT_EQ(read.gSumDriveLetters[2], "E:");
  EXPECT_EQ(read.gSumDriveIcons[2], 106);
  EXPECT_EQ(read.gDriveTypeCounts[datafiles::kLists][1], 107);
  // kLists is the eighth count (107 in row 1) and kAiff the sixth (5 in row 2).
  EXPECT_EQ(read.gDriveTypeCounts[datafiles::kAiff][2], 5);
}

// A comma in the header puts it in quotes; with loop index 0 no drive row is written and none is
// read back.
TEST_F(InventoryFilesTest, AHeaderWithACommaStaysWhole) {
  ASSERT_EQ(datafiles::SaveInventorySummary(files, "Last Updated:  Sat, 9 Mar 2024", {""}, {0}, 0, summary), 0);
  EXPECT_EQ(Get(files.gInvSumFile), "\"Last Updated:  Sat, 9 Mar 2024\"\r\n 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n");
  ASSERT_EQ(datafiles::LoadInventorySummary(files, summary), 0);
  EXPECT_EQ(summary.gInvSumHeader, "Last Updated:  Sat, 9 Mar 2024");
  EXPECT_EQ(summary.gLoopIndex, 0) << "no drive rows";
}

// Of 30 rows only 27 are loaded, so row 27 holds the total 27.
TEST_F(InventoryFilesTest, LoadReadsAtMost27RowsAndKeepsTheSlotsAboveThem) {
  std::string text = "h\r\n 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n";
  for (int i = 1; i <= 30; ++i) text += "C:, 104 , " + std::to_string(i) + " , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n";
  Put(files.gInvSumFile, text);
  ASSERT_EQ(datafiles::LoadInventorySummary(files, summary), 0);
  EXPECT_EQ(summary.gLoopIndex, 27);
  EXPECT_EQ(summary.gDriveTypeCounts[datafiles::kTotal][27], 27);

  Put(files.gInvSumFile, "h2\r\n 1 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\nD:, 105 , 9 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n");
  ASSERT_EQ(datafiles::LoadInventorySummary(files, summary), 0);
  // The second load reads one row: slot 1 becomes D:, while slot 2 keeps the C: row and total 2
  // from the first load.
  EXPECT_EQ(summary.gLoopIndex, 1);
  EXPECT_EQ(summary.gSumDriveLetters[1], "D:");
  EXPECT_EQ(summary.gSumDriveLetters[2], "C:");
  EXPECT_EQ(summary.gDriveTypeCounts[datafiles::kTotal][2], 2);
}

// An empty file, a header alone, a short totals row and a non-numeric icon each give a nonzero
// result, leave the summary untouched and show no message box.
TEST_F(InventoryFilesTest, AShortOrMalformedSummaryEndsTheLoadAndChangesNothing) {
  for (const char* bad : {"", "header only\r\n", "h\r\n 1 , 2 \r\n", "h\r\n 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\nC:, x , 1 \r\n"}) {
    Put(files.gInvSumFile, bad);
    InventorySummary kept;
    kept.gInvSumHeader = "kept";
    EXPECT_NE(datafiles::LoadInventorySummary(files, kept), 0) << bad;
    EXPECT_EQ(kept.gInvSumHeader, "kept") << bad;
  }
  EXPECT_TRUE(boxes.shown().empty());
}

// --- missing files: nothing changed, the outcome names the file (the windows rebuild it) ---

enum class Operation { Load, Add, RemoveWithoutSummary, RemoveWithoutInventory };

struct MissingCase {
  const char* name;
  Operation operation;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingInventoryFileTest : public InventoryFilesTest, public ::testing::WithParamInterface<MissingCase> {};

// RemoveWithoutInventory has a summary but no inventory; every other case has the inventory but no
// summary.
TEST_P(MissingInventoryFileTest, ChangesNothingAndNamesTheMissingFile) {
  const MissingCase& c = GetParam();
  const std::string inventory = Line("C:", "\\Lists\\", "party", "m3u");
  if (c.operation != Operation::RemoveWithoutInventory) Put(files.gInventoryFile, inventory);
  if (c.operation == Operation::RemoveWithoutInventory) Put(files.gInvSumFile, TwoDriveSummary());
  summary.gInvSumHeader = "kept";

  datafiles::InventoryChange change;
  switch (c.operation) {
    case Operation::Load:
      EXPECT_EQ(datafiles::LoadInventorySummary(files, summary), platform::errFileNotFound);
      break;
    case Operation::Add:
      change = datafiles::AddFileToInventory(files, "C:\\Lists\\new.m3u", summary);
      EXPECT_EQ(Get(files.gInventoryFile), inventory + Line("C:", "\\Lists\\", "new", "m3u"))
          << "the line is appended before the summary is found missing";
      break;
    case Operation::RemoveWithoutSummary:
    case Operation::RemoveWithoutInventory:
      change = datafiles::RemoveFileFromInventory(files, "C:\\Lists\\party.m3u", "C:\\Lists\\party.m3u", summary);
      break;
  }
  if (c.operation != Operation::Load) {
    // A missing file is not an error: missing is set, error stays 0, and the change names which
    // file and its path.
    EXPECT_TRUE(change.missing);
    EXPECT_EQ(change.error, 0);
    const bool data = c.operation == Operation::RemoveWithoutInventory;
    EXPECT_EQ(change.missingFile, data ? datafiles::DataFile::InventoryData : datafiles::DataFile::InventorySummary);
    EXPECT_EQ(change.file, data ? files.gInventoryFile : files.gInvSumFile);
  }
  EXPECT_EQ(summary.gInvSumHeader, "kept");
  if (c.operation == Operation::RemoveWithoutInventory) {
    EXPECT_EQ(Get(files.gInvSumFile), TwoDriveSummary()) << "no count changed";
    EXPECT_FALSE(drives.Exists(files.gInventoryFile));
  } else {
    EXPECT_FALSE(drives.Exists(files.gInvSumFile));
  }
  if (c.operation == Operation::RemoveWithoutSummary) {
    // The removal already dropped the only line before it found the summary missing.
    EXPECT_EQ(Get(files.gInventoryFile), "") << "the lines go before the summary is found missing";
  }
  EXPECT_TRUE(boxes.shown().empty());
}

// The last argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(Cases, MissingInventoryFileTest,
                         ::testing::Values(MissingCase{"Load", Operation::Load}, MissingCase{"Add", Operation::Add},
                                           MissingCase{"RemoveWithoutSummary", Operation::RemoveWithoutSummary},
                                           MissingCase{"RemoveWithoutInventory", Operation::RemoveWithoutInventory}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- adding and removing playlists ---

TEST_F(InventoryFilesTest, AddingAPlaylistAppendsItsLineAndCountsItOnItsDrive) {
  const std::string before = Line("C:", "\\", "a", "wav");
  Put(files.gInventoryFile, before);
  Put(files.gInvSumFile, TwoDriveSummary());
  auto change = datafiles::AddFileToInventory(files, "C:\\Lists\\party, two.m3u", summary);
  ASSERT_EQ(change.error, 0);
  EXPECT_FALSE(change.missing);
  EXPECT_EQ(Get(files.gInventoryFile), before + Line("C:", "\\Lists\\", "party\xC2\xBB two", "m3u"));
  EXPECT_EQ(Get(files.gInvSumFile), NowHeader() + "\r\n 13 , 6 , 2 , 1 , 0 , 0 , 0 , 4 \r\n"
                                                   "C:, 104 , 11 , 5 , 2 , 1 , 0 , 0 , 0 , 3 \r\n"
                                                   "D:, 105 , 2 , 1 , 0 , 0 , 0 , 0 , 0 , 1 \r\n");
  EXPECT_EQ(summary.gInvSumHeader, NowHeader());
  EXPECT_EQ(summary.gTypeTotals[datafiles::kLists], 4);
  EXPECT_EQ(summary.gDriveTypeCounts[datafiles::kTotal][1], 11);
  EXPECT_TRUE(platform::IsReadOnly(files.gInventoryFile));
  EXPECT_TRUE(platform::IsReadOnly(files.gInvSumFile));
}

// The line keeps "c:" as given, but rows are matched case-sensitively, so row C: stays at 10 while
// the totals go to 13 and 4.
TEST_F(InventoryFilesTest, ALowerCaseDriveMatchesNoRowSoOnlyTheTotalsChange) {
  Put(files.gInventoryFile, "");
  Put(files.gInvSumFile, TwoDriveSummary());
  ASSERT_EQ(datafiles::AddFileToInventory(files, "c:\\Lists\\party.m3u", summary).error, 0);
  EXPECT_EQ(Get(files.gInventoryFile), Line("c:", "\\Lists\\", "party", "m3u"));
  EXPECT_EQ(Get(files.gInvSumFile).substr(NowHeader().size()), "\r\n 13 , 6 , 2 , 1 , 0 , 0 , 0 , 4 \r\n"
                                                                  "C:, 104 , 10 , 5 , 2 , 1 , 0 , 0 , 0 , 2 \r\n"
                                                                  "D:, 105 , 2 , 1 , 0 , 0 , 0 , 0 , 0 , 1 \r\n");
}

// A last line with no end gets CR LF first, one ending in a lone CR gets the LF that completes it,
// and a full line gets nothing.
TEST_F(InventoryFilesTest, AnAppendAfterALastLineWithoutItsLineEndAddsTheLineEndFirst) {
  const struct {
    std::string before;
    std::string joint;
  } cases[] = {{"C:,\\,a,wav" + kEmptyAnalysis, "\r\n"}, {"C:,\\,a,wav" + kEmptyAnalysis + "\r", "\n"},
               {Line("C:", "\\", "a", "wav"), ""}};
  for (const auto& c : cases) {
    Put(files.gInventoryFile, c.before);
    Put(files.gInvSumFile, TwoDriveSummary());
    ASSERT_EQ(datafiles::AddFileToInventory(files, "D:\\p.m3u", summary).error, 0);
    EXPECT_EQ(Get(files.gInventoryFile), c.before + c.joint + Line("D:", "\\", "p", "m3u"));
  }
}

// The new file holds just the one line and ends read-only, with no message box.
TEST_F(InventoryFilesTest, AddingToAMissingInventoryCreatesItWithTheOneLine) {
  Put(files.gInvSumFile, TwoDriveSummary());
  ASSERT_EQ(datafiles::AddFileToInventory(files, "D:\\p.m3u", summary).error, 0);
  EXPECT_EQ(Get(files.gInventoryFile), Line("D:", "\\", "p", "m3u"));
  EXPECT_TRUE(platform::IsReadOnly(files.gInventoryFile));
  EXPECT_TRUE(boxes.shown().empty());
}

// Both "party\xC2\xBB two" lines go, while "Party\xC2\xBB two" stays since matching is
// case-sensitive; totals go 12 to 10 and playlists 3 to 1, row D: goes 4 to 2 and 3 to 1, and row
// X: is untouched.
TEST_F(InventoryFilesTest, RemovingAPlaylistDropsEveryLineOfItKeepsTheRestByteForByteAndCountsWhatWentAway) {
  // Odd spacing and an analysed line must come through untouched.
  const std::string keep1 = "C:,\\Music\\,a,wav,WAVE, x ,,,,,,,,,,,,,,,,\r\n";
  const std::string keep2 = Line("D:", "\\Lists\\", "Party\xC2\xBB two", "m3u");
  const std::string drop = Line("D:", "\\Lists\\", "party\xC2\xBB two", "m3u");
  Put(files.gInventoryFile, keep1 + drop + keep2 + drop);
  // Rows with letters and icons of their own, whatever the drives are now.
  Put(files.gInvSumFile, "Last Updated:  old\r\n 12 , 6 , 2 , 1 , 0 , 0 , 0 , 3 \r\n"
                         "X:, 103 , 10 , 5 , 2 , 1 , 0 , 0 , 0 , 2 \r\n"
                         "D:, 106 , 4 , 1 , 0 , 0 , 0 , 0 , 0 , 3 \r\n");

  auto change = datafiles::RemoveFileFromInventory(files, "D:\\Lists\\party, two.m3u", "D:\\Lists\\party, two.m3u",
                                                   summary);
  ASSERT_EQ(change.error, 0);
  EXPECT_EQ(change.linesRemoved, 2);
  EXPECT_EQ(Get(files.gInventoryFile), keep1 + keep2);
  EXPECT_EQ(Get(files.gInvSumFile), NowHeader() + "\r\n 10 , 6 , 2 , 1 , 0 , 0 , 0 , 1 \r\n"
                                                   "X:, 103 , 10 , 5 , 2 , 1 , 0 , 0 , 0 , 2 \r\n"
                                                   "D:, 106 , 2 , 1 , 0 , 0 , 0 , 0 , 0 , 1 \r\n");
  EXPECT_TRUE(platform::IsReadOnly(files.gInventoryFile));
  EXPECT_TRUE(platform::IsReadOnly(files.gInvSumFile));
  // The side file used while rewriting is gone after success.
  EXPECT_FALSE(drives.Exists(files.gTempInvDBFile));
}

// "C:\\A.m3u" does not match the stored "a", so nothing is removed; the header is still rewritten,
// hence the comparison skips it, and 18 is the length of "Last Updated:  old".
TEST_F(InventoryFilesTest, RemovingAPlaylistThatIsNotListedChangesNoCount) {
  const std::string inventory = Line("C:", "\\", "a", "m3u");
  Put(files.gInventoryFile, inventory);
  Put(files.gInvSumFile, TwoDriveSummary());
  auto change = datafiles::RemoveFileFromInventory(files, "C:\\A.m3u", "C:\\A.m3u", summary);
  ASSERT_EQ(change.error, 0);
  EXPECT_EQ(change.linesRemoved, 0);
  EXPECT_EQ(Get(files.gInventoryFile), inventory);
  EXPECT_EQ(Get(files.gInvSumFile).substr(NowHeader().size()), TwoDriveSummary().substr(18));
}

// The playlist's line comes after 3000 others, so the failure strikes while the kept lines are
// being rewritten; both files stay as they were and the side file is gone.
TEST_F(InventoryFilesTest, ARemovalThatFailsPartWayLeavesInventoryAndSummaryIntact) {
  std::string inventory;
  for (int i = 0; i < 3000; ++i) {
    std::string name(1, 'f');
    name += std::to_string(i);
    inventory += Line("C:", "\\Music\\", name, "wav");
  }
  inventory += Line("C:", "\\", "p", "m3u");
  Put(files.gInventoryFile, inventory);
  Put(files.gInvSumFile, TwoDriveSummary());
  platform::InjectWriteFailureAfter(70000);
  auto change = datafiles::RemoveFileFromInventory(files, "C:\\p.m3u", "C:\\p.m3u", summary);
  platform::InjectWriteFailureAfter(-1);
  EXPECT_EQ(change.error, platform::errDiskFull);
  EXPECT_EQ(Get(files.gInventoryFile), inventory);
  EXPECT_EQ(Get(files.gInvSumFile), TwoDriveSummary());
  EXPECT_FALSE(drives.Exists(files.gTempInvDBFile));
  EXPECT_TRUE(platform::IsReadOnly(files.gInventoryFile));
}

}  // namespace
