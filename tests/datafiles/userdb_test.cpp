/*
 * Checks the fixed-width userdb.dat notes file, where each record is 298 blank-padded bytes: a
 * 100-byte path key, a 10-byte size, then caption 15, subject 44, project 15, keywords 44 and
 * players 70. Record builds the expected bytes, and the checks compare them with the file after
 * SaveUserDBRecord, the deletes and RewriteUserDBRecords. ShowUserDBRecord, GetUserDBCaption,
 * ReadUserDB and UserDBIndex are checked as lookups. UserDBState carries the shown or next record
 * number and the found and missing flags from one call to the next; the delete by number reads
 * gUserDBDeleteRecNo from it.
 */
#include "datafiles/userdb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "support/data_folder.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"

using datafiles::NoteSaveStatus;
using datafiles::UserDBNote;
using datafiles::UserDBState;

namespace {

// Pads with blanks up to width, and also cuts a longer text down to width.
std::string Pad(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// A record of userdb.dat built from its seven texts.
std::string Record(std::string_view path, std::string_view size, std::string_view caption = "",
                   std::string_view subject = "", std::string_view project = "", std::string_view keywords = "",
                   std::string_view players = "") {
  // The widths sum to 100 + 10 + 15 + 44 + 15 + 44 + 70 = 298 bytes per record.
  return Pad(path, 100) + Pad(size, 10) + Pad(caption, 15) + Pad(subject, 44) + Pad(project, 15) +
         Pad(keywords, 44) + Pad(players, 70);
}

class UserDBTest : public testing_support::DataFolder {
 protected:
  // userdb.dat with the given records, read-only as the program leaves it.
  void WriteUserDB(const std::string& bytes) { Put(files.gUserDBFile, bytes); }
  std::string UserDB() const { return Get(files.gUserDBFile); }

  // Carries the record number and flags between the calls of one test; each test gets a fresh
  // fixture and so a fresh state.
  UserDBState state;
};

TEST_F(UserDBTest, FirstNoteCreatesTheFileWithOneExact298ByteRecord) {
  // A 512-byte file gives the size text " 512", padded to 10 bytes in the record.
  drives.Write("C:\\Music\\a.wav", std::string(512, 'x'));
  UserDBNote note{"Intro", "", "", "", ""};
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, "C:\\Music\\a.wav", note).status, NoteSaveStatus::Saved);

  const std::string expected = Pad("C:\\Music\\a.wav", 100) + " 512      " + Pad("Intro", 15) +
                               std::string(44 + 15 + 44 + 70, ' ');
  EXPECT_EQ(UserDB(), expected);
  EXPECT_EQ(UserDB().size(), 298u);
  // gUserDBMissing is true because no userdb.dat existed before this save, and the new note is
  // record 1.
  EXPECT_TRUE(state.gUserDBMissing);
  EXPECT_EQ(state.gUserDBRecNo, 1);
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UserDBTest, SaveOverwritesTheRecordOfTheSamePathAndAppendsANewOne) {
  drives.Write("C:\\a.wav", "12345");
  drives.Write("C:\\b.wav", "1234567");
  // The target record sits between two others, so the check shows it is overwritten in place.
  WriteUserDB(Record("C:\\x.wav", " 1", "x") + Record("C:\\a.wav", " 5", "old caption") + Record("C:\\y.wav", " 2"));

  // Overwriting keeps the record at number 2 and leaves its neighbours untouched.
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, "C:\\a.wav", {"new", "s", "p", "k", "pl"}).status, NoteSaveStatus::Saved);
  EXPECT_FALSE(state.gUserDBMissing);
  EXPECT_EQ(state.gUserDBRecNo, 2);
  EXPECT_EQ(UserDB(), Record("C:\\x.wav", " 1", "x") + Record("C:\\a.wav", " 5", "new", "s", "p", "k", "pl") +
                          Record("C:\\y.wav", " 2"));

  // A path not yet in the file is appended as record 4 with its own size, " 7".
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, "C:\\b.wav", {"b", "", "", "", ""}).status, NoteSaveStatus::Saved);
  EXPECT_EQ(state.gUserDBRecNo, 4);
  // substr(3 * 298) skips the three earlier records and leaves only the appended one.
  EXPECT_EQ(UserDB().substr(3 * 298), Record("C:\\b.wav", " 7", "b"));
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));
}

