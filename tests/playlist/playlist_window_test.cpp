// The playlist window on temporary drives with a player double: loading, the inventory kept
// in step, playback, the track edits and the popup.
#include <gtest/gtest.h>

#include <QMimeData>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/inventoryfiles.h"
#include "pane/dbviewer.h"
#include "mainwindow/frmLauncher.h"
#include "support/window_steps.h"
#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "platform/qt/grid.h"
#include "platform/qt/screenfit.h"
#include "platform/core/fileurl.h"
#include "playlist/window/frmPlaylist.h"
#include "playlist/window/frmPlaylistPopup.h"
#include "playlist/window/playlist.h"
#include "support/app_fixture.h"
#include "support/playlist_access.h"
#include "support/pane_access.h"
#include "support/launcher_access.h"

using testing_support::AppFixture;
using testing_support::FakeMediaPlayer;
using testing_support::State;
using testing_support::Steps;
using testing_support::Ui;

namespace {

// The foreground colour of the current track's row; RedRows compares each row's title cell against
// it.
constexpr std::uint32_t kRed = platform::RGB(255, 75, 75);
// The text colour the playlist name label is expected to have once a missing playlist has been
// dropped.
constexpr std::uint32_t kSkinText = 0xDCC281;

const char* const kA = "C:\\Music\\a.wav";
// .mp3 is the only ending dropped from a title, so this track shows as b.
const char* const kB = "C:\\Music\\b.mp3";
const char* const kC = "C:\\Music\\c.wav";
const char* const kD = "C:\\Music\\d.wav";
// This file is never written to the drives, so any list holding it has an invalid track with a
// 0:00 time.
const char* const kGone = "C:\\Music\\gone.wav";
// The inventory grid lists these two in this order, so jazz.m3u is the playlist a window opens
// with.
const char* const kJazz = "C:\\Lists\\jazz.m3u";
const char* const kRock = "C:\\Lists\\rock.m3u";

class PlaylistTest : public AppFixture {
 protected:
  PlaylistTest() {
    // This is set before any window opens, so the playlist window plays through the fake player.
    playlistPlayer = &mp;
    WriteDefaultSettings();
    for (const char* f : {kA, kB, kC, kD}) drives.Write(f, "audio");
    mp.SetDuration(kA, 2.5);   // shows 0:02
    mp.SetDuration(kB, 3.5);   // shows 0:04
    mp.SetDuration(kC, 65);
    mp.SetDuration(kD, 4);
  }
  ~PlaylistTest() override {
    // Windows closed by a deferred delete are destroyed here, in the destructor body, which runs
    // before members such as mp are destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A playlist file of host paths, one a line.
  void WriteList(const char* dosPath, const std::vector<std::string>& tracks) const {
    std::string bytes;
    // A drive path has its backslash at index 2, as in C:\Music\a.wav, and is written as its host
    // path. Anything else, such as /elsewhere/x.mp3, goes into the file as it is.
    for (const std::string& t : tracks) bytes += (t.size() > 2 && t[2] == '\\' ? drives.Host(t) : t) + "\r\n";
    drives.Write(dosPath, bytes);
  }

  // The main window over an inventory scanned from the drives, then the playlist window.
  frmPlaylist& Open() {
    // The result is kept in main so that the main window outlives each step of the test body.
    main = OpenMainWindow();
    return MainPlaylist().Window();
  }

  std::vector<std::string> Column(int col) const {
    // Column 0 holds the numbers, 1 the titles, 2 the times, 3 the shortened paths and 4 the full
    // paths.
    const platform::FlexGrid& g = *Ui(*MainPlaylist().WindowOrNull()).grdListDetail;
    std::vector<std::string> texts;
    for (int r = 0; r < g.Rows(); ++r) texts.push_back(g.TextMatrix(r, col));
    return texts;
  }

  // The rows drawn in the current-track colour.
  std::vector<int> RedRows() const {
    platform::FlexGrid& g = *Ui(*MainPlaylist().WindowOrNull()).grdListDetail;
    std::vector<int> rows;
    // CellForeColor reads the cell under the grid's cursor. So each row is visited by moving the
    // cursor to its title cell, and the cursor is put back afterwards so the check moves no
    // selection.
    const int row = g.Row(), col = g.Col();
    for (int r = 0; r < g.Rows(); ++r) {
      g.SetRow(r);
      g.SetCol(1);
      if (g.CellForeColor() == kRed) rows.push_back(r);
    }
    g.SetRow(row);
    g.SetCol(col);
    return rows;
  }

  std::vector<std::string> Loads() const {
    std::vector<std::string> files;
    for (const std::string& c : mp.calls) {
      // The loaded file follows the 12 characters of "SetFileName ". Probing a track's length and
      // loading it for play both appear here.
      if (c.rfind("SetFileName ", 0) == 0) files.push_back(c.substr(12));
    }
    return files;
  }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& b : boxes.shown()) titles.push_back(b.title);
    return titles;
  }

  FakeMediaPlayer mp;
  std::unique_ptr<frmLauncher> main;
};

// ---- loading --------------------------------------------------------------------------------

TEST_F(PlaylistTest, LoadsTheFirstListedPlaylistWithTitlesTimesAndTheFirstValidTrackInRed) {
  WriteList(kJazz, {kGone, kB, kC});
  WriteList(kRock, {kA});
  // This queues the OK for the one invalid-track message the load shows; one answer is queued per
  // expected message.
  boxes.Answer(platform::vbOK);
  frmPlaylist& w = Open();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1.", "2.", "3."}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"gone.wav", "b", "c.wav"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"0:00  ", "0:04  ", "1:05  "}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{kGone, kB, kC}));
  EXPECT_EQ(RedRows(), std::vector<int>{1});
  // The current track counts from 1 while grid rows count from 0, so the first valid track is
  // number 2 and is drawn red in row 1.
  EXPECT_EQ(State(MainPlaylist()).gCurrentTrack, 2);
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "3");
  EXPECT_EQ(Ui(w).lblTotalTime->Caption(), "1:09  ");  // 3.5 rounds to 4, then 4 + 65
  EXPECT_EQ(Ui(w).lblTrack->Caption(), "1 ");
  EXPECT_EQ(Ui(w).lblPlaylistName->Caption(), "C:\\Lists\\jazz.m3u");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Invalid audio track");
  // Line breaks in the message are \n followed by \r, and the track is named by its number and its
  // drive path.
  EXPECT_EQ(boxes.shown()[0].text,
            "There is an error in the playlist being loaded. The file \n\r\n\r1.  C:\\Music\\gone.wav\n\r\n\r"
            "either no longer exists where the playlist thinks,\n\ror is a corrupted or invalid audio file type. \n\r");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  const platform::FlexGrid& inv = *Ui(w).grdPlaylistInventory;
  ASSERT_EQ(inv.Rows(), 2);
  EXPECT_EQ(inv.TextMatrix(0, 1), kJazz);
  EXPECT_EQ(inv.TextMatrix(1, 1), kRock);
}

TEST_F(PlaylistTest, AHostPathOnNoMappedDriveStaysListedAsInvalidAndSavesBackAsItWas) {
  // Of the four lines, only the mapped host path and the driveless one stay; the #EXTINF line and
  // the relative name are skipped.
  drives.Write(kJazz, drives.Host(kA) + "\r\n/elsewhere/x.mp3\r\n#EXTINF:1,y\r\nrelative.mp3\r\n");
  boxes.Answer(platform::vbOK);
  Open();
  EXPECT_EQ(Column(4), (std::vector<std::string>{kA, "/elsewhere/x.mp3"}));
  EXPECT_EQ(Column(2)[1], "0:00  ");
  // Setting gSavePlaylistPath lets WritePlaylistFile write without the Save dialog. The driveless
  // path goes back out exactly as it came in.
  State(MainPlaylist()).gSavePlaylistPath = "C:\\Lists\\copy.m3u";
  MainPlaylist().WritePlaylistFile();
  EXPECT_EQ(drives.Read("C:\\Lists\\copy.m3u"), drives.Host(kA) + "\r\n/elsewhere/x.mp3\r\n");
}

// A list whose lines are all skipped opens as what it is, an empty list under its own name;
// saving it writes no line, never an empty one per row of the list shown before.
TEST_F(PlaylistTest, AListWithoutATrackOpensEmptyUnderItsNameAndSavesNoLine) {
  WriteList(kJazz, {kA, kB, kC});
  // Every line of this list is skipped: a relative name, a # line, and a line of non-text bytes.
  drives.Write(kRock, "relative.mp3\r\n#EXTM3U\r\n\x01\x02binary\r\n");
  frmPlaylist& w = Open();
  ASSERT_EQ(Column(4).size(), 3u);
  platform::FlexGrid& inv = *Ui(w).grdPlaylistInventory;
  inv.SetRow(1);
  // Setting the inventory cursor to row 1 and pressing the mouse opens rock.m3u, as a click on
  // that row would.
  w.grdPlaylistInventory_MouseDown(1, 0, 0, 0);
  EXPECT_EQ(PaneDb(MainPane()).gCurrentPlaylistPath, kRock);
  EXPECT_EQ(Column(0), std::vector<std::string>{"1."});
  EXPECT_EQ(Column(4), std::vector<std::string>{""});
  EXPECT_EQ(Ui(w).lblPlaylistName->Caption(), "C:\\Lists\\rock.m3u");
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "0");
  EXPECT_EQ(Ui(w).lblTotalTime->Caption(), "0:00  ");
  // This is the same height the grid has for the single empty row of a new playlist in the next
  // test.
  EXPECT_EQ(Ui(w).grdListDetail->Height(), 250);
  State(MainPlaylist()).gSavePlaylistPath = kRock;
  MainPlaylist().WritePlaylistFile();
  // The empty row is never written, so the saved file has zero bytes.
  EXPECT_EQ(drives.Read(kRock), "");
}

