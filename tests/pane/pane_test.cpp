// The database pane on its own, in a bare window, asking a recording host what it asks of
// the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "datafiles/inventoryline.h"
#include "pane/databasepane.h"
#include "platform/core/clock.h"
#include "platform/qt/grid.h"
#include "support/fake_mediaplayer.h"
#include "pane/pane_fixture.h"
#include "support/pane_access.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"
#include "windows/shareddata.h"

namespace {

// Each test gets a fresh pane over a temporary C drive. The drive's inventory lists two files, a
// wave and a playlist, and the clock is fixed. The pane is made and shown but not loaded, so each
// test draws the list it needs itself.
class PaneAlone : public ::testing::Test {
 protected:
  static constexpr const char* kSong = "C:\\Music\\song.wav";
  static constexpr const char* kList = "C:\\Lists\\mix.m3u";

  PaneAlone() {
    // The data folder must exist before the inventory file is written into it below.
    decl.gAppPath = "C:\\app\\";
    decl.files = datafiles::DataFileNames::InFolder("C:\\app\\data\\");
    drives.MakeFolder("C:\\app\\data\\");
    // The clock is set for the whole program and cleared again in the destructor, so no later test
    // runs on this fixed time.
    platform::SetClock(&clock);
    std::string inventory;
    // Each path gets one stored inventory line and 20 bytes of content, so it is both listed and
    // present on the drive with a nonzero length.
    for (const char* path : {kSong, kList}) {
      datafiles::AppendStoredInventoryLine(path, nullptr, inventory);
      drives.Write(path, std::string(20, 'x'));
    }
    drives.Write(decl.files.gInventoryFile, inventory);
    frame.resize(1200, 560);
    pane = new DatabasePane(&frame, host, player, decl, io, "");
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }
  // Only the clock is undone here.
  ~PaneAlone() override { platform::SetClock(nullptr); }

  // Ui reaches the pane's controls through test access, and Grid is the totals grid that every
  // list is drawn in.
  DatabasePaneControls& Ui() { return PaneUi(*pane); }
  platform::FlexGrid& Grid() { return *Ui().grdTotals; }
  std::string Title() { return Ui().lblDBViewTitle->Caption().toStdString(); }

  // The list of every file.
  void ListAll() {
    // The kTotal type filter lists files of every type, so the following ShowInventoryDetail puts
    // both kSong and kList in the grid.
    PaneDb(*pane).gTypeFilter = datafiles::kTotal;
    pane->ShowInventoryDetail();
  }
  // Row 0 is the header, so the scan starts at 1. A row matches when its drive column 1 and path
  // column 3 join to the full path: "C:" and "\Music\song.wav" give kSong. Returns -1 when no row
  // matches.
  int RowOf(const std::string& full) {
    for (int r = 1; r < Grid().Rows(); ++r) {
      if (Grid().TextMatrix(r, 1) + Grid().TextMatrix(r, 3) == full) return r;
    }
    return -1;
  }
  // A real release of `button` over the list row of `full`.
  void Release(const std::string& full, Qt::MouseButton button) {
    // A failed ASSERT here returns from this helper only; the calling test goes on and fails
    // later.
    const int row = RowOf(full);
    ASSERT_GT(row, 0) << full;
    // Pending events are handled first, so the view's row positions match the grid's latest fill.
    QApplication::processEvents();
    auto* view = Grid().findChild<QTableView*>();
    // The view counts its rows from 0 without the header, so grid row r is view row r-1. The click
    // lands 3 pixels inside column 2 of that row.
    const QPoint at(view->columnViewportPosition(2) + 3, view->rowViewportPosition(row - 1) + 3);
    QTest::mouseClick(view->viewport(), button, Qt::NoModifier, at);
    QApplication::processEvents();
  }