TEST_F(UserDBTest, TextsAreFittedToTheirFieldsInBytesAndShownWithoutTrailingBlanks) {
  drives.Write("C:\\a.wav", "1");
  const std::string longPlayers(80, 'p');
  // "Caption ÄÄÄÄ" is 16 bytes: the cut must not split the last two-byte character.
  UserDBNote note{"Twenty characters!!!", "Subject", "Caption \xC3\x84\xC3\x84\xC3\x84\xC3\x84", "", longPlayers};
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, "C:\\a.wav", note).status, NoteSaveStatus::Saved);
  // Each text is cut to its field's byte width: 20 characters to 15, 80 players to 70, and the
  // 16-byte project to 14 bytes, so no character is split. It is then padded back to 15.
  EXPECT_EQ(UserDB(), Record("C:\\a.wav", " 1", "Twenty characte", "Subject", "Caption \xC3\x84\xC3\x84\xC3\x84",
                             "", std::string(70, 'p')));

  // The shown note drops the trailing blanks that the padding added.
  auto shown = datafiles::ShowUserDBRecord(state, files, "C:\\a.wav");
  ASSERT_TRUE(shown.found);
  EXPECT_EQ(shown.note, (UserDBNote{"Twenty characte", "Subject", "Caption \xC3\x84\xC3\x84\xC3\x84", "",
                                    std::string(70, 'p')}));
}

// The size text is a blank plus the digits while that fits in 10 bytes. Exactly ten digits fill
// the field with no blank, and eleven or more give an empty text.
TEST(UserDBSizeText, LeadingBlankUnlessTenDigitsAndBlankWhenItCannotFit) {
  const struct {
    std::int64_t length;
    const char* text;
  } cases[] = {{0, " 0"}, {512, " 512"}, {999999999, " 999999999"}, {1234567890, "1234567890"}, {12345678901, ""}};
  for (const auto& c : cases) EXPECT_EQ(datafiles::UserDBSizeText(c.length), c.text) << c.length;
}

TEST_F(UserDBTest, ALargeFileKeepsItsTenDigitSizeInTheField) {
  drives.Write("C:\\big.wav", "");
  ::truncate(drives.Host("C:\\big.wav").c_str(), 4000000000LL);
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, "C:\\big.wav", {"c", "", "", "", ""}).status, NoteSaveStatus::Saved);
  // Bytes 100 to 109 are the size field, right after the 100-byte key.
  EXPECT_EQ(UserDB().substr(100, 10), "4000000000");
}

TEST_F(UserDBTest, LookupComparesThePathExactlyAndWorksOnAReadOnlyFile) {
  WriteUserDB(Record("C:\\Music\\b.wav", " 1", "B") + Record("C:\\Music\\a.wav", " 9", "Intro", "Subj", "Proj",
                                                               "Keys", "Band"));
  // The lookups below run against a read-only file.
  ASSERT_TRUE(platform::IsReadOnly(files.gUserDBFile));

  auto found = datafiles::ShowUserDBRecord(state, files, "C:\\Music\\a.wav");
  EXPECT_TRUE(found.found);
  // Record numbers start at 1, so the second record is number 2.
  EXPECT_EQ(found.recNo, 2);
  EXPECT_EQ(found.note, (UserDBNote{"Intro", "Subj", "Proj", "Keys", "Band"}));
  EXPECT_TRUE(state.gUserDBFound);
  EXPECT_EQ(state.gUserDBRecNo, 2);

  // Only the case differs, and there is no match: the key compares byte for byte.
  auto other = datafiles::ShowUserDBRecord(state, files, "c:\\music\\a.wav");
  EXPECT_FALSE(other.found);
  EXPECT_TRUE(other.note.AllEmpty());
  EXPECT_FALSE(state.gUserDBFound);
  EXPECT_EQ(state.gUserDBRecNo, 3) << "the number of records + 1";
}