TEST_F(PlaylistTest, WithNoPlaylistsTheEditorStartsANewOne) {
  // With no playlist in the inventory, the window starts a new one with one empty numbered row.
  frmPlaylist& w = Open();
  EXPECT_EQ(Column(0), std::vector<std::string>{"1."});
  EXPECT_EQ(Ui(w).lblPlaylistName->Caption(), "New playlist...");
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "0");
  EXPECT_EQ(Ui(w).lblTotalTime->Caption(), "0:00  ");
  EXPECT_EQ(Ui(w).lblTrack->Caption(), "0  ");
  EXPECT_EQ(Ui(w).grdListDetail->Height(), 250);
  // Delete asks nothing and starts no inventory operation when there is no playlist to delete.
  w.btnDeleteList_Click();
  EXPECT_TRUE(boxes.shown().empty()) << "Delete with no playlist does nothing";
  EXPECT_EQ(State(MainPlaylist()).gInventoryOp, InventoryOp::None);
}

TEST_F(PlaylistTest, AMissingPlaylistIsRemovedFromTheInventoryOnceAndTheNextOneOpens) {
  WriteList(kJazz, {kA});
  WriteList(kRock, {kC});
  // The main window opens before the file is removed, so the inventory still names jazz.m3u when
  // the playlist window first tries to open it.
  main = OpenMainWindow();
  drives.Remove(kJazz);
  const std::int64_t lists = PaneDb(MainPane()).summary.gTypeTotals[datafiles::kLists];
  boxes.Answer(platform::vbOK);
  frmPlaylist& w = MainPlaylist().Window();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Playlist File Missing"});
  EXPECT_EQ(boxes.shown()[0].text,
            "Cannot find the following playlist file:\n\r\n\rC:\\Lists\\jazz.m3u\n\r\n\r"
            "This filename will be removed from inventory.");
  // The line is gone from the inventory file, the summary's list count drops by exactly one, and
  // the next listed playlist, rock, opens.
  EXPECT_EQ(drives.Read(state.decl.files.gInventoryFile).find("jazz"), std::string::npos);
  EXPECT_EQ(PaneDb(MainPane()).summary.gTypeTotals[datafiles::kLists], lists - 1);
  EXPECT_EQ(Ui(w).grdPlaylistInventory->Rows(), 1);
  EXPECT_EQ(PaneDb(MainPane()).gCurrentPlaylistPath, kRock);
  EXPECT_EQ(Column(4), std::vector<std::string>{kC});
  EXPECT_EQ(Ui(w).lblPlaylistName->ForeColor(), kSkinText);
}

// ---- the inventory kept in step -------------------------------------------------------------

TEST_F(PlaylistTest, SaveUnderANewNameAddsTheM3uExtensionTheInventoryLineAndMakesItCurrent) {
  WriteList(kJazz, {kA, kB});
  frmPlaylist& w = Open();
  ASSERT_EQ(PaneUi(PaneOf(*main)).lblDBViewTitle->Caption(), "System Inventory");
  auto paneTexts = [this] {
    std::string all;
    const platform::FlexGrid& g = *PaneUi(PaneOf(*main)).grdTotals;
    for (int r = 0; r < g.Rows(); ++r) {
      for (int c = 0; c < g.Cols(); ++c) all += g.TextMatrix(r, c) + "|";
    }
    return all;
  };
  const std::string paneBefore = paneTexts();
  const std::int64_t lists = PaneDb(MainPane()).summary.gTypeTotals[datafiles::kLists];
  // The dialog returns a name without an extension, and the save appends .m3u.
  dialogs.Choose("C:\\Lists\\mix");
  w.btnSaveList_Click();
  const std::string saved = "C:\\Lists\\mix.m3u";
  EXPECT_EQ(drives.Read(saved), drives.Host(kA) + "\r\n" + drives.Host(kB) + "\r\n");
  EXPECT_NE(drives.Read(state.decl.files.gInventoryFile).find("mix"), std::string::npos);
  EXPECT_EQ(PaneDb(MainPane()).summary.gTypeTotals[datafiles::kLists], lists + 1);
  // The System Inventory pane shows the new list count as soon as the save is done.
  EXPECT_NE(paneTexts(), paneBefore) << "the System Inventory view shows the new counts";
  EXPECT_EQ(PaneDb(MainPane()).gCurrentPlaylistPath, saved);
  EXPECT_EQ(Ui(w).lblPlaylistName->Caption(), platform::Q(saved));
  const platform::FlexGrid& inv = *Ui(w).grdPlaylistInventory;
  EXPECT_EQ(inv.TextMatrix(inv.Row(), 1), saved);
  // A save clears the unsaved mark, so changing lists afterwards asks nothing.
  EXPECT_FALSE(w.HasUnsavedEdit());
  ASSERT_EQ(dialogs.requests().size(), 1u);
  // The filter pairs each description with its pattern, with | between every part and at the end.
  EXPECT_EQ(dialogs.requests()[0].filter, "M3U file (*.m3u)|*.m3u|All files (*.*)|*.*|");
  EXPECT_EQ(dialogs.requests()[0].flags, 1028);
  EXPECT_EQ(dialogs.requests()[0].initDir, "C:\\Lists\\");
  EXPECT_TRUE(boxes.shown().empty());
}

// A summary that cannot be written is told once; the list and its inventory line are saved.
TEST_F(PlaylistTest, ASaveWhoseSummaryCannotBeWrittenIsToldOnce) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  const std::string summaryBefore = drives.Read(state.decl.files.gInvSumFile);
  // A folder placed where the summary's twin would be made makes the summary write fail, while the
  // list and inventory writes still succeed.
  drives.MakeFolder(state.decl.files.gInvSumFile + ".new");  // its twin cannot be made
  boxes.Answer(platform::vbOK);
  dialogs.Choose("C:\\Lists\\mix.m3u");
  w.btnSaveList_Click();
  ASSERT_EQ(Titles(), std::vector<std::string>{"Data File Not Saved"});
  // The message names the summary file by its drive path.
  EXPECT_NE(boxes.shown()[0].text.find("C:\\app\\data\\invsum.dat"), std::string::npos) << boxes.shown()[0].text;
  EXPECT_TRUE(drives.Exists("C:\\Lists\\mix.m3u"));
  EXPECT_NE(drives.Read(state.decl.files.gInventoryFile).find("mix"), std::string::npos);
  // The summary keeps its old bytes, because the failed write leaves the file untouched.
  EXPECT_EQ(drives.Read(state.decl.files.gInvSumFile), summaryBefore);
}

// inventory.dat lists a playlist that invsum.dat does not count (a summary left behind): the
// playlist opens all the same.
TEST_F(PlaylistTest, AListedPlaylistOpensWhateverTheSummaryCounts) {
  WriteList(kJazz, {kA});
  main = OpenMainWindow();
  // Zeroing the summary's list count after the main window has opened shows that the window goes
  // by the inventory's lines, not by the count.
  PaneDb(MainPane()).summary.gTypeTotals[datafiles::kLists] = 0;
  frmPlaylist& w = MainPlaylist().Window();
  EXPECT_EQ(Ui(w).lblPlaylistName->Caption(), "C:\\Lists\\jazz.m3u");
  EXPECT_EQ(Column(4), std::vector<std::string>{kA});
}

TEST_F(PlaylistTest, SaveOverAnotherExistingFileAsksFirstAndUnderTheOpenOneDoesNot) {
  WriteList(kJazz, {kA});
  WriteList(kRock, {kC});
  frmPlaylist& w = Open();
  const std::string before = drives.Read(state.decl.files.gInventoryFile);
  // No to the overwrite question leaves rock.m3u as it was written. Saving under the open
  // playlist's own name then asks nothing and leaves the inventory file byte for byte.
  boxes.Answer(platform::vbNo);
  dialogs.Choose(kRock);
  w.btnSaveList_Click();
  EXPECT_EQ(drives.Read(kRock), drives.Host(kC) + "\r\n");
  ASSERT_EQ(Titles(), std::vector<std::string>{"Save Playlist"});
  dialogs.Choose(kJazz);
  w.btnSaveList_Click();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(drives.Read(state.decl.files.gInventoryFile), before) << "a listed playlist changes no inventory";
  dialogs.Cancel();
  w.btnSaveList_Click();
  EXPECT_EQ(State(MainPlaylist()).gInventoryOp, InventoryOp::Save);
}

// A new list is not the playlist open before it: saving it under that one's name asks first,
// and once the new list is saved under its own name, saving it again there does not.
TEST_F(PlaylistTest, ANewListSavedOverThePlaylistOpenBeforeItAsksFirst) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  // A new list leaves gCurrentPlaylistPath on jazz.m3u, yet saving over that name still asks
  // first.
  w.btnNewList_Click();
  ASSERT_EQ(PaneDb(MainPane()).gCurrentPlaylistPath, kJazz);
  boxes.Answer(platform::vbNo);
  dialogs.Choose(kJazz);
  w.btnSaveList_Click();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Save Playlist"});
  EXPECT_EQ(drives.Read(kJazz), drives.Host(kA) + "\r\n");
  // The first save to mix.m3u makes it the list's own name, so the second save asks nothing. The
  // new list has no track, so the file is empty.
  dialogs.Choose("C:\\Lists\\mix.m3u");
  w.btnSaveList_Click();
  dialogs.Choose("C:\\Lists\\mix.m3u");
  w.btnSaveList_Click();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(drives.Read("C:\\Lists\\mix.m3u"), "");
}

