// The database pane's views where they reach the rest of the main window: the presets and
// groups File Detail lists, the player its Play and right button start, the tree's Tab during a
// note edit, Exit during one. The pane's views alone are tested in tests/pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/userdb.h"
#include "mainwindow/frmLauncher.h"
#include "pane/databasepane.h"
#include "platform/core/fileurl.h"
#include "platform/qt/dropdata.h"
#include "pane/dbviewer.h"
#include "pane/pane_views.h"
#include "platform/qt/grid.h"
#include "support/app_fixture.h"
#include "support/launcher_access.h"
#include "support/pane_access.h"
#include "support/player_access.h"
#include "support/tree_access.h"
#include "support/window_steps.h"

using namespace pane_views;

namespace {

// Each test first describes the machine's files and stored notes through the base fixture, then
// calls Open, which builds the main window on that state.
class PaneView : public PaneViewFixture<testing_support::AppFixture> {
 protected:
  // Waiting for exposure and then processing events lets work queued while the window was shown
  // finish before the test reads any widget.
  void Open() {
    window = OpenMainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
  }
  // Dereferences window, so it may be used only after Open.
  frmLauncher& W() { return *window; }

  std::unique_ptr<frmLauncher> window;
};

// ---- File Detail

TEST_F(PaneView, FileDetailShowsTheAnalysisTheLengthTheNoteAndTheMemberships) {
  const std::string path = "C:\\Music\\Live\\Second Set\\Long Name Of The Opening Song.wav";
  Machine({path});
  Notes({Note("C:\\other.wav", "other"), Note(path, "Opening", "live, jazz")});
  // 205.4 seconds is 3 × 60 + 25.4, which is what the Length label shows as " 0h 3m 25.4s".
  player.SetDuration(path, 205.4);
  Open();
  // Preset slot 2 holds the file, and the groups label shows it one-based as "[3]".
  state.io.presets.gPresetPaths[2] = path;
  OpenFromList(path);
  EXPECT_EQ(ViewName(Db().gViewMode), "File");
  EXPECT_EQ(ViewName(Db().gPrevViewMode), "Detail");
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "File Detail");
  // The full path stays in the tooltip while the shown text is cut to at most 40 characters; this
  // path is longer than that.
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->toolTip().toStdString(), path);
  EXPECT_LE(PaneUi(MainPane()).txtDBDescription->text().size(), 40);
  EXPECT_TRUE(PaneUi(MainPane()).grdTotals->isHidden());
  EXPECT_TRUE(PaneUi(MainPane()).lblDBFileCover->isHidden());
  EXPECT_EQ(PaneUi(MainPane()).lblDBCaption->Caption(), "Opening");
  EXPECT_EQ(PaneUi(MainPane()).lblDBKeywords->Caption(), "live, jazz");
  EXPECT_EQ(PaneUi(MainPane()).lblDBSubject->Caption(), "");
  EXPECT_EQ(PaneUi(MainPane()).lblDBRallysets->Caption(), "[3]");
  EXPECT_EQ(PaneUi(MainPane()).lblDBLength->Caption(), " 0h 3m 25.4s");
  EXPECT_EQ(PaneUi(MainPane()).lblDBEncoding->Caption(), "n/a, n/a, n/a");
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "Play");
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->frameStyle(), QFrame::Box | QFrame::Plain);
  EXPECT_TRUE(PaneUi(MainPane()).btnPlay->isEnabled());
  ExpectLook(PaneUi(MainPane()).btnPlay, kSkinBack, kSkinText, "Play at rest");
  EXPECT_EQ(Status1(), "");
  EXPECT_EQ(Status2(), "");
  // Opening from the list remembers the file's row, so going back can restore the selection.
  EXPECT_EQ(Db().gRestoreRow, RowOf(path));
}

// ---- rows that hold no file, playlists, the right button

// A search after File Detail takes its Play away: the Result view holds no file to play, and
// the earlier file does not play from it.
TEST_F(PaneView, ASearchAfterFileDetailLeavesNoPlayOfTheEarlierFile) {
  const std::string path = "C:\\Music\\a.wav";
  Machine({path});
  player.SetDuration(path, 30);
  Open();
  OpenFromList(path);
  ASSERT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "Play");
  Search("a");
  EXPECT_EQ(ViewName(Db().gViewMode), "Result");
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "");
  player.calls.clear();
  // Play has no file to start after the search, so no Play call reaches the player and the status
  // label stays empty.
  W().PlayOrStopShownFile();
  EXPECT_EQ(std::find(player.calls.begin(), player.calls.end(), "Play"), player.calls.end());
  EXPECT_EQ(PlayerUi(PlayerOf(W())).lblPlayStatus->Caption(), "");
}