TEST_F(UserDBTest, PartialTailIsNoRecordAndTheNextNoteTakesItsPlace) {
  // The tail carries the key of a file; it must not be found as a note.
  WriteUserDB(Record("C:\\a.wav", " 1", "A") + Record("C:\\b.wav", " 1", "B") + Pad("C:\\c.wav", 120));
  EXPECT_FALSE(datafiles::ShowUserDBRecord(state, files, "C:\\c.wav").found);
  EXPECT_EQ(state.gUserDBRecNo, 3);
  // ReadUserDB counts only whole records, so the tail is not among them.
  EXPECT_EQ(datafiles::ReadUserDB(files).records.size(), 2u);

  drives.Write("C:\\c.wav", "123");
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, "C:\\c.wav", {"C", "", "", "", ""}).status, NoteSaveStatus::Saved);
  // The new note takes number 3, written at byte 2 * 298 where the tail began, and the file ends
  // right after it.
  EXPECT_EQ(state.gUserDBRecNo, 3);
  EXPECT_EQ(UserDB(), Record("C:\\a.wav", " 1", "A") + Record("C:\\b.wav", " 1", "B") + Record("C:\\c.wav", " 3", "C"));
}

TEST_F(UserDBTest, MissingFileMeansNoNoteAndNoMessage) {
  auto shown = datafiles::ShowUserDBRecord(state, files, "C:\\a.wav");
  // With no file, the lookup reports error 0, while the delete and ReadUserDB report
  // errFileNotFound.
  EXPECT_EQ(shown.error, 0);
  EXPECT_FALSE(shown.found);
  EXPECT_FALSE(state.gUserDBFound);
  EXPECT_EQ(state.gUserDBRecNo, 1);
  EXPECT_EQ(datafiles::GetUserDBCaption(files, "C:\\a.wav"), "");
  state.gUserDBDeleteRecNo = 1;
  // Deleting from a missing file fails and does not create the file.
  EXPECT_EQ(datafiles::DeleteUserDBRecord(state, files), platform::errFileNotFound);
  EXPECT_FALSE(drives.Exists(files.gUserDBFile));
  EXPECT_EQ(datafiles::ReadUserDB(files).error, platform::errFileNotFound);
}

TEST_F(UserDBTest, GetUserDBCaptionLeavesTheShownNotesNumberAlone) {
  // The caption "Alpha   " carries trailing blanks, which GetUserDBCaption drops.
  WriteUserDB(Record("C:\\a.wav", " 1", "Alpha   ") + Record("C:\\b.wav", " 1", "Beta"));
  ASSERT_TRUE(datafiles::ShowUserDBRecord(state, files, "C:\\a.wav").found);
  EXPECT_EQ(datafiles::GetUserDBCaption(files, "C:\\b.wav"), "Beta");
  EXPECT_EQ(datafiles::GetUserDBCaption(files, "C:\\a.wav"), "Alpha");
  EXPECT_EQ(datafiles::GetUserDBCaption(files, "C:\\none.wav"), "");
  // GetUserDBCaption leaves the state from the earlier show as it was: record 1, found.
  EXPECT_EQ(state.gUserDBRecNo, 1);
  EXPECT_TRUE(state.gUserDBFound);
}