  testing_support::TempDrives drives{"C"};
  testing_support::ScriptedMessageBoxes boxes;
  testing_support::FakeMediaPlayer player;
  platform::FixedClock clock{{2026, 12, 10, 9, 30, 0}};
  Declarations decl;
  DataFileIO io;
  RecordingPaneHost host;
  // Members are destroyed in reverse order, so frame, declared after the player, host and data the
  // pane is given, goes before them.
  QWidget frame;
  DatabasePane* pane = nullptr;
};

// A left release only opens the file, asking the host for its rallysets. The Play button then asks
// for play or stop, and a right release on the list does both, in that order.
TEST_F(PaneAlone, ARowOpensInFileDetailAndTheRightButtonAsksTheHostToPlayIt) {
  ListAll();
  Release(kSong, Qt::LeftButton);
  EXPECT_TRUE(pane->ShowsFileDetail());
  EXPECT_EQ(pane->ShownFilePath(), kSong);
  EXPECT_EQ(host.asked, (std::vector<std::string>{"rallysets"})) << "a left release only opens";
  EXPECT_TRUE(pane->OffersPlay());

  // Cleared so the next expectation counts only the asks of the click that follows.
  host.asked.clear();
  QTest::mouseClick(Ui().btnPlay, Qt::LeftButton);
  EXPECT_EQ(host.asked, (std::vector<std::string>{"play or stop"}));

  // Opening the row left File Detail on show, so the list must be drawn again before the right
  // release.
  ListAll();
  host.asked.clear();
  Release(kSong, Qt::RightButton);
  EXPECT_EQ(host.asked, (std::vector<std::string>{"rallysets", "play or stop"}));
  // No message box is shown for a right release.
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PaneAlone, AListedPlaylistAsksTheHostToOpenItAndLeavesTheListOnShow) {
  ListAll();
  Release(kList, Qt::RightButton);
  EXPECT_EQ(host.asked, (std::vector<std::string>{"open playlist"})) << "nothing plays a playlist row";
  // The playlist becomes the pane's current playlist even though the list stays on show.
  EXPECT_EQ(pane->CurrentPlaylistPath(), kList);
  EXPECT_FALSE(pane->ShowsFileDetail());
  EXPECT_EQ(Title(), "Inventory Detail");
}

TEST_F(PaneAlone, TheNoteEditKeepsTabInTheNoteBoxesUntilItEnds) {
  ListAll();
  Release(kSong, Qt::LeftButton);
  host.asked.clear();
  // The first Update click starts the note edit, swaps the two button captions and asks the host
  // to keep Tab in the note boxes.
  pane->btnUpdate_Click();
  EXPECT_TRUE(pane->EditsNote());
  EXPECT_EQ(Ui().btnUpdate->Caption(), "End Edit");
  EXPECT_EQ(Ui().btnSelSearch->Caption(), "Erase All");
  EXPECT_EQ(host.asked, (std::vector<std::string>{"keep tab"}));

  // Unchanged boxes end the edit without a question.
  pane->btnUpdate_Click();
  EXPECT_FALSE(pane->EditsNote());
  EXPECT_EQ(Ui().btnUpdate->Caption(), "Update");
  EXPECT_EQ(Ui().btnSelSearch->Caption(), "Search");
  EXPECT_EQ(host.asked, (std::vector<std::string>{"keep tab", "free tab"}));
  EXPECT_TRUE(boxes.shown().empty());
}

// The first Search click enters search entry over the list. Update, now captioned Cancel, then
// restores the title, the caption and the Detail view mode without asking the host anything.
TEST_F(PaneAlone, SearchEntryOpensOnTheListAndItsCancelPutsTheListBack) {
  ListAll();
  pane->btnSelSearch_Click();
  EXPECT_EQ(Title(), "Search Inventory");
  EXPECT_EQ(Ui().btnUpdate->Caption(), "Cancel");
  pane->btnUpdate_Click();
  EXPECT_EQ(Title(), "Inventory Detail");
  EXPECT_EQ(Ui().btnUpdate->Caption(), "Update");
  EXPECT_EQ(ViewName(PaneDb(*pane).gViewMode), "Detail");
  EXPECT_TRUE(host.asked.empty());
}

TEST_F(PaneAlone, TheDetailTabGoesFromFileDetailBackToTheList) {
  ListAll();
  Release(kSong, Qt::LeftButton);
  ASSERT_EQ(Title(), "File Detail");
  pane->btnSelDetail_Click();
  EXPECT_EQ(Title(), "Inventory Detail");
  EXPECT_FALSE(pane->ShowsFileDetail());
  // The song is listed again after the Detail tab.
  EXPECT_GT(RowOf(kSong), 0);
}

// what names the instance; fileDetail says whether the pane stays in File Detail or the list is
// drawn again while the file plays; playAfter is the Play caption expected once playback is over.
struct PlaybackCase {
  const char* what;
  bool fileDetail;
  const char* playAfter;
};

class PlaybackOnPane : public PaneAlone, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(PlaybackOnPane, HidesUpdateAndSearchWhileItRunsAndGivesPlayBackOnlyInFileDetail) {
  ListAll();
  Release(kSong, Qt::LeftButton);
  // Starts playback the way the host would, so the pane shows it as playing and busy.
  pane->ShowPlaying();
  pane->ShowBusyForPlayback();
  EXPECT_TRUE(pane->PlaysShownFile());
  EXPECT_TRUE(Ui().btnUpdate->isHidden());
  EXPECT_TRUE(Ui().btnSelSearch->isHidden());
  // In the list case, the list is drawn in the middle of playback, so the end of playback finds
  // the pane on the list.
  if (!GetParam().fileDetail) ListAll();
  EXPECT_EQ(Ui().btnPlay->Caption(), "Stop") << "a view keeps Stop while the file plays";

  pane->ShowPlaybackOver();
  // Once playback is over, File Detail reads Play again, while the list leaves the button's
  // caption empty.
  EXPECT_EQ(Ui().btnPlay->Caption().toStdString(), GetParam().playAfter);
  EXPECT_EQ(pane->OffersPlay(), GetParam().fileDetail);
  EXPECT_FALSE(pane->PlaysShownFile());
  EXPECT_FALSE(Ui().btnUpdate->isHidden());
  EXPECT_FALSE(Ui().btnSelSearch->isHidden());
}

// The name generator turns each case's what into the instance name, giving for example
// PlaybackOnPane/...FileDetail.
INSTANTIATE_TEST_SUITE_P(Views, PlaybackOnPane,
                         ::testing::Values(PlaybackCase{"FileDetail", true, "Play"},
                                           PlaybackCase{"List", false, ""}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