TEST_F(PaneView, RowsWithoutAFileOpenNothingAndTheRightButtonLeavesThePlayerAlone) {
  Machine({"C:\\Music\\a.wav", "D:\\Lists\\Mix.M3U"});
  Open();
  Search("nothing like it");
  ASSERT_EQ(Rows(), (Lines{"| |" + kNoMatch + "| |"}));
  player.calls.clear();
  // Left and right releases on both rows of the no-match result leave the view on Result.
  for (int row : {0, 1}) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
      Release(row, b);
      EXPECT_EQ(ViewName(Db().gViewMode), "Result") << "row " << row;
    }
  }
  // The reload of that result: a row without a drive, no file either.
  MainPane().btnSelInventory_Click();
  MainPane().btnSelDetail_Click();
  // After the Inventory and Detail reload, the no-match line becomes a row with no drive, and it
  // is still counted as one listed file.
  EXPECT_EQ(Rows(), (Lines{"||>> NO MATCHES FOUND <<|>> NO MATCHES FOUND <<|0"}));
  EXPECT_EQ(Status2(), "Total files listed: 1");
  Release(1, Qt::RightButton);
  EXPECT_EQ(ViewName(Db().gViewMode), "Result");
  EXPECT_TRUE(player.calls.empty());

  // A playlist goes to the playlist editor, never to File Detail.
  Db().gRestoreRow = 0;
  MainPane().ShowInventoryDetail();
  const int list = RowOf("D:\\Lists\\Mix.M3U");
  // A right release on a playlist row only records it as the current playlist; the view stays on
  // Detail and nothing plays.
  Release(list, Qt::RightButton);
  EXPECT_EQ(Db().gCurrentPlaylistPath, "D:\\Lists\\Mix.M3U");
  EXPECT_EQ(ViewName(Db().gViewMode), "Detail");
  EXPECT_EQ(Db().gRestoreRow, 0);
  EXPECT_TRUE(player.calls.empty());
}

TEST_F(PaneView, ARightButtonReleaseOpensTheFileAndPlaysIt) {
  const std::string path = "C:\\Music\\a.wav";
  Machine({path});
  player.SetDuration(path, 30);
  Open();
  // kTotal as the filter makes the detail list show every file, so the only file is row 1.
  Db().gTypeFilter = datafiles::kTotal;
  MainPane().ShowInventoryDetail();
  // Once Play reads "Stop", the step presses Play again to stop it, which is why the status ends
  // as "Stopped".
  testing_support::Steps steps(5, [this] {
    if (PaneUi(MainPane()).btnPlay->Caption() != "Stop") return false;
    W().PlayOrStopShownFile();
    return true;
  });
  Release(1, Qt::RightButton);
  EXPECT_EQ(ViewName(Db().gViewMode), "File");
  EXPECT_EQ(Db().gCurrentFilePath, path);
  EXPECT_NE(std::find(player.calls.begin(), player.calls.end(), "Play"), player.calls.end());
  EXPECT_EQ(PlayerUi(PlayerOf(W())).lblPlayStatus->Caption(), "Stopped");
}

// ---- the note edit mode

struct EditCase {
  const char* name;
  std::array<const char*, 5> typed;  // caption, subject, project, keywords, players
  int answer;                        // 0: no question expected
  bool editing;                      // still in the edit mode afterwards
  std::array<const char*, 5> labels;
};

// Gives gtest the case name to print in place of the raw struct bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class NoteEdit : public PaneView, public ::testing::WithParamInterface<EditCase> {
 protected:
  const std::string path = "C:\\Music\\shown.wav";
  // The shown file's record sits between two others, so a saved or removed record must leave its
  // neighbours' bytes in place.
  std::vector<datafiles::UserDBRecord> stored{Note("C:\\before.wav", "first"), Note(path, "Live", "jazz"),
                                              Note("C:\\after.wav", "third")};
};