TEST_F(PlaylistTest, DeleteRemovesTheNamedPlaylistAndOpensTheOneAboveOrTheFirst) {
  WriteList(kJazz, {kA});
  WriteList(kRock, {kC});
  WriteList("C:\\Lists\\zen.m3u", {kD});
  frmPlaylist& w = Open();
  platform::FlexGrid& inv = *Ui(w).grdPlaylistInventory;
  inv.SetRow(1);  // rock
  // Cancel on the confirmation keeps the file. OK deletes it, drops its inventory line, and opens
  // the playlist above it, jazz.
  boxes.Answer(platform::vbCancel);
  w.btnDeleteList_Click();
  EXPECT_TRUE(drives.Exists(kRock));
  boxes.Answer(platform::vbOK);
  w.btnDeleteList_Click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text,
            "You are about to delete the following playlist file: \n\r\n\rC:\\Lists\\rock.m3u\n\r\n\r"
            "Click 'OK' to delete the file.\n\rClick 'Cancel' to cancel delete request.");
  EXPECT_EQ(boxes.shown()[1].style, 305);
  EXPECT_FALSE(drives.Exists(kRock));
  EXPECT_EQ(drives.Read(state.decl.files.gInventoryFile).find("rock"), std::string::npos);
  EXPECT_EQ(PaneDb(MainPane()).gCurrentPlaylistPath, kJazz);
  EXPECT_EQ(Column(4), std::vector<std::string>{kA});
  EXPECT_EQ(inv.Rows(), 2);
  // Row 0 has no playlist above it, so deleting it opens the first one left, zen.
  inv.SetRow(0);
  boxes.Answer(platform::vbOK);
  w.btnDeleteList_Click();
  EXPECT_EQ(PaneDb(MainPane()).gCurrentPlaylistPath, "C:\\Lists\\zen.m3u");
  EXPECT_EQ(Column(4), std::vector<std::string>{kD});
}

TEST_F(PlaylistTest, ChoosingAnotherPlaylistWithUnsavedEditsAndAnsweringNoKeepsListAndHighlight) {
  WriteList(kJazz, {kA});
  WriteList(kRock, {kC});
  frmPlaylist& w = Open();
  // MarkUnsaved sets the unsaved state directly, without an edit, so changing lists has to ask
  // first.
  w.MarkUnsaved(true);
  platform::FlexGrid& inv = *Ui(w).grdPlaylistInventory;
  inv.SetRow(1);
  boxes.Answer(platform::vbNo);
  w.grdPlaylistInventory_MouseDown(1, 0, 0, 0);
  EXPECT_EQ(boxes.shown()[0].text,
            "Changes made to the current playlist have not been saved.\r\n"
            "Do you wish to start a new playlist without saving the changes?");
  EXPECT_EQ(boxes.shown()[0].style, 308);
  EXPECT_EQ(Column(4), std::vector<std::string>{kA});
  // No moves the inventory cursor back to row 0 and keeps the highlight colour there.
  EXPECT_EQ(inv.Row(), 0);
  inv.SetCol(0);
  EXPECT_EQ(inv.CellBackColor(), platform::RGB(0, 0, 128));
  inv.SetRow(1);
  boxes.Answer(platform::vbYes);
  w.grdPlaylistInventory_MouseDown(1, 0, 0, 0);
  // Yes discards the edit, opens rock and clears the unsaved mark.
  EXPECT_EQ(Column(4), std::vector<std::string>{kC});
  EXPECT_FALSE(w.HasUnsavedEdit());
}

TEST_F(PlaylistTest, TheDatabasePaneOpensAListedPlaylistInTheEditor) {
  WriteList(kJazz, {kA});
  WriteList(kRock, {kC, kD});
  main = OpenMainWindow();
  DBViewerState& db = PaneDb(MainPane());
  // The pane is filtered to playlists before its rows are searched for rock in column 3.
  db.gTypeFilter = datafiles::kLists;
  db.gSelectedDrive.clear();
  MainPane().ShowInventoryDetail();
  platform::FlexGrid& g = *PaneUi(PaneOf(*main)).grdTotals;
  int rockRow = -1;
  for (int r = 1; r < g.Rows(); ++r) {
    if (g.TextMatrix(r, 3).find("rock") != std::string::npos) rockRow = r;
  }
  ASSERT_GT(rockRow, 0);
  g.SetRow(rockRow);
  // Opening a listed playlist from the pane creates the playlist window, shows it, and loads rock
  // into it.
  EXPECT_FALSE(MainPane().OpenListedFile());
  frmPlaylist* w = MainPlaylist().WindowOrNull();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Column(4), (std::vector<std::string>{kC, kD}));
  // The window shown: the pane's next listed playlist opens in it at once.
  for (int r = 1; r < g.Rows(); ++r) {
    if (g.TextMatrix(r, 3).find("jazz") != std::string::npos) g.SetRow(r);
  }
  // With the window already shown, the next OpenListedFile loads jazz into it directly.
  MainPane().OpenListedFile();
  EXPECT_EQ(Column(4), std::vector<std::string>{kA});
}

// ---- playback -------------------------------------------------------------------------------

TEST_F(PlaylistTest, PlayRunsThroughTheValidTracksInOneLoopAndEndsLoadedAtTheHead) {
  WriteList(kJazz, {kA, kGone, kC, kD});
  boxes.Answer(platform::vbOK);
  frmPlaylist& w = Open();
  // Clearing the calls leaves only the loads that Play itself makes.
  mp.calls.clear();
  std::vector<bool> editingDisabled;
  // Each step records whether Save and the inventory grid are disabled, then moves the fake player
  // on by 3 s. That ends a.wav or d.wav in one step and c.wav's 65 s in 22 steps.
  Steps steps(2, [&] {
    editingDisabled.push_back(!Ui(w).btnSaveList->isEnabled() && !Ui(w).grdPlaylistInventory->isEnabled());
    mp.Advance(3);
    return false;
  });
  w.btnPlay_Click();
  // The missing track is skipped. After d.wav the loop loads a.wav again instead of playing it, so
  // the list ends stopped at its head, with row 0 red.
  EXPECT_EQ(Loads(), (std::vector<std::string>{kA, kC, kD, kA}));
  EXPECT_EQ(State(MainPlaylist()).gCurrentTrack, 1);
  EXPECT_EQ(RedRows(), std::vector<int>{0});
  EXPECT_EQ(mp.PlayState(), 0);
  EXPECT_TRUE(Ui(w).btnSaveList->isEnabled());
  EXPECT_TRUE(Ui(w).lblPlayStatus->isHidden());
  EXPECT_EQ(State(MainPlaylist()).gPlayerLoopState, playback::LoopState::Idle);
  ASSERT_FALSE(editingDisabled.empty());
  EXPECT_TRUE(editingDisabled.front());
}

TEST_F(PlaylistTest, AListEndingInTwoInvalidEntriesGoesBackToTheHeadInsteadOfReplaying) {
  // After c.wav only invalid rows follow, so the loop loads the head rather than trying gone.wav
  // or replaying. The two invalid entries give two load messages, which need two answers.
  WriteList(kJazz, {kA, kC, kGone, "C:\\Music\\gone2.wav"});
  boxes.Answer(platform::vbOK);
  boxes.Answer(platform::vbOK);
  frmPlaylist& w = Open();
  mp.calls.clear();
  Steps steps(2, [&] {
    mp.Advance(30);
    return false;
  });
  w.btnPlay_Click();
  EXPECT_EQ(Loads(), (std::vector<std::string>{kA, kC, kA}));
  EXPECT_EQ(mp.PlayState(), 0);
}

// A loaded list leaves the player holding its last valid track, stopped, whether the load
// probed the tracks or knew their lengths: an invalid track last in the list, probed or not,
// never stays in the player, nor does the nothing a player starts with. Play then plays the
// current track, the first valid one.
TEST_F(PlaylistTest, ALoadLeavesTheLastValidTrackInThePlayerStoppedAndPlayPlaysTheCurrentOne) {
  const char* const kBad = "C:\\Music\\bad.wav";
  const char* const kGone2 = "C:\\Music\\gone2.wav";
  drives.Write(kBad, "not audio");
  mp.Refuse(kBad);
  // Each case holds a list, its tracks, the number of invalid-track messages its load shows, the
  // track the player holds afterwards, and the current track counted from 1.
  struct Case {
    const char* list;
    std::vector<std::string> tracks;
    int invalid;
    const char* held;
    int current;
  };
  const Case cases[] = {
      {kJazz, {kA, kGone}, 1, kA, 1},
      {"C:\\Lists\\pop.m3u", {kA, kC, kBad}, 1, kC, 1},
      {kRock, {kGone, kC, kGone, kGone2}, 3, kC, 2},
  };
  for (const Case& c : cases) WriteList(c.list, c.tracks);
  // The window opens jazz first, whose one invalid track needs one answer; each case then queues
  // its own answers.
  boxes.Answer(platform::vbOK);  // jazz.m3u opens first
  frmPlaylist& w = Open();
  platform::FlexGrid& inv = *Ui(w).grdPlaylistInventory;
  // Each list loaded twice, the second time with the player holding nothing before the load.
  for (const bool emptied : {false, true}) {
    for (int i = 0; i < 3; ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.list) + (emptied ? ", the player holding nothing" : ""));
      // Emptying the player's file beforehand shows that the held file comes from the load itself.
      if (emptied) mp.SetFileName("");
      for (int b = 0; b < c.invalid; ++b) boxes.Answer(platform::vbOK);
      // Inventory row i must hold cases[i]'s list; the assertion on the tracks catches any other
      // order.
      inv.SetRow(i);
      w.grdPlaylistInventory_MouseDown(1, 0, 0, 0);
      ASSERT_EQ(Column(4), c.tracks);
      EXPECT_EQ(mp.FileName(), c.held);
      EXPECT_EQ(mp.PlayState(), platform::MediaPlayer::Stopped);
      EXPECT_EQ(State(MainPlaylist()).gCurrentTrack, c.current);
      mp.calls.clear();
      // The step stops the player at once and asks for no more, so Play loads and starts only the
      // current track: for rock, track 2, c.wav.
      Steps steps(2, [&] {
        w.btnStop_Click();
        return true;
      }, [&] { w.btnStop_Click(); });
      w.btnPlay_Click();
      EXPECT_TRUE(steps.done());
      EXPECT_EQ(Loads(), std::vector<std::string>{c.tracks[static_cast<std::size_t>(c.current) - 1]});
      EXPECT_NE(std::find(mp.calls.begin(), mp.calls.end(), "Play"), mp.calls.end());
    }
  }
}