TEST_F(UserDBTest, DeletingRecordTwoOfThreeMovesTheThirdUp) {
  const std::string a = Record("C:\\a.wav", " 1", "A"), b = Record("C:\\b.wav", " 2", "B"),
                    c = Record("C:\\c.wav", " 3", "C");
  WriteUserDB(a + b + c);
  // The delete by number takes the number from the state, not from an argument.
  state.gUserDBDeleteRecNo = 2;
  ASSERT_EQ(datafiles::DeleteUserDBRecord(state, files), 0);
  EXPECT_EQ(UserDB(), a + c);
  EXPECT_EQ(UserDB().size(), 596u);
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));
  // No file is left under the temporary userdb name.
  EXPECT_FALSE(drives.Exists(files.gTempUserDBFile));

  // With two records left, 0, 3 and -1 all lie outside 1 to 2: each returns 0 and changes nothing.
  for (std::int64_t outside : {0, 3, -1}) {
    state.gUserDBDeleteRecNo = outside;
    ASSERT_EQ(datafiles::DeleteUserDBRecord(state, files), 0);
    EXPECT_EQ(UserDB(), a + c) << outside;
  }
}

TEST_F(UserDBTest, DeletingTheOnlyRecordLeavesAnEmptyFileForTheNextNote) {
  WriteUserDB(Record("C:\\a.wav", " 1", "A"));
  state.gUserDBDeleteRecNo = 1;
  ASSERT_EQ(datafiles::DeleteUserDBRecord(state, files), 0);
  // Removing the only record leaves an empty, read-only file rather than no file.
  EXPECT_EQ(UserDB(), "");
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));

  drives.Write("C:\\b.wav", "22");
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, "C:\\b.wav", {"B", "", "", "", ""}).status, NoteSaveStatus::Saved);
  // The file exists even though it is empty, so gUserDBMissing is false and the new note is record
  // 1.
  EXPECT_FALSE(state.gUserDBMissing);
  EXPECT_EQ(state.gUserDBRecNo, 1);
  EXPECT_EQ(UserDB(), Record("C:\\b.wav", " 2", "B"));
}

TEST_F(UserDBTest, DeleteByKeyRemovesTheShownFilesNoteAfterAnotherToolMovedIt) {
  const std::string a = Record("C:\\a.wav", " 1", "A"), b = Record("C:\\b.wav", " 2", "B"),
                    c = Record("C:\\c.wav", " 3", "C");
  WriteUserDB(a + b + c);
  // The state now holds record 2 as the shown note.
  ASSERT_EQ(datafiles::ShowUserDBRecord(state, files, "C:\\b.wav").recNo, 2);
  // Meanwhile the reconcile window drops record 1: the shown note is now record 1.
  UserDBState other;
  other.gUserDBDeleteRecNo = 1;
  ASSERT_EQ(datafiles::DeleteUserDBRecord(other, files), 0);

  // The delete by path finds C:\b.wav again, now at record 1. A delete by the stale number 2 would
  // have removed c instead.
  const datafiles::NoteDeleteOutcome removal = datafiles::DeleteUserDBRecordOfPath(state, files, "C:\\b.wav");
  ASSERT_EQ(removal.error, 0);
  EXPECT_TRUE(removal.removed);
  EXPECT_EQ(UserDB(), c);
  EXPECT_FALSE(state.gUserDBFound);
  // No note is shown now, and the number points past the one remaining record: 1 + 1 = 2.
  EXPECT_EQ(state.gUserDBRecNo, 2);
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));
}