TEST_P(NoteEdit, EndsAsTheAnswerSays) {
  Machine({path});
  Notes(stored);
  Open();
  OpenFromList(path);
  MainPane().btnUpdate_Click();
  // Entering: the boxes in place of the labels, the tabs blank.
  EXPECT_EQ(Status1(), "EDITING DATABASE");
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->ForeColor(), kRed);
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "End Edit");
  ExpectLook(PaneUi(MainPane()).btnUpdate, kBusy, kSkinBack, "End Edit pressed");
  EXPECT_EQ(PaneUi(MainPane()).btnSelSearch->Caption(), "Erase All");
  for (const platform::Label* b : {PaneUi(MainPane()).btnSelDetail, PaneUi(MainPane()).btnSelInventory, PaneUi(MainPane()).btnPrint, PaneUi(MainPane()).btnPlay}) {
    EXPECT_EQ(b->Caption(), "");
    EXPECT_FALSE(b->isEnabled());
  }
  EXPECT_EQ(PaneUi(MainPane()).txtDBCaption->text(), "Live");
  EXPECT_EQ(PaneUi(MainPane()).txtDBKeywords->text(), "jazz");
  EXPECT_TRUE(PaneUi(MainPane()).txtDBCaption->isVisible());
  EXPECT_TRUE(PaneUi(MainPane()).lblDBCaption->isHidden());
  EXPECT_FALSE(TreeTestAccess::Groups(TreeOf(W()))->focusPolicy() & Qt::TabFocus);

  // Cases that must not write are later checked against these bytes.
  const std::string bytesBefore = drives.Read(Files().gUserDBFile);
  // Another look-up moves the record number meanwhile; the removal goes by the key.
  Db().userdb.gUserDBRecNo = 1;
  // During the edit, the Search button reads "Erase All" and clears the boxes; every other case
  // types its five values instead.
  if (std::string(GetParam().name) == "erase all") {
    MainPane().btnSelSearch_Click();
  } else {
    platform::TextBox* boxes5[] = {PaneUi(MainPane()).txtDBCaption, PaneUi(MainPane()).txtDBSubject, PaneUi(MainPane()).txtDBProject, PaneUi(MainPane()).txtDBKeywords,
                                   PaneUi(MainPane()).txtDBPlayers};
    for (int k = 0; k < 5; ++k) boxes5[k]->setText(QString::fromUtf8(GetParam().typed[k]));
  }
  // The answer is queued before End Edit is pressed, so the question is answered as soon as it is
  // shown.
  if (GetParam().answer) boxes.Answer(GetParam().answer);
  MainPane().btnUpdate_Click();

  if (GetParam().answer) {
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "User database values have changed");
    EXPECT_EQ(boxes.shown()[0].style, 51);
    EXPECT_EQ(boxes.shown()[0].text,
              "Changes have been made to the user database.\r\nDo you wish to save these changes?\r\n\r\n"
              "Press 'Cancel' to continue editing changes.");
  } else {
    EXPECT_TRUE(boxes.shown().empty());
  }
  const platform::Label* labels[] = {PaneUi(MainPane()).lblDBCaption, PaneUi(MainPane()).lblDBSubject, PaneUi(MainPane()).lblDBProject, PaneUi(MainPane()).lblDBKeywords,
                                     PaneUi(MainPane()).lblDBPlayers};
  // Cancel returns to the edit with the typed text still in place and userdb.dat unchanged, so
  // that case's labels are never read.
  if (GetParam().editing) {
    EXPECT_EQ(Status1(), "EDITING DATABASE");
    EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "End Edit");
    EXPECT_EQ(PaneUi(MainPane()).txtDBCaption->text().toStdString(), GetParam().typed[0]);
    EXPECT_EQ(drives.Read(Files().gUserDBFile), bytesBefore);
    return;
  }
  for (int k = 0; k < 5; ++k) EXPECT_EQ(labels[k]->Caption().toStdString(), GetParam().labels[k]) << k;
  EXPECT_EQ(Status1(), "");
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->ForeColor(), kSkinText);
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "Update");
  ExpectLook(PaneUi(MainPane()).btnUpdate, kSkinBack, kSkinText, "Update at rest");
  ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinText, kSkinBack, "Detail current");
  EXPECT_EQ(PaneUi(MainPane()).btnSelSearch->Caption(), "Search");
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "Play");
  EXPECT_TRUE(PaneUi(MainPane()).btnPrint->isEnabled());
  EXPECT_TRUE(PaneUi(MainPane()).txtDBCaption->isHidden());
  EXPECT_EQ(PaneUi(MainPane()).txtDBCaption->text(), "");
  EXPECT_TRUE(PaneUi(MainPane()).lblDBCaption->isVisible());
  EXPECT_TRUE(TreeTestAccess::Groups(TreeOf(W()))->focusPolicy() & Qt::TabFocus);

  std::string expected;
  const std::string name = GetParam().name;
  // A change in case alone, or a single blank, still counts as a change and is saved as a note.
  // Erasing everything, or emptying each box, removes the record. Unchanged, No and Cancel leave
  // the file as it was.
  if (name == "yes" || name == "only the case" || name == "blanks stay a note") {
    datafiles::UserDBRecord saved = Note(path, GetParam().typed[0]);
    saved.Subject = GetParam().typed[1];
    saved.Project = GetParam().typed[2];
    saved.Keywords = GetParam().typed[3];
    saved.Players = GetParam().typed[4];
    expected = stored[0].Bytes() + saved.Bytes() + stored[2].Bytes();
  } else if (name == "erase all" || name == "emptied one by one") {
    expected = stored[0].Bytes() + stored[2].Bytes();
  } else {
    expected = bytesBefore;
  }
  EXPECT_EQ(drives.Read(Files().gUserDBFile), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoteEdit,
    ::testing::Values(
        EditCase{"unchanged", {"Live", "", "", "jazz", ""}, 0, false, {"Live", "", "", "jazz", ""}},
        EditCase{"yes", {"Live set", "Second", "P1", "jazz, live", "Band"}, platform::vbYes, false,
                 {"Live set", "Second", "P1", "jazz, live", "Band"}},
        EditCase{"only the case", {"live", "", "", "jazz", ""}, platform::vbYes, false, {"live", "", "", "jazz", ""}},
        EditCase{"no", {"Other", "", "", "jazz", ""}, platform::vbNo, false, {"Live", "", "", "jazz", ""}},
        EditCase{"cancel", {"Other", "", "", "jazz", ""}, platform::vbCancel, true, {}},
        EditCase{"erase all", {"", "", "", "", ""}, platform::vbYes, false, {"", "", "", "", ""}},
        EditCase{"emptied one by one", {"", "", "", "", ""}, platform::vbYes, false, {"", "", "", "", ""}},
        EditCase{"blanks stay a note", {" ", "", "", "", ""}, platform::vbYes, false, {" ", "", "", "", ""}}));


