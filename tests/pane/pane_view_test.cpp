// The database pane's views alone in a bare window: File Detail, the lists and their tabs,
// search entry and the search, the grid's tip, the note edit and its boxes, the drag out of the
// description line, the report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/audio_builders.h"
#include "datafiles/userdb.h"
#include "pane/databasepane.h"
#include "pane/dbviewer.h"
#include "pane/pane_fixture.h"
#include "pane/pane_views.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/printer.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "support/pane_access.h"
#include "support/unwritable_folder.h"

using namespace pane_views;

namespace {

// Adds only Open, which goes the main window's way: the splash's inventory check, then the pane
// made, loaded and shown, all through PaneFixture's OpenPane.
class PaneView : public PaneViewFixture<testing_support::PaneFixture> {
 protected:
  void Open() { OpenPane(); }
};

// ---- File Detail

struct LengthCase {
  // Names the instance in test output through PrintTo below.
  const char* name;
  std::size_t bytes;  // 0: the file is missing
  bool refused;       // the player refuses it
  // The two status lines and the length caption expected once File Detail shows the file.
  const char* status1;
  const char* status2;
  const char* length;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class FileLength : public PaneView, public ::testing::WithParamInterface<LengthCase> {};

// The player held another file before; its length never shows for this one.
TEST_P(FileLength, ShowsWhatTheFileAndThePlayerTell) {
  // The before file is opened first with a duration of 99, so a length left over from the player's
  // previous file would show up in place of 12.5.
  const std::string before = "C:\\before.wav", path = "C:\\Music\\f.wav";
  // A missing file is still made with 20 bytes so the inventory lists it, and it is removed once
  // the durations are set.
  Machine({before, path}, GetParam().bytes ? GetParam().bytes : 20);
  player.SetDuration(before, 99);
  player.SetDuration(path, 12.5);
  // Refuse makes the fake player turn the path down, and the table then expects a length of 0h 0m
  // 0s.
  if (GetParam().refused) player.Refuse(path);
  if (GetParam().bytes == 0) drives.Remove(path);
  Open();
  OpenFromList(before);
  OpenFromList(path);
  EXPECT_EQ(Status1(), GetParam().status1);
  EXPECT_EQ(Status2(), GetParam().status2);
  EXPECT_EQ(PaneUi(MainPane()).lblDBLength->Caption().toStdString(), GetParam().length);
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "File Detail");
}

// Twelve bytes give both status lines yet still the player's 12.5 seconds. Thirteen bytes give
// empty status lines. A missing file reads 0 bytes and 0 seconds, and a refused one shows 0
// seconds with no status.
INSTANTIATE_TEST_SUITE_P(
    Table, FileLength,
    ::testing::Values(LengthCase{"twelve", 12, false, "File length: 12 bytes", "This is not a valid audio file", " 0h 0m 12.5s"},
                      LengthCase{"thirteen", 13, false, "", "", " 0h 0m 12.5s"},
                      LengthCase{"missing", 0, false, "File length: 0 bytes", "This is not a valid audio file", " 0h 0m 0s"},
                      LengthCase{"refused", 20, true, "", "", " 0h 0m 0s"}));

// The system's player takes a file without a word and refuses it at the first reading of its
// length.
class LateRefusingPlayer : public testing_support::FakeMediaPlayer {
 public:
  // Only the refused path throws, and only when its length is read, so the file opens and the
  // failure comes late; any other file gets the fake's duration.
  double Duration() override {
    if (FileName() == refused) throw platform::VbError(platform::errUnspecified);
    return FakeMediaPlayer::Duration();
  }
  std::string refused;
};

TEST_F(PaneView, APlayerThatRefusesTheFileLateGivesALengthOfNothing) {
  const std::string path = "C:\\Music\\odd.wav";
  Machine({path});
  LateRefusingPlayer late;
  late.refused = path;
  // The pane is made and loaded by hand on the local player, skipping the splash's inventory check
  // that OpenPane would run first.
  state.decl.gRebuildInventory = false;
  MakePane(&late);
  LoadPane();
  OpenFromList(path);
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "File Detail");
  EXPECT_EQ(PaneUi(MainPane()).lblDBLength->Caption(), " 0h 0m 0s");
  EXPECT_EQ(PaneUi(MainPane()).btnPlay->Caption(), "Play");
  // The pane is ended while late, a local it was made on, still exists.
  ClosePane();
}

// ---- the Detail tab

struct DetailCase {
  // The view mode set before the click.
  const char* view;
  // The previous view mode set before the click.
  const char* previous;
  const char* title;  // after the click; "" for nothing drawn
  // The view mode expected after the click.
  const char* viewAfter;
};

void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.view << " after " << c.previous; }

class DetailTab : public PaneView, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(DetailTab, GoesBackToTheListTheUserCameFrom) {
  Machine({"C:\\Music\\a.wav"});
  // Drive C gets a volume and space figures, so the Drive view has something to draw.
  facts.volumes['C'] = {"Music", 7, "ext4"};
  facts.spaces['C'] = {1024, 2048, 1024};
  Open();
  // result.dat holds one search with one hit of 3, which the Result cases expect as their only
  // row.
  drives.Write(Files().gResultFile, "Keyword search: a" + kCrLf + "C:,\\Music\\a.wav,3" + kCrLf);
  Db().gSelectedDrive = "C:";
  Db().gViewMode = ViewNamed(GetParam().view);
  Db().gPrevViewMode = ViewNamed(GetParam().previous);
  // The header cell marker and the "before" title show whether the click drew anything at all.
  Grid().SetTextMatrix(0, 0, "untouched");
  PaneTestAccess::ShowTitle(MainPane(), "before");
  MainPane().btnSelDetail_Click();
  const std::string title = GetParam().title;
  // An empty expected title means the title must still read "before".
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption().toStdString(), title.empty() ? "before" : title);
  EXPECT_EQ(ViewName(Db().gViewMode), GetParam().viewAfter);
  if (title.empty()) {
    EXPECT_EQ(Grid().TextMatrix(0, 0), "untouched");
  }
  if (std::string(GetParam().viewAfter) == "Result" && !title.empty()) {
    EXPECT_EQ(Rows(), (Lines{"|C:|\\Music\\a.wav|\\Music\\a.wav|3"}));
  }
  // In every case the Detail tab gets the current look and the other two tabs the resting look,
  // with text and back colours swapped between the two.
  ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinText, kSkinBack, "Detail current");
  ExpectLook(PaneUi(MainPane()).btnSelSearch, kSkinBack, kSkinText, "Search at rest");
  ExpectLook(PaneUi(MainPane()).btnSelInventory, kSkinBack, kSkinText, "Inventory at rest");
}

