/*
 * Tests the database pane's three views (the per-drive totals of System Inventory, the file list
 * of Inventory Detail and the volume facts of Drive Detail) and the inventory update that feeds
 * them. The Pane fixture writes the summary, inventory and user-note files to the fake drives,
 * opens the pane, and then reads back the flex grid, the labels, the saved files and the message
 * boxes it showed. Clicks are sent as real Qt mouse events on the grid's table view. Answers to
 * message boxes are queued with boxes.Answer before the call that shows them. Parameterized suites
 * run one scenario over several drive, size or view cases.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/inventoryline.h"
#include "datafiles/userdb.h"
#include "pane/dbviewer.h"
#include "pane/frmReconcileDB.h"
#include "inventory/abbreviatepath.h"
#include "inventory/reconcile.h"
#include "inventory/inventory_test_support.h"
#include "pane/databasepane.h"
#include "pane/pane_fixture.h"
#include "support/window_steps.h"
#include "platform/core/files.h"
#include "platform/core/textrecords.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "support/pane_access.h"

using inventory_testing::FakeDriveFacts;
using testing_support::PaneFixture;

namespace {

using Lines = std::vector<std::string>;
using Counts = std::array<std::int64_t, 8>;

// Colours of a button at rest, as back and fore; the button of the current view shows them
// swapped, kSkinText as back and kSkinBack as fore, as ExpectLook checks.
constexpr std::uint32_t kSkinBack = 0x473D01, kSkinText = 0xDCC281;
// Default first line of the written summary; the tests expect the description box to show it as
// written, and a failed update to leave it there.
const std::string kHeader = "Last Updated:  3/9/2024  2:05:07 PM";
const std::string kNow = "Last Updated:  12/10/2026  9:30:00 AM";  // the fixture's clock

// One drive line of the summary file: the letter with its colon, an icon code, then eight counts
// in the grid's column order Total, Wav, MP3, MIDI, Au, Aiff, Snd, Lists.
struct SummaryRow {
  std::string letter;
  int icon;
  Counts counts;
};

class Pane : public PaneFixture {
 protected:
  // Only the settings are written here; the pane is not built until Open or MakePane, so each test
  // first writes the data files it needs.
  void SetUp() override { WriteDefaultSettings(); }
  // Resets the write-failure injection with -1 after every test, so a failure armed in one test is
  // not left for the next.
  void TearDown() override { platform::InjectWriteFailureAfter(-1); }

  const datafiles::DataFileNames& Files() const { return state.decl.files; }

  // invsum.dat as the update writes it: the header, the totals, a row per drive.
  void WriteSummary(const std::vector<SummaryRow>& rows, const std::string& header = kHeader) {
    platform::ListWriter w;
    w.Text(header).EndLine();
    Counts totals{};
    for (const auto& r : rows) {
      for (int c = 0; c < 8; ++c) totals[c] += r.counts[c];
    }
    for (auto t : totals) w.Number(t);
    w.EndLine();
    for (const auto& r : rows) {
      w.Text(r.letter).Number(r.icon);
      for (auto n : r.counts) w.Number(n);
      w.EndLine();
    }
    drives.Write(Files().gInvSumFile, w.str());
  }
  void WriteInventory(const Lines& paths) {
    std::string bytes;
    // An empty path list still writes the file, empty, rather than leaving it missing.
    for (const auto& p : paths) datafiles::AppendStoredInventoryLine(p, nullptr, bytes);
    drives.Write(Files().gInventoryFile, bytes);
  }
  void WriteNotes(const Lines& paths) {
    std::string bytes;
    for (const auto& p : paths) {
      datafiles::UserDBRecord r;
      r.Path = p;
      // Every note gets the same caption; the tests only care which paths have a record.
      r.Caption = "noted";
      bytes += r.Bytes();
    }
    drives.Write(Files().gUserDBFile, bytes);
  }
  // A machine with drives C: and D: whose inventory matches the summary.
  void WriteMatchingInventory(const Lines& paths = {}) {
    // The totals of these two rows are 12,5,1,1,2,1,1,1, which the System Inventory test expects
    // in its totals row.
    WriteSummary({{"C:", 104, {5, 2, 1, 1, 0, 1, 0, 0}}, {"D:", 104, {7, 3, 0, 0, 2, 0, 1, 1}}});
    WriteInventory(paths);
  }

  void Open() { OpenPane(); }

  platform::FlexGrid& Grid() { return *PaneUi(MainPane()).grdTotals; }
  // The QTableView inside the FlexGrid; pixel positions, viewport width and scroll bars are read
  // from it, not from the grid.
  QTableView* View() { return PaneUi(MainPane()).grdTotals->findChild<QTableView*>(); }

  // A real click on a cell: press, release, as the user makes it.
  void ClickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
    QApplication::processEvents();
    QTableView* v = View();
    const int x = v->columnViewportPosition(col) + 3;
    if (row < Grid().FixedRows()) {
      QTest::mouseClick(v->horizontalHeader()->viewport(), button, Qt::NoModifier, QPoint(x, 5));
    } else {
      const int y = v->rowViewportPosition(row - Grid().FixedRows()) + 3;
      QTest::mouseClick(v->viewport(), button, Qt::NoModifier, QPoint(x, y));
    }
    QApplication::processEvents();
  }

  Lines Row(int row) {
    Lines cells;
    for (int c = 0; c < Grid().Cols(); ++c) cells.push_back(Grid().TextMatrix(row, c));
    return cells;
  }
  // Each listed row as "mark|drive|shown path|full path without the drive".
  Lines Listed() {
    Lines out;
    for (int r = 1; r < Grid().Rows(); ++r) {
      Lines c = Row(r);
      out.push_back(c[0] + "|" + c[1] + "|" + c[2] + "|" + c[3]);
    }
    return out;
  }
  // Checks both colours of a button; what labels the failure message.
  static void ExpectLook(platform::Label* b, std::uint32_t back, std::uint32_t fore, const char* what) {
    EXPECT_EQ(b->BackColor(), back) << what;
    EXPECT_EQ(b->ForeColor(), fore) << what;
  }

  // Tests fill its types, volumes and spaces maps, keyed by drive letter, to set what the platform
  // reports for a drive.
  FakeDriveFacts facts;
};

// ---- System Inventory

TEST_F(Pane, SystemInventoryShowsTheStoredCountsOfMatchingDrives) {
  WriteMatchingInventory();
  Open();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "System Inventory");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), kHeader);
  platform::FlexGrid& g = Grid();
  // Five rows: the header, C:, D:, an empty spacer row 3, and the totals in row 4.
  ASSERT_EQ(g.Rows(), 5);
  ASSERT_EQ(g.Cols(), 10);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(Row(0), (Lines{"", "", "Total", "Wav", "MP3", "MIDI", "Au", "Aiff", "Snd", "Lists"}));
  EXPECT_EQ(Row(1), (Lines{"C:", "", "5", "2", "1", "1", "0", "1", "0", "0"}));
  EXPECT_EQ(Row(2), (Lines{"D:", "", "7", "3", "0", "0", "2", "0", "1", "1"}));
  EXPECT_EQ(Row(3), Lines(10, ""));
  EXPECT_EQ(Row(4), (Lines{"", "", "12", "5", "1", "1", "2", "1", "1", "1"}));
  // Five rows give a height of 6 * 240, the same height the empty detail list keeps in ListSize.
  EXPECT_EQ(g.Height(), 6 * 240);
  EXPECT_EQ(g.ColWidth(0), 250);
  EXPECT_EQ(g.ColWidth(1), 400);
  EXPECT_EQ(g.ColWidth(8), 840);
  // The drive rows and the totals row carry a picture in column 1 and a bold column 0; the spacer
  // row has no picture.
  for (int r : {1, 2, 4}) {
    g.SetRow(r);
    g.SetCol(1);
    EXPECT_FALSE(g.CellPicture().isNull()) << "row " << r;
    g.SetCol(0);
    EXPECT_TRUE(g.CellFontBold()) << "row " << r;
  }
  g.SetRow(3);
  g.SetCol(1);
  EXPECT_TRUE(g.CellPicture().isNull());
  EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Inventory");
  ExpectLook(PaneUi(MainPane()).btnSelInventory, kSkinText, kSkinBack, "Inventory tab current");
  ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinBack, kSkinText, "Detail tab at rest");
  ExpectLook(PaneUi(MainPane()).btnSelSearch, kSkinBack, kSkinText, "Search tab at rest");
}

// As drawn: every text of the views fits its column whole, and the grid is as wide as the
// views' columns, with no band between them and the scroll bar.
TEST_F(Pane, TheViewsTextsFitTheirColumnsAndTheGridFitsTheColumns) {
  // The widest number is the Wav total, 2 * 4999999 = 9999998, checked at (4,3) below.
  const Counts big{1000003, 4999999, 1234567, 3654321, 1000000, 4888888, 4444444, 2222222};
  WriteSummary({{"C:", 104, big}, {"D:", 104, big}});
  Lines paths;
  // Thirty files are more than the twelve rows the list grows to, so the detail view needs its
  // vertical scroll bar.
  for (int k = 0; k < 30; ++k) paths.push_back("D:\\f" + std::to_string(k) + ".wav");
  WriteInventory(paths);
  WriteNotes({"D:\\f3.wav"});
  Open();
  ASSERT_TRUE(boxes.shown().empty());
  platform::FlexGrid& g = Grid();
  QTableView* v = View();
  auto columnsWidth = [&] {
    int px = 0;
    for (int c = 0; c < g.Cols(); ++c) px += v->columnWidth(c);
    return px;
  };
  auto allFit = [&](const char* view) {
    for (int r = 0; r < g.Rows(); ++r) {
      for (int c = 0; c < g.Cols(); ++c) {
        // Zero-width columns, as the detail list's hidden full-path column, are not drawn and so
        // are not checked.
        if (g.ColWidth(c) == 0) continue;
        EXPECT_TRUE(g.CellTextFits(r, c)) << view << ": \"" << g.TextMatrix(r, c) << "\" at " << r << "," << c;
      }
    }
  };
  QApplication::processEvents();
  EXPECT_EQ(g.TextMatrix(2, 0), "D:");
  EXPECT_EQ(g.TextMatrix(4, 3), "9999998");
  allFit("System Inventory");
  // The Play button the view took away leaves no empty frame; the others keep theirs.
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "");
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->frameStyle(), QFrame::NoFrame);
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->frameStyle(), QFrame::Box | QFrame::Plain);
  EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
  // At most 4 pixels of slack between the viewport and the summed column widths; the detail view
  // allows 12, since its vertical scroll bar is showing.
  EXPECT_LE(v->viewport()->width() - columnsWidth(), 4);

  // The filter and drive are set by hand so ShowInventoryDetail lists every file on all drives
  // without a click.
  PaneDb(MainPane()).gTypeFilter = datafiles::kTotal;
  PaneDb(MainPane()).gSelectedDrive = "";
  MainPane().ShowInventoryDetail();
  QApplication::processEvents();
  allFit("Inventory Detail");
  EXPECT_TRUE(v->verticalScrollBar()->isVisible());
  EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
  EXPECT_LE(v->viewport()->width() - columnsWidth(), 12) << "no wide band before the scroll bar";
}

// Whether the grid holds the System Inventory's layout of the drives is the pane's own
// knowledge: an update over another view draws the layout anew, over its own writes the
// counts into it, whatever its cells read.
TEST_F(Pane, TheUpdateDrawsTheLayoutAnewOnlyOverAnotherView) {
  WriteMatchingInventory({"C:\\Music\\a.wav"});
  // One file on C: makes the update count C's Wav column as 1, checked at (1,3).
  drives.Write("C:\\Music\\a.wav", "x");
  Open();
  // A header cell is overwritten to tell a redraw apart: if it still reads "Changed" after the
  // update, only the counts were written.
  Grid().SetTextMatrix(0, 2, "Changed");
  MainPane().UpdateInventory();
  EXPECT_EQ(Grid().TextMatrix(0, 2), "Changed") << "the layout stood: only the counts were written";
  EXPECT_EQ(Grid().TextMatrix(1, 3), "1");

  PaneDb(MainPane()).gSelectedDrive = "C:";
  // Drive Detail leaves three columns in the grid, so the next update must rebuild the whole
  // ten-column layout, header included.
  MainPane().ShowDriveDetail();
  ASSERT_EQ(Grid().Cols(), 3);
  MainPane().UpdateInventory();
  EXPECT_EQ(Row(0), (Lines{"", "", "Total", "Wav", "MP3", "MIDI", "Au", "Aiff", "Snd", "Lists"}));
  EXPECT_EQ(Row(1)[0], "C:");
  EXPECT_EQ(Row(1)[3], "1");
}

// A long path's shortened form (75 characters) shows whole in the list: the File column widens
// to the widest one, the grid with it as far as the pane goes, and beyond that the grid scrolls
// sideways to it.
TEST_F(Pane, TheListShowsEveryShortenedPathWhole) {
  // 3 + 25 + 1 + 40 + 1 + 30 + 11 = 111 characters; without the "D:" it is 110, which
  // AbbreviatePath cuts to 75.
  const std::string deep = "D:\\" + std::string(25, 'W') + "\\" + std::string(40, 'W') + "\\" +
                           std::string(30, 'M') + " limits.wav";
  WriteMatchingInventory({deep, "D:\\short.wav"});
  Open();
  PaneDb(MainPane()).gSelectedDrive = "";
  PaneDb(MainPane()).gTypeFilter = datafiles::kTotal;
  MainPane().ShowInventoryDetail();
  platform::FlexGrid& g = Grid();
  ASSERT_EQ(g.Rows(), 3);
  // The test does not fix the order of the two rows, so it finds the long path's row by which one
  // holds the short path.
  const int row = g.TextMatrix(1, 3) == "\\short.wav" ? 2 : 1;
  EXPECT_EQ(g.TextMatrix(row, 2), AbbreviatePath(deep.substr(2), 75));
  EXPECT_EQ(g.TextMatrix(row, 2).size(), 75u);
  EXPECT_TRUE(g.CellTextFits(row, 2)) << g.TextMatrix(row, 2);
  // 6400 is the File column's width when nothing needs more, as the last check expects.
  EXPECT_GT(g.ColWidth(2), 6400);
  QApplication::processEvents();
  EXPECT_TRUE(View()->horizontalScrollBar()->isVisible()) << "the grid scrolls to the path's end";

  // A list of short paths keeps the column as designed.
  PaneDb(MainPane()).gSelectedDrive = "C:";
  MainPane().ShowInventoryDetail();
  EXPECT_EQ(g.ColWidth(2), 6400);
}

struct ChangeCase {
  const char* name;
  std::vector<SummaryRow> stored;
  // Set before Open as D's type in facts, so the drives the platform reports differ from the
  // stored summary in each case.
  int dType;  // what the platform now says of D:
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class DriveChange : public Pane, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DriveChange, IsAnnouncedAndTheSystemRescanned) {
  facts.types['D'] = GetParam().dType;
  WriteSummary(GetParam().stored);
  WriteInventory({});
  // The rescan finds this one file, so the rewritten summary has Total 1 and Wav 1 on D:.
  drives.Write("D:\\Music\\a.wav", "x");
  // The OK answer is queued for the exclamation box the open shows.
  boxes.Answer(platform::vbOK);
  Open();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "System Configuration Change");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].text,
            "The system's drive configuration has changed since the last inventory update.\n\r"
            "The current saved inventory is probably incorrect.\n\r"
            "Tolvan will now rescan your system and update the inventory.");
  // The expected icon code is 102 when D is a CD-ROM and 104 otherwise; C stays 104 with no files.
  const int dIcon = GetParam().dType == platform::kDriveCdrom ? 102 : 104;
  // The saved format puts spaces around each number and follows the letter directly with a comma;
  // the first line is the fixture's clock.
  EXPECT_EQ(drives.Read(Files().gInvSumFile),
            kNow + "\r\n 1 , 1 , 0 , 0 , 0 , 0 , 0 , 0 \r\n"
                   "C:, 104 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n"
                   "D:, " + std::to_string(dIcon) + " , 1 , 1 , 0 , 0 , 0 , 0 , 0 , 0 \r\n");
  // Row 2 is D's row, and its Total column shows the one rescanned file.
  EXPECT_EQ(Row(2)[2], "1");
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->Caption(), "Update completed");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), kNow);

  // Shown again with the drives as saved: nothing to announce.
  MainPane().btnSelInventory_Click();
  EXPECT_EQ(boxes.shown().size(), 1u);
}

const Counts kSome{1, 1, 0, 0, 0, 0, 0, 0};
// Added: only C is stored. Became a CD-ROM: D is stored with icon 104 but now reports as a CD-ROM.
// Another letter: E is stored in place of D. Removed: a third drive E is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveChange,
    ::testing::Values(ChangeCase{"ADriveWasAdded", {{"C:", 104, kSome}}, platform::kDriveFixed},
                      ChangeCase{"ADriveBecameACdrom", {{"C:", 104, kSome}, {"D:", 104, kSome}}, platform::kDriveCdrom},
                      ChangeCase{"AnotherLetter", {{"C:", 104, kSome}, {"E:", 104, kSome}}, platform::kDriveFixed},
                      ChangeCase{"ADriveWasRemoved",
                                 {{"C:", 104, kSome}, {"D:", 104, kSome}, {"E:", 104, kSome}},
                                 platform::kDriveFixed}));

// No summary or inventory file exists, so opening builds both from the files on the drives, with
// no box shown.
TEST_F(Pane, FirstStartBuildsTheInventorySilentlyByteForByte) {
  drives.Write("C:\\Music\\c.m3u", "x");
  drives.Write("C:\\Music\\b.mid", "x");
  drives.Write("C:\\Music\\a.wav", "x");
  // The comma in the folder name cannot be stored as is, since commas separate the fields; the
  // expected line holds the same two bytes that kMark ends with in its place.
  drives.Write("C:\\Music\\Sub, two\\z.WAV", "x");
  drives.Write("D:\\s.snd", "x");
  drives.Write("D:\\x.aifc", "x");
  Open();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(state.decl.gRebuildInventory);
  // Every stored line ends with 18 empty fields after the extension.
  const std::string empty18(18, ',');
  EXPECT_EQ(drives.Read(Files().gInventoryFile),
            "C:,\\Music\\,a,wav" + empty18 + "\r\n" +     //
                "C:,\\Music\\,b,mid" + empty18 + "\r\n" +  //
                "C:,\\Music\\,c,m3u" + empty18 + "\r\n" +  //
                "C:,\\Music\\Sub\xC2\xBB two\\,z,WAV" + empty18 + "\r\n" +
                "D:,\\,x,aifc" + empty18 + "\r\n" +  //
                "D:,\\,s,snd" + empty18 + "\r\n");
  // C has four files: a.wav and z.WAV for Wav, b.mid for MIDI and c.m3u for Lists; D has x.aifc
  // for Aiff and s.snd for Snd, so the totals are 6,2,0,1,0,1,1,1.
  EXPECT_EQ(drives.Read(Files().gInvSumFile), kNow +
                                                  "\r\n 6 , 2 , 0 , 1 , 0 , 1 , 1 , 1 \r\n"
                                                  "C:, 104 , 4 , 2 , 0 , 1 , 0 , 0 , 0 , 1 \r\n"
                                                  "D:, 104 , 2 , 0 , 0 , 0 , 0 , 1 , 1 , 0 \r\n");
  // The written inventory is left read-only.
  EXPECT_TRUE(platform::IsReadOnly(Files().gInventoryFile));
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), kNow);
  EXPECT_EQ(Row(4), (Lines{"", "", "6", "2", "0", "1", "0", "1", "1", "1"}));
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->Caption(), "Update completed");
}

// ---- the update

struct StepsCase {
  // The embedded setting picks which text the saving step shows.
  int embedded;
  const char* saving;
};

class UpdateSteps : public Pane, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(UpdateSteps, AreReportedInTheStatusLineInOrder) {
  WriteMatchingInventory();
  drives.Write("C:\\a.wav", "RIFF");
  Open();
  state.io.prefs.gEnableEmbedded = GetParam().embedded;
  std::vector<std::string> steps;
  // Every caption change is recorded in order, so the check covers each step, not only the last
  // one.
  QObject::connect(PaneUi(MainPane()).lblDBStatus1, &platform::Label::Change,
                   [&] { steps.push_back(PaneUi(MainPane()).lblDBStatus1->Caption().toStdString()); });
  std::vector<std::uint32_t> updateBack;
  // The Update button's back colour is sampled at each step; the first sample is taken while the
  // update is running.
  QObject::connect(PaneUi(MainPane()).lblDBStatus1, &platform::Label::Change, [&] { updateBack.push_back(PaneUi(MainPane()).btnUpdate->BackColor()); });
  MainPane().btnUpdate_Click();
  EXPECT_EQ(steps, (Lines{"Scanning system drive configuration...", "Scanning drives for audio files...",
                          GetParam().saving, "Reconciling user data with inventory...", "Update completed"}));
  EXPECT_EQ(updateBack.front(), 0xDCu) << "Update pressed while it works";
  ExpectLook(PaneUi(MainPane()).btnUpdate, kSkinBack, kSkinText, "Update at rest afterwards");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->ForeColor(), kSkinText);
  // The screen pointer is back to 0 once the update is done.
  EXPECT_EQ(platform::ScreenPointer(), 0);
  EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Inventory");
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "System Inventory");
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateSteps,
                         ::testing::Values(StepsCase{0, "Saving updated inventory to database..."},
                                           StepsCase{1, "Analyzing inventory and updating database..."}));

TEST_F(Pane, UpdateOffersToReconcileOrphanedNotes) {
  WriteMatchingInventory();
  drives.Write("C:\\Music\\kept.wav", "x");
  // The upper-case path does not match kept.wav, so it counts as an orphan with the two missing
  // files: three in all.
  WriteNotes({"C:\\Music\\kept.wav", "C:\\Music\\gone.wav", "D:\\moved.mp3", "C:\\MUSIC\\KEPT.WAV"});
  Open();
  // No declines to reconcile; the OK answers the following "Reconciling Later" box.
  boxes.Answer(platform::vbNo);
  boxes.Answer(platform::vbOK);
  MainPane().btnUpdate_Click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "Orphaned records found");
  EXPECT_EQ(boxes.shown()[0].style, 52);
  EXPECT_EQ(boxes.shown()[0].text,
            "Changes in your system inventory\n\rhave orphaned 3 of your database records.\n\r\n\r"
            "Would you like to reconcile those records now?");
  EXPECT_EQ(boxes.shown()[1].title, "Reconciling Later");
  EXPECT_EQ(boxes.shown()[1].style, 64);
  EXPECT_EQ(boxes.shown()[1].text,
            "You may reconcile your database anytime later\n\rby clicking the \"Tools/Preferences\" button\n\r"
            "and selecting \"Reconcile Database\" from the tools screen.");
  EXPECT_EQ(MainPane().Reconcile().state.gOrphanRecordCount, 3);
  EXPECT_EQ(MainPane().Reconcile().state.gOrphanPaths, (Lines{"C:\\Music\\gone.wav", "D:\\moved.mp3", "C:\\MUSIC\\KEPT.WAV"}));
  // The orphan count is saved in the preferences with a leading space, and the preferences file is
  // rewritten to match.
  EXPECT_EQ(state.io.prefs.gOrphanQuantity, " 3");
  EXPECT_EQ(drives.Read(Files().gPrefsFile), datafiles::PrefsLine(state.io.prefs));

  boxes.Answer(platform::vbYes);
  int listed = -1;
  // The modal callback records how many rows the reconcile window lists, then closes it so the
  // modal call returns and the update can finish.
  auto closeBox = testing_support::OnModal<frmReconcileDB>([&](frmReconcileDB& r) {
    listed = r.grdOrphans->Rows();
    r.close();
  });
  MainPane().btnUpdate_Click();
  EXPECT_EQ(listed, 3) << "Yes opens the reconcile window on the orphans";
  // Two boxes from the first update plus only the question this time makes three.
  EXPECT_EQ(boxes.shown().size(), 3u) << "Yes goes to the reconcile window, without a further box";
  EXPECT_EQ(platform::ScreenPointer(), 0);
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->Caption(), "Update completed");
}

TEST_F(Pane, AFailedWriteIsReportedAndLeavesTheSavedInventory) {
  WriteMatchingInventory({"C:\\old.wav"});
  drives.Write("C:\\new.wav", "x");
  Open();
  const std::string inventoryBefore = drives.Read(Files().gInventoryFile);
  const std::string summaryBefore = drives.Read(Files().gInvSumFile);
  // FailsToWrite runs the update with a write failure armed and reports whether it failed.
  ASSERT_TRUE(FailsToWrite([&] { MainPane().btnUpdate_Click(); }));
  EXPECT_NE(boxes.shown()[0].text.find("C:\\app\\data\\inventory.dat"), std::string::npos) << boxes.shown()[0].text;
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->Caption(), "Update failed: inventory not saved");
  // The saved files are left as they were, so the description still shows their header.
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), kHeader) << "still the date of the saved inventory";
  EXPECT_EQ(drives.Read(Files().gInventoryFile), inventoryBefore);
  EXPECT_EQ(drives.Read(Files().gInvSumFile), summaryBefore);
  ExpectLook(PaneUi(MainPane()).btnUpdate, kSkinBack, kSkinText, "Update at rest");
  EXPECT_EQ(platform::ScreenPointer(), 0);
}

// A full disk while the missing summary is rebuilt: one failure, one message, no second update.
TEST_F(Pane, AFailedRebuildOfAMissingSummaryIsToldOnceAndNotRetried) {
  WriteMatchingInventory({"C:\\old.wav"});
  drives.Write("C:\\new.wav", "x");
  drives.Remove(Files().gInvSumFile);
  // MakePane builds the pane without loading it, so the status counter is connected before
  // LoadPane starts the rebuild and sees its first step.
  state.decl.gRebuildInventory = true;  // as the start-up that found it missing sets it
  const std::string inventoryBefore = drives.Read(Files().gInventoryFile);
  int updates = 0;
  MakePane();
  QObject::connect(PaneUi(MainPane()).lblDBStatus1, &platform::Label::Change, [&] {
    if (PaneUi(MainPane()).lblDBStatus1->Caption() == "Scanning drives for audio files...") ++updates;
  });
  ASSERT_TRUE(FailsToWrite([&] { LoadPane(); }));
  // One scan step means the failed write started no second update.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->Caption(), "Update failed: inventory not saved");
  EXPECT_EQ(drives.Read(Files().gInventoryFile), inventoryBefore);
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "System Inventory");
}

// Clicks that wait in the event pump while the update runs reach no handler and do not
// move the grid: posted at each of the update's two pump passes.
class BusyPane : public Pane, public ::testing::WithParamInterface<const char*> {};

TEST_P(BusyPane, IgnoresClicksWaitingInTheEventPump) {
  WriteMatchingInventory();
  // Each update finds this orphan and asks once, so the box count shows how many updates ran.
  WriteNotes({"C:\\gone.wav"});  // every update asks about it once
  drives.Write("C:\\a.wav", "x");
  Open();
  const std::string postAt = GetParam();
  auto post = [](QWidget* target, QPoint at) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The press carries LeftButton in its button state and the release carries none, as in a
      // real click.
      QCoreApplication::postEvent(target, new QMouseEvent(t, QPointF(at), QPointF(target->mapToGlobal(at)),
                                                          Qt::LeftButton,
                                                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                          Qt::NoModifier));
    }
  };
  QTableView* v = View();
  // View row 0 is grid row 1, C:'s row, at the Wav column; after the update C holds a.wav, so its
  // count is not zero and the click works once the pane is at rest.
  const QPoint cell(v->columnViewportPosition(3) + 3, v->rowViewportPosition(0) + 3);
  // When the status reaches the chosen step, clicks on Update, on the Detail tab and on a count
  // are posted; they wait in the queue until the update's next pump pass.
  QObject::connect(PaneUi(MainPane()).lblDBStatus1, &platform::Label::Change, [&] {
    if (PaneUi(MainPane()).lblDBStatus1->Caption().toStdString() != postAt) return;
    post(PaneUi(MainPane()).btnUpdate, {5, 5});
    post(PaneUi(MainPane()).btnSelDetail, {5, 5});
    post(v->viewport(), cell);
  });
  boxes.Answer(platform::vbNo);
  boxes.Answer(platform::vbOK);
  MainPane().btnUpdate_Click();
  QApplication::processEvents();
  // One update shows two boxes: the orphan question, answered No, and the box after it.
  EXPECT_EQ(boxes.shown().size(), 2u) << "one update, one question";
  EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Inventory");
  // Row 4 is the totals row; a delivered cell click would have moved the current row.
  EXPECT_EQ(Grid().Row(), 4) << "the totals row the update wrote last stays current";
  EXPECT_FALSE(PaneDb(MainPane()).PaneBusy());

  // At rest the same click works.
  ClickCell(1, 3);
  EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Detail");
}

INSTANTIATE_TEST_SUITE_P(PumpPasses, BusyPane,
                         ::testing::Values("Scanning drives for audio files...",
                                           "Reconciling user data with inventory..."));

// ---- Inventory Detail

const Lines kInventory = {
    "C:\\Music\\a.wav", "C:\\Music\\B.MID", "C:\\z.midi",     "c:\\lower.wav",   "D:\\x.rmi",
    "D:\\Lists\\mix.m3u", "C:\\Sound\\y.AIF", "C:\\Sound\\y.aifc", "D:\\q.aiff",  "C:\\b, c.wav",
    "C:\\s.au",        "C:\\s.snd",       "D:\\s.mp3",
};

struct ListCase {
  const char* name;
  // Grid coordinates of the clicked cell; row 4 is the totals row, which lists that type on all
  // drives.
  int row, col;  // the clicked count
  const char* description;
  Lines listed;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class CountClick : public Pane, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CountClick, ListsThatTypeOnThatDriveWithNoteMarks) {
  WriteMatchingInventory(kInventory);
  // The upper-case note does not match "C:\b, c.wav", so that file is listed without a mark; only
  // exact paths are marked.
  WriteNotes({"C:\\Music\\a.wav", "C:\\B, C.WAV", "D:\\Lists\\mix.m3u"});
  Open();
  ClickCell(GetParam().row, GetParam().col);
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Inventory Detail");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), GetParam().description);
  EXPECT_EQ(Listed(), GetParam().listed);
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->Caption(), "Search completed");
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus2->Caption().toStdString(), "Total files listed: " + std::to_string(GetParam().listed.size()));
  EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Detail");
  // Column 3 still holds the full path, as Listed reads, but is given width 0.
  EXPECT_EQ(Grid().ColWidth(3), 0) << "the full path's column is hidden";
  ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinText, kSkinBack, "Detail tab current");
  ExpectLook(PaneUi(MainPane()).btnSelInventory, kSkinBack, kSkinText, "Inventory tab at rest");
  EXPECT_TRUE(boxes.shown().empty());
}

// Prefix that the DB column shows for a file with a note.
const std::string kMark = "  \xC2\xBB";
INSTANTIATE_TEST_SUITE_P(
    Cases, CountClick,
    ::testing::Values(
        ListCase{"WavOnC", 1, 3, "     List of wav files on drive C:",
                 {"|C:|\\b, c.wav|\\b, c.wav", kMark + "|C:|\\Music\\a.wav|\\Music\\a.wav"}},
        ListCase{"MidiOnCTakesEveryMidiExtension", 1, 5, "     List of midi files on drive C:",
                 {"|C:|\\Music\\B.MID|\\Music\\B.MID", "|C:|\\z.midi|\\z.midi"}},
        ListCase{"AiffOnAllDrives", 4, 7, "     List of aiff files on all drives",
                 {"|C:|\\Sound\\y.AIF|\\Sound\\y.AIF", "|C:|\\Sound\\y.aifc|\\Sound\\y.aifc", "|D:|\\q.aiff|\\q.aiff"}},
        ListCase{"ListsAreTheM3uFiles", 4, 9, "     List of m3u files on all drives",
                 {kMark + "|D:|\\Lists\\mix.m3u|\\Lists\\mix.m3u"}},
        ListCase{"TotalOnD", 2, 2, "     List of total files on drive D:",
                 {kMark + "|D:|\\Lists\\mix.m3u|\\Lists\\mix.m3u", "|D:|\\q.aiff|\\q.aiff", "|D:|\\s.mp3|\\s.mp3",
                  "|D:|\\x.rmi|\\x.rmi"}}));

TEST_F(Pane, CellsWithoutACountOrADriveDoNothing) {
  // C's Wav count is 0 here, so the first click below hits a zero count.
  WriteSummary({{"C:", 104, {5, 0, 1, 1, 0, 1, 0, 2}}, {"D:", 104, {7, 3, 0, 0, 2, 0, 1, 1}}});
  WriteInventory(kInventory);
  Open();
  struct Click {
    int row, col;
    const char* what;
  };
  // None of these clicks may change the view, the title or the Detail tab's look.
  for (Click c : {Click{1, 3, "a count of 0"}, Click{0, 3, "the header row"}, Click{3, 4, "the spacer row"},
                  Click{4, 0, "the totals row's drive column"}, Click{4, 1, "the totals row's picture"},
                  Click{3, 0, "the spacer row's drive column"}}) {
    ClickCell(c.row, c.col);
    EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Inventory") << c.what;
    EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "System Inventory") << c.what;
    ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinBack, kSkinText, c.what);
  }
  EXPECT_TRUE(boxes.shown().empty());
}

struct SizeCase {
  int files;
  int rows;
  int height;
};

class ListSize : public Pane, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ListSize, GrowsRowByRowUpToTwelveFilesThenScrolls) {
  Lines paths;
  // Only the D: wav files pass the filter; the C: mp3 must be left out.
  for (int i = 0; i < GetParam().files; ++i) paths.push_back("D:\\f" + std::to_string(100 + i) + ".wav");
  paths.push_back("C:\\other.mp3");
  WriteMatchingInventory(paths);
  Open();
  PaneDb(MainPane()).gSelectedDrive = "D:";
  PaneDb(MainPane()).gTypeFilter = datafiles::kWav;
  MainPane().ShowInventoryDetail();
  EXPECT_EQ(Grid().Rows(), GetParam().rows);
  EXPECT_EQ(Grid().Height(), GetParam().height);
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus2->Caption().toStdString(), "Total files listed: " + std::to_string(GetParam().files));
  EXPECT_EQ(Row(0), (Lines{"DB", "Drv", "File", ""})) << "the hidden column has no header, not an old one";
}

// The list grows one row at a time, with height (rows + 1) * 240: one file gives 2 rows and 3 *
// 240, twelve give 13 rows and 14 * 240. From thirteen files on, the height stops at 3375 and the
// list scrolls; an empty list keeps 6 * 240.
INSTANTIATE_TEST_SUITE_P(Cases, ListSize,
                         ::testing::Values(SizeCase{0, 1, 6 * 240}, SizeCase{1, 2, 3 * 240}, SizeCase{12, 13, 14 * 240},
                                           SizeCase{13, 14, 3375}, SizeCase{40, 41, 3375}));

TEST_F(Pane, DetailTabAndUpdateBuildTheListAgainAtTheRestoredRow) {
  Lines paths;
  for (int i = 0; i < 40; ++i) paths.push_back("C:\\Music\\Album " + std::to_string(10 + i) + "\\track.wav");
  WriteMatchingInventory(paths);
  Open();
  MainPane().btnSelDetail_Click();
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), "     List of total files on all drives")
      << "nothing chosen yet: every file";
  EXPECT_EQ(Grid().Rows(), 41);
  EXPECT_EQ(Grid().TextMatrix(1, 2), "\\Music\\Album 10\\track.wav");
  ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinText, kSkinBack, "Detail tab current");

  // After the update the list opens with row 20 at the top, and the restore row goes back to 0.
  PaneDb(MainPane()).gRestoreRow = 20;
  MainPane().btnUpdate_Click();
  QApplication::processEvents();
  EXPECT_EQ(Grid().TopRow(), 20);
  EXPECT_EQ(PaneDb(MainPane()).gRestoreRow, 0);
  ExpectLook(PaneUi(MainPane()).btnUpdate, kSkinBack, kSkinText, "Update at rest");

  // A restore row past the end is brought back inside the grid, between rows 1 and 40.
  PaneDb(MainPane()).gRestoreRow = 999;
  MainPane().btnSelDetail_Click();
  QApplication::processEvents();
  EXPECT_GE(Grid().TopRow(), 1);
  EXPECT_LE(Grid().TopRow(), 40) << "kept inside the grid";
}

TEST_F(Pane, AMissingInventoryFileIsAnnouncedAndRebuiltBeforeTheList) {
  // old.wav is stored but not on the drives, so the rebuilt list holds only fresh.wav.
  WriteMatchingInventory({"C:\\old.wav"});
  drives.Write("D:\\fresh.wav", "x");
  Open();
  drives.Remove(Files().gInventoryFile);
  boxes.Answer(platform::vbOK);
  MainPane().btnSelDetail_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Data File Missing");
  EXPECT_EQ(boxes.shown()[0].text,
            "Cannot find inventory data file C:\\app\\data\\inventory.dat.\n\r"
            "Tolvan will now scan your system for audio files and update the inventory records.");
  EXPECT_EQ(Listed(), Lines{"|D:|\\fresh.wav|\\fresh.wav"});
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Inventory Detail");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), "     List of total files on all drives");

  // A missing summary when a count is clicked: the same, then the list.
  MainPane().btnSelInventory_Click();
  // With the summary missing, clicking D's Wav count shows the box, rebuilds both files and then
  // lists the files.
  drives.Remove(Files().gInvSumFile);
  boxes.Answer(platform::vbOK);
  ClickCell(2, 3);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text,
            "Cannot find inventory summary file C:\\app\\data\\invsum.dat.\n\r"
            "Tolvan will now scan your system for audio files and update the inventory records.");
  EXPECT_EQ(Listed(), Lines{"|D:|\\fresh.wav|\\fresh.wav"});
  EXPECT_TRUE(drives.Exists(Files().gInvSumFile));
}

// ---- Drive Detail

struct DriveCase {
  const char* name;
  std::optional<platform::VolumeInformation> volume;
  std::optional<platform::DiskFreeSpace> space;
  // Column 2 holds the value next to each caption; column 1 is empty.
  Lines values;  // column 2 of rows 1 to 7
  const char* status;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class DriveDetail : public Pane, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveDetail, ShowsTheVolumeFacts) {
  WriteMatchingInventory();
  // A case without volume or space facts leaves D with none, so that query fails.
  if (GetParam().volume) facts.volumes['D'] = *GetParam().volume;
  if (GetParam().space) facts.spaces['D'] = *GetParam().space;
  Open();
  // A drive's letter cell, column 0 of its row, opens Drive Detail.
  ClickCell(2, 0);
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Drive Detail");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), "     Volume information for drive D:");
  EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Drive");
  platform::FlexGrid& g = Grid();
  ASSERT_EQ(g.Rows(), 8);
  ASSERT_EQ(g.Cols(), 3);
  EXPECT_EQ(Row(0), (Lines{" ", "", " "}));
  Lines captions, spacer, values;
  for (int r = 1; r <= 7; ++r) {
    captions.push_back(g.TextMatrix(r, 0));
    spacer.push_back(g.TextMatrix(r, 1));
    values.push_back(g.TextMatrix(r, 2));
    g.SetRow(r);
    g.SetCol(1);
    EXPECT_TRUE(g.CellPicture().isNull()) << "no drive picture left behind in row " << r;
  }
  EXPECT_EQ(captions,
            (Lines{"Drive:", "Volume Name:", "Serial Number:", "File System:", "Size:", "Free:", "% Used:"}));
  EXPECT_EQ(spacer, Lines(7, ""));
  EXPECT_EQ(values, GetParam().values);
  EXPECT_EQ(PaneUi(MainPane()).lblDBStatus1->Caption().toStdString(), GetParam().status);
  // Eight rows give 9 * 240, the same (rows + 1) * 240 as the file list.
  EXPECT_EQ(g.Height(), 9 * 240);
  EXPECT_EQ(g.ColAlignment(0), 7);
  ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinText, kSkinBack, "Detail tab current");
  EXPECT_EQ(platform::ScreenPointer(), 0);
}

using VI = platform::VolumeInformation;
using DS = platform::DiskFreeSpace;
// Ordinary: size 10240000 / 1024 = 10,000 KB, free 5120000 / 1024 = 5,000 KB, used (10240000 -
// 7680000) / 10240000 = 25.00%. The serial is shown as signed decimal, so 0x80000001 reads
// -2147483647. A zero free count shows " KB", and a zero size shows "n/a" for % used. With 2^30
// total and 2^20 in both other fields, used is 1 - 1/1024 = 99.90%.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveDetail,
    ::testing::Values(
        DriveCase{"Ordinary", VI{"Music", 0x12345678u, "EXT4"}, DS{5120000, 10240000, 7680000},
                  {"D:", "Music", "305419896", "EXT4", "10,000 KB", "5,000 KB", "25.00%"}, "Drive analysis completed"},
        DriveCase{"NoLabelHighSerialNothingFree", VI{"", 0x80000001u, "VFAT"}, DS{0, 2048, 0},
                  {"D:", "<none>", "-2147483647", "VFAT", "2 KB", " KB", "100.00%"}, "Drive analysis completed"},
        DriveCase{"ASizeOfZero", VI{"x", 1, "TMPFS"}, DS{0, 0, 0},
                  {"D:", "x", "1", "TMPFS", " KB", " KB", "n/a"}, "Drive analysis completed"},
        DriveCase{"VolumeQueryFails", std::nullopt, DS{1024 * 1024, 1024 * 1024 * 1024, 1024 * 1024},
                  {"", "", "", "", "1,048,576 KB", "1,024 KB", "99.90%"}, "Error in GetVolumeInformation."},
        DriveCase{"BothQueriesFail", std::nullopt, std::nullopt, Lines(7, ""), "Error in GetDiskFreeSpace."}));

TEST_F(Pane, UpdateReadsTheDriveAgain) {
  WriteMatchingInventory();
  facts.volumes['C'] = {"Before", 1, "EXT4"};
  facts.spaces['C'] = {1024, 2048, 1024};
  Open();
  // Column 1 of C's row, the drive picture, also opens Drive Detail.
  ClickCell(1, 1);
  EXPECT_EQ(Grid().TextMatrix(2, 2), "Before");
  // Facts changed after the view was drawn show only if the update queries the drive again.
  facts.volumes['C'] = {"After", 1, "EXT4"};
  MainPane().btnUpdate_Click();
  EXPECT_EQ(Grid().TextMatrix(2, 2), "After");
  ExpectLook(PaneUi(MainPane()).btnUpdate, kSkinBack, kSkinText, "Update at rest");
  MainPane().btnSelInventory_Click();
  // The Detail tab reopens the last detail view, here the drive.
  MainPane().btnSelDetail_Click();
  EXPECT_EQ(ViewName(PaneDb(MainPane()).gViewMode), "Drive") << "the Detail tab goes back to the drive";
}

// ---- the Play button

struct PlayCase {
  const char* name;
  std::function<void(DatabasePane&)> view;
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class PlayButton : public Pane, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayButton, IsTakenAwayUnlessAFileIsPlaying) {
  WriteMatchingInventory();
  Open();
  // Sets the Play button's caption through the test access; "Play" is taken away by each view,
  // while "Stop", a file playing, is kept and left enabled.
  PaneTestAccess::ShowPlayButton(MainPane(), "Play");
  PaneUi(MainPane()).btnPlay->setEnabled(true);
  GetParam().view(MainPane());
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "");
  EXPECT_FALSE(PaneUi(MainPane()).btnPlay->isEnabled());
  PaneTestAccess::ShowPlayButton(MainPane(), "Stop");
  PaneUi(MainPane()).btnPlay->setEnabled(true);
  GetParam().view(MainPane());
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "Stop");
  EXPECT_TRUE(PaneUi(MainPane()).btnPlay->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Views, PlayButton,
                         ::testing::Values(PlayCase{"SystemInventory", [](DatabasePane& p) { p.ShowSystemInventory(); }},
                                           PlayCase{"InventoryDetail", [](DatabasePane& p) { p.ShowInventoryDetail(); }},
                                           PlayCase{"DriveDetail", [](DatabasePane& p) {
                                                      PaneDb(p).gSelectedDrive = "C:";
                                                      p.ShowDriveDetail();
                                                    }}));

}  // namespace