TEST_F(PlaylistTest, StopDuringPlayEndsTheLoopAndResetsTheTimes) {
  WriteList(kJazz, {kA, kC, kD});
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  // Loading row 1 by a click command makes track 2, c.wav, current, so Play starts there.
  s.gTargetRow = 1;
  s.gPlayerCommand = {playerrules::Action::Load, playerrules::Target::Clik};
  MainPlaylist().RunPlayerCommand();
  mp.calls.clear();
  // A step after each pass of the polling loop, so that its labels have followed.
  Steps steps(40, [&] {
    // After ten steps of 1 s the labels must show play, and Stop then ends the loop.
    if (mp.CurrentPosition() >= 10) {
      EXPECT_EQ(Ui(w).lblPlayStatus->Caption(), "Playing");
      EXPECT_NE(Ui(w).lblTrackTime->Caption(), "0:00  ");
      w.btnStop_Click();
      return true;
    }
    mp.Advance(1);
    return false;
  }, [&] { w.btnStop_Click(); });
  w.btnPlay_Click();
  EXPECT_EQ(Loads(), std::vector<std::string>{kC});
  EXPECT_EQ(Ui(w).lblTrackTime->Caption(), "0:00  ");
  EXPECT_EQ(Ui(w).lblTimeRemaining->Caption(), "1:08  ");  // 71 in all, less track 1's 2.5 s, cut
  EXPECT_EQ(Ui(w).pbrPlayFile->Value(), 0);
  // The list's progress bar holds the 2.5 s of track 1, which comes before the current track.
  EXPECT_NEAR(Ui(w).pbrPlaylist->Value(), 2.5, 1e-9);
  EXPECT_TRUE(Ui(w).lblPlayStatus->isHidden());
}

// The backend gives up on a track while it plays (its host died or hung): the player refuses
// the track then, and the editor tells it as it tells a track that cannot be played; the list
// stops there, its times reset as after a stop.
TEST_F(PlaylistTest, ATrackTheBackendGivesUpOnWhileItPlaysIsToldAndTheListStops) {
  WriteList(kJazz, {kA, kC, kD});
  frmPlaylist& w = Open();
  mp.calls.clear();
  boxes.Answer(platform::vbOK);
  // Two half-second steps bring a.wav to 1 s, where the backend gives up on it.
  Steps steps(5, [&] {
    if (mp.CurrentPosition() < 1) {
      mp.Advance(0.5);
      return false;
    }
    mp.FailPlayback();
    return true;
  }, [&] { w.btnStop_Click(); });
  w.btnPlay_Click();
  EXPECT_EQ(Loads(), (std::vector<std::string>{kA, kA})) << "no next track: the failed one is held again";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Invalid audio file");
  EXPECT_NE(boxes.shown()[0].text.find(std::string("1. ") + kA), std::string::npos) << boxes.shown()[0].text;
  EXPECT_EQ(State(MainPlaylist()).gPlayerLoopState, playback::LoopState::Idle);
  // The failure is not taken as a track end, so the loop never moves on to c.wav.
  EXPECT_FALSE(State(MainPlaylist()).gTrackEnded);
  EXPECT_EQ(Ui(w).lblTrackTime->Caption(), "0:00  ");
  EXPECT_EQ(Ui(w).pbrPlayFile->Value(), 0);
  EXPECT_TRUE(Ui(w).lblPlayStatus->isHidden());
  EXPECT_TRUE(Ui(w).btnSaveList->isEnabled());
  EXPECT_TRUE(Ui(w).grdPlaylistInventory->isEnabled());
}

// After the message the list stands stopped on the track the backend gave up on, the player
// holding it again, and Play plays it again: whether the polling loop met the failure or a
// Pause pressed meanwhile did.
TEST_F(PlaylistTest, AfterATrackTheBackendGaveUpOnPlayPlaysThatTrackAgain) {
  WriteList(kJazz, {kA, kC, kD});
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  // Both rounds run on the same window: first the failure is met by the loop's own poll, then by a
  // Pause pressed right after it.
  for (const bool byPause : {false, true}) {
    SCOPED_TRACE(byPause ? "met by a Pause" : "met by the polling loop");
    boxes.Answer(platform::vbOK);
    // Track 1 plays to its end; track 2 fails a second into it.
    Steps steps(2, [&] {
      // Track 1's 2.5 s end within one 3 s step. On track 2, two 0.5 s steps reach 1 s, and then
      // the backend gives up.
      if (s.gCurrentTrack == 1) {
        mp.Advance(3);
        return false;
      }
      if (mp.CurrentPosition() < 1) {
        mp.Advance(0.5);
        return false;
      }
      mp.FailPlayback();
      if (byPause) w.btnPause_Click();
      return true;
    }, [&] { w.btnStop_Click(); });
    w.btnPlay_Click();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().title, "Invalid audio file");
    EXPECT_NE(boxes.shown().back().text.find(std::string("2. ") + kC), std::string::npos) << boxes.shown().back().text;
    EXPECT_EQ(s.gCurrentTrack, 2);
    EXPECT_EQ(RedRows(), std::vector<int>{1});
    EXPECT_EQ(mp.FileName(), kC);
    EXPECT_EQ(mp.PlayState(), platform::MediaPlayer::Stopped);
    EXPECT_TRUE(Ui(w).lblPlayStatus->isHidden());
    EXPECT_EQ(s.gPlayerLoopState, playback::LoopState::Idle);

    mp.calls.clear();
    // Play loads c.wav once and starts it; the step checks the labels while it plays and then
    // stops it.
    Steps again(2, [&] {
      if (mp.PlayState() != platform::MediaPlayer::Playing) return false;
      EXPECT_EQ(Ui(w).lblPlayStatus->Caption(), "Playing");
      EXPECT_EQ(Ui(w).lblTrack->Caption(), "2 ");
      w.btnStop_Click();
      return true;
    }, [&] { w.btnStop_Click(); });
    w.btnPlay_Click();
    EXPECT_TRUE(again.done());
    EXPECT_EQ(Loads(), std::vector<std::string>{kC});
    EXPECT_EQ(s.gCurrentTrack, 2);
  }
  // There is one message per round, so Play after a failure shows none.
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(PlaylistTest, PauseKeepsTheLoopPollingAndResumeGoesOn) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  int phase = 0;
  // Phase 0 pauses, and phases 1 to 4 advance a paused player that must not move. Phase 5 resumes,
  // and the later steps advance a.wav to its end.
  Steps steps(2, [&] {
    if (phase == 0) {
      w.btnPause_Click();
      EXPECT_EQ(Ui(w).lblPlayStatus->Caption(), "Paused");
      EXPECT_FALSE(Ui(w).btnNewList->isEnabled());
      phase = 1;
    } else if (phase < 5) {
      mp.Advance(1);  // a paused player does not move
      ++phase;
    } else if (phase == 5) {
      EXPECT_EQ(mp.CurrentPosition(), 0);
      w.btnPause_Click();
      EXPECT_EQ(Ui(w).lblPlayStatus->Caption(), "Playing");
      phase = 6;
    } else {
      mp.Advance(1);
    }
    return false;
  });
  w.btnPlay_Click();
  // Play returns only after a.wav has ended, with the resume already done.
  EXPECT_EQ(phase, 6);
  EXPECT_EQ(mp.PlayState(), 0);
}

TEST_F(PlaylistTest, ClicksOnTheTrackGridLoadATrackAndARightClickOpensThePopup) {
  WriteList(kJazz, {kA, kB, kC});
  frmPlaylist& w = Open();
  w.show();
  // Clicks go to the grid's viewport, and rows are rowPx high from its top, so 2 * rowPx + rowPx /
  // 2 is the middle of row 2.
  QWidget* port = Ui(w).grdListDetail->findChild<QAbstractItemView*>()->viewport();
  const int rowPx = platform::TwipsToPixels(platform::FlexGrid::kRowHeightTwips);
  QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(100, 2 * rowPx + rowPx / 2));
  // A left click while stopped loads the track: row 2 is track 3, c.wav, which is drawn red, and
  // no popup opens.
  EXPECT_EQ(State(MainPlaylist()).gCurrentTrack, 3);
  EXPECT_EQ(State(MainPlaylist()).gTargetRow, 2);
  EXPECT_EQ(mp.FileName(), kC);
  EXPECT_EQ(RedRows(), std::vector<int>{2});
  EXPECT_EQ(w.Popup(), nullptr);
  QTest::mouseClick(port, Qt::RightButton, {}, QPoint(100, rowPx / 2));
  // A right click also makes its row current, and it opens the popup.
  EXPECT_EQ(State(MainPlaylist()).gCurrentTrack, 1);
  ASSERT_NE(w.Popup(), nullptr);
  EXPECT_TRUE(w.Popup()->isVisible());
}