// From File, the tab goes back to the previous list (Result, Drive or Detail), and File after File
// falls back to Detail. From Inventory it keeps Result, otherwise it moves to Detail. From Result,
// or with no view named, nothing is drawn and the mode stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailTab,
    ::testing::Values(DetailCase{"Detail", "", "Inventory Detail", "Detail"},
                      DetailCase{"Drive", "Result", "Drive Detail", "Drive"},
                      DetailCase{"Result", "Detail", "", "Result"},
                      DetailCase{"Inventory", "Result", "Inventory Detail", "Result"},
                      DetailCase{"File", "Result", "Inventory Detail", "Result"},
                      DetailCase{"File", "Drive", "Drive Detail", "Drive"},
                      DetailCase{"File", "Detail", "Inventory Detail", "Detail"},
                      DetailCase{"Inventory", "", "Inventory Detail", "Detail"},
                      DetailCase{"File", "File", "Inventory Detail", "Detail"},
                      DetailCase{"", "Result", "", ""}));


// ---- search entry and the search

struct IncludeCase {
  // Values for the attributes, user DB and embedded-info search preferences, in that order.
  std::array<int, 3> options;
  const char* line;
  // True when no option is set, which shows the warning in the busy colour and the instruction
  // status lines.
  bool none;
};

void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.line; }

class IncludeLine : public PaneView, public ::testing::WithParamInterface<IncludeCase> {};

TEST_P(IncludeLine, NamesTheOptionsInForce) {
  Machine({});
  Open();
  // The include line is drawn only when the title reads Search Inventory. A tip is set first so
  // the test can see the line clear it.
  PaneTestAccess::ShowTitle(MainPane(), "Search Inventory");
  PaneTestAccess::ShowDescriptionTip(MainPane(), "C:\\shown.wav");
  state.io.prefs.gSearchAttributes = GetParam().options[0];
  state.io.prefs.gSearchUserDB = GetParam().options[1];
  state.io.prefs.gSearchChunks = GetParam().options[2];
  MainPane().ShowSearchIncludeLine();
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), GetParam().line);
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->toolTip(), "");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->ForeColor(), GetParam().none ? kBusy : kSkinText);
  EXPECT_EQ(Status1(), GetParam().none ? "Select one or more DB Search Options from" : "Enter phrase(s) to search for");
  EXPECT_EQ(Status2(), GetParam().none ? "Tools/Preferences menu before continuing" : "Separate phrases with commas");

  // Outside search entry it does nothing.
  PaneTestAccess::ShowTitle(MainPane(), "System Inventory");
  PaneUi(MainPane()).txtDBDescription->setText("kept");
  MainPane().ShowSearchIncludeLine();
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text(), "kept");
}

// Options are named in a fixed order, joined by a comma and two spaces: {1, 0, 1} gives "Include:
// File attributes,  Embedded info". All zeros gives the warning.
INSTANTIATE_TEST_SUITE_P(
    Table, IncludeLine,
    ::testing::Values(IncludeCase{{1, 1, 1}, "Include: File attributes,  User DB,  Embedded info", false},
                      IncludeCase{{1, 1, 0}, "Include: File attributes,  User DB", false},
                      IncludeCase{{1, 0, 1}, "Include: File attributes,  Embedded info", false},
                      IncludeCase{{0, 1, 1}, "Include: User DB,  Embedded info", false},
                      IncludeCase{{1, 0, 0}, "Include: File attributes", false},
                      IncludeCase{{0, 1, 0}, "Include: User DB", false},
                      IncludeCase{{0, 0, 1}, "Include: Embedded info", false},
                      IncludeCase{{0, 0, 0}, "NO SEARCH OPTIONS SET", true}));

TEST_F(PaneView, ASearchListsTheHitsHighestFirstAndKeepsThemForTheDetailTab) {
  // Hits by attributes and notes: 9 for nine.wav, 12 for twelve.wav, 1 for the folder alone.
  // A note with "jazz" as caption and keywords scores 3; a file of 12 bytes is never listed.
  Machine({"C:\\Jazz\\x.wav", "C:\\a\\nine.wav", "D:\\b, c\\twelve.wav", "C:\\Jazz\\small.wav"});
  // Overwritten with 12 bytes, so this file stays out of the hits even though its folder matches.
  drives.Write("C:\\Jazz\\small.wav", "twelve bytes");
  // Three notes at 3 each give nine.wav its 9 hits, and four give twelve.wav its 12.
  std::vector<datafiles::UserDBRecord> notes(3, Note("C:\\a\\nine.wav", "jazz", "jazz"));
  notes.insert(notes.end(), 4, Note("D:\\b, c\\twelve.wav", "jazz", "jazz"));
  Notes(notes);
  Open();
  // The first click enters search entry; the second click, further down, runs the search.
  MainPane().btnSelSearch_Click();
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Search Inventory");
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "Cancel");
  ExpectLook(PaneUi(MainPane()).btnSelSearch, kSkinText, kSkinBack, "Search current");
  // In search entry Detail, Inventory, Print and Play are all hidden and disabled.
  for (const platform::Label* b : {PaneUi(MainPane()).btnSelDetail, PaneUi(MainPane()).btnSelInventory, PaneUi(MainPane()).btnPrint, PaneUi(MainPane()).btnPlay}) {
    EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(b->isEnabled());
  }
  EXPECT_TRUE(PaneUi(MainPane()).txtDBSearchText->isVisible());
  EXPECT_TRUE(PaneUi(MainPane()).grdTotals->isHidden());
  PaneUi(MainPane()).txtDBSearchText->setText("jazz");
  int searches = 0;
  // Fires on each change of the first status line, but acts only on the search's opening message.
  // It counts the searches started, checks the pressed look, and queues a second click on the
  // Search tab.
  QObject::connect(PaneUi(MainPane()).lblDBStatus1, &platform::Label::Change, [&] {
    if (PaneUi(MainPane()).lblDBStatus1->Caption() != "Initializing DB search...") return;
    ++searches;
    ExpectLook(PaneUi(MainPane()).btnSelSearch, kBusy, kSkinBack, "Search pressed");
    // A second click waiting meanwhile is no second search.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // Posted rather than sent, so the click waits in the queue while the search runs; the count
      // must still be 1 afterwards.
      QCoreApplication::postEvent(PaneUi(MainPane()).btnSelSearch,
                                  new QMouseEvent(t, QPointF(5, 5), QPointF(PaneUi(MainPane()).btnSelSearch->mapToGlobal(QPoint(5, 5))),
                                                  Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                  Qt::NoModifier));
    }
  });
  MainPane().btnSelSearch_Click();
  // Delivers the queued press and release once the search is over.
  QApplication::processEvents();
  EXPECT_EQ(searches, 1);
  // Highest hits first: 12, 9, then 1. The two rows found through notes carry a mark in column 0,
  // and the folder-only hit does not.
  EXPECT_EQ(Rows(), (Lines{"  \xC2\xBB|D:|\\b, c\\twelve.wav|\\b, c\\twelve.wav|12",
                           "  \xC2\xBB|C:|\\a\\nine.wav|\\a\\nine.wav|9", "|C:|\\Jazz\\x.wav|\\Jazz\\x.wav|1"}));
  EXPECT_EQ(ViewName(Db().gViewMode), "Result");
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Inventory Detail");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text(), "Keyword search: jazz");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->ForeColor(), kSkinText);
  EXPECT_EQ(Status1(), "Search completed");
  EXPECT_EQ(Status2(), "Total files listed: 3");
  EXPECT_EQ(platform::ScreenPointer(), 0);
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "Update");
  ExpectLook(PaneUi(MainPane()).btnSelDetail, kSkinText, kSkinBack, "Detail current");
  ExpectLook(PaneUi(MainPane()).btnSelSearch, kSkinBack, kSkinText, "Search at rest");
  EXPECT_TRUE(PaneUi(MainPane()).txtDBSearchText->isHidden());
  EXPECT_TRUE(PaneUi(MainPane()).grdTotals->isVisible());
  EXPECT_EQ(Grid().Height(), 240 * 5);
  // result.dat keeps the hits in ascending order, 1, 9, 12, unlike the grid. The comma inside "b,
  // c" is stored as k187, so commas stay field separators.
  EXPECT_EQ(drives.Read(Files().gResultFile), "Keyword search: jazz" + kCrLf + "C:,\\Jazz\\x.wav,1" + kCrLf +
                                                  "C:,\\a\\nine.wav,9" + kCrLf + "D:,\\b" + k187 + " c\\twelve.wav,12" + kCrLf);

  // Open the second row, then come back: the same rows, that row at the top.
  const Lines before = Rows();
  // Grid row 2 holds nine.wav, so this opens it.
  Release(2, Qt::LeftButton);
  ASSERT_EQ(ViewName(Db().gViewMode), "File");
  EXPECT_EQ(Db().gCurrentFilePath, "C:\\a\\nine.wav");
  MainPane().btnSelDetail_Click();
  // Coming back redraws the same rows, and gRestoreRow, used by that reload, is back to 0.
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(Db().gRestoreRow, 0) << "used by the reload";
  EXPECT_EQ(Status1(), "Search completed");
  EXPECT_EQ(Status2(), "Total files listed: 3");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text(), "Keyword search: jazz");
}