// Only the shown note (the path's first record) goes; a second note of the path is kept.
TEST_F(UserDBTest, DeleteByKeyDropsTheShownRecordOfThePathAndNothingElse) {
  // C:\A.wav differs only in case and is its own key, while C:\a.wav has two records, 1 and 3.
  const std::string a1 = Record("C:\\a.wav", " 1", "A1"), b = Record("C:\\A.wav", " 2", "B"),
                    a2 = Record("C:\\a.wav", " 1", "A2");
  WriteUserDB(a1 + b + a2);
  datafiles::NoteDeleteOutcome removal = datafiles::DeleteUserDBRecordOfPath(state, files, "C:\\a.wav");
  ASSERT_EQ(removal.error, 0);
  EXPECT_TRUE(removal.removed);
  EXPECT_EQ(UserDB(), b + a2);
  // Two records remain, so the next number is 2 + 1 = 3.
  EXPECT_EQ(state.gUserDBRecNo, 3);
  removal = datafiles::DeleteUserDBRecordOfPath(state, files, "C:\\none.wav");
  ASSERT_EQ(removal.error, 0);
  EXPECT_FALSE(removal.removed);
  // A path with no note removes nothing and reports no error.
  EXPECT_EQ(UserDB(), b + a2);
}

// Notes that cannot be saved: nothing is written, the form keeps the edits (the windows tell
// the user: tests/windows).
struct RefusedNote {
  const char* name;
  std::string path;
  NoteSaveStatus status;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RefusedNote& c, std::ostream* os) { *os << c.name; }

class UserDBRefusalTest : public UserDBTest, public ::testing::WithParamInterface<RefusedNote> {};

TEST_P(UserDBRefusalTest, IsNotSavedAndSaysWhy) {
  const RefusedNote& c = GetParam();
  const std::string before = Record("C:\\other.wav", " 1", "Other");
  WriteUserDB(before);
  // The note's file is written in every case except the missing-file one, where it must stay
  // absent.
  if (c.status != NoteSaveStatus::FileMissing) drives.Write(c.path, "123");

  const datafiles::NoteSaveOutcome save = datafiles::SaveUserDBRecord(state, files, c.path, {"Caption", "", "", "", ""});
  EXPECT_EQ(save.status, c.status);
  EXPECT_EQ(save.path, c.path);
  // The existing userdb.dat keeps the same bytes and stays read-only.
  EXPECT_EQ(UserDB(), before);
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));
}

const std::string kLongPath = "C:\\" + std::string(94, 'n') + ".wav";  // 101 bytes

// There are three refusals: a path one byte over the 100-byte key; a path ending in a blank, which
// the blank-padded key cannot keep apart; and a path whose file is absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserDBRefusalTest,
    ::testing::Values(RefusedNote{"PathLongerThanTheKey", kLongPath, NoteSaveStatus::PathNotKeyable},
                      RefusedNote{"PathEndingInABlank", "C:\\x\\a.wav ", NoteSaveStatus::PathNotKeyable},
                      RefusedNote{"FileVanishedSinceShown", "C:\\gone.wav", NoteSaveStatus::FileMissing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDBTest, APathOfExactlyOneHundredBytesIsItsOwnKey) {
  // 3 + 93 + 4 = 100 bytes, which fills the key with no padding.
  const std::string path100 = "C:\\" + std::string(93, 'n') + ".wav";
  ASSERT_EQ(path100.size(), 100u);
  drives.Write(path100, "1");
  ASSERT_EQ(datafiles::SaveUserDBRecord(state, files, path100, {"Full", "", "", "", ""}).status, NoteSaveStatus::Saved);
  EXPECT_EQ(datafiles::GetUserDBCaption(files, path100), "Full");
}

TEST_F(UserDBTest, AFailedSaveIsReportedWithItsReason) {
  drives.Write("C:\\a.wav", "1");
  drives.MakeFolder(files.gUserDBFile);  // a folder where the file should be cannot be opened
  const datafiles::NoteSaveOutcome save = datafiles::SaveUserDBRecord(state, files, "C:\\a.wav", {"A", "", "", "", ""});
  EXPECT_EQ(save.status, NoteSaveStatus::WriteFailed);
  EXPECT_EQ(save.file, "C:\\data\\userdb.dat");
  // Only the presence of a reason text is checked, not its wording.
  EXPECT_FALSE(save.failure.empty());
}

TEST_F(UserDBTest, ADeleteThatFailsPartWayLeavesTheOldFileIntact) {
  std::string all;
  // 400 records of 298 bytes make 119,200 bytes, far more than the failure point set below.
  for (int i = 0; i < 400; ++i) all += Record("C:\\f" + std::to_string(i) + ".wav", " 1", "c");
  WriteUserDB(all);
  // Writes fail after 298 * 10 + 5 = 2985 bytes, five bytes into the eleventh record written.
  platform::InjectWriteFailureAfter(298 * 10 + 5);
  state.gUserDBDeleteRecNo = 1;
  // The delete by number returns the disk-full code, and the failure is armed again for the delete
  // by path.
  EXPECT_EQ(datafiles::DeleteUserDBRecord(state, files), platform::errDiskFull);

  platform::InjectWriteFailureAfter(298 * 10 + 5);
  const datafiles::NoteDeleteOutcome removal = datafiles::DeleteUserDBRecordOfPath(state, files, "C:\\f7.wav");
  platform::InjectWriteFailureAfter(-1);

  EXPECT_EQ(removal.error, platform::errDiskFull);
  // writeFailed tells a failed write apart from a path that was not found.
  EXPECT_TRUE(removal.writeFailed);
  EXPECT_FALSE(removal.removed);
  EXPECT_EQ(removal.file, files.gUserDBFile);
  EXPECT_EQ(removal.failure, platform::VbError::DescribeError(platform::errDiskFull));
  // After both failed deletes, the original bytes remain read-only and no temporary file is left.
  EXPECT_EQ(UserDB(), all);
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));
  EXPECT_FALSE(drives.Exists(files.gTempUserDBFile));
}