TEST_F(PlaylistTest, ExitDuringPlayStartedByATrackClickClosesTheWindow) {
  WriteList(kJazz, {kA, kC});
  frmPlaylist& w = Open();
  w.show();
  QPointer<frmPlaylist> alive(&w);
  bool asked = false;
  Steps steps(2, [&] {
    // Once the player reports state 2, Exit is pressed from inside the loop that Play runs.
    if (!asked && mp.PlayState() == 2) {
      asked = true;
      w.btnExit_Click();
      return true;
    }
    return false;
  });
  // A left click on track 2 while stopped loads it; then Play from the track popup's grid:
  PlaylistState& s = State(MainPlaylist());
  // This plays row 1 by a click command, as the track popup's grid would send it.
  s.gTargetRow = 1;
  s.gPlayerCommand = {playerrules::Action::Play, playerrules::Target::Clik};
  MainPlaylist().RunPlayerCommand();
  EXPECT_TRUE(asked);
  // Exit stops the player, unloads the window and drops it from MainPlaylist; the deferred delete
  // then destroys it.
  EXPECT_EQ(mp.PlayState(), 0);
  EXPECT_TRUE(w.Unloaded());
  EXPECT_EQ(MainPlaylist().WindowOrNull(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST_F(PlaylistTest, ProgressBarsNeverTakeAnEmptyRangeAndRemainingTimeIsNeverNegative) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  // A maximum of 0 becomes 0.01, and a value of 5 is held to that maximum, so the bar never has an
  // empty range.
  Ui(w).pbrPlaylist->SetMax(0);
  EXPECT_DOUBLE_EQ(Ui(w).pbrPlaylist->Max(), 0.01);
  Ui(w).pbrPlaylist->SetValue(5);
  EXPECT_DOUBLE_EQ(Ui(w).pbrPlaylist->Value(), 0.01);
  // A total below the time played would make the remaining time negative; each 0.25 s step records
  // the label so the test can check it.
  State(MainPlaylist()).gTotalSeconds = 1;  // falls short of the 2.5 s played
  std::vector<QString> remaining;
  Steps steps(2, [&] {
    mp.Advance(0.25);
    remaining.push_back(Ui(w).lblTimeRemaining->Caption());
    return false;
  });
  w.btnPlay_Click();
  ASSERT_FALSE(remaining.empty());
  // 2.5 s of play against a 1 s total may only show as 0:00 or 0:01, never less.
  for (const QString& r : remaining) EXPECT_TRUE(r == "0:00  " || r == "0:01  ") << r.toStdString();
  EXPECT_TRUE(boxes.shown().empty()) << "no invalid-duration message from rounding";
}

// ---- edits ----------------------------------------------------------------------------------

TEST_F(PlaylistTest, InsertAtRowZeroRenumbersCountsAndMarksTheListChangedWithoutReprobingTheRest) {
  WriteList(kJazz, {kA, kB, kC});
  frmPlaylist& w = Open();
  const int height = Ui(w).grdListDetail->Height();
  mp.calls.clear();
  PlaylistState& s = State(MainPlaylist());
  // Inserting kD at row 0 pushes every row down. Only kD's length is probed; the other rows keep
  // theirs.
  s.gTargetRow = 0;
  s.gTrackToAdd = kD;
  MainPlaylist().InsertTrackAtRow();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1.", "2.", "3.", "4."}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{kD, kA, kB, kC}));
  EXPECT_EQ(Column(2)[0], "0:04  ");
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "4");
  EXPECT_EQ(Ui(w).lblTotalTime->Caption(), "1:15  ");  // 4, 6.5 to 6, 9.5 to 10, 75
  // Each added row makes the grid 240 twips taller.
  EXPECT_EQ(Ui(w).grdListDetail->Height(), height + 240);
  EXPECT_TRUE(w.HasUnsavedEdit());
  EXPECT_EQ(Loads(), std::vector<std::string>{kD}) << "only the new file is read";
  EXPECT_EQ(RedRows(), std::vector<int>{0}) << "the mark stays on its row position";
}

// The pane drags a name that is not UTF-8 as its file URL: dropped on a row, the track is the
// file itself.
TEST_F(PlaylistTest, ANameThatIsNotUtf8DroppedOnTheGridIsInsertedByItsOwnBytes) {
  WriteList(kJazz, {kA, kB});
  frmPlaylist& w = Open();
  // The name holds a byte that is not UTF-8 on its own, and the track must keep that byte in both
  // its path and its title.
  const std::string path = "C:\\Music\\caf\xE9.wav";
  drives.Write(path, "x");
  mp.SetDuration(path, 4);
  QMimeData data;
  // The URL built from the host path goes in as text/plain, as the pane sends a drag, and dropping
  // at row 0 inserts the track first.
  const std::string url = platform::FileUrlOfHostPath(drives.Host(path));
  data.setData("text/plain", QByteArray(url.data(), static_cast<qsizetype>(url.size())));
  w.grdListDetail_OLEDragDrop(data, 0, 0);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(Column(4), (std::vector<std::string>{path, kA, kB}));
  EXPECT_EQ(Column(1)[0], "caf\xE9.wav");
}

TEST_F(PlaylistTest, AFileWithoutDurationIsRefusedAndNothingChanges) {
  WriteList(kJazz, {kA, kC});
  frmPlaylist& w = Open();
  // The fake player has no length set for bad.wav, so its duration is invalid.
  drives.Write("C:\\Music\\bad.wav", "x");
  PlaylistState& s = State(MainPlaylist());
  s.gTargetRow = 1;
  s.gTrackToAdd = "C:\\Music\\bad.wav";
  boxes.Answer(platform::vbOK);
  MainPlaylist().ReplaceTrackAtRow();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Invalid audio file");
  EXPECT_EQ(boxes.shown()[0].text,
            "Tolvan is unable to perform the requested edit. \n\r\n\rThe selected file has an invalid duration. "
            "\n\rIt may be corrupted or be an invalid audio file type. \n\r");
  EXPECT_EQ(Column(4), (std::vector<std::string>{kA, kC}));
  EXPECT_FALSE(w.HasUnsavedEdit());
  EXPECT_EQ(mp.FileName(), kC) << "the player gets the row's file back";
}

TEST_F(PlaylistTest, NewTrackFillsTheEmptyRowOfANewPlaylist) {
  // A new playlist's one empty row is replaced, not pushed down, leaving one row numbered 1. with
  // b.mp3's title and 4 s.
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  s.gTargetRow = 0;
  s.gTrackToAdd = "C:\\Music\\b.mp3";
  MainPlaylist().ReplaceTrackAtRow();
  EXPECT_EQ(Column(0), std::vector<std::string>{"1."});
  EXPECT_EQ(Column(1), std::vector<std::string>{"b"});
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "1");
  EXPECT_EQ(Ui(w).lblTotalTime->Caption(), "0:04  ");
  EXPECT_TRUE(w.HasUnsavedEdit());
}

// Deleting a row above the current last track takes the current track to the deleted row's
// index: deleting invalid track 9 of 12 while track 12 is current makes track 8 current.
TEST_F(PlaylistTest, DeletingAnInvalidRowAboveTheCurrentLastTrackMakesTheRowsIndexCurrent) {
  std::vector<std::string> tracks;
  // There are twelve tracks of 10 s each; t9 is never written, so only track 9 is invalid.
  for (int i = 1; i <= 12; ++i) {
    const std::string t = "C:\\Music\\t" + std::to_string(i) + ".wav";
    if (i != 9) drives.Write(t, "audio");
    mp.SetDuration(t, 10);
    tracks.push_back(t);
  }
  WriteList(kJazz, tracks);
  boxes.Answer(platform::vbOK);  // track 9's file is missing
  frmPlaylist& w = Open();
  w.show();
  PlaylistState& s = State(MainPlaylist());
  ASSERT_EQ(Column(2)[8], "0:00  ");
  QWidget* port = Ui(w).grdListDetail->findChild<QAbstractItemView*>()->viewport();
  const int rowPx = platform::TwipsToPixels(platform::FlexGrid::kRowHeightTwips);
  // The grid is scrolled, and each click is aimed at its row less the top row read back: row 11 is
  // track 12 and row 8 is track 9.
  Ui(w).grdListDetail->SetTopRow(1);
  QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(100, (11 - Ui(w).grdListDetail->TopRow()) * rowPx + rowPx / 2));
  ASSERT_EQ(s.gCurrentTrack, 12);
  QTest::mouseClick(port, Qt::RightButton, {}, QPoint(100, (8 - Ui(w).grdListDetail->TopRow()) * rowPx + rowPx / 2));
  ASSERT_NE(w.Popup(), nullptr);
  ASSERT_EQ(s.gTargetRow, 8);
  w.Popup()->lblDeleteTrack_Click();
  EXPECT_EQ(Column(4).size(), 11u);
  EXPECT_EQ(s.gCurrentTrack, 8);
  EXPECT_EQ(RedRows(), std::vector<int>{7});
}