// What search entry saves and puts back is what the pane showed, as it keeps it: not what a
// control's text says meanwhile.
TEST_F(PaneView, SearchEntrySavesTheStatusLinesThePaneShowed) {
  Machine({"C:\\Music\\a.wav"});
  Open();
  // These set the lines the pane keeps. The caption changed directly afterwards is what must not
  // come back.
  PaneTestAccess::ShowStatus1(MainPane(), "first line");
  PaneTestAccess::ShowStatus2(MainPane(), "second line");
  PaneUi(MainPane()).lblDBStatus1->SetCaption("not the pane's");
  MainPane().btnSelSearch_Click();
  MainPane().btnUpdate_Click();
  EXPECT_EQ(Status1(), "first line");
  EXPECT_EQ(Status2(), "second line");
}

TEST_F(PaneView, CancelPutsBackTheViewSearchEntryCameFrom) {
  const std::string path = "C:\\Music\\a.wav";
  Machine({path});
  Open();
  // Captured before search entry so Cancel can be checked to put them back.
  const QString title = PaneUi(MainPane()).lblDBViewTitle->Caption(), text = PaneUi(MainPane()).txtDBDescription->text();
  PaneTestAccess::ShowStatus2(MainPane(), "second line");
  MainPane().btnSelSearch_Click();
  // Typed text is dropped by Cancel, yet the box keeps it for the next entry.
  PaneUi(MainPane()).txtDBSearchText->setText("typed");
  MainPane().btnUpdate_Click();
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), title);
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text(), text);
  EXPECT_EQ(Status2(), "second line");
  EXPECT_TRUE(PaneUi(MainPane()).grdTotals->isVisible());
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "Update");
  ExpectLook(PaneUi(MainPane()).btnSelSearch, kSkinBack, kSkinText, "Search at rest");

  // Second round, from File Detail: Cancel brings back File Detail with the path as the tip, the
  // grid and cover hidden, and the four buttons visible and enabled.
  OpenFromList(path);
  MainPane().btnSelSearch_Click();
  EXPECT_EQ(PaneUi(MainPane()).txtDBSearchText->text(), "typed") << "the box keeps the last phrases";
  MainPane().btnUpdate_Click();
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "File Detail");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->toolTip().toStdString(), path);
  EXPECT_TRUE(PaneUi(MainPane()).grdTotals->isHidden());
  EXPECT_TRUE(PaneUi(MainPane()).lblDBFileCover->isHidden());
  for (const platform::Label* b : {PaneUi(MainPane()).btnSelDetail, PaneUi(MainPane()).btnSelInventory, PaneUi(MainPane()).btnPrint, PaneUi(MainPane()).btnPlay}) {
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isEnabled());
  }
  EXPECT_EQ(ViewName(Db().gViewMode), "File");
}

TEST_F(PaneView, AMissingInventoryIsRebuiltAndTheSearchTakesThePaneBack) {
  Machine({"C:\\Music\\a.wav"});
  Open();
  // The inventory goes after the pane is open, so the search finds it missing and asks once,
  // answered OK, and still lists the hit.
  drives.Remove(Files().gInventoryFile);
  boxes.Answer(platform::vbOK);
  Search("music", {1, 0, 0});
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Data File Missing");
  EXPECT_EQ(Rows(), (Lines{"|C:|\\Music\\a.wav|\\Music\\a.wav|1"}));
  // Five columns, the last holding the hit count.
  EXPECT_EQ(Grid().Cols(), 5);
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text(), "Keyword search: music");
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Inventory Detail");
  EXPECT_EQ(Status1(), "Search completed");
}

TEST_F(PaneView, AResultThatCannotBeReadBackLeavesAnEmptyListAndAReadyPane) {
  Machine({"C:\\Music\\a.wav"});
  Open();
  // No result.dat was ever written, so the way from File back to Result finds nothing to read.
  Db().gViewMode = ViewNamed("File");
  Db().gPrevViewMode = ViewNamed("Result");
  MainPane().btnSelDetail_Click();
  EXPECT_EQ(ViewName(Db().gViewMode), "Result");
  // Only the header row is left.
  EXPECT_EQ(Grid().Rows(), 1);
  EXPECT_EQ(Status1(), "Previous search result not found");
  // The screen pointer is back to its normal value and the description colour to the skin's text
  // colour.
  EXPECT_EQ(platform::ScreenPointer(), 0);
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->ForeColor(), kSkinText);
}

