// Texts that the list-form files must give back as they were written, through each file's own
// writer and reader.
#include <gtest/gtest.h>

#include "analysis/audioproperties.h"
#include "datafiles/inventoryfiles.h"
#include "datafiles/inventoryline.h"
#include "datafiles/prefs.h"
#include "inventory/searchresult.h"
#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "support/data_folder.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"

using namespace datafiles;

namespace {

// No backslash and no "." in them: they stand as whole folder, name or extension fields.
const std::vector<std::string> kHostile = {
    "a,b",
    "\"lead quote",
    "inner \"quote\" twice",
    "\"",
    "\"\"",
    " leading blank",
    "  ",
    "a\xC2\xBB" "b",  // the character 187 itself
    "x,y\xC2\xBB" "z",
    "\xC2\xBB",
    "tab\there",
    "\tleading tab",
    "trailing blank ",
    "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",  // non-ASCII
    "line\r\nbreak",
    "lone\nlf",
    "lone\rcr",
    "a, \"b\", c",
    "3",  // a number where a text belongs
    "-7",
};

// Fixes the clock for each test of the round trips, so nothing written depends on the real date or
// time.
class HostileTexts : public testing_support::DataFolder {
 protected:
  // TearDown passes nullptr because the clock is a member of this fixture and is gone once the
  // test ends.
  void SetUp() override { platform::SetClock(&clock); }
  void TearDown() override { platform::SetClock(nullptr); }