TEST_F(PlaylistTest, DeletingTheCurrentLastTrackMakesTheNewLastCurrentWithOneRedRow) {
  WriteList(kJazz, {kA, kB, kC, kD});
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  // Loading row 3 by a click command makes d.wav, track 4, both the current and the last track.
  s.gTargetRow = 3;
  s.gPlayerCommand = {playerrules::Action::Load, playerrules::Target::Clik};
  MainPlaylist().RunPlayerCommand();
  ASSERT_EQ(s.gCurrentTrack, 4);
  MainPlaylist().DeleteTrackAtRow();
  EXPECT_EQ(Column(4), (std::vector<std::string>{kA, kB, kC}));
  EXPECT_EQ(s.gCurrentTrack, 3);
  EXPECT_EQ(RedRows(), std::vector<int>{2});
  // The player follows the new current track, c.wav.
  EXPECT_EQ(mp.FileName(), kC);
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "3");
  // Deleting the first row while the last is current: the current track stays a grid row.
  s.gTargetRow = 0;
  MainPlaylist().DeleteTrackAtRow();
  EXPECT_EQ(s.gCurrentTrack, 1);
  EXPECT_EQ(RedRows(), std::vector<int>{0});
  // Deleting the last two tracks leaves the list's single empty row, with 0 tracks and an unsaved
  // edit.
  s.gTargetRow = 0;
  MainPlaylist().DeleteTrackAtRow();
  s.gTargetRow = 0;
  MainPlaylist().DeleteTrackAtRow();
  EXPECT_EQ(Column(0), std::vector<std::string>{"1."});
  EXPECT_EQ(Column(4), std::vector<std::string>{""});
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "0");
  EXPECT_EQ(Ui(w).lblTrack->Caption(), "0  ");
  EXPECT_TRUE(w.HasUnsavedEdit());
}

// The "#" column holds three digits as designed; a list of a thousand tracks or more widens it
// just enough for its longest number, and a list back under a thousand has it as designed.
TEST_F(PlaylistTest, TheNumberColumnShowsEveryTrackNumberWholeAndWidensOnlyFromAThousand) {
  // Column 0's designed width in twips, which holds numbers up to 999.
  const int designed = 400;
  WriteList(kJazz, std::vector<std::string>(999, kA));
  WriteList(kRock, std::vector<std::string>(123456, kA));
  frmPlaylist& w = Open();
  platform::FlexGrid& g = *Ui(w).grdListDetail;
  // CellTextFits checks that each number is drawn whole in its cell.
  auto numbersFit = [&g] {
    for (int r = 0; r < g.Rows(); ++r) {
      if (!g.CellTextFits(r, 0)) return false;
    }
    return true;
  };
  // The headings over their columns.
  auto headingsOver = [&w, &g] {
    // The listing heading starts where column 0 ends, and the time heading ends where column 2
    // ends. QRect::right() is one pixel short of the edge, hence the + 1.
    const int listingLeft = g.x() + platform::TwipsToPixels(g.ColWidth(0));
    const int timeRight = listingLeft + platform::TwipsToPixels(g.ColWidth(1) + g.ColWidth(2));
    return Ui(w).lblEntryListing->x() == listingLeft && Ui(w).lblTime->geometry().right() + 1 == timeRight;
  };
  const int listingAsDesigned = Ui(w).lblEntryListing->x();
  ASSERT_EQ(g.TextMatrix(998, 0), "999.");
  EXPECT_EQ(g.ColWidth(0), designed);
  EXPECT_TRUE(numbersFit());
  EXPECT_TRUE(headingsOver());

  PlaylistState& s = State(MainPlaylist());
  // Inserting a 1000th row needs a wider column 0, and the headings move with it.
  s.gTargetRow = 500;
  s.gTrackToAdd = kB;
  MainPlaylist().InsertTrackAtRow();
  ASSERT_EQ(g.TextMatrix(999, 0), "1000.");
  EXPECT_GT(g.ColWidth(0), designed);
  EXPECT_TRUE(numbersFit());
  EXPECT_TRUE(headingsOver());
  EXPECT_GT(Ui(w).lblEntryListing->x(), listingAsDesigned);

  s.gTargetRow = 0;
  // Deleting back down to 999 rows restores the designed width and the heading's position.
  MainPlaylist().DeleteTrackAtRow();
  EXPECT_EQ(g.ColWidth(0), designed);
  EXPECT_EQ(Ui(w).lblEntryListing->x(), listingAsDesigned);

  boxes.Answer(platform::vbYes);  // the edits are left unsaved
  // Rock's 123456 rows load after Yes discards the edits, and the last number must fit as well.
  Ui(w).grdPlaylistInventory->SetRow(1);
  w.grdPlaylistInventory_MouseDown(1, 0, 0, 0);
  ASSERT_EQ(g.TextMatrix(123455, 0), "123456.");
  EXPECT_TRUE(numbersFit());
}

TEST_F(PlaylistTest, APressDragsTheWindowOnlyOnItsBareSkin) {
  frmPlaylist& w = Open();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const frmPlaylistControls& ui = Ui(w);
  // Presses with either button on the progress bars and on the name label start no window drag.
  for (QWidget* control : std::initializer_list<QWidget*>{ui.pbrPlayFile, ui.pbrPlaylist, ui.lblPlaylistName}) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) QTest::mousePress(control, b, {}, QPoint(2, 2));
    EXPECT_EQ(w.WindowDragsStarted(), 0) << control->metaObject()->className();
  }
  // A press 6 pixels inside the bottom-right corner lands on the bare window, which starts one
  // drag.
  QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(w.width() - 6, w.height() - 6));
  EXPECT_EQ(w.WindowDragsStarted(), 1);
}

TEST_F(PlaylistTest, DraggingARowRenumbersAndKeepsTheMarkOnItsPosition) {
  WriteList(kJazz, {kA, kB, kC});
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  s.gDragSourceRow = 1;
  w.grdListDetail_DragDrop(1);
  EXPECT_FALSE(w.HasUnsavedEdit()) << "a row dropped on itself changes nothing";
  s.gDragSourceRow = 0;
  // Dropping row 0 on row 2 moves a.wav to the end, taking its time with it. The numbers are
  // redone, and row 0 stays red though it now holds b.mp3.
  w.grdListDetail_DragDrop(2);
  EXPECT_EQ(Column(4), (std::vector<std::string>{kB, kC, kA}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1.", "2.", "3."}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"0:04  ", "1:05  ", "0:02  "}));
  EXPECT_EQ(RedRows(), std::vector<int>{0});
  EXPECT_TRUE(w.HasUnsavedEdit());
}

// ---- the popup ------------------------------------------------------------------------------

struct PopupCase {
  const char* name;
  bool emptyList;
  int row;
  bool copied;
  bool add, replace, copy, paste, del;
  const char* replaceCaption;
};

class PopupItems : public PlaylistTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupItems, AreEnabledByTheRowAndTheCopyBuffer) {
  const PopupCase& c = GetParam();
  // A non-empty list holds a valid a.wav in row 0 and the missing gone.wav in row 1, whose load
  // message needs an answer.
  if (!c.emptyList) {
    WriteList(kJazz, {kA, kGone});
    boxes.Answer(platform::vbOK);
  }
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  s.gTargetRow = c.row;
  // In these cases only a filled gTrackClipboard enables Paste.
  if (c.copied) s.gTrackClipboard = kD;
  w.ShowTrackPopup(0, 0);
  frmPlaylistPopup* p = w.Popup();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Ui(*p).lblAddTrack->isEnabled(), c.add);
  EXPECT_EQ(Ui(*p).lblReplaceTrack->isEnabled(), c.replace);
  EXPECT_EQ(Ui(*p).lblCopyTrack->isEnabled(), c.copy);
  EXPECT_EQ(Ui(*p).lblPasteTrack->isEnabled(), c.paste);
  EXPECT_EQ(Ui(*p).lblDeleteTrack->isEnabled(), c.del);
  EXPECT_EQ(Ui(*p).lblReplaceTrack->Caption(), c.replaceCaption);
  EXPECT_EQ(Ui(*p).lblDeleteTrack->Caption(), "Delete ");
}

// On an empty list only Replace, captioned New Track, is enabled, plus Paste when a track has been
// copied. On an invalid row Add and Copy are off.
INSTANTIATE_TEST_SUITE_P(
    Table, PopupItems,
    ::testing::Values(PopupCase{"EmptyList", true, 0, false, false, true, false, false, false, "New Track"},
                      PopupCase{"EmptyListCopied", true, 0, true, false, true, false, true, false, "New Track"},
                      PopupCase{"ValidRow", false, 0, false, true, true, true, false, true, "Replace"},
                      PopupCase{"InvalidRowCopied", false, 1, true, false, true, false, true, true, "Replace"}),
    [](const auto& info) { return std::string(info.param.name); });

// The popup at the keyboard, as every menu of the desktop: it has the keyboard once open.
class TrackPopupKeys : public PlaylistTest {
 protected:
  // The window must be active and the grid focused before the popup opens, and the popup must then
  // be the active window; otherwise the key tests would prove nothing.
  void SetUp() override {
    WriteList(kJazz, {kA, kB});
    frmPlaylist& w = Open();
    window = &w;
    w.show();
    ASSERT_TRUE(KeyboardIn(&w));
    Ui(w).grdListDetail->setFocus();
    // The focus may land on a child of the grid; that widget is the one Escape must give the
    // keyboard back to.
    gridFocus = QApplication::focusWidget();
    ASSERT_TRUE(gridFocus == Ui(w).grdListDetail || Ui(w).grdListDetail->isAncestorOf(gridFocus));
    State(MainPlaylist()).gTargetRow = 1;
    State(MainPlaylist()).gTrackClipboard = kD;
    w.ShowTrackPopup(0, 0);
    popup = w.Popup();
    ASSERT_FALSE(popup.isNull());
    ASSERT_TRUE(KeyboardIn(popup.data()));
  }
  // Activation is awaited for up to 3 s rather than checked only once.
  static bool KeyboardIn(QWidget* w) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 3000);
  }
  // The popup has ended if it was deleted, or if it is unloaded and hidden.
  bool PopupEnded() const { return popup.isNull() || (popup->Unloaded() && !popup->isVisible()); }
  // Nothing of the playlist changed, nothing asked or shown.
  void NothingElseChanged() {
    EXPECT_EQ(Column(4), (std::vector<std::string>{kA, kB}));
    EXPECT_FALSE(window->HasUnsavedEdit());
    EXPECT_EQ(State(MainPlaylist()).gTrackClipboard, kD);
    EXPECT_TRUE(boxes.shown().empty());
  }

  frmPlaylist* window = nullptr;
  QWidget* gridFocus = nullptr;  // the track grid's widget that takes the keyboard
  QPointer<frmPlaylistPopup> popup;
};