// A search whose result.dat cannot be written is told as every data file not saved is, and
// the way back to its list shows its own rows, not an older search the file may still hold:
// whether a write fails on the way (the file is then removed) or the data folder takes no
// change at all (the file stays).
struct UnsavedCase {
  const char* name;
  // True to lock the data folder itself; false to inject a write failure partway through.
  bool folderTakesNoChange;
};

void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.name; }

class UnsavedResult : public PaneView, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedResult, IsToldAndTheDetailTabShowsThisSearchNotAnOlder) {
  Machine({"C:\\Jazz\\x.wav", "C:\\Jazz\\y.wav", "C:\\Rock\\z.wav"});
  Open();
  // An older search is written first, so rows read back from the file would show it in place of
  // this search.
  drives.Write(Files().gResultFile, "Keyword search: older" + kCrLf + "C:,\\Rock\\z.wav,5" + kCrLf);
  // Held in an optional so the lock lasts only through the search.
  std::optional<testing_support::UnwritableFolder> locked;
  if (GetParam().folderTakesNoChange) {
    locked.emplace(drives.Host("C:\\app\\data"));
    // Skipped where the file system lets the write through despite the lock.
    if (!locked->Holds()) GTEST_SKIP() << "this file system lets the test write anyway";
  } else {
    // Turned off again right after the search, before anything else writes.
    platform::InjectWriteFailureAfter(10);
  }
  boxes.Answer(platform::vbOK);
  Search("jazz", {1, 0, 0});
  platform::InjectWriteFailureAfter(-1);
  locked.reset();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Data File Not Saved");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  // rfind at position 0 checks only that the text starts with this sentence; the rest may vary.
  EXPECT_EQ(boxes.shown()[0].text.rfind("Tolvan could not save the file " + Files().gResultFile + ".\n\r", 0), 0u)
      << boxes.shown()[0].text;
  const Lines listed = Rows();
  EXPECT_EQ(listed, (Lines{"|C:|\\Jazz\\x.wav|\\Jazz\\x.wav|1", "|C:|\\Jazz\\y.wav|\\Jazz\\y.wav|1"}));
  EXPECT_EQ(ViewName(Db().gViewMode), "Result");
  if (GetParam().folderTakesNoChange) {
    EXPECT_NE(drives.Read(Files().gResultFile).find("older"), std::string::npos) << "the file still holds the older";
  }

  // Open a listed file, then the Detail tab.
  Grid().SetRow(RowOf("C:\\Jazz\\y.wav"));
  ASSERT_TRUE(MainPane().OpenListedFile());
  ASSERT_EQ(ViewName(Db().gViewMode), "File");
  MainPane().btnSelDetail_Click();
  EXPECT_EQ(ViewName(Db().gViewMode), "Result");
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text(), "Keyword search: jazz");
  EXPECT_EQ(Rows(), listed);
  EXPECT_EQ(Status1(), "Search completed");
  EXPECT_EQ(Status2(), "Total files listed: 2");
  // Going back through the Detail tab reports nothing again.
  EXPECT_EQ(boxes.shown().size(), 1u) << "told once";

  // A search saved again: the way back reads result.dat again.
  Search("rock", {1, 0, 0});
  Grid().SetRow(RowOf("C:\\Rock\\z.wav"));
  ASSERT_TRUE(MainPane().OpenListedFile());
  MainPane().btnSelDetail_Click();
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text(), "Keyword search: rock");
  EXPECT_EQ(Rows(), (Lines{"|C:|\\Rock\\z.wav|\\Rock\\z.wav|1"}));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, UnsavedResult,
                         ::testing::Values(UnsavedCase{"AWriteThatFails", false},
                                           UnsavedCase{"AFolderThatTakesNoChange", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A list of long paths, whose File column widens to show each shortened path whole, takes the
// pane's width rather than scrolling sideways past its DB and Drv columns; with few rows or
// with the scroll bar of many (the parameter: how many other files), in Inventory Detail and
// in the Result view alike. The other views keep the grid as wide as their columns.
class LongPaths : public PaneView, public ::testing::WithParamInterface<int> {};

TEST_P(LongPaths, TakeThePanesWidthAndKeepDbAndDrvInSight) {
  const int others = GetParam();
  // One long path, so its File column must widen.
  const std::string deep = "D:\\Recordings\\FIELD RECORDINGS\\Madagascar 2019\\MORNING MARKET WITH VOICES AND BIRDS.wav";
  Lines paths{deep};
  for (int k = 0; k < others; ++k) paths.push_back("C:\\Music\\take " + std::to_string(k) + ".wav");
  Machine(paths);
  Open();
  QApplication::processEvents();
  // The grid's width as the designed views leave it, measured before any list is drawn.
  const int designed = Grid().width();
  auto expectWholeAndInSight = [&](const char* view) {
    QApplication::processEvents();
    const int row = RowOf(deep);
    ASSERT_GT(row, 0) << view;
    // At least 73 characters must remain once the path is shortened.
    EXPECT_GE(Grid().TextMatrix(row, 2).size(), 73u) << view << ": shortened as far as it goes";
    EXPECT_TRUE(Grid().CellTextFits(row, 2)) << view;
    EXPECT_GT(Grid().width(), designed) << view << ": wider than the views' columns";
    EXPECT_LE(Grid().x() + Grid().width(), MainPane().width()) << view << ": within the pane";
    EXPECT_FALSE(View()->horizontalScrollBar()->isVisible()) << view << ": no sideways scroll";
    // Only the case with 14 other files, more than 12, has a vertical bar.
    EXPECT_EQ(View()->verticalScrollBar()->isVisible(), others > 12) << view;
    int columns = 0;
    for (int c = 0; c < Grid().Cols(); ++c) columns += View()->columnWidth(c);
    // The columns fill the viewport to within 4 pixels.
    EXPECT_LE(View()->viewport()->width() - columns, 4) << view << ": no band before the edge or the scroll bar";
  };
  Db().gTypeFilter = datafiles::kTotal;
  Db().gSelectedDrive = "";
  MainPane().ShowInventoryDetail();
  expectWholeAndInSight("Inventory Detail");
  Search("wav", {1, 0, 0});
  expectWholeAndInSight("Result");
  MainPane().btnSelInventory_Click();
  QApplication::processEvents();
  // Back in System Inventory the grid returns to its designed width.
  EXPECT_EQ(Grid().width(), designed) << "the System Inventory as designed again";
}

// One other file fits without a vertical scroll bar; fourteen need one.
INSTANTIATE_TEST_SUITE_P(OtherFiles, LongPaths, ::testing::Values(1, 14));

// ---- the grid's tool tip

struct TipCase {
  const char* view;
  bool overHeader;  // the grid reports the header row under the mouse
  // Grid rows in these cases are 240 twips apart.
  int y;            // twips from the top of the header
  int topRow;       // scrolled to
  const char* tip;
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.view << " at " << c.y << " top " << c.topRow; }

class GridTip : public PaneView, public ::testing::WithParamInterface<TipCase> {};

// Thirty files, f10 to f39, land in grid rows 1 to 30.
TEST_P(GridTip, NamesTheFileUnderTheMouseInTheLists) {
  Lines paths;
  for (int k = 10; k < 40; ++k) paths.push_back("C:\\f" + std::to_string(k) + ".wav");
  Machine(paths);
  Open();
  MainPane().ShowInventoryDetail();
  QApplication::processEvents();
  Grid().SetTopRow(GetParam().topRow);
  ASSERT_EQ(Grid().TopRow(), GetParam().topRow);
  // Set after the list is drawn, so only the tip handler reacts to the view mode.
  Db().gViewMode = ViewNamed(GetParam().view);
  // A real move tells the grid the row under the mouse; the handler then works from Y.
  QTableView* v = View();
  // A real move makes the grid record whether the mouse is over the header; the handler then works
  // from the y passed to it.
  if (GetParam().overHeader) {
    QTest::mouseMove(v->horizontalHeader()->viewport(), QPoint(20, 5));
  } else {
    QTest::mouseMove(v->viewport(), QPoint(20, 5));
  }
  QApplication::processEvents();
  // A stale tip shows whether the handler replaced or cleared it.
  Grid().SetToolTipText("stale");
  MainPane().grdTotals_MouseMove(0, 0, 300, GetParam().y);
  EXPECT_EQ(Grid().ToolTipText(), GetParam().tip);
}

// In these cases the named row is the top row plus y/240 minus 1: y 250 with top 5 gives row 5,
// f14; y 500 with top 1 gives row 2, f11. y 7440 falls past row 30 and gives nothing, as do the
// header and the two non-list views.
INSTANTIATE_TEST_SUITE_P(Table, GridTip,
                         ::testing::Values(TipCase{"Detail", true, 100, 1, ""},
                                           TipCase{"Detail", false, 250, 1, "\\f10.wav"},
                                           TipCase{"Result", false, 500, 1, "\\f11.wav"},
                                           TipCase{"Detail", false, 250, 5, "\\f14.wav"},
                                           TipCase{"Detail", false, 479, 5, "\\f14.wav"},
                                           TipCase{"Detail", false, 240 * 30, 1, "\\f39.wav"},
                                           TipCase{"Detail", false, 240 * 31, 1, ""},
                                           TipCase{"Inventory", false, 250, 1, ""},
                                           TipCase{"File", false, 250, 1, ""}));

TEST_F(PaneView, APressStoresTheRowUnderTheMouse) {
  Machine({"C:\\a.wav", "C:\\b.wav", "C:\\c.wav"});
  Open();
  MainPane().ShowInventoryDetail();
  QApplication::processEvents();
  QTableView* v = View();
  // View row 2 is grid row 3, because the header is row 0. The release afterwards keeps the button
  // from staying down.
  QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, v->rowViewportPosition(2) + 3));
  EXPECT_EQ(Db().gTargetRow, 3);
  QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, v->rowViewportPosition(2) + 3));
}