// ---- a file whose name is not UTF-8: the host allows it, and the program keeps its bytes

TEST_F(PaneView, TheGroupsAndTheDraggedPathOfAFileWhoseNameIsNotUtf8AreItsOwn) {
  Machine({kLatin1Path});
  Open();
  state.io.presets.gPresetPaths[4] = kLatin1Path;
  std::vector<QByteArray> drags;
  // The drag starter owns the mime data, so the test keeps its text/plain bytes and deletes it.
  SetDragStarter([&](QWidget*, QMimeData* data, Qt::DropActions) {
    drags.push_back(data->data("text/plain"));
    delete data;
  });
  OpenFromList(kLatin1Path);
  // Preset slot 4 shows as "[5]", as with slot 2 in the File Detail test.
  EXPECT_EQ(PaneUi(MainPane()).lblDBRallysets->Caption(), "[5]");
  MainPane().txtDBDescription_MouseMove(1, 0, 0, 0);
  // No text can hold the name: it goes as its file URL, which every drop target reads back whole.
  const std::string url = platform::FileUrlOfHostPath(drives.Host(kLatin1Path));
  ASSERT_EQ(drags, std::vector<QByteArray>{QByteArray(url.data(), static_cast<qsizetype>(url.size()))});
  QMimeData dropped;
  dropped.setData("text/plain", drags.front());
  // Dropping the dragged bytes must give back the exact non-UTF-8 path.
  EXPECT_EQ(platform::PathFromDrop(dropped).path, kLatin1Path);
}

}  // namespace

// ---- Exit during a note edit

struct ExitCase {
  const char* name;
  // The caption box is the only one changed, so the stored caption is enough to tell whether the
  // edit was saved.
  const char* typed;  // the caption box's text at Exit
  int answer;         // 0: no question expected
  bool exits;
  const char* stored;  // the caption userdb.dat holds afterwards
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitWhileEditing : public PaneView, public ::testing::WithParamInterface<ExitCase> {};

// Exit while editing asks the same save question as End Edit. Only Cancel keeps the program
// running and the edit open.
TEST_P(ExitWhileEditing, AsksTheEditsQuestionFirst) {
  const std::string path = "C:\\Music\\a.wav";
  Machine({path});
  Notes({Note(path, "Live")});
  Open();
  OpenFromList(path);
  MainPane().btnUpdate_Click();
  ASSERT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "End Edit");
  PaneUi(MainPane()).txtDBCaption->setText(GetParam().typed);
  if (GetParam().answer) boxes.Answer(GetParam().answer);
  W().btnExit_Click();
  if (GetParam().answer) {
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "User database values have changed");
  } else {
    EXPECT_TRUE(boxes.shown().empty());
  }
  // Exiting reports whether Exit went ahead; when it did, the edit has ended and the button reads
  // "Update" again.
  EXPECT_EQ(W().Exiting(), GetParam().exits);
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), GetParam().exits ? "Update" : "End Edit");
  // The file must hold exactly the one record, with the typed caption only when the answer was
  // Yes.
  EXPECT_EQ(drives.Read(Files().gUserDBFile), Note(path, GetParam().stored).Bytes());
}

INSTANTIATE_TEST_SUITE_P(Table, ExitWhileEditing,
                         ::testing::Values(ExitCase{"unchanged", "Live", 0, true, "Live"},
                                           ExitCase{"yes saves", "Changed", platform::vbYes, true, "Changed"},
                                           ExitCase{"no discards", "Changed", platform::vbNo, true, "Live"},
                                           ExitCase{"cancel keeps running", "Changed", platform::vbCancel, false, "Live"}));
