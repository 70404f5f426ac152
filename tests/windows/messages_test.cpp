// Every outcome of the core that the user is told of, with the box it gives: text, style and
// title as they have always been.
#include "windows/messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "support/scripted_services.h"

namespace {

using datafiles::DataFile;
using datafiles::ReadStatus;

// show calls one messages function. An empty text means no box is expected, and title is then
// unused.
struct MessageCase {
  const char* name;
  std::function<void()> show;
  std::string text;  // empty: no box
  std::string title;
};
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// copy is the path of the kept damaged copy; copyFailure is the reason, given when no copy could
// be kept.
datafiles::ReadOutcome Read(DataFile which, std::string file, ReadStatus status, std::string copy = {},
                            std::string copyFailure = {}) {
  datafiles::ReadOutcome read;
  read.which = which;
  read.file = std::move(file);
  read.status = status;
  read.copy = std::move(copy);
  read.copyFailure = std::move(copyFailure);
  return read;
}

datafiles::NoteSaveOutcome NoteSave(datafiles::NoteSaveStatus status, std::string path, std::string failure = {}) {
  datafiles::NoteSaveOutcome save;
  save.status = status;
  save.path = std::move(path);
  save.file = "C:\\data\\userdb.dat";
  save.failure = std::move(failure);
  return save;
}

// With writeFailed set, the error is reported as a failed removal. Without it,
// ShowOrphanNoteDelete reports a failed read and ShowNoteDeleteOutcome says nothing.
datafiles::NoteDeleteOutcome NoteDelete(std::int32_t error, bool writeFailed, std::string failure) {
  datafiles::NoteDeleteOutcome removal;
  removal.error = error;
  removal.writeFailed = writeFailed;
  removal.file = "C:\\data\\userdb.dat";
  removal.failure = std::move(failure);
  return removal;
}

// The selected orphan C:\old\a.wav is the file named in the link texts as "the note of".
inventory::PreparedLink Refused(inventory::LinkRefusal refusal, std::string refusedPath, std::int32_t readError = 0) {
  inventory::PreparedLink prepared;
  prepared.refused = true;
  prepared.readError = readError;
  prepared.file = "C:\\data\\userdb.dat";
  prepared.selectedOrphan = "C:\\old\\a.wav";
  prepared.plan.refusal = refusal;
  prepared.plan.refusedPath = std::move(refusedPath);
  return prepared;
}

// The same description serves as the failure passed in and as the expected text, so the test does
// not depend on its wording.
const std::string kDiskFull = platform::VbError::DescribeError(platform::errDiskFull);
// 3 + 94 + 4 = 101 bytes, one over the 100-byte limit stated in kTooLong.
const std::string kLongPath = "C:\\" + std::string(94, 'n') + ".wav";  // 101 bytes
// 95 characters, six of them a two-byte "\xC3\xBC": 101 bytes.
const std::string kUmlautPath = "C:\\" + std::string(82, 'n') + "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC.wav";
// The note-save and link texts share this reason; the link texts add " No note was changed." after
// it.
const std::string kTooLong =
    "Its full path is too long: a note can be kept for a path of up to 100 bytes, and this one takes 101. Letters a "
    "to z, digits and punctuation take one byte each; letters such as \xC3\xA9 or \xC3\xBC take two, some other "
    "characters more.";

class Messages : public ::testing::TestWithParam<MessageCase> {
 protected:
  testing_support::ScriptedMessageBoxes boxes;
};

TEST_P(Messages, ShowTheBoxOfTheirOutcome) {
  const MessageCase& c = GetParam();
  // An OK is queued only when a box is expected.
  if (!c.text.empty()) boxes.Answer(platform::vbOK);
  c.show();
  if (c.text.empty()) {
    // With no expected text, any box at all fails the case.
    EXPECT_TRUE(boxes.shown().empty());
    return;
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, c.text);
  // Every told outcome uses the exclamation style.
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].title, c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Messages,
    ::testing::Values(
        MessageCase{"PrefsMissing",
                    [] { messages::ShowReadOutcome(Read(DataFile::Preferences, "C:\\d\\prefs.dat", ReadStatus::Missing)); },
                    "Cannot find preference settings file C:\\d\\prefs.dat.\n\rSwitching to defaults.",
                    "Data File Missing"},
        MessageCase{"PresetsMissing",
                    [] {
                      messages::ShowReadOutcome(Read(DataFile::TapdeckPresets, "C:\\d\\preset.dat", ReadStatus::Missing));
                    },
                    "Cannot find Tapdeck settings file C:\\d\\preset.dat.\n\rSwitching to defaults.", "Data File Missing"},
        MessageCase{"PrefsDamagedAndKept",
                    [] {
                      // A damaged file with a kept copy names that copy in its second sentence.
                      messages::ShowReadOutcome(Read(DataFile::Preferences, "C:\\d\\prefs.dat", ReadStatus::Damaged,
                                                     "C:\\d\\prefs.dat.damaged"));
                    },
                    "The preference settings file C:\\d\\prefs.dat is damaged.\n\rA copy of it was kept as "
                    "C:\\d\\prefs.dat.damaged.\n\rSettings it could not give are set to their defaults.",
                    "Data File Damaged"},
        MessageCase{"PresetsDamagedWithoutACopy",
                    [] {
                      // With an empty copy and a failure, the reason appears in brackets in place
                      // of the copy's name.
                      messages::ShowReadOutcome(
                          Read(DataFile::TapdeckPresets, "C:\\d\\preset.dat", ReadStatus::Damaged, "", kDiskFull));
                    },
                    "The Tapdeck settings file C:\\d\\preset.dat is damaged.\n\rNo copy of it could be kept (" + kDiskFull +
                        ").\n\rSettings it could not give are set to their defaults.",
                    "Data File Damaged"},
        MessageCase{"ALoadedFileSaysNothing",
                    [] { messages::ShowReadOutcome(Read(DataFile::Preferences, "C:\\d\\prefs.dat", ReadStatus::Loaded)); },
                    "", ""},
        MessageCase{"AnUnreadableFileSaysNothing",
                    [] {
                      // An unreadable file gives no box through this call.
                      messages::ShowReadOutcome(Read(DataFile::TapdeckPresets, "C:\\d\\preset.dat", ReadStatus::Unreadable));
                    },
                    "", ""},
        MessageCase{"SaveFailed",
                    [] {
                      datafiles::SaveOutcome save;
                      save.file = "C:\\d\\prefs.dat";
                      save.saved = false;
                      save.failure = kDiskFull;
                      // A failed save shows its box and returns false.
                      EXPECT_FALSE(messages::ShowSaveOutcome(save));
                    },
                    "Tolvan could not save the file C:\\d\\prefs.dat.\n\r" + kDiskFull, "Data File Not Saved"},
        MessageCase{"Saved",
                    [] {
                      datafiles::SaveOutcome save;
                      save.file = "C:\\d\\prefs.dat";
                      // A default-built outcome with only the file set counts as saved: true, and
                      // no box.
                      EXPECT_TRUE(messages::ShowSaveOutcome(save));
                    },
                    "", ""},
        MessageCase{"InventorySummaryMissing",
                    [] {
                      // InventoryWhat supplies the words that name the file in the text, here
                      // "inventory summary".
                      messages::ShowDataFileMissing(messages::InventoryWhat(DataFile::InventorySummary),
                                                    "C:\\data\\invsum.dat");
                    },
                    "Cannot find inventory summary file C:\\data\\invsum.dat.\n\rTolvan will now scan your system for "
                    "audio files and update the inventory records.",
                    "Data File Missing"},
        MessageCase{"InventoryDataMissing",
                    [] {
                      messages::ShowDataFileMissing(messages::InventoryWhat(DataFile::InventoryData),
                                                    "C:\\data\\inventory.dat");
                    },
                    "Cannot find inventory data file C:\\data\\inventory.dat.\n\rTolvan will now scan your system for "
                    "audio files and update the inventory records.",
                    "Data File Missing"},
        MessageCase{"NotePathLongerThanTheKey",
                    [] { messages::ShowNoteSaveOutcome(NoteSave(datafiles::NoteSaveStatus::PathNotKeyable, kLongPath)); },
                    "Tolvan cannot keep a note for " + kLongPath + ".\n\r" + kTooLong, "Note Not Saved"},
        MessageCase{"NotePathOfFewerCharactersThanTheKeyButMoreBytes",
                    [] {
                      // 95 characters fit within 100, but 101 bytes do not, so the limit counts
                      // bytes.
                      messages::ShowNoteSaveOutcome(NoteSave(datafiles::NoteSaveStatus::PathNotKeyable, kUmlautPath));
                    },
                    "Tolvan cannot keep a note for " + kUmlautPath + ".\n\r" + kTooLong, "Note Not Saved"},
        MessageCase{"NotePathEndingInABlank",
                    [] {
                      // A trailing blank gives its own reason in place of the length text.
                      messages::ShowNoteSaveOutcome(NoteSave(datafiles::NoteSaveStatus::PathNotKeyable, "C:\\x\\a.wav "));
                    },
                    "Tolvan cannot keep a note for C:\\x\\a.wav .\n\rIts full path ends in a blank.", "Note Not Saved"},
        MessageCase{"NoteFileVanishedSinceShown",
                    [] { messages::ShowNoteSaveOutcome(NoteSave(datafiles::NoteSaveStatus::FileMissing, "C:\\gone.wav")); },
                    "Cannot find the file C:\\gone.wav.\n\rIt was moved or deleted after it was shown. The note was "
                    "not saved; your changes are kept.",
                    "Note Not Saved"},
        MessageCase{"NoteWriteFailed",
                    [] {
                      // A failed write names the notes file, not the audio file the note is for.
                      messages::ShowNoteSaveOutcome(
                          NoteSave(datafiles::NoteSaveStatus::WriteFailed, "C:\\a.wav", kDiskFull));
                    },
                    "Tolvan could not write the note to C:\\data\\userdb.dat.\n\r" + kDiskFull, "Note Not Saved"},
        MessageCase{"NoteSaved",
                    [] { messages::ShowNoteSaveOutcome(NoteSave(datafiles::NoteSaveStatus::Saved, "C:\\a.wav")); }, "",
                    ""},
        MessageCase{"NoteRemovalWriteFailed",
                    [] { messages::ShowNoteDeleteOutcome(NoteDelete(platform::errDiskFull, true, kDiskFull)); },
                    "Tolvan could not remove the note from C:\\data\\userdb.dat.\n\r" + kDiskFull, "Note Not Deleted"},
        MessageCase{"NoteRemovalReadFailedIsNotTold",
                    [] { messages::ShowNoteDeleteOutcome(NoteDelete(platform::errPathNotFound, false, "x")); }, "", ""},
        MessageCase{"LinkTargetGone",
                    [] { messages::ShowLinkRefusal(Refused(inventory::LinkRefusal::TargetMissing, "E:\\gone.wav")); },
                    "Cannot find the file E:\\gone.wav.\n\rIt was moved or deleted after it was chosen. No note was "
                    "changed.",
                    "Note Not Linked"},
        MessageCase{"LinkTooLong",
                    [] { messages::ShowLinkRefusal(Refused(inventory::LinkRefusal::PathTooLong, kLongPath)); },
                    "Tolvan cannot link the note of C:\\old\\a.wav to " + kLongPath + ".\n\r" + kTooLong +
                        " No note was changed.",
                    "Note Not Linked"},
        MessageCase{"LinkEndsInBlank",
                    [] { messages::ShowLinkRefusal(Refused(inventory::LinkRefusal::PathEndsInBlank, "C:\\b.wav ")); },
                    "Tolvan cannot link the note of C:\\old\\a.wav to C:\\b.wav .\n\rIts full path ends in a blank. No "
                    "note was changed.",
                    "Note Not Linked"},
        MessageCase{"LinkOntoANote",
                    [] { messages::ShowLinkRefusal(Refused(inventory::LinkRefusal::PathHasNote, "C:\\noted.wav")); },
                    "Tolvan cannot link the note of C:\\old\\a.wav to C:\\noted.wav.\n\rThat file already has a note of "
                    "its own. No note was changed.",
                    "Note Not Linked"},
        MessageCase{"LinkUserDBUnreadable",
                    [] {
                      // Refusal None with a read error stands for an unreadable notes file; the
                      // text carries the error's description.
                      messages::ShowLinkRefusal(Refused(inventory::LinkRefusal::None, "", platform::errPathNotFound));
                    },
                    "Tolvan could not read C:\\data\\userdb.dat.\n\r" +
                        platform::VbError::DescribeError(platform::errPathNotFound) + " No note was changed.",
                    "Note Not Linked"},
        MessageCase{"LinkWriteFailed",
                    [] {
                      inventory::LinkWrite write;
                      write.error = platform::errDiskFull;
                      write.file = "C:\\data\\userdb.dat";
                      // A write error shows the box and returns false.
                      EXPECT_FALSE(messages::ShowLinkWrite(write));
                    },
                    "Tolvan could not write the notes to C:\\data\\userdb.dat.\n\r" + kDiskFull + " No note was changed.",
                    "Note Not Linked"},
        MessageCase{"OrphanNoteUnreadable",
                    [] {
                      // The failure text passed in equals the error's description, and it is told
                      // as a failed read.
                      EXPECT_FALSE(messages::ShowOrphanNoteDelete(NoteDelete(
                          platform::errPathNotFound, false, platform::VbError::DescribeError(platform::errPathNotFound))));
                    },
                    "Tolvan could not read C:\\data\\userdb.dat.\n\r" +
                        platform::VbError::DescribeError(platform::errPathNotFound),
                    "Note Not Deleted"},
        MessageCase{"OrphanNoteNotRemoved",
                    [] {
                      // writeFailed makes the same outcome read as a failed removal rather than a
                      // failed read.
                      EXPECT_FALSE(messages::ShowOrphanNoteDelete(NoteDelete(platform::errDiskFull, true, kDiskFull)));
                    },
                    "Tolvan could not remove the note from C:\\data\\userdb.dat.\n\r" + kDiskFull, "Note Not Deleted"},
        MessageCase{"OrphanNoteRemoved",
                    [] { EXPECT_TRUE(messages::ShowOrphanNoteDelete(NoteDelete(0, false, ""))); }, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