// ---- the note edit mode

TEST_F(PaneView, ErasingTheShownNoteKeepsAnotherNoteOfThePath) {
  const std::string path = "C:\\Music\\twice.wav";
  Machine({path});
  // Two notes on one path; the first is the one File Detail shows.
  const datafiles::UserDBRecord shown = Note(path, "Shown"), other = Note(path, "Never shown");
  Notes({shown, other});
  Open();
  OpenFromList(path);
  EXPECT_EQ(PaneUi(MainPane()).lblDBCaption->Caption(), "Shown");
  MainPane().btnUpdate_Click();
  MainPane().btnSelSearch_Click();  // Erase All
  // Answers the question that ending the edit asks before it saves.
  boxes.Answer(platform::vbYes);
  MainPane().btnUpdate_Click();
  EXPECT_EQ(drives.Read(Files().gUserDBFile), other.Bytes());
}

// Cancel on that question keeps the edit open; Yes then saves, so two boxes are shown in all.
TEST_F(PaneView, ANoteForAFileWithoutOneIsAddedAndCancelAsksAgain) {
  const std::string path = "C:\\Music\\new.wav";
  Machine({path});
  Open();
  OpenFromList(path);
  MainPane().btnUpdate_Click();
  EXPECT_EQ(PaneUi(MainPane()).txtDBCaption->text(), "");
  PaneUi(MainPane()).txtDBCaption->setText("Fresh");
  boxes.Answer(platform::vbCancel);
  MainPane().btnUpdate_Click();
  EXPECT_EQ(PaneUi(MainPane()).btnUpdate->Caption(), "End Edit");
  boxes.Answer(platform::vbYes);
  MainPane().btnUpdate_Click();
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(drives.Read(Files().gUserDBFile), Note(path, "Fresh").Bytes());
  EXPECT_EQ(PaneUi(MainPane()).lblDBCaption->Caption(), "Fresh");
}

// ---- the note boxes by themselves

TEST_F(PaneView, NoteBoxesShowTheEditLookAndMarkAChangedValueRed) {
  Machine({});
  Open();
  platform::TextBox* box = PaneUi(MainPane()).txtDBSubject;
  datafiles::UserDBNote shown;
  shown.Subject = "Second Set";
  PaneTestAccess::ShowNote(MainPane(), shown);
  box->setText("Second Set");
  // Focus gives the busy background with the skin's back colour as text.
  MainPane().txtDBNote_GotFocus(box);
  EXPECT_EQ(box->BackColor(), kBusy);
  EXPECT_EQ(box->ForeColor(), kSkinBack);
  struct {
    const char* text;
    std::uint32_t fore;
  } const leaves[] = {{"Second Set", kSkinText}, {"second Set", kRed}, {"Second Set ", kRed}, {"", kRed}};
  for (const auto& l : leaves) {
    box->setText(l.text);
    MainPane().txtDBNote_LostFocus(box);
    EXPECT_EQ(box->BackColor(), kSkinBack) << l.text;
    EXPECT_EQ(box->ForeColor(), l.fore) << l.text;
  }
  box->setText("Second Set");
  box->setCursorPosition(3);
  // A double-click selects the whole text wherever the cursor is and shows the edit look.
  MainPane().txtDBNote_DblClick(box);
  EXPECT_EQ(box->selectedText(), "Second Set");
  EXPECT_EQ(box->BackColor(), kBusy);
}