TEST_F(TrackPopupKeys, EscapeEndsItAsALossOfTheFocusAndTheGridHasTheKeyboardAgain) {
  // Escape ends the popup the way a loss of focus does: nothing changes, and the grid's own focus
  // widget has the keyboard again.
  QTest::keyClick(popup.data(), Qt::Key_Escape);
  EXPECT_TRUE(PopupEnded());
  NothingElseChanged();
  EXPECT_TRUE(KeyboardIn(window));
  EXPECT_EQ(QApplication::focusWidget(), gridFocus);
}

// The playlist window's function keys are the main window's (Form_KeyDown): F1 plays preset 1
// on the main window's player, once the popup has ended.
TEST_F(TrackPopupKeys, F1EndsItThenPlaysPresetOne) {
  // Preset 1 names c.wav, with a 1 s length, on the main window's player, and the preset buttons
  // are refreshed to show it.
  player.SetDuration(kC, 1);
  state.io.presets.gPresetCaptions[0] = "C";
  state.io.presets.gPresetPaths[0] = kC;
  BankOf(*main).RefreshPresetButtons();
  bool endedBeforePlaying = false;
  Steps toTheEnd(5, [&] {
    // At the first load of c.wav the step records whether the popup had already ended, then plays
    // the preset out.
    if (player.Loads(kC) == 1 && !endedBeforePlaying) endedBeforePlaying = PopupEnded();
    player.Advance(1);
    return false;
  }, [this] { PlayerOf(*main).btnStop_Click(); }, 3000);
  QTest::keyClick(popup.data(), Qt::Key_F1);
  EXPECT_EQ(player.Loads(kC), 1);
  EXPECT_TRUE(endedBeforePlaying) << "the popup ends before the preset plays";
  EXPECT_TRUE(PopupEnded());
  NothingElseChanged();
}

TEST_F(TrackPopupKeys, F12EndsItThenPrintsTheKeySheet) {
  QTest::keyClick(popup.data(), Qt::Key_F12);
  EXPECT_TRUE(PopupEnded());
  // F12's print ends its document with EndDoc.
  EXPECT_NE(std::find(printer.calls().begin(), printer.calls().end(), "EndDoc"), printer.calls().end());
  NothingElseChanged();
  EXPECT_TRUE(KeyboardIn(window));
}

// Ctrl and a function key: of no use to the windows, it ends the popup all the same, as a
// click on the window's bare skin does.
TEST_F(TrackPopupKeys, AFunctionKeyOfNoUseEndsItAndDoesNothing) {
  QTest::keyClick(popup.data(), Qt::Key_F12, Qt::ControlModifier);
  EXPECT_TRUE(PopupEnded());
  EXPECT_TRUE(printer.calls().empty());
  NothingElseChanged();
  EXPECT_TRUE(KeyboardIn(window));
}

TEST_F(PlaylistTest, CopyThenPasteIntoAnotherPlaylistInsertsTheCopiedPath) {
  WriteList(kJazz, {kA, kB});
  WriteList(kRock, {kC});
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  s.gTargetRow = 1;
  w.ShowTrackPopup(0, 0);
  // Copy puts row 1's path, b.mp3, into the clipboard, and it survives switching to rock.
  w.Popup()->lblCopyTrack_Click();
  EXPECT_EQ(s.gTrackClipboard, kB);
  Ui(w).grdPlaylistInventory->SetRow(1);
  w.grdPlaylistInventory_MouseDown(1, 0, 0, 0);
  s.gTargetRow = 0;
  w.ShowTrackPopup(0, 0);
  // Paste at row 0 inserts before c.wav and keeps the clipboard for further pastes.
  w.Popup()->lblPasteTrack_Click();
  EXPECT_EQ(Column(4), (std::vector<std::string>{kB, kC}));
  EXPECT_EQ(s.gTrackClipboard, kB);
}

// On an empty playlist the popup is in its New Track form: Paste fills the one row.
TEST_F(PlaylistTest, PasteOnAnEmptyPlaylistFillsItsOneRow) {
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  s.gTrackClipboard = kD;
  s.gTargetRow = 0;
  w.ShowTrackPopup(0, 0);
  // Paste fills the single empty row rather than inserting above it, so the list has one track.
  w.Popup()->lblPasteTrack_Click();
  EXPECT_EQ(Column(0), std::vector<std::string>{"1."});
  EXPECT_EQ(Column(4), std::vector<std::string>{kD});
  EXPECT_EQ(Ui(w).lblTotalTracks->Caption(), "1");
}

TEST_F(PlaylistTest, AddFromTheOpenDialogInsertsAndACancelChangesNothing) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  PlaylistState& s = State(MainPlaylist());
  s.gTargetRow = 0;
  // A cancelled dialog inserts nothing; the chosen c.wav then goes in at row 0, above a.wav.
  dialogs.Cancel();
  w.ShowTrackPopup(0, 0);
  w.Popup()->lblAddTrack_Click();
  EXPECT_EQ(Column(4), std::vector<std::string>{kA});
  dialogs.Choose(kC);
  w.ShowTrackPopup(0, 0);
  w.Popup()->lblAddTrack_Click();
  EXPECT_EQ(Column(4), (std::vector<std::string>{kC, kA}));
  ASSERT_EQ(dialogs.requests().size(), 2u);
  EXPECT_EQ(dialogs.requests()[1].flags, 4);
  EXPECT_EQ(dialogs.requests()[1].filter, state.launcher.gOpenFilter);
  EXPECT_TRUE(boxes.shown().empty());
}

// The Save dialog's and the popup's file dialog's errors: the description under the program's title.
TEST_F(PlaylistTest, ADialogErrorIsShownUnderTheProgramsTitleAndChangesNothing) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  const std::string inventoryBefore = drives.Read(state.decl.files.gInventoryFile);
  PlaylistState& s = State(MainPlaylist());
  // The Save button and the popup's Add and Replace each reach a file dialog, and each dialog is
  // made to fail with errPathNotFound.
  const struct {
    const char* what;
    std::function<void()> click;
  } cases[] = {
      {"Save", [&] { w.btnSaveList_Click(); }},
      {"Add track", [&] { w.ShowTrackPopup(0, 0); w.Popup()->lblAddTrack_Click(); }},
      {"Replace track", [&] { w.ShowTrackPopup(0, 0); w.Popup()->lblReplaceTrack_Click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = boxes.shown().size();
    s.gTargetRow = 0;
    boxes.Answer(platform::vbOK);
    dialogs.Fail(platform::errPathNotFound);
    c.click();
    ASSERT_EQ(boxes.shown().size(), before + 1);
    // The text is the error's description, shown OK-only under the program's title, and neither
    // the list nor the inventory changes.
    EXPECT_EQ(boxes.shown().back().text, platform::VbError::DescribeError(platform::errPathNotFound));
    EXPECT_EQ(boxes.shown().back().style, platform::vbOKOnly);
    EXPECT_EQ(boxes.shown().back().title, "Tolvan Audio Manager");
    EXPECT_EQ(Column(4), std::vector<std::string>{kA});
    EXPECT_EQ(drives.Read(state.decl.files.gInventoryFile), inventoryBefore);
  }
}

// ---- the window's other buttons -------------------------------------------------------------

TEST_F(PlaylistTest, NewAndExitAskBeforeDiscardingAnUnsavedEditAndOnlyNoStops) {
  WriteList(kJazz, {kA, kB});
  frmPlaylist& w = Open();
  // With the unsaved state set, No on New and on Exit keeps both the list and the window.
  w.MarkUnsaved(true);
  boxes.Answer(platform::vbNo);
  w.btnNewList_Click();
  EXPECT_EQ(Column(4), (std::vector<std::string>{kA, kB}));
  boxes.Answer(platform::vbNo);
  w.btnExit_Click();
  EXPECT_FALSE(w.Unloaded());
  EXPECT_EQ(boxes.shown()[1].text,
            "Changes made to the current playlist have not been saved.\r\n"
            "Do you wish to exit the Playlist Editor without saving the changes?");
  // Yes starts a new empty list and clears the mark. Play on its 0:00 list starts nothing, and
  // Exit, with no edit left, closes without asking.
  boxes.Answer(platform::vbYes);
  w.btnNewList_Click();
  EXPECT_EQ(Column(0), std::vector<std::string>{"1."});
  EXPECT_EQ(Column(4), std::vector<std::string>{""});
  EXPECT_EQ(Ui(w).lblPlaylistName->Caption(), "New playlist...");
  EXPECT_EQ(Ui(w).lblTotalTime->Caption(), "0:00  ");
  EXPECT_FALSE(w.HasUnsavedEdit());
  w.btnPlay_Click();
  EXPECT_TRUE(mp.calls.empty() || mp.calls.back() != "Play") << "a list of 0:00 does not start";
  w.btnExit_Click();
  EXPECT_TRUE(w.Unloaded()) << "stopped, Exit closes at once";
}

// The window manager's close request (Alt+F4) is Exit: with an unsaved edit it asks, No keeps
// the window and the edit and the file; without one it closes at once.
TEST_F(PlaylistTest, ACloseRequestIsExitWithItsQuestion) {
  WriteList(kJazz, {kA, kB});
  const std::string list = drives.Read(kJazz);
  frmPlaylist& w = Open();
  w.show();
  QPointer<frmPlaylist> alive(&w);
  // close() returns false after No, keeping the window, the edit and the file. After Yes it
  // returns true, and the window is deleted on the next deferred-delete pass.
  w.MarkUnsaved(true);
  boxes.Answer(platform::vbNo);
  EXPECT_FALSE(w.close());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Changes Not Saved");
  EXPECT_EQ(boxes.shown()[0].text,
            "Changes made to the current playlist have not been saved.\r\n"
            "Do you wish to exit the Playlist Editor without saving the changes?");
  EXPECT_FALSE(w.Unloaded());
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.HasUnsavedEdit());
  boxes.Answer(platform::vbYes);
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(w.Unloaded());
  EXPECT_EQ(drives.Read(kJazz), list);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());

  // A fresh window with no edit closes without a question, so the count stays at two.
  frmPlaylist& again = MainPlaylist().Window();
  again.show();
  EXPECT_TRUE(again.close());
  EXPECT_TRUE(again.Unloaded());
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(PlaylistTest, TheVolumeSliderSetsThePlayerInHundredthsOfADecibel) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  // The tooltip rounds the magnitude up to whole decibels: -2550 hundredths is -25.5 dB, shown as
  // -26dB, and -1 is -0.01 dB, shown as -1dB.
  for (const auto& [value, tip] : std::vector<std::pair<int, const char*>>{{-2550, "-26dB"}, {-5000, "-50dB"},
                                                                            {-1, "-1dB"}, {0, "0dB"}}) {
    // The slider is first set to another value so that setValue always changes it and the player
    // receives the value.
    Ui(w).sldPlaylist->setValue(value == 0 ? -100 : 0);
    Ui(w).sldPlaylist->setValue(value);
    EXPECT_EQ(mp.Volume(), value);
    EXPECT_EQ(Ui(w).sldPlaylist->toolTip(), tip);
  }
}

