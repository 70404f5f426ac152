/*
 * Checks reading and saving of the preferences line and the twenty tapdeck presets on the drives
 * of the DataFolder base. Each check writes files through drives, calls ReadPreferences,
 * ReadTapdeckPresets or a Save function, and then compares the exact bytes and the read status
 * (Missing, NotAFile, Loaded or Damaged). A read replaces whatever the passed struct held with the
 * defaults before it fills anything. The saves checked here leave their file read-only, and a
 * failed save keeps the old bytes. The last check runs NamesOrphans on its own, without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "datafiles/prefs.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "support/data_folder.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"

using namespace datafiles;

namespace {

class PrefsFiles : public testing_support::DataFolder {
 protected:
  // The expected file names below, such as prefs.dat and preset.dat, are this folder plus the
  // file's name.
  PrefsFiles() : DataFolder("C:\\tolvan\\data\\") {}
};

std::string DefaultPresetLines() {
  std::string all;
  for (int i = 1; i <= 20; ++i) all += std::to_string(i) + ",,False\r\n";
  return all;
}

}  // namespace

// The core only reads; the windows announce, save and read back (tests/windows).
TEST_F(PrefsFiles, MissingFilesReadAsMissingWithTheDefaultsAndWriteNothing) {
  Preferences prefs;
  prefs.gEnableEmbedded = 1;  // whatever was there is replaced by the defaults
  const ReadOutcome read = ReadPreferences(files, prefs);
  EXPECT_EQ(read.status, ReadStatus::Missing);
  EXPECT_EQ(read.which, DataFile::Preferences);
  EXPECT_EQ(read.file, "C:\\tolvan\\data\\prefs.dat");
  // Comparing the formatted lines checks all the fields together against a default-built
  // Preferences, not only the one changed above.
  EXPECT_EQ(PrefsLine(prefs), PrefsLine(Preferences()));
  EXPECT_EQ(prefs.gEnableEmbedded, 0);
  EXPECT_EQ(prefs.gOrphanQuantity, "n/a ");
  // A read that finds nothing must not create the file.
  EXPECT_FALSE(drives.Exists(files.gPrefsFile));

  Presets presets;
  presets.gPresetCaptions[0] = "kept?";
  const ReadOutcome presetRead = ReadTapdeckPresets(files, presets);
  EXPECT_EQ(presetRead.status, ReadStatus::Missing);
  EXPECT_EQ(presetRead.which, DataFile::TapdeckPresets);
  EXPECT_EQ(presetRead.file, "C:\\tolvan\\data\\preset.dat");
  // The caption set to kept? is overwritten: the presets come back as the default lines.
  EXPECT_EQ(PresetLines(presets), DefaultPresetLines());
  EXPECT_FALSE(drives.Exists(files.gPresetFile));
}

TEST_F(PrefsFiles, AFolderInPlaceOfTheFileReadsAsNoFileWithTheDefaults) {
  // Folders sit where both files should be, so each read is expected to report NotAFile rather
  // than Missing.
  drives.MakeFolder(files.gPrefsFile);
  drives.MakeFolder(files.gPresetFile);
  Preferences prefs;
  prefs.gSearchChunks = 1;
  EXPECT_EQ(ReadPreferences(files, prefs).status, ReadStatus::NotAFile);
  EXPECT_EQ(PrefsLine(prefs), PrefsLine(Preferences()));
  Presets presets;
  presets.gPresetLoop[4] = "True";
  EXPECT_EQ(ReadTapdeckPresets(files, presets).status, ReadStatus::NotAFile);
  EXPECT_EQ(PresetLines(presets), DefaultPresetLines());
}

TEST_F(PrefsFiles, DefaultsAreWrittenReadOnlyInTheirExactBytes) {
  ASSERT_TRUE(SavePreferences(files, Preferences()));
  // The eight fields, in order, are browse path, orphan count, embedded, search attributes, search
  // userdb, search chunks, wave editor and export. Numbers are written as blank, digit, blank.
  EXPECT_EQ(drives.Read(files.gPrefsFile), "c:\\,n/a , 0 , 1 , 1 , 0 ,None selected, 1 \r\n");
  // The fields add up as 3 + 4 + 3 + 3 + 3 + 3 + 13 + 3 = 35 bytes, plus 7 commas and CRLF, for 44
  // bytes.
  EXPECT_EQ(drives.Read(files.gPrefsFile).size(), 44u);
  EXPECT_TRUE(platform::IsReadOnly(files.gPrefsFile));
  ASSERT_TRUE(SaveTapdeckPresets(files, Presets()));
  EXPECT_EQ(drives.Read(files.gPresetFile), DefaultPresetLines());
  EXPECT_TRUE(platform::IsReadOnly(files.gPresetFile));
}

TEST_F(PrefsFiles, RoundTripsAndSavingTwiceLeavesOneLine) {
  Preferences prefs;
  prefs.gBrowsePath = "D:\\Samples\\";
  // The count is kept as text and written as stored: " 3" gets no trailing blank, unlike the 0/1
  // fields.
  prefs.gOrphanQuantity = " 3";
  prefs.gEnableEmbedded = 1;
  prefs.gSearchChunks = 1;
  prefs.gWaveEditorPath = "C:\\Tools\\wave edit.exe";
  prefs.gExportFile = 0;
  ASSERT_TRUE(SavePreferences(files, prefs));
  // The second save must replace the file, not append to it, so only one line remains.
  ASSERT_TRUE(SavePreferences(files, prefs));
  EXPECT_EQ(drives.Read(files.gPrefsFile), "D:\\Samples\\, 3, 1 , 1 , 1 , 1 ,C:\\Tools\\wave edit.exe, 0 \r\n");
  Preferences back;
  EXPECT_EQ(ReadPreferences(files, back).status, ReadStatus::Loaded);
  EXPECT_EQ(back.gBrowsePath, prefs.gBrowsePath);
  EXPECT_EQ(back.gOrphanQuantity, " 3") << "a count reads back as its number text";
  EXPECT_EQ(back.gEnableEmbedded, 1);
  EXPECT_EQ(back.gSearchChunks, 1);
  EXPECT_EQ(back.gWaveEditorPath, prefs.gWaveEditorPath);
  EXPECT_EQ(back.gExportFile, 0);
}

TEST_F(PrefsFiles, PresetsRoundTripWithTheirExactLines) {
  Presets presets;
  presets.gPresetCaptions[2] = "Intro";
  presets.gPresetPaths[2] = "C:\\Sounds\\intro.wav";
  presets.gPresetLoop[2] = "True";
  ASSERT_TRUE(SaveTapdeckPresets(files, presets));
  std::string text = drives.Read(files.gPresetFile);
  EXPECT_NE(text.find("\r\nIntro,C:\\Sounds\\intro.wav,True\r\n4,,False\r\n"), std::string::npos);
  // Later defaults keep their numbers as captions, for example preset 12.
  EXPECT_NE(text.find("\r\n12,,False\r\n"), std::string::npos);
  Presets back;
  EXPECT_EQ(ReadTapdeckPresets(files, back).status, ReadStatus::Loaded);
  EXPECT_EQ(back.gPresetCaptions, presets.gPresetCaptions);
  EXPECT_EQ(back.gPresetPaths, presets.gPresetPaths);
  EXPECT_EQ(back.gPresetLoop, presets.gPresetLoop);
}

TEST_F(PrefsFiles, ACommaInACaptionOrPathIsQuotedAndComesBackWhole) {
  Presets presets;
  presets.gPresetCaptions[0] = "Drums, loud";
  presets.gPresetPaths[0] = "C:\\a,b\\kick.wav";
  ASSERT_TRUE(SaveTapdeckPresets(files, presets));
  // A field holding a comma is wrapped in double quotes. The 37 bytes are the 13-byte quoted
  // caption, a comma, the 17-byte quoted path, a comma and False.
  EXPECT_EQ(drives.Read(files.gPresetFile).substr(0, 37), "\"Drums, loud\",\"C:\\a,b\\kick.wav\",False");
  Presets back;
  EXPECT_EQ(ReadTapdeckPresets(files, back).status, ReadStatus::Loaded);
  EXPECT_EQ(back.gPresetCaptions[0], "Drums, loud");
  EXPECT_EQ(back.gPresetPaths[0], "C:\\a,b\\kick.wav");
  // The quoted first line does not shift the next one: preset 2 still reads its default caption.
  EXPECT_EQ(back.gPresetCaptions[1], "2");
}

// A preset's path that climbs with ".." is read as the file it leads to, no higher than its
// drive's root; a save writes it so.
TEST_F(PrefsFiles, APresetPathThatClimbsIsReadWithinItsDrive) {
  // The three lines test a path climbing past its drive root, a path with a dot segment and an
  // x\.. that cancels out, and a relative path with no drive.
  std::string text = "One,D:\\..\\..\\..\\elsewhere\\tone5.wav,False\r\n"
                     "Two,C:\\Sounds\\.\\x\\..\\intro.wav,True\r\n"
                     "Three,..\\rel.wav,False\r\n";
  // The remaining lines up to kPresetCount are defaults, so the file holds a full set and reads as
  // Loaded.
  for (int n = 4; n <= kPresetCount; ++n) text += std::to_string(n) + ",,False\r\n";
  drives.Write(files.gPresetFile, text);
  Presets back;
  EXPECT_EQ(ReadTapdeckPresets(files, back).status, ReadStatus::Loaded);
  EXPECT_EQ(back.gPresetPaths[0], "D:\\elsewhere\\tone5.wav");
  // The dot segment is dropped and x\.. cancels, giving C:\Sounds\intro.wav.
  EXPECT_EQ(back.gPresetPaths[1], "C:\\Sounds\\intro.wav");
  EXPECT_EQ(back.gPresetPaths[2], "..\\rel.wav") << "no drive path: as it stands";
  ASSERT_TRUE(SaveTapdeckPresets(files, back));
  // rfind at position 0 checks that the saved file starts with the two normalized lines.
  EXPECT_EQ(drives.Read(files.gPresetFile).rfind("One,D:\\elsewhere\\tone5.wav,False\r\nTwo,C:\\Sounds\\intro.wav,True\r\n", 0),
            0u);
}

TEST_F(PrefsFiles, AShortOrDamagedFileKeepsDefaultsForWhatItLacks) {
  // The fourth field, oops, is not a number. Browse path, count and embedded are taken from the
  // line; everything from search attributes on keeps its default.
  drives.Write(files.gPrefsFile, "D:\\,  7, 1 , oops , 0 ,x, 0 \r\n");
  Preferences prefs;
  // Set to 0 to show that the read puts back the default 1 instead of keeping the caller's value.
  prefs.gSearchUserDB = 0;
  const ReadOutcome read = ReadPreferences(files, prefs);
  EXPECT_EQ(read.status, ReadStatus::Damaged) << "each file is damaged and said so";
  // The damaged file is copied under its own name plus .damaged, and read.copy names that copy.
  EXPECT_EQ(read.copy, files.gPrefsFile + ".damaged");
  EXPECT_EQ(prefs.gBrowsePath, "D:\\");
  EXPECT_EQ(prefs.gOrphanQuantity, " 7");
  EXPECT_EQ(prefs.gEnableEmbedded, 1);
  EXPECT_EQ(prefs.gSearchAttributes, 1) << "the damaged field and all after it keep their defaults";
  EXPECT_EQ(prefs.gSearchUserDB, 1);
  EXPECT_EQ(prefs.gWaveEditorPath, "None selected");

  drives.Write(files.gPresetFile, "A,C:\\a.wav,True\r\nB\r\n");
  Presets presets;
  const ReadOutcome presetRead = ReadTapdeckPresets(files, presets);
  EXPECT_EQ(presetRead.status, ReadStatus::Damaged);
  EXPECT_EQ(presetRead.copy, files.gPresetFile + ".damaged");
  EXPECT_EQ(presets.gPresetPaths[0], "C:\\a.wav");
  EXPECT_EQ(presets.gPresetCaptions[1], "B");
  EXPECT_EQ(presets.gPresetCaptions[19], "20");
}

TEST_F(PrefsFiles, AFailedSaveIsReportedAndTheOldFileStays) {
  drives.Write(files.gPrefsFile, "old\r\n");
  // The scripted platform fails writes after 10 bytes. The call with -1 right after the save ends
  // this before the checks run.
  platform::InjectWriteFailureAfter(10);
  const SaveOutcome save = SavePreferences(files, Preferences());
  platform::InjectWriteFailureAfter(-1);
  EXPECT_FALSE(save);
  EXPECT_EQ(save.file, files.gPrefsFile);
  // The reported failure is the platform's description of errDiskFull.
  EXPECT_EQ(save.failure, platform::VbError::DescribeError(platform::errDiskFull));
  // After the failed write, prefs.dat still holds its old bytes.
  EXPECT_EQ(drives.Read(files.gPrefsFile), "old\r\n");
}

// The orphan count names notes to reconcile unless it is a count of none or "n/a", blanks
// around them allowed as the preferences write and read them.
TEST(OrphanCount, NamesNotesUnlessNoneOrNotKnown) {
  struct Case {
    const char* text;
    bool names;
  };
  // For "0", blanks are allowed only before it; for "n/a", blanks are allowed on either side. So
  // "0 ", an empty text and upper-case N/A all count as naming notes.
  for (const Case c : {Case{" 0", false}, Case{"0", false}, Case{"   0", false}, Case{"n/a ", false},
                       Case{" n/a", false}, Case{"n/a", false}, Case{" 3", true}, Case{" 12", true},
                       Case{"0 ", true}, Case{"", true}, Case{"N/A", true}}) {
    EXPECT_EQ(NamesOrphans(c.text), c.names) << "'" << c.text << "'";
  }
}