  platform::FixedClock clock{{2026, 12, 10, 9, 30, 0}};
};

// Each text goes into two text fields and the tail of a path, and is read back into a fresh
// Preferences; a text that split or merged fields would move the numbers stored after it.
TEST_F(HostileTexts, PrefsDatGivesBackEveryText) {
  for (const std::string& text : kHostile) {
    Preferences prefs;
    prefs.gBrowsePath = text;
    prefs.gOrphanQuantity = text;
    prefs.gWaveEditorPath = "C:\\Tools\\" + text;
    prefs.gSearchChunks = 1;
    ASSERT_TRUE(SavePreferences(files, prefs));
    Preferences back;
    // Set to 0 first so that the 1 checked below can only have come from the file.
    back.gSearchChunks = 0;
    ASSERT_EQ(ReadPreferences(files, back).status, ReadStatus::Loaded);
    EXPECT_EQ(back.gBrowsePath, text);
    EXPECT_EQ(back.gOrphanQuantity, text);
    EXPECT_EQ(back.gWaveEditorPath, prefs.gWaveEditorPath);
    EXPECT_EQ(back.gSearchChunks, 1) << "the fields behind the text are where they were";
    EXPECT_EQ(back.gExportFile, 1);
  }
}

// Fills as many presets as both kHostile and kPresetCount allow; each path pairs a text with the
// one from the other end of the list, e.g. for i = 0 "C:\\a,b\\-7.wav", and the loop flags
// alternate "False", "True".
TEST_F(HostileTexts, PresetDatGivesBackEveryCaptionAndPathAndNoPresetShifts) {
  Presets presets;
  for (std::size_t i = 0; i < kHostile.size() && i < kPresetCount; ++i) {
    presets.gPresetCaptions[i] = kHostile[i];
    presets.gPresetPaths[i] = "C:\\" + kHostile[i] + "\\" + kHostile[kHostile.size() - 1 - i] + ".wav";
    presets.gPresetLoop[i] = i % 2 ? "True" : "False";
  }
  ASSERT_TRUE(SaveTapdeckPresets(files, presets));
  Presets back;
  // A caption the reader skipped would stay "unread" and fail the comparison, where an empty
  // default could match an empty caption by chance.
  for (auto& caption : back.gPresetCaptions) caption = "unread";
  ASSERT_EQ(ReadTapdeckPresets(files, back).status, ReadStatus::Loaded);
  EXPECT_EQ(back.gPresetCaptions, presets.gPresetCaptions);
  EXPECT_EQ(back.gPresetPaths, presets.gPresetPaths);
  EXPECT_EQ(back.gPresetLoop, presets.gPresetLoop);
}

// Texts without a comma, a line break, a leading blank or quote must keep their bare stored form,
// and a comma in a path or search header becomes the 187 character rather than a quoted field.
TEST_F(HostileTexts, PlainTextsAreWrittenBareAsBefore) {
  Presets presets;
  presets.gPresetCaptions[0] = "Intro";
  presets.gPresetPaths[0] = "C:\\Sounds\\it's \"live\".wav";  // an inner quote is plain
  ASSERT_TRUE(SaveTapdeckPresets(files, presets));
  // The 41 characters cover the whole first line (6 + 25 + 6 + 2) and the start of the second, so
  // the line end is checked too.
  EXPECT_EQ(drives.Read(files.gPresetFile).substr(0, 41), "Intro,C:\\Sounds\\it's \"live\".wav,False\r\n2,");

  std::string stored;
  AppendStoredInventoryLine("C:\\Rock, Pop\\it's.wav", nullptr, stored);
  // The path splits into drive, folder, name and extension; the 18 commas are the empty analysis
  // fields, since no properties are passed.
  EXPECT_EQ(stored, "C:,\\Rock\xC2\xBB Pop\\,it's,wav" + std::string(18, ',') + "\r\n");
  std::string row;
  inventory::AppendResultLine({"C:", "\\a,b\\c.wav", 12}, row);
  EXPECT_EQ(row, "C:,\\a\xC2\xBB" "b\\c.wav,12\r\n");
  EXPECT_EQ(inventory::ResultHeaderLine("live, jazz"), "Keyword search: live\xC2\xBB jazz");
}

// Each text is used as folder, name and extension; every path must come back both from a read of
// the four path fields only and from a read of every field.
TEST_F(HostileTexts, InventoryDatGivesBackEveryPathWhetherReadWholeOrByItsPath) {
  std::vector<std::string> paths;
  for (const std::string& text : kHostile) {
    paths.push_back("C:\\" + text + "\\" + text + ".wav");
    paths.push_back("C:\\x\\n." + text);
  }
  // If a comma and a real 187 character were stored alike, this path could not be told from the
  // one built from "a\xC2\xBB" "b"; the last check shows the lookup tells them apart.
  paths.push_back("C:\\x\\a,b.wav");  // the other file of "a»b.wav"
  std::vector<datafiles::PathList> lists(2);
  for (const std::string& path : paths) lists[1].push_back(path);
  // Only list 1 holds paths; with 0 and no player the lines carry empty analysis fields.
  ASSERT_EQ(WriteInventoryFile(files, lists, 0, nullptr), 0);

  for (int fields : {4, InventoryLine::kFieldCount}) {
    InventoryReader reader(files.gInventoryFile);
    InventoryLine line;
    std::vector<std::string> back;
    while (reader.Next(line, fields)) back.push_back(line.FullPath());
    ASSERT_EQ(back.size(), paths.size()) << fields << " fields read";
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(back[i], paths[i]) << fields << " fields read";
  }
  std::vector<bool> found = FindPathsInInventory(files.gInventoryFile, paths);
  EXPECT_EQ(std::count(found.begin(), found.end(), true), static_cast<long>(paths.size()));
  EXPECT_EQ(FindPathsInInventory(files.gInventoryFile, {"C:\\x\\a,b.wav", "C:\\x\\a\xC2\xBB" "b.wav"}),
            (std::vector<bool>{true, false}));
}

// Analysis texts are not kept verbatim: a comma becomes "-", CR LF two blanks, a lone CR or LF one
// blank, e.g. "x,y\xC2\xBB" "z" gives "x-y\xC2\xBB" "z" and "line\r\nbreak" gives "line  break";
// quotes and blanks come back unchanged.
TEST_F(HostileTexts, InventoryAnalysisTextsKeepTheirDocumentedTreatmentAndTheRestComesBack) {
  for (const std::string& text : kHostile) {
    analysis::AudioProperties props;
    for (std::string* field : props.Texts()) *field = text;
    std::string stored;
    AppendStoredInventoryLine("C:\\a.wav", &props, stored);
    std::string want = platform::ReplaceAll(platform::ReplaceAll(text, ",", "-"), "\r\n", "  ");
    for (char& c : want) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    InventoryLine line;
    ParseInventoryLine(stored, line);
    EXPECT_EQ(line.FullPath(), "C:\\a.wav");
    // The four path fields are skipped here; they hold the path checked just above, not the text.
    for (const std::string* field : line.Fields()) {
      if (field == &line.gInvDrive || field == &line.gInvFolder || field == &line.gInvFileName ||
          field == &line.gInvExtension)
        continue;
      EXPECT_EQ(*field, want) << stored;
    }
  }
}

// Texts go in the header and as the letter of drive row 1; slot 0 is left empty and the loop index
// 2 writes rows 1 and 2.
TEST_F(HostileTexts, InvSumDatGivesBackItsHeaderAndDriveTexts) {
  for (const std::string& text : kHostile) {
    if (text.find_first_of("\r\n") != std::string::npos) continue;  // the header is one line
    InventorySummary summary;
    summary.gTypeTotals[0] = 3;
    ASSERT_EQ(SaveInventorySummary(files, "Last Updated:  " + text, {"", text, "D:"}, {0, 104, 105}, 2, summary), 0);
    InventorySummary back;
    ASSERT_EQ(LoadInventorySummary(files, back), 0);
    EXPECT_EQ(back.gInvSumHeader, "Last Updated:  " + text);
    EXPECT_EQ(back.gLoopIndex, 2);
    EXPECT_EQ(back.gSumDriveLetters[1], text);
    EXPECT_EQ(back.gSumDriveLetters[2], "D:");
    EXPECT_EQ(back.gSumDriveIcons[2], 105);
    EXPECT_EQ(back.gTypeTotals[0], 3);
  }
  // A header beginning with a blank or a quote is kept whole too.
  InventorySummary summary;
  // Read back into the same summary, so the header checked next can only be the one just loaded.
  ASSERT_EQ(SaveInventorySummary(files, "\" quoted, with comma", {""}, {0}, 0, summary), 0);
  ASSERT_EQ(LoadInventorySummary(files, summary), 0);
  EXPECT_EQ(summary.gInvSumHeader, "\" quoted, with comma");
}

// Each file is written directly from the result-line builders and read back; the text appears once
// inside a path and once as a drive.
TEST_F(HostileTexts, ResultDatGivesBackEveryHeaderAndPath) {
  for (const std::string& text : kHostile) {
    std::string data = inventory::ResultHeaderLine(text) + "\r\n";
    inventory::AppendResultLine({"C:", "\\" + text + "\\" + text + ".wav", 7}, data);
    inventory::AppendResultLine({text, "\\plain.wav", 12}, data);
    drives.Write("C:\\data\\result.dat", data);
    inventory::SearchResultFile back = inventory::ReadSearchResult("C:\\data\\result.dat");
    EXPECT_EQ(back.header, "Keyword search: " + text);
    ASSERT_EQ(back.rows.size(), 2u) << data;
    EXPECT_EQ(back.rows[0].drive, "C:");
    EXPECT_EQ(back.rows[0].pathWithoutDrive, "\\" + text + "\\" + text + ".wav");
    EXPECT_EQ(back.rows[0].hits, 7);
    EXPECT_EQ(back.rows[1].drive, text);
    EXPECT_EQ(back.rows[1].hits, 12);
  }
}

}  // namespace