TEST_F(UserDBTest, IndexFindsEveryRecordOfAPathByItsKey) {
  // C:\a.wav has records 1 and 3, so the index must keep more than one number per key.
  WriteUserDB(Record("C:\\a.wav", " 1", "A1") + Record("C:\\b.wav", " 1") + Record("C:\\a.wav", " 1", "A2"));
  auto contents = datafiles::ReadUserDB(files);
  ASSERT_EQ(contents.error, 0);
  ASSERT_EQ(contents.records.size(), 3u);
  // Raw records keep their padding: Caption is the full 15 bytes.
  EXPECT_EQ(contents.records[2].Caption, Pad("A2", 15));
  datafiles::UserDBIndex index(contents.records);
  auto a = index.Find("C:\\a.wav");
  EXPECT_EQ(std::vector<std::int64_t>(a.begin(), a.end()), (std::vector<std::int64_t>{1, 3}));
  EXPECT_TRUE(index.Contains("C:\\b.wav"));
  // Lookup is exact, so a case change or a trailing blank does not match.
  EXPECT_FALSE(index.Contains("C:\\B.wav"));
  EXPECT_FALSE(index.Contains("C:\\a.wav "));
}

TEST_F(UserDBTest, RecordsAreRewrittenInPlaceUnderTheirOwnNumbers) {
  WriteUserDB(Record("C:\\a.wav", " 1", "A") + Record("C:\\b.wav", " 2", "B"));
  // Parses one 298-byte record, to be written under number 2.
  auto moved = datafiles::UserDBRecord::FromBytes(Record("D:\\new\\b.wav", " 2", "B"));
  ASSERT_EQ(datafiles::RewriteUserDBRecords(files, {{2, moved}}), 0);
  EXPECT_EQ(UserDB(), Record("C:\\a.wav", " 1", "A") + Record("D:\\new\\b.wav", " 2", "B"));
  EXPECT_TRUE(platform::IsReadOnly(files.gUserDBFile));
  // Number 3 is past the two records, so the call returns errInputPastEnd and nothing is appended:
  // the file stays at 596 bytes.
  EXPECT_EQ(datafiles::RewriteUserDBRecords(files, {{3, moved}}), platform::errInputPastEnd);
  EXPECT_EQ(UserDB().size(), 596u);
}

}  // namespace