// Widths are in bytes. Five ASCII letters too many are cut at the width. Two-byte characters are
// cut to whole characters: a width of 15 holds 7, which is 14 bytes.
TEST_F(PaneView, NoteBoxesTakeNoMoreBytesThanTheirFields) {
  Machine({});
  Open();
  const std::string e = "\xC3\xA9";  // two bytes
  struct {
    platform::TextBox* box;
    int width;
  } const fields[] = {{PaneUi(MainPane()).txtDBCaption, 15}, {PaneUi(MainPane()).txtDBSubject, 44}, {PaneUi(MainPane()).txtDBProject, 15},
                      {PaneUi(MainPane()).txtDBKeywords, 44}, {PaneUi(MainPane()).txtDBPlayers, 70}};
  for (const auto& f : fields) {
    EXPECT_EQ(MainPane().NoteFieldWidth(f.box), f.width);
    f.box->setText(QString::fromStdString(std::string(f.width + 5, 'a')));
    EXPECT_EQ(f.box->text().toUtf8().size(), f.width);
    std::string wide;
    for (int k = 0; k < f.width; ++k) wide += e;
    f.box->setText(QString::fromStdString(wide));
    EXPECT_EQ(f.box->text().size(), f.width / 2) << "whole characters only";
    EXPECT_LE(f.box->text().toUtf8().size(), f.width);
  }
}

// ---- a file whose name is not UTF-8: the host allows it, and the program keeps its bytes

TEST_F(PaneView, ANoteOfAFileWhoseNameIsNotUtf8IsSavedUnderItsOwnBytesAndFoundAgain) {
  Machine({kLatin1Path});
  Open();
  OpenFromList(kLatin1Path);
  MainPane().btnUpdate_Click();
  PaneUi(MainPane()).txtDBCaption->setText("Corner");
  boxes.Answer(platform::vbYes);
  MainPane().btnUpdate_Click();
  // Only the save question is shown, with no failure box after it.
  ASSERT_EQ(boxes.shown().size(), 1u) << "the question alone, no Note Not Saved";
  EXPECT_EQ(boxes.shown()[0].title, "User database values have changed");
  EXPECT_EQ(drives.Read(Files().gUserDBFile), Note(kLatin1Path, "Corner").Bytes());
  EXPECT_FALSE(MainPane().EditsNote());

  MainPane().btnSelDetail_Click();
  // The list marks the file as having a note, in column 0.
  EXPECT_EQ(Grid().TextMatrix(RowOf(kLatin1Path), 0), "  " + k187) << "the list marks its note";
  OpenFromList(kLatin1Path);
  EXPECT_EQ(PaneUi(MainPane()).lblDBCaption->Caption(), "Corner");
}

// ---- the drag out of the description line

TEST_F(PaneView, TheShownFilesPathDragsOutAsHostTextWithTheLeftButtonInFileDetailOnly) {
  const std::string path = "C:\\Music\\a b.wav";
  Machine({path});
  Open();
  std::vector<std::string> drags;
  // Captures each drag in place of starting a real one, and deletes the data it is handed.
  SetDragStarter([&](QWidget* source, QMimeData* data, Qt::DropActions allowed) {
    EXPECT_EQ(source, PaneUi(MainPane()).txtDBDescription);
    EXPECT_EQ(allowed, Qt::CopyAction);
    drags.push_back(data->text().toStdString());
    EXPECT_EQ(data->formats(), QStringList{"text/plain"});
    delete data;
  });
  // The pane is still in System Inventory, so a left-button move starts no drag and the cursor
  // stays an arrow.
  MainPane().txtDBDescription_MouseMove(1, 0, 0, 0);  // System Inventory
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->cursor().shape(), Qt::ArrowCursor);
  OpenFromList(path);
  // Buttons 0, 2 and 3 start nothing; only 1, the left button alone, drags, so exactly one drag is
  // recorded.
  for (int buttons : {0, 2, 3, 1}) MainPane().txtDBDescription_MouseMove(buttons, 0, 0, 0);
  EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->cursor().shape(), Qt::BitmapCursor);
  // The text dragged is the path as the host names it.
  EXPECT_EQ(drags, std::vector<std::string>{drives.Host(path)});
  // Also while the note is edited: the title still reads File Detail.
  MainPane().btnUpdate_Click();
  MainPane().txtDBDescription_MouseMove(1, 0, 0, 0);
  EXPECT_EQ(drags.size(), 2u);
}

// ---- the report

TEST_F(PaneView, FileDetailPrintsItsTwentyFieldsInFiveGroups) {
  const std::string path = "C:\\Music\\a.wav";
  Machine({path});
  Open();
  OpenFromList(path);
  const std::vector<std::pair<const char*, platform::Label*>> fields = {
      {"Caption: ", PaneUi(MainPane()).lblDBCaption},     {"Subject: ", PaneUi(MainPane()).lblDBSubject},     {"Project: ", PaneUi(MainPane()).lblDBProject},
      {"Keywords: ", PaneUi(MainPane()).lblDBKeywords},   {"Players: ", PaneUi(MainPane()).lblDBPlayers},     {"", nullptr},
      {"Rallysets: ", PaneUi(MainPane()).lblDBRallysets}, {"", nullptr},                       {"Artist: ", PaneUi(MainPane()).lblDBArtist},
      {"Album: ", PaneUi(MainPane()).lblDBAlbum},         {"Year: ", PaneUi(MainPane()).lblDBYear},           {"Genre: ", PaneUi(MainPane()).lblDBGenre},
      {"", nullptr},                       {"File Type: ", PaneUi(MainPane()).lblDBFileType},  {"Format: ", PaneUi(MainPane()).lblDBFormatVersion},
      {"Name: ", PaneUi(MainPane()).lblDBName},           {"Created: ", PaneUi(MainPane()).lblDBCreationDate}, {"Engineer: ", PaneUi(MainPane()).lblDBEngineer},
      {"Copyright: ", PaneUi(MainPane()).lblDBCopyright}, {"Comment: ", PaneUi(MainPane()).lblDBComment},     {"", nullptr},
      {"Length: ", PaneUi(MainPane()).lblDBLength},       {"Channels: ", PaneUi(MainPane()).lblDBChannels},   {"Encoding: ", PaneUi(MainPane()).lblDBEncoding}};
  // k counts labels only, so Caption gets "" and Subject "value 2", up to Encoding, the twentieth,
  // with "value 20".
  int k = 0;
  for (const auto& [literal, label] : fields) {
    if (label) label->SetCaption(k++ == 0 ? "" : QString("value %1").arg(k));  // the first one empty
  }
  printer.clear();
  MainPane().btnPrint_Click();
  // Print setup, the report title, the fixed clock's date, two blank lines, the bold view title,
  // then the path and a blank line. Each entry without a label adds one blank line between the
  // groups.
  Lines expected = {"Copies 1", "PrintQuality -4", "Orientation 1", "FontSize 10",
                    "Line |Audio Database Report - Tolvan Audio Manager|", "Line |12/10/2026|", "Line", "Line",
                    "FontSize 14", "FontBold true", "Line |File Detail|", "FontSize 10",
                    "Line |C:\\Music\\a.wav|", "Line"};
  for (const auto& [literal, label] : fields) {
    expected.push_back(label ? "Line |" + std::string(literal) + label->Caption().toStdString() + "|" : "Line");
  }
  expected.push_back("EndDoc");
  EXPECT_EQ(printer.calls(), expected);
  // Index 14 is the first field line, the empty Caption.
  EXPECT_EQ(printer.calls()[14], "Line |Caption: |");
  EXPECT_EQ(printer.calls().back(), "EndDoc");
  EXPECT_EQ(printer.calls()[printer.calls().size() - 2], "Line |Encoding: value 20|");
  EXPECT_EQ(Status1(), "Print request completed");
  ExpectLook(PaneUi(MainPane()).btnPrint, kSkinBack, kSkinText, "Print at rest");
  EXPECT_EQ(platform::ScreenPointer(), 0);
}

