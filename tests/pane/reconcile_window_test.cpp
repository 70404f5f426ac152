/*
 * Tests the reconcile window, which lists database notes whose paths no longer match the inventory
 * and lets the user relink or delete them. The fixture writes the user database, the inventory and
 * the files onto stubbed drives, and it queues answers for message boxes and file dialogs. Most
 * tests call Prepare, which runs the search and the two grid fills and shows the window
 * non-modally, and then call its handlers directly. Helpers read back grid columns, label
 * captions, cell colours and button states, and Keys rereads the database from disk. Many tests
 * also check that the orphan count is stored in the preferences and written to the preferences
 * file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/inventoryline.h"
#include "datafiles/prefs.h"
#include "datafiles/userdb.h"
#include "inventory/abbreviatepath.h"
#include "pane/frmReconcileDB.h"
#include "inventory/reconcile.h"
#include "support/window_steps.h"
#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/textrecords.h"
#include "platform/qt/grid.h"
#include "pane/pane_fixture.h"
#include "support/link_kinds.h"

using testing_support::PaneFixture;

namespace {

using Paths = std::vector<std::string>;

// The colours a chosen cell is expected to carry in either grid; a cell that is not chosen shows 0
// for both back and fore colour.
constexpr std::uint32_t kChosenBack = 0x800000, kChosenText = 0xFFFFFF;
// The back colour of the status label whenever no search is running.
constexpr std::uint32_t kIdle = platform::RGB(128, 128, 128);

// One note to write into the user database, with the path it is keyed by.
struct Note {
  std::string path;
  std::string caption;
  // The size text as stored in a record, kept with its leading space.
  std::string size = " 100";
};

// Fixture for every test below; each test starts from default settings and an open pane.
class ReconcileWindowTest : public PaneFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    // Browse tests check that the file dialog receives this filter unchanged.
    state.launcher.gOpenFilter = "Audio Files|*.wav;*.mp3|";
    OpenPane();  // builds the first inventory, without notes yet
  }
  // Disarms the injected write failure, so a test that stops at a failed assertion cannot leave it
  // armed for the next test.
  void TearDown() override { platform::InjectWriteFailureAfter(-1); }

  // The data file names the pane reads and writes; every helper goes through these instead of
  // fixed paths.
  const datafiles::DataFileNames& Files() const { return state.decl.files; }

  // Derives each text field from the caption, so every label can be told apart: caption "first"
  // shows "Subject: S-first" and "Players: Pl-first".
  static datafiles::UserDBRecord Record(const Note& n) {
    datafiles::UserDBRecord r;
    r.Path = n.path;
    r.Size = n.size;
    r.Caption = n.caption;
    r.Subject = "S-" + n.caption;
    r.Project = "P-" + n.caption;
    r.Keywords = "K-" + n.caption;
    r.Players = "Pl-" + n.caption;
    return r;
  }
  // Records are joined in the given order, so the database holds duplicates and keeps the order
  // that Keys later returns.
  static std::string Bytes(const std::vector<Note>& notes) {
    std::string bytes;
    for (const Note& n : notes) bytes += Record(n).Bytes();
    return bytes;
  }
  // The notes, and an inventory of `files` (each also written to disk with `length` bytes).
  void Given(const std::vector<Note>& notes, const Paths& files = {}, std::size_t length = 100) {
    // Replaces the whole database on every call, so a second Given after Prepare changes what the
    // window reads without refilling its grid.
    drives.Write(Files().gUserDBFile, Bytes(notes));
    std::string inventory;
    for (const std::string& f : files) {
      drives.Write(f, std::string(length, 'x'));
      // Only paths in `files` go into the inventory; a note whose path is missing from it is what
      // the search lists as an orphan.
      datafiles::AppendStoredInventoryLine(f, nullptr, inventory);
    }
    drives.Write(Files().gInventoryFile, inventory);
  }
  std::string UserDB() const { return drives.Read(Files().gUserDBFile); }
  // Rereads the database from disk in record order, keeping duplicate paths (for example C:\a.wav
  // twice).
  Paths Keys() const {
    Paths keys;
    for (const auto& r : datafiles::ReadUserDB(Files()).records) keys.emplace_back(r.Key());
    return keys;
  }

  // The window as its openers prepare it, shown but not modal, so that handlers can be driven.
  frmReconcileDB& Prepare() {
    // The search has to run before the fills, because they list what it found.
    MainPane().Reconcile().FindOrphanedRecords();
    MainPane().Reconcile().FillOrphansGrid();
    MainPane().Reconcile().InitMatchesGrid();
    frmReconcileDB& w = MainPane().Reconcile().Window();
    // Shown without exec, so that control returns to the test and handlers can be called one by
    // one.
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // Button 1 is the left button; the placeholder test passes 2 to press with the right button.
  static void Choose(frmReconcileDB& w, int row, int button = 1) {
    w.grdOrphans->SetRow(row);
    // Sets the row first, because the handler reads the current row rather than the mouse
    // coordinates.
    w.grdOrphans_MouseDown(button, 0, 0, 0);
  }
  static void ChooseMatch(frmReconcileDB& w, int row) {
    w.grdMatches->SetRow(row);
    w.grdMatches_Click();
  }
  // Reads one column of every row; column 1 holds the full path and column 0 the text shown, which
  // is abbreviated for long paths.
  static Paths Column(const platform::FlexGrid& g, int col) {
    Paths out;
    for (int r = 0; r < g.Rows(); ++r) out.push_back(g.TextMatrix(r, col));
    return out;
  }
  // Caption, subject, project, keywords and players, in that order; every comparison below depends
  // on this order.
  static Paths Selected(const frmReconcileDB& w) {
    Paths out;
    for (auto* l : {w.lblSelectedCaption, w.lblSelectedSubject, w.lblSelectedProject, w.lblSelectedKeywords,
                    w.lblSelectedPlayers}) {
      out.push_back(l->Caption().toStdString());
    }
    return out;
  }
  static void ExpectCell(platform::FlexGrid& g, int row, std::uint32_t back, std::uint32_t fore) {
    // Looking moves the current cell; the window must not see it leave.
    const QSignalBlocker quiet(&g);
    // Saves the current cell so it can be restored; without that, a later Choose or handler would
    // see the row this check moved to.
    const int r = g.Row(), c = g.Col();
    g.SetRow(row);
    g.SetCol(0);
    EXPECT_EQ(g.CellBackColor(), back) << "row " << row;
    EXPECT_EQ(g.CellForeColor(), fore) << "row " << row;
    g.SetRow(r);
    g.SetCol(c);
  }
  // Argument order is link, delete, browse, matching the three button members read below.
  static void ExpectButtons(const frmReconcileDB& w, bool link, bool del, bool browse) {
    EXPECT_EQ(w.btnLink->isEnabled(), link);
    EXPECT_EQ(w.btnDeleteRecord->isEnabled(), del);
    EXPECT_EQ(w.btnBrowse->isEnabled(), browse);
  }
};

// ---- opening

struct OpenCase {
  // How many notes are written with no inventory file behind them.
  int orphans;
  // The orphans grid height the window is expected to set for that count.
  int height;
};

// Lets gtest name each parameter by its orphan count in its output.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.orphans << " orphans"; }

class Opening : public ReconcileWindowTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(Opening, ListsTheOrphansSizedByTheirCountAndStoresTheCountAtTheClose) {
  // One note whose file is in the inventory, so that it is never listed; the case with no orphans
  // then shows only the placeholder.
  std::vector<Note> notes{{"C:\\kept.wav", "kept"}};
  Paths expected;
  for (int i = 0; i < GetParam().orphans; ++i) {
    // Long enough that abbreviating it to 50 characters changes the shown text.
    const std::string p = "D:\\a rather long folder name\\and another one below it\\take " + std::to_string(i) + ".wav";
    notes.push_back({p, "n" + std::to_string(i)});
    expected.push_back(p);
  }
  Given(notes, {"C:\\kept.wav"});
  // A value no count produces, so the check at the end proves that closing the window stored a new
  // count.
  state.io.prefs.gOrphanQuantity = "n/a ";

  Paths full, shown;
  int height = 0, matchRows = -1;
  bool buttonsOff = false;
  std::string status = "?";
  // The window runs modally inside OpenReconcileWindow, so everything is read from within this
  // callback before it closes.
  auto closer = testing_support::OnModal<frmReconcileDB>([&](frmReconcileDB& w) {
    full = Column(*w.grdOrphans, 1);
    shown = Column(*w.grdOrphans, 0);
    height = w.grdOrphans->Height();
    matchRows = w.grdMatches->Rows();
    buttonsOff = !w.btnLink->isEnabled() && !w.btnDeleteRecord->isEnabled() && !w.btnBrowse->isEnabled();
    status = w.lblSearchStatus->Caption().toStdString();
    EXPECT_EQ(w.windowTitle(), "Reconcile Database");
    w.close();  // the close box: no questions
  });
  // The opener needs the search to have run first, just as Prepare does.
  MainPane().Reconcile().FindOrphanedRecords();
  MainPane().Reconcile().OpenReconcileWindow();

  // Closing unloads the window as well as hiding it.
  EXPECT_EQ(MainPane().Reconcile().WindowOrNull(), nullptr) << "unloaded: the next opening loads anew";
  // The height grows by 240 per row plus 10: three rows give 730, and the lone placeholder row
  // gives 250. It stops at 1940, reached by 8 rows and held for 12.
  EXPECT_EQ(height, GetParam().height);
  EXPECT_EQ(matchRows, 0);
  EXPECT_TRUE(buttonsOff);
  EXPECT_EQ(status, "");
  // With no orphans, column 0 holds the placeholder text and column 1 is left empty, so no full
  // path exists to choose.
  if (GetParam().orphans == 0) {
    EXPECT_EQ(shown, Paths{"No Orphans Found"});
    EXPECT_EQ(full, Paths{""});
  } else {
    EXPECT_EQ(full, expected);
    ASSERT_FALSE(shown.empty());
    // Only the first row is compared with the abbreviated form; the full paths in column 1 cover
    // the rest.
    EXPECT_EQ(shown[0], AbbreviatePath(expected[0], 50));
    EXPECT_NE(shown[0], expected[0]);
  }
  // The stored count is the formatted number, and the preferences file is rewritten so that it
  // matches the preferences in memory.
  const std::string count = platform::NumberText(GetParam().orphans);
  EXPECT_EQ(state.io.prefs.gOrphanQuantity, count);
  EXPECT_EQ(drives.Read(Files().gPrefsFile), datafiles::PrefsLine(state.io.prefs));
}

// Counts below and above the point where the height stops growing, plus zero for the placeholder.
INSTANTIATE_TEST_SUITE_P(Counts, Opening,
                         ::testing::Values(OpenCase{0, 250}, OpenCase{3, 730}, OpenCase{7, 1690}, OpenCase{8, 1940},
                                           OpenCase{12, 1940}));

// Checks that the search creates the window, without showing it, to report its progress.
TEST_F(ReconcileWindowTest, TheSearchShowsScanningInAWindowCreatedHidden) {
  Given({{"C:\\gone.wav", "gone"}});
  ASSERT_EQ(MainPane().Reconcile().WindowOrNull(), nullptr);
  std::string seen;
  std::uint32_t seenBack = 0;
  // A zero timer fires only when events are processed, so it can see the window only if the search
  // runs the event loop while it scans.
  QTimer::singleShot(0, [&] {
    frmReconcileDB* w = MainPane().Reconcile().WindowOrNull();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    seen = w->lblSearchStatus->Caption().toStdString();
    seenBack = w->lblSearchStatus->BackColor();
  });
  // After the search the label is blank and idle again, and one orphan is counted.
  MainPane().Reconcile().FindOrphanedRecords();
  EXPECT_EQ(seen, "Scanning");
  EXPECT_EQ(seenBack, platform::RGB(255, 128, 64));
  frmReconcileDB* w = MainPane().Reconcile().WindowOrNull();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lblSearchStatus->Caption(), "");
  EXPECT_EQ(w->lblSearchStatus->BackColor(), kIdle);
  EXPECT_EQ(MainPane().Reconcile().state.gOrphanRecordCount, 1);
}

// ---- choosing

TEST_F(ReconcileWindowTest, ChoosingAnOrphanShowsItsNoteAndItsCandidates) {
  // The two notes that share a path fill two rows. Both candidates are in the inventory: take.au
  // shares only the base name and other.wav only the extension, while b.mp3 shares neither with
  // any inventory file.
  Given({{"C:\\old\\take.wav", "first", " 100"}, {"C:\\old\\take.wav", "second"}, {"D:\\gone\\b.mp3", "b"}},
        {"D:\\new\\take.wav", "D:\\new\\other.wav", "D:\\new\\take.au"});
  frmReconcileDB& w = Prepare();
  // A real press, as the user makes it.
  auto* view = w.grdOrphans->findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  // Clicks 3 pixels below the top of row 1 in the table view, so the press goes through Qt's mouse
  // handling.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, view->rowViewportPosition(1) + 3));
  QApplication::processEvents();

  EXPECT_EQ(w.grdOrphans->Row(), 1);
  EXPECT_EQ(Selected(w), (Paths{"Caption: first", "Subject: S-first", "Project: P-first", "Keywords: K-first",
                                "Players: Pl-first"}))
      << "the first note of the path";
  // The candidates are listed in inventory order, and the matches grid is sized by the same
  // 240-per-row rule as the orphans grid.
  EXPECT_EQ(Column(*w.grdMatches, 1), (Paths{"D:\\new\\take.wav", "D:\\new\\other.wav", "D:\\new\\take.au"}));
  EXPECT_EQ(w.grdMatches->Height(), 3 * 240 + 10);
  ExpectButtons(w, false, true, true);
  EXPECT_EQ(w.lblSearchStatus->Caption(), "");
  // Choosing an orphan allows delete and browse, but link stays off until a match is chosen.
  ExpectCell(*w.grdOrphans, 1, kChosenBack, kChosenText);
  const ReconcileDBState& s = MainPane().Reconcile().state;
  EXPECT_EQ(s.gSelectedOrphan, "C:\\old\\take.wav");
  EXPECT_EQ(s.gOrphanBaseName, "take");
  EXPECT_EQ(s.gOrphanExtension, "wav");

  // Choosing a match is what enables Link.
  ChooseMatch(w, 2);
  ExpectButtons(w, true, true, true);
  ExpectCell(*w.grdMatches, 2, kChosenBack, kChosenText);

  // Another orphan: the left cell goes back to the grid's colours, Link waits for a match.
  Choose(w, 2);
  // The cell that was chosen before returns to 0 and 0, and the new cell takes the chosen colours.
  ExpectCell(*w.grdOrphans, 1, 0, 0);
  ExpectCell(*w.grdOrphans, 2, kChosenBack, kChosenText);
  EXPECT_EQ(Selected(w)[0], "Caption: b");
  EXPECT_EQ(Column(*w.grdMatches, 1), Paths{});
  ExpectButtons(w, false, true, true);
}

// The note is read again from the database at the moment a row is chosen, not when the grid was
// filled.
TEST_F(ReconcileWindowTest, AnOrphanWithoutItsNoteShowsOnlyTheError) {
  Given({{"C:\\a.wav", "a"}, {"C:\\b.wav", "b"}});
  frmReconcileDB& w = Prepare();
  Choose(w, 0);
  // The grid still lists a.wav, but its note has gone from the file.
  Given({{"C:\\b.wav", "b"}});  // the note of a.wav went away meanwhile
  Choose(w, 0);
  EXPECT_EQ(Selected(w), (Paths{"ERROR: No data found for this record", "", "", "", ""}));
  // With the whole file gone, choosing a row reports a missing database instead of a missing note.
  drives.Remove(Files().gUserDBFile);
  Choose(w, 1);
  EXPECT_EQ(Selected(w), (Paths{"ERROR: Database not found", "", "", "", ""}));
}

// The placeholder row enables nothing and is not coloured as chosen.
TEST_F(ReconcileWindowTest, ThePlaceholderAndTheRightButtonChooseNothing) {
  Given({{"C:\\kept.wav", "kept"}}, {"C:\\kept.wav"});
  frmReconcileDB& w = Prepare();
  Choose(w, 0);
  ExpectButtons(w, false, false, false);
  EXPECT_EQ(Selected(w), (Paths{"", "", "", "", ""}));
  ExpectCell(*w.grdOrphans, 0, 0, 0);

  // This time there is a real orphan, so a press that chooses nothing is down to the right button
  // alone.
  Given({{"C:\\gone.wav", "gone"}});
  MainPane().Reconcile().FindOrphanedRecords();
  MainPane().Reconcile().FillOrphansGrid();
  // Nothing is chosen: the labels are blank, the buttons are off and no orphan is stored.
  Choose(w, 0, 2);
  ExpectButtons(w, false, false, false);
  EXPECT_EQ(Selected(w)[0], "");
  EXPECT_EQ(MainPane().Reconcile().state.gSelectedOrphan, "");
}

// Twenty orphans, so the grid can scroll.
TEST_F(ReconcileWindowTest, TheToolTipIsTheFullPathOfTheRowUnderThePointer) {
  std::vector<Note> notes;
  for (int i = 0; i < 20; ++i) notes.push_back({"C:\\gone\\" + std::to_string(i) + ".wav", "n"});
  Given(notes);
  frmReconcileDB& w = Prepare();
  // With row 5 at the top and rows 240 high, y = 300 falls in the second visible row: 300 / 240 =
  // 1, so the row is 5 + 1 = 6.
  w.grdOrphans->SetTopRow(5);
  QApplication::processEvents();
  w.grdOrphans_MouseMove(0, 0, 100, 300);
  EXPECT_EQ(w.grdOrphans->ToolTipText(), "C:\\gone\\6.wav");
  // y = 7200 lies below the 15 rows from row 5 to row 19, so no row is found and the previous tip
  // is kept.
  w.grdOrphans_MouseMove(0, 0, 100, 240 * 30);
  EXPECT_EQ(w.grdOrphans->ToolTipText(), "C:\\gone\\6.wav") << "below the last row the tip stays";
}

// ---- linking

struct LinkCase {
  // Names the case in gtest's output.
  const char* name;
  Paths orphans;      // the notes that are orphans, the first one is chosen
  const char* match;  // the candidate linked to (in the inventory)
  int answer;         // 0: no question expected
  const char* question;
  Paths keysAfter;    // userdb.dat's keys after the link
  Paths listedAfter;  // the orphan list after the link
  int orphansAfter;   // the count the search after the link stores
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class Linking : public ReconcileWindowTest, public ::testing::WithParamInterface<LinkCase> {};

// Each case links the first orphan to its only candidate and then checks the database, the list
// and the stored count.
TEST_P(Linking, AsksForAllOrphansAloneOnlyWhenOthersAreListed) {
  const LinkCase& c = GetParam();
  std::vector<Note> notes;
  for (const std::string& p : c.orphans) notes.push_back({p, "n"});
  // Only the match is in the inventory, so every note is an orphan before the link.
  Given(notes, {c.match});
  // A note that moves names a file at its new path; the ones still listed afterwards do not.
  for (const std::string& k : c.keysAfter) {
    // A file is written at each new path that stops being listed, because a note is moved only
    // where its file exists; paths still listed after the link get no file.
    if (std::find(c.listedAfter.begin(), c.listedAfter.end(), k) == c.listedAfter.end() && !drives.Exists(k)) {
      drives.Write(k, "x");
    }
  }
  frmReconcileDB& w = Prepare();
  Choose(w, 0);
  // Asserts that there is exactly one candidate, so that ChooseMatch(w, 0) picks the case's match.
  ASSERT_EQ(Column(*w.grdMatches, 1), Paths{c.match});
  ChooseMatch(w, 0);
  // The answer is queued before the click; cases with answer 0 expect no question at all.
  if (c.answer) boxes.Answer(c.answer);
  w.btnLink_Click();

  if (c.answer) {
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, c.question);
    EXPECT_EQ(boxes.shown()[0].style, 52);
  } else {
    EXPECT_TRUE(boxes.shown().empty());
  }
  // After a link the window returns to its unchosen state, with the grid enabled and every button
  // off.
  EXPECT_EQ(Keys(), c.keysAfter);
  EXPECT_EQ(Column(*w.grdOrphans, 1), c.listedAfter);
  EXPECT_TRUE(w.grdOrphans->Enabled());
  ExpectButtons(w, false, false, false);
  EXPECT_EQ(Column(*w.grdMatches, 1), Paths{});
  EXPECT_EQ(Selected(w), (Paths{"", "", "", "", ""}));
  EXPECT_EQ(w.lblSearchStatus->Caption(), "");
  // Counted again and saved at once.
  EXPECT_EQ(state.io.prefs.gOrphanQuantity, platform::NumberText(c.orphansAfter));
  EXPECT_EQ(drives.Read(Files().gPrefsFile), datafiles::PrefsLine(state.io.prefs));
}

// Lone orphans are linked without a question. For several orphans, Yes moves every orphan sharing
// the old drive or folder whose file exists at the new place, and No moves only the chosen one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Linking,
    ::testing::Values(
        LinkCase{"NameOfTheLastOrphan", {"C:\\a\\x.wav"}, "D:\\b\\x.mp3", 0, "", {"D:\\b\\x.mp3"}, {""}, 0},
        LinkCase{"DriveOfALoneOrphan", {"C:\\a\\x.wav"}, "D:\\a\\x.wav", 0, "", {"D:\\a\\x.wav"}, {""}, 0},
        LinkCase{"DriveForAll",
                 {"C:\\a\\x.wav", "C:\\b\\y.wav", "D:\\c\\z.wav"},
                 "D:\\a\\x.wav",
                 platform::vbYes,
                 "Drive letter change",
                 {"D:\\a\\x.wav", "D:\\b\\y.wav", "D:\\c\\z.wav"},
                 {"D:\\c\\z.wav"},
                 2},
        LinkCase{"DriveForOne",
                 {"C:\\a\\x.wav", "C:\\b\\y.wav"},
                 "D:\\a\\x.wav",
                 platform::vbNo,
                 "Drive letter change",
                 {"D:\\a\\x.wav", "C:\\b\\y.wav"},
                 {"C:\\b\\y.wav"},
                 1},
        LinkCase{"PathForAll",
                 {"C:\\a\\x.wav", "C:\\a\\sub\\s.wav", "C:\\a\\y.wav"},
                 "C:\\moved\\x.wav",
                 platform::vbYes,
                 "File path has changed",
                 {"C:\\moved\\x.wav", "C:\\a\\sub\\s.wav", "C:\\moved\\y.wav"},
                 {"C:\\a\\sub\\s.wav"},
                 2},
        // Only where a file exists at the new path: the others keep their path and stay listed.
        LinkCase{"PathForAllWhereSomeFilesAreElsewhere",
                 {"C:\\a\\x.wav", "C:\\a\\y.wav", "C:\\a\\z.wav"},
                 "C:\\moved\\x.wav",
                 platform::vbYes,
                 "File path has changed",
                 {"C:\\moved\\x.wav", "C:\\a\\y.wav", "C:\\moved\\z.wav"},
                 {"C:\\a\\y.wav"},
                 2},
        LinkCase{"DriveForAllWhereSomeFilesAreElsewhere",
                 {"C:\\a\\x.wav", "C:\\b\\y.wav", "C:\\c\\z.wav"},
                 "D:\\a\\x.wav",
                 platform::vbYes,
                 "Drive letter change",
                 {"D:\\a\\x.wav", "D:\\b\\y.wav", "C:\\c\\z.wav"},
                 {"C:\\c\\z.wav"},
                 2},
        LinkCase{"PathForOne",
                 {"C:\\a\\x.wav", "C:\\a\\y.wav"},
                 "D:\\moved\\x.wav",
                 platform::vbNo,
                 "File path has changed",
                 {"D:\\moved\\x.wav", "C:\\a\\y.wav"},
                 {"C:\\a\\y.wav"},
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls DetermineLinkKind directly to read the two question texts; the No answers keep each call
// from linking anything.
TEST_F(ReconcileWindowTest, TheAllOrphansQuestionsReadAsWritten) {
  // D:\a\x.wav differs from C:\a\x.wav only in its drive, and C:\c\x.wav only in its folder.
  Given({{"C:\\a\\x.wav", "n"}, {"C:\\b\\y.wav", "n"}}, {"D:\\a\\x.wav", "C:\\c\\x.wav"});
  frmReconcileDB& w = Prepare();
  Choose(w, 0);
  ASSERT_EQ(w.grdMatches->Rows(), 2);
  boxes.Answer(platform::vbNo);
  ChooseMatch(w, 0);
  MainPane().Reconcile().DetermineLinkKind();
  boxes.Answer(platform::vbNo);
  ChooseMatch(w, 1);
  MainPane().Reconcile().DetermineLinkKind();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "The file appears to have changed location by drive letter only.\n\r"
            "This may indicate a change in system configuration that may have\n\r"
            "caused other orphans in an identical way.\n\r\n\r"
            "Would you like to change the drive letter of all orphans \n\r"
            "referencing the same original drive?");
  EXPECT_EQ(boxes.shown()[1].text,
            "The path to this file has changed.\n\r"
            "This may indicate a path change on your system\n\r"
            "that may have orphaned other files from the same original location.\n\r\n\r"
            "Would you like to similarly change the path of any orphans \n\r"
            "from the same location?");
  // The kind from the last call is the one kept.
  EXPECT_EQ(LinkKindName(MainPane().Reconcile().state.gLinkKind), "Path");
}

// A failed write shows a message, leaves the database byte for byte as it was and leaves the list
// usable.
TEST_F(ReconcileWindowTest, ALinkThatCannotBeWrittenIsToldAndTheListStaysUsable) {
  Given({{"C:\\a\\x.wav", "n"}, {"C:\\b\\y.wav", "n"}}, {"D:\\a\\x.wav"});
  const std::string before = UserDB();
  frmReconcileDB& w = Prepare();
  Choose(w, 0);
  ChooseMatch(w, 0);
  // Two answers queued in order: No to the all-orphans question, then OK to the failure message.
  boxes.Answer(platform::vbNo);
  boxes.Answer(platform::vbOK);
  // Armed only around the click, so that the setup writes and the reads after it are not affected.
  platform::InjectWriteFailureAfter(10);
  w.btnLink_Click();
  platform::InjectWriteFailureAfter(-1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].title, "Note Not Linked");
  EXPECT_EQ(UserDB(), before);
  EXPECT_EQ(Column(*w.grdOrphans, 1), (Paths{"C:\\a\\x.wav", "C:\\b\\y.wav"}));
  EXPECT_TRUE(w.grdOrphans->Enabled());
  EXPECT_EQ(w.lblSearchStatus->Caption(), "");
  EXPECT_EQ(w.lblSearchStatus->BackColor(), kIdle);
}

// ---- browse

TEST_F(ReconcileWindowTest, BrowseLinksByNameToAnyFileAndStoresItsLength) {
  // The browsed file is 777 bytes long, not the 100 the note records, so the stored size shows
  // that the length is read from the file.
  Given({{"C:\\a\\x.wav", "n", " 100"}, {"C:\\b\\y.wav", "n"}});
  drives.Write("D:\\elsewhere\\renamed.wav", std::string(777, 'x'));
  state.io.prefs.gBrowsePath = "D:\\elsewhere\\";
  frmReconcileDB& w = Prepare();
  // Set by hand because Prepare does not set it; the second dialog request must carry this
  // directory.
  w.browseInitDir = state.io.prefs.gBrowsePath;
  Choose(w, 0);

  // A cancelled dialog changes nothing and keeps the orphan chosen.
  dialogs.Cancel();
  w.btnBrowse_Click();
  EXPECT_EQ(Keys(), (Paths{"C:\\a\\x.wav", "C:\\b\\y.wav"}));
  ExpectButtons(w, false, true, true);

  // The browsed file is outside the inventory, so nothing but the dialog could link to it.
  dialogs.Choose("D:\\elsewhere\\renamed.wav");
  w.btnBrowse_Click();
  ASSERT_EQ(dialogs.requests().size(), 2u);
  EXPECT_EQ(dialogs.requests()[1].initDir, "D:\\elsewhere\\");
  EXPECT_EQ(dialogs.requests()[1].filter, state.launcher.gOpenFilter);
  EXPECT_TRUE(boxes.shown().empty()) << "no question for a browsed file";
  auto records = datafiles::ReadUserDB(Files()).records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Key(), "D:\\elsewhere\\renamed.wav");
  // TrimRight removes the padding of the stored field, leaving " 777" with its leading space.
  EXPECT_EQ(platform::TrimRight(records[0].Size), " 777");
  EXPECT_EQ(Column(*w.grdOrphans, 1), Paths{"C:\\b\\y.wav"});
  EXPECT_FALSE(MainPane().Reconcile().state.gLinkFromBrowse);
  ExpectButtons(w, false, false, false);
}

// Browsing onto a file that already has a note is refused, and the orphan stays chosen.
TEST_F(ReconcileWindowTest, BrowsingOntoAFileWithANoteIsRefusedAndKeepsTheChoice) {
  // D:\noted.wav is in the inventory and has its own note, so it is not an orphan.
  Given({{"C:\\a\\x.wav", "n"}, {"D:\\noted.wav", "own"}}, {"D:\\noted.wav"});
  const std::string before = UserDB();
  frmReconcileDB& w = Prepare();
  Choose(w, 0);
  dialogs.Choose("D:\\noted.wav");
  boxes.Answer(platform::vbOK);
  w.btnBrowse_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Note Not Linked");
  EXPECT_EQ(UserDB(), before);
  EXPECT_EQ(Column(*w.grdOrphans, 1), Paths{"C:\\a\\x.wav"});
  ExpectButtons(w, false, true, true);
  EXPECT_EQ(Selected(w)[0], "Caption: n");
}

// ---- delete and close

// The shown note and its row go; the second note of the same path stays, listed in its row.
TEST_F(ReconcileWindowTest, DeleteAsksThenRemovesTheShownNoteAndItsRow) {
  // Two notes share C:\a.wav, with b.wav between them, giving three rows.
  Given({{"C:\\a.wav", "first"}, {"C:\\b.wav", "b"}, {"C:\\a.wav", "second"}});
  frmReconcileDB& w = Prepare();
  ASSERT_EQ(w.grdOrphans->Rows(), 3);
  Choose(w, 0);

  // No leaves both the database and the grid unchanged.
  boxes.Answer(platform::vbNo);
  w.btnDeleteRecord_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Deleting record");
  EXPECT_EQ(boxes.shown()[0].style, 308);
  EXPECT_EQ(boxes.shown()[0].text,
            "You are about to permanently delete the following record:\n\r\n\rC:\\a.wav\n\r\n\r"
            "Caption: first\n\rSubject: S-first\n\rProject: P-first\n\rKeywords: K-first\n\rPlayers: Pl-first\n\r"
            "\n\rAre you sure you want to delete this information?\n\r");
  EXPECT_EQ(w.grdOrphans->Rows(), 3);
  EXPECT_EQ(Keys(), (Paths{"C:\\a.wav", "C:\\b.wav", "C:\\a.wav"}));

  // Yes removes only the first record keyed C:\a.wav; the second note stays in its row.
  boxes.Answer(platform::vbYes);
  w.btnDeleteRecord_Click();
  EXPECT_EQ(Keys(), (Paths{"C:\\b.wav", "C:\\a.wav"}));
  EXPECT_EQ(Column(*w.grdOrphans, 1), (Paths{"C:\\b.wav", "C:\\a.wav"}));
  // Two rows remain, so the height is 2 × 240 + 10 = 490.
  EXPECT_EQ(w.grdOrphans->Height(), 2 * 240 + 10);
  ExpectButtons(w, false, false, false);
  EXPECT_EQ(Selected(w), (Paths{"", "", "", "", ""}));
  // " 3" is the count stored by the search that Prepare ran.
  EXPECT_EQ(state.io.prefs.gOrphanQuantity, " 3") << "a delete does not count again";
}

// After the last note is deleted the database file is empty and Close asks nothing, so only the
// delete question is counted.
TEST_F(ReconcileWindowTest, DeletingTheLastOrphanLeavesTheEmptyPlaceholderAndCloseAsksNothing) {
  Given({{"C:\\a.wav", "a"}});
  frmReconcileDB& w = Prepare();
  Choose(w, 0);
  boxes.Answer(platform::vbYes);
  w.btnDeleteRecord_Click();
  EXPECT_EQ(Column(*w.grdOrphans, 0), Paths{"No Orphans Found"});
  EXPECT_EQ(Column(*w.grdOrphans, 1), Paths{""});
  EXPECT_EQ(UserDB(), "");
  w.btnClose_Click();
  // The single box shown is the delete question from before.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(state.io.prefs.gOrphanQuantity, " 0");
}

// With orphans left, Close asks first; Yes is followed by an information box, and then the count
// is stored.
TEST_F(ReconcileWindowTest, CloseWithOrphansLeftAsksAndTellsHowToComeBack) {
  Given({{"C:\\a.wav", "a"}, {"C:\\b.wav", "b"}});
  frmReconcileDB& w = Prepare();
  // No keeps the window open.
  boxes.Answer(platform::vbNo);
  w.btnClose_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Orphans still exist");
  EXPECT_EQ(boxes.shown()[0].style, 308);
  EXPECT_EQ(boxes.shown()[0].text,
            "There are still orphaned records in your database.\n\r\n\r"
            "Are you sure you want to close the Reconcile form?");
  EXPECT_TRUE(w.isVisible());

  // Reset so the check below proves that Close stores a fresh count.
  state.io.prefs.gOrphanQuantity = "n/a ";
  // Yes to the question, then OK to the box that tells how to come back.
  boxes.Answer(platform::vbYes);
  boxes.Answer(platform::vbOK);
  w.btnClose_Click();
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[2].title, "Reconciling Later");
  EXPECT_EQ(boxes.shown()[2].style, 64);
  EXPECT_EQ(boxes.shown()[2].text,
            "You may finish reconciling your database anytime later\n\r"
            "by clicking the \"Tools/Preferences\" button\n\r"
            "and selecting \"Reconcile Database\" from the tools screen.");
  EXPECT_FALSE(w.isVisible());
  // Two orphans remain, and the count is saved to the preferences file at once.
  EXPECT_EQ(state.io.prefs.gOrphanQuantity, " 2");
  EXPECT_EQ(drives.Read(Files().gPrefsFile), datafiles::PrefsLine(state.io.prefs));
}

// Escape goes through the same question as Close, while close() from the window's close box asks
// nothing.
TEST_F(ReconcileWindowTest, EscapeAsksAsCloseDoesAndTheCloseBoxDoesNot) {
  Given({{"C:\\a.wav", "a"}, {"C:\\b.wav", "b"}});
  frmReconcileDB& w = Prepare();
  boxes.Answer(platform::vbNo);
  QTest::keyClick(&w, Qt::Key_Escape);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Orphans still exist");
  EXPECT_TRUE(w.isVisible());
  boxes.Answer(platform::vbYes);
  boxes.Answer(platform::vbOK);
  QTest::keyClick(&w, Qt::Key_Escape);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[2].title, "Reconciling Later");
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(state.io.prefs.gOrphanQuantity, " 2");

  // A second Prepare reopens the window for the close-box check.
  frmReconcileDB& again = Prepare();
  again.close();
  EXPECT_EQ(boxes.shown().size(), 3u) << "the close box asks nothing";
  EXPECT_FALSE(again.isVisible());
}

// Help starts the viewer with the window's page name as its only argument.
TEST_F(ReconcileWindowTest, HelpStartsTheViewerOnItsPage) {
  Given({{"C:\\a.wav", "a"}});
  frmReconcileDB& w = Prepare();
  w.btnReconcileHelp_Click();
  ASSERT_EQ(starter.starts().size(), 1u);
  EXPECT_EQ(starter.starts()[0].args, Paths{"dbrecon.htm"});
}

}  // namespace