TEST_F(PlaylistTest, FunctionKeysReachTheMainWindowOnlyWithoutCtrlOrAlt) {
  WriteList(kJazz, {kA});
  frmPlaylist& w = Open();
  bool handled = false;
  // Key code 112 with second argument 2, and 122 with 1, are left unhandled. 123, F12's key code,
  // with 0 reaches the main window, which prints.
  w.Form_KeyDown(112, 2, handled);
  EXPECT_FALSE(handled);
  w.Form_KeyDown(122, 1, handled);
  EXPECT_FALSE(handled);
  w.Form_KeyDown(123, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_NE(std::find(printer.calls().begin(), printer.calls().end(), "EndDoc"), printer.calls().end());
}

TEST_F(PlaylistTest, HelpStartsTheViewerOnItsPageAndPrintListsTheGrid) {
  WriteList(kJazz, {kA, kB});
  frmPlaylist& w = Open();
  w.btnHelp_Click();
  ASSERT_EQ(starter.starts().size(), 1u);
  EXPECT_EQ(starter.starts()[0].args, std::vector<std::string>{"playedit.htm"});
  printer.clear();
  w.btnPrint_Click();
  // The print sets copies, quality and orientation, then writes the headings, the playlist's path,
  // its track count and total. Every row then goes into one Line, with cells separated by tabs and
  // rows by CR; the short path in column 3 and the full path in column 4 read alike for these
  // tracks.
  const std::vector<std::string> expected = {
      "Copies 1",
      "PrintQuality -4",
      "Orientation 1",
      "FontSize 10",
      "Line |Playlist Listing - Tolvan Audio Manager|",
      "Line |12/10/2026|",
      "Line",
      "Line",
      "FontSize 14",
      "FontBold true",
      "Line |Playlist Detail|",
      "FontSize 10",
      "Line |C:\\Lists\\jazz.m3u|",
      "Line |# of Tracks: 2| zone|Total Time: 0:06  |",
      "Line",
      std::string("Line |1.\ta.wav\t0:02  \tC:\\Music\\a.wav\tC:\\Music\\a.wav\r2.\tb\t0:04  \tC:\\Music\\b.mp3\t") +
          "C:\\Music\\b.mp3|",
      "EndDoc",
  };
  EXPECT_EQ(printer.calls(), expected);
}

}  // namespace

// The window opens beside the main window, not over it, where the screen has room.
TEST(PlaylistWindowPlace, BesideTheMainWindowWhereTheScreenHasRoom) {
  using platform::PlaceBeside;
  const QRect main(0, 0, 1200, 672);
  const QSize size(712, 428);
  // The main window is 1200 by 672 and the playlist window 712 by 428. On a 1920-wide screen the
  // 720 pixels to the right are enough.
  EXPECT_EQ(PlaceBeside(main, size, QRect(0, 0, 1920, 1080)), QPoint(1200, 0)) << "to its right";
  // A 1280-wide screen leaves only 80 pixels to the right, but a 1200-high one leaves 528 below.
  EXPECT_EQ(PlaceBeside(main, size, QRect(0, 0, 1280, 1200)), QPoint(0, 672)) << "else below it";
  // With room on neither side, the window goes to the far corner: 1280 - 712 = 568 and 1024 - 428
  // = 596.
  EXPECT_EQ(PlaceBeside(main, size, QRect(0, 0, 1280, 1024)), QPoint(568, 596))
      << "else where it covers least: the far corner";
  // A screen smaller than the window clamps it to the screen's top-left.
  EXPECT_EQ(PlaceBeside(QRect(100, 50, 300, 200), size, QRect(0, 0, 400, 300)), QPoint(0, 0)) << "never off the screen";
}

// The track grid shows every text whole: an hour-long time under its heading, a long
// shortened path in full (the grid scrolls sideways, with room for the bar below the rows).
TEST_F(PlaylistTest, TimesAndShortenedPathsShowWholeAndNoRowIsCovered) {
  const std::string hour = "C:\\Music\\hour.wav";
  const std::string wide = "C:\\Music\\WWWWWWWWWWWW MMMMMMMMMMMM\\QQQQQQQQ WWWWWWWW.wav";
  for (const std::string& t : {hour, wide}) drives.Write(t, "audio");
  // 3661 s is 1:01:01, the widest time here, and the wide path is long enough to need sideways
  // scrolling.
  mp.SetDuration(hour, 3661);
  mp.SetDuration(wide, 5);
  WriteList(kJazz, {kA, hour, wide});
  frmPlaylist& w = Open();
  w.show();
  platform::FlexGrid& g = *Ui(w).grdListDetail;
  ASSERT_EQ(Column(2)[1], "1:01:01  ");
  for (int r = 0; r < g.Rows(); ++r) {
    EXPECT_TRUE(g.CellTextFits(r, 2)) << "time of row " << r;
    EXPECT_TRUE(g.CellTextFits(r, 3)) << "path of row " << r;
  }
  const int timeRight = g.x() + platform::TwipsToPixels(g.ColWidth(0) + g.ColWidth(1) + g.ColWidth(2));
  EXPECT_EQ(Ui(w).lblTime->geometry().right() + 1, timeRight) << "the heading over its column";
  EXPECT_GT(Ui(w).lblFile->x(), timeRight);
  int columns = 0;
  for (int c = 0; c < g.Cols(); ++c) columns += g.ColWidth(c);
  ASSERT_GT(platform::TwipsToPixels(columns), g.width()) << "this list is wider than the grid";
  // The bar's extent, converted to twips, is added to three rows and 10, so the horizontal bar
  // covers no row.
  const int bar = platform::PixelsToTwips(w.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  EXPECT_EQ(g.Height(), g.RowHeight(0) * 3 + 10 + bar) << "room for the bar below the three rows";
  EXPECT_LE(g.geometry().bottom(), w.height()) << "the grid, bar and all, inside the window";
}

// Lengths longer than the cells hold (a MIDI file whose delta times claim years of silence)
// show as the longest they hold, 9999:59:59, in the track grid and the time labels alike; a
// track of a few hundred hours widens its column.
TEST_F(PlaylistTest, LengthsBeyondWhatTheCellsHoldShowTheLongest) {
  const std::string days = "C:\\Music\\days.mid", years = "C:\\Music\\years.mid";
  for (const std::string& t : {days, years}) drives.Write(t, "audio");
  mp.SetDuration(days, 1398101.33);  // a delta time of 0FFFFFFF ticks
  mp.SetDuration(years, 2.25e11);
  WriteList(kJazz, {days, years});
  frmPlaylist& w = Open();
  w.show();
  platform::FlexGrid& g = *Ui(w).grdListDetail;
  // 1398101.33 s is 388 h with 1301 s left over, which is 21 min 41 s; 2.25e11 s is past the cap.
  EXPECT_EQ(Column(2), (std::vector<std::string>{"388:21:41  ", "9999:59:59  "}));
  for (int r = 0; r < g.Rows(); ++r) EXPECT_TRUE(g.CellTextFits(r, 2)) << "time of row " << r;
  // Both the total and the remaining label show the cap, and each is wide enough to hold
  // 9999:59:59.
  for (platform::Label* label : {Ui(w).lblTotalTime, Ui(w).lblTimeRemaining}) {
    EXPECT_EQ(label->Caption(), "9999:59:59  ");
    EXPECT_LE(label->fontMetrics().horizontalAdvance("9999:59:59"), label->width()) << "the label holds it";
  }
}