// The list's hidden path column prints without a header, never the one System Inventory's
// grid held in that cell before.
TEST_F(PaneView, TheInventoryDetailPrintoutHasNoStaleHeaderOverThePaths) {
  Machine({"C:\\Music\\a.wav"});
  Open();
  // System Inventory left this header in cell (0,3), the column that later holds the list's hidden
  // paths.
  ASSERT_EQ(Grid().TextMatrix(0, 3), "Wav") << "System Inventory's header in that cell";
  Db().gTypeFilter = datafiles::kTotal;
  MainPane().ShowInventoryDetail();
  printer.clear();
  MainPane().btnPrint_Click();
  ASSERT_EQ(printer.calls().size(), 16u);
  // Cells print separated by tabs and rows by \r, with an empty header over the path column.
  EXPECT_EQ(printer.calls()[14], "Line |DB\tDrv\tFile\t\r\tC:\t\\Music\\a.wav\t\\Music\\a.wav|");
}

TEST_F(PaneView, AGridViewPrintsTheWholeGridWithItsHiddenColumn) {
  Machine({"C:\\Music\\a.wav"});
  Open();
  Search("music", {1, 0, 0});
  printer.clear();
  MainPane().btnPrint_Click();
  ASSERT_EQ(printer.calls().size(), 16u);
  EXPECT_EQ(printer.calls()[10], "Line |Inventory Detail|");
  EXPECT_EQ(printer.calls()[12], "Line |Keyword search: music|");
  EXPECT_EQ(printer.calls()[14], "Line |DB\tDrv\tFile\t\tHits\r\tC:\t\\Music\\a.wav\t\\Music\\a.wav\t1|");
  EXPECT_EQ(printer.calls()[15], "EndDoc");
  // Printing leaves a selection from row 0 through row 1 and out to column 4, the whole grid.
  EXPECT_EQ(Grid().Row(), 0);
  EXPECT_EQ(Grid().RowSel(), 1);
  EXPECT_EQ(Grid().ColSel(), 4);
}

TEST_F(PaneView, APrinterFailureIsShownAndNotReportedAsDone) {
  Machine({});
  Open();
  // The next EndDoc fails, so the pane shows the no-printer message and not the completed status.
  printer.FailNextEndDoc();
  boxes.Answer(platform::vbOK);
  MainPane().btnPrint_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, platform::kNoPrinterInstalled);
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  EXPECT_NE(Status1(), "Print request completed");
  ExpectLook(PaneUi(MainPane()).btnPrint, kSkinBack, kSkinText, "Print at rest");
  EXPECT_EQ(platform::ScreenPointer(), 0);
}

}  // namespace

// ---- the restore row is used once, also by a list with no file in it

struct EmptyListCase {
  const char* name;
  // Selects one of three ways to reach an empty list.
  int how;  // 0: a search without a hit; 1: result.dat holding only its header; 2: a type with no file
};

void PrintTo(const EmptyListCase& c, std::ostream* os) { *os << c.name; }

class EmptyList : public PaneView, public ::testing::WithParamInterface<EmptyListCase> {};

TEST_P(EmptyList, ClearsTheRestoreRowSoTheNextListOpensAtItsTop) {
  Lines paths;
  for (int k = 10; k < 40; ++k) paths.push_back("C:\\f" + std::to_string(k) + ".wav");
  Machine(paths);
  Open();
  // f30 is the 21st file, so opening it sets gRestoreRow to 21.
  OpenFromList("C:\\f30.wav");
  ASSERT_EQ(Db().gRestoreRow, 21);
  switch (GetParam().how) {
    case 0:
      Search("nothing like it", {1, 0, 0});
      ASSERT_EQ(ViewName(Db().gViewMode), "Result");
      break;
    case 1:
      drives.Write(Files().gResultFile, "Keyword search: old" + kCrLf);
      Db().gPrevViewMode = ViewNamed("Result");
      MainPane().btnSelDetail_Click();
      ASSERT_EQ(ViewName(Db().gViewMode), "Result");
      ASSERT_EQ(Grid().Rows(), 1);
      break;
    default:
      Db().gTypeFilter = datafiles::kMP3;
      MainPane().ShowInventoryDetail();
      ASSERT_EQ(Grid().Rows(), 1);
  }
  // Each empty list uses up the restore row, so the next full list opens at row 1 and not scrolled
  // to f30.
  EXPECT_EQ(Db().gRestoreRow, 0);
  Db().gTypeFilter = datafiles::kTotal;
  MainPane().ShowInventoryDetail();
  EXPECT_EQ(Grid().TopRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyList,
                         ::testing::Values(EmptyListCase{"search without a hit", 0},
                                           EmptyListCase{"result with its header alone", 1},
                                           EmptyListCase{"type without a file", 2}));

// ---- File Detail over a sequence of files: nothing of the file before stays

TEST_F(PaneView, FileDetailShowsOnlyWhatEachFileCarriesWhateverWasShownBefore) {
  using namespace audio_builders;
  // A file's path, its content, and the duration given to the fake player.
  struct Made {
    std::string path, bytes;
    double seconds;
  };
  // Built files of several formats, plus two without any header the pane could read.
  const std::vector<Made> made = {
      {"C:\\m\\a.wav",
       RiffFile("WAVE", WaveFmt(1, 2, 44100, 16) +
                            RiffChunk("LIST", "INFO" + InfoText("INAM", "Wave name") + InfoText("IART", "Wave artist") +
                                                  InfoText("ICMT", "Wave comment") + InfoText("ICOP", "Wave copy")) +
                            RiffChunk("data", Zeros(400))),
       3.5},
      {"C:\\m\\b.aif", PcmAiff(0.25, 22050, 1, 8), 0.25},
      {"C:\\m\\c.aifc",
       AiffFile("AIFC", AiffChunk("FVER", Be32(0xA2805140)) + AiffComm(2, 800, 16, Extended80(8000), "NONE") +
                            AiffChunk("SSND", Zeros(8) + Zeros(3200))),
       0.1},
      {"C:\\m\\d.au", AuFile(24 + 16, 3, 8000, 1, std::string("AU note") + Zeros(9) + Zeros(800)), 0.05},
      {"C:\\m\\e.snd", PcmAu(0.1), 0.1},
      {"C:\\m\\f.mp3", SilentMp3(4) + Id3v1("Mp3 title", "Mp3 artist", "Mp3 album", "1999", "Mp3 comment", 8), 0.1},
      {"C:\\m\\g.mid", MidiFile(1, 2, 96, MidiTrack(Hex("00 FF 2F 00")) + MidiTrack(Hex("00 FF 2F 00"))), 1.25},
      {"C:\\m\\h.rmi", RmidFile(MidiFile(0, 1, 480, MidiTrack(Hex("00 FF 2F 00")))), 2},
      {"C:\\m\\i.xyz", "neither header nor tag, just bytes", 0},
      {"C:\\m\\j.wav", "short", 0},
  };
  Lines paths;
  for (const Made& m : made) paths.push_back(m.path);
  Machine(paths);
  for (const Made& m : made) {
    drives.Write(m.path, m.bytes);
    player.SetDuration(m.path, m.seconds);
  }
  Open();
  Db().gTypeFilter = datafiles::kTotal;
  Db().gSelectedDrive = "";
  MainPane().ShowInventoryDetail();
  auto shown = [&](const std::string& path) {
    Grid().SetRow(RowOf(path));
    EXPECT_TRUE(MainPane().OpenListedFile()) << path;
    Lines texts;
    for (const platform::Label* l :
         {PaneUi(MainPane()).lblDBFileType, PaneUi(MainPane()).lblDBName, PaneUi(MainPane()).lblDBFormatVersion, PaneUi(MainPane()).lblDBCreationDate, PaneUi(MainPane()).lblDBEngineer,
          PaneUi(MainPane()).lblDBCopyright, PaneUi(MainPane()).lblDBComment, PaneUi(MainPane()).lblDBLength, PaneUi(MainPane()).lblDBChannels, PaneUi(MainPane()).lblDBEncoding,
          PaneUi(MainPane()).lblDBArtist, PaneUi(MainPane()).lblDBAlbum, PaneUi(MainPane()).lblDBYear, PaneUi(MainPane()).lblDBGenre, PaneUi(MainPane()).lblDBStatus1, PaneUi(MainPane()).lblDBStatus2}) {
      texts.push_back(l->Caption().toStdString());
    }
    return texts;
  };
  // Each file shown after itself is what it carries alone.
  std::map<std::string, Lines> alone;
  // Each file is shown twice in a row, so what is stored is what it shows right after itself.
  for (const Made& m : made) {
    shown(m.path);
    alone[m.path] = shown(m.path);
  }
  // Indices follow the label list: 1 is Name, 7 Length, 10 Artist.
  EXPECT_EQ(alone["C:\\m\\a.wav"][1], "Wave name");
  // The ID3v1 artist field is 30 bytes, so 10 characters of name are followed by 20 NULs kept in
  // the caption.
  EXPECT_EQ(alone["C:\\m\\f.mp3"][10], std::string("Mp3 artist") + std::string(20, '\0'));
  EXPECT_EQ(alone["C:\\m\\b.aif"][10], "");
  EXPECT_EQ(alone["C:\\m\\b.aif"][7], " 0h 0m 0.25s");
  // Every ordered pair of files, 100 in all, each file after itself included.
  for (const Made& before : made) {
    for (const Made& after : made) {
      shown(before.path);
      EXPECT_EQ(shown(after.path), alone[after.path]) << after.path << " after " << before.path;
    }
  }
}

// A playlist saved or deleted redraws the pane where it lists playlists: a list whose line
// names m3u (of that type, or a search for it); other lists stay as they are.
enum class Shown { ListOfPlaylists, ListOfWaves, SearchNamingPlaylists, OtherSearch };

struct RedrawCase {
  const char* name;
  Shown shown;
  bool relisted;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class RedrawAfterPlaylist : public PaneView, public ::testing::WithParamInterface<RedrawCase> {
 protected:
  // Lists one type over all drives.
  void ListOf(datafiles::TypeColumn type) {
    Db().gTypeFilter = type;
    Db().gSelectedDrive = "";
    MainPane().ShowInventoryDetail();
  }
};

TEST_P(RedrawAfterPlaylist, RelistsOnlyWhereTheLineNamesPlaylists) {
  Machine({"D:\\Lists\\mix.m3u", "D:\\Lists\\mix.wav"});
  // Notes give both files hits for the searches "mix" and "mix.m3u".
  Notes({Note("D:\\Lists\\mix.wav", "mix"), Note("D:\\Lists\\mix.m3u", "mix.m3u")});
  Open();
  switch (GetParam().shown) {
    case Shown::ListOfPlaylists: ListOf(datafiles::kLists); break;
    case Shown::ListOfWaves: ListOf(datafiles::kWav); break;
    case Shown::SearchNamingPlaylists: Search("mix.m3u"); break;
    case Shown::OtherSearch: Search("mix"); break;
  }
  const std::string line = PaneUi(MainPane()).txtDBDescription->text().toStdString();
  ASSERT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Inventory Detail");
  ASSERT_GT(Grid().Rows(), 1) << line;
  // New files are added after the list is drawn, so they appear only if the pane lists again.
  Machine({"D:\\Lists\\mix.m3u", "D:\\Lists\\mix.wav", "D:\\Lists\\new.m3u", "D:\\Lists\\new.wav"});
  MainPane().RedrawAfterPlaylistChange();
  // Either new file showing up means the list was redrawn.
  const bool relisted = RowOf("D:\\Lists\\new.m3u") > 0 || RowOf("D:\\Lists\\new.wav") > 0;
  EXPECT_EQ(relisted, GetParam().relisted) << line;
  EXPECT_EQ(PaneUi(MainPane()).lblDBViewTitle->Caption(), "Inventory Detail");
  if (!GetParam().relisted) {
    EXPECT_EQ(PaneUi(MainPane()).txtDBDescription->text().toStdString(), line);
  }
}

// Only the list of playlists and the search naming m3u are redrawn; the wave list and the other
// search keep their line and rows.
INSTANTIATE_TEST_SUITE_P(
    Views, RedrawAfterPlaylist,
    ::testing::Values(RedrawCase{"ListOfPlaylists", Shown::ListOfPlaylists, true},
                      RedrawCase{"ListOfWaves", Shown::ListOfWaves, false},
                      RedrawCase{"SearchNamingPlaylists", Shown::SearchNamingPlaylists, true},
                      RedrawCase{"OtherSearch", Shown::OtherSearch, false}),
    [](const auto& info) { return std::string(info.param.name); });
