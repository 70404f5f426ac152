/*
 * Tests the program's start. It covers the program folder taken from a host path, the box naming
 * drive-map entries that were refused, and the splash form, whose hold timer checks the data
 * folder and inventory files before handing over to the main window. AppFixture supplies the
 * state, the drives and the scripted message boxes: each box shown takes the next queued answer,
 * so tests queue answers before acting. The last tests start after a kill left inventory.dat ahead
 * of invsum.dat, and check the counts the main window takes and saves.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "datafiles/inventoryfiles.h"
#include "datafiles/inventoryline.h"
#include "main/declarations.h"
#include "main/frmSplash.h"
#include "main/startup.h"
#include "mainwindow/frmLauncher.h"
#include "pane/databasepane.h"
#include "support/pane_access.h"
#include "platform/core/drives.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/core/textrecords.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "support/app_fixture.h"
#include "support/launcher_access.h"

using testing_support::AppFixture;

TEST(AppPath, IsTheProgramFolderWithOneTrailingBackslash) {
  testing_support::TempDrives drives("C");
  // A drive root already ends in a backslash and gets no second one. Other folders get one added,
  // and a host path on no drive gives "".
  EXPECT_EQ(AppPathFromHost(drives.Host("C:\\")), "C:\\") << "a drive's root keeps its single backslash";
  EXPECT_EQ(AppPathFromHost(drives.Host("C:\\Tolvan")), "C:\\Tolvan\\");
  EXPECT_EQ(AppPathFromHost("/no/such/drive"), "");
  // Data file names built from this folder land in the data folder beside the program.
  EXPECT_EQ(datafiles::DataFileNames::InFolder(AppPathFromHost(drives.Host("C:\\")) + "data\\").gPrefsFile,
            "C:\\data\\prefs.dat");
}

// ---- the drive map at the start

class StartWithDriveMap : public ::testing::Test {
 protected:
  testing_support::TempDrives drives{"C"};
  testing_support::ScriptedMessageBoxes boxes;
  QTemporaryDir elsewhere;  // the program's folder, on none of the drives: the start ends after its boxes

  // The map is read and set before Main, and its refused entries go to Main so that it can name
  // them. Since the program folder lies on no drive, Main stops with NoDrive after its boxes.
  StartOutcome Start(const std::string& mapText) {
    const platform::DriveMapText read = platform::ReadDriveMapText(mapText);
    platform::SetDriveMap(read.map);
    return Main(elsewhere.path(), nullptr, read.refused);
  }
};

TEST_F(StartWithDriveMap, NamesEveryEntryItDidNotTakeInOneBoxBeforeAnythingElse) {
  // Two answers, one for the refused-entries box and one for the box saying the program folder
  // lies on no drive.
  boxes.Answer(platform::vbOK);
  boxes.Answer(platform::vbOK);
  const std::string c = drives.Host("C:\\");
  // Refused entries: a relative folder, an entry with no "=", a drive given twice (E and e: both
  // listed, neither used), a letter outside A to Z, no letter, and no folder. Only C: is taken.
  EXPECT_EQ(Start("C=" + c + ";D=music;y;E=/a;e:=/b;7=/c;=/d;F="), StartOutcome::NoDrive);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "Drives Not Mapped");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  // Each refused entry gets a line of its own, in the order given, with lines ended by LF CR. The
  // box then names the drives that were taken.
  EXPECT_EQ(boxes.shown()[0].text,
            "Tolvan did not take these entries of TOLVAN_DRIVES:\n\r"
            "\"D=music\": the folder \"music\" is not a full path; a full path starts with \"/\".\n\r"
            "\"y\": it has no \"=\" between a drive letter and a folder. \";\" separates the entries, so a folder "
            "whose name holds a \";\" cannot be given.\n\r"
            "\"E=/a\": drive E: is given more than once, so none of its folders is used.\n\r"
            "\"e:=/b\": drive E: is given more than once, so none of its folders is used.\n\r"
            "\"7=/c\": \"7\" is not a drive letter from A to Z.\n\r"
            "\"=/d\": it gives no drive letter before \"=\".\n\r"
            "\"F=\": it gives no folder for drive F:.\n\r\n\r"
            "Tolvan uses only the drives given correctly, and scans no other folder:\n\rC:  " + c);
  EXPECT_NE(boxes.shown()[1].text.find("lies on none of its drives"), std::string::npos) << "told after the map";
}

TEST_F(StartWithDriveMap, WithNoEntryTakenSaysItUsesNoDrive) {
  boxes.Answer(platform::vbOK);
  boxes.Answer(platform::vbOK);
  // With no entry taken, the box ends by saying no drive is used instead of listing drives.
  EXPECT_EQ(Start("C=relative"), StartOutcome::NoDrive);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Tolvan did not take these entries of TOLVAN_DRIVES:\n\r"
            "\"C=relative\": the folder \"relative\" is not a full path; a full path starts with \"/\".\n\r\n\r"
            "No drive was given correctly: Tolvan uses no drive and scans no folder.");
}

TEST_F(StartWithDriveMap, SaysNothingOfAMapWhoseEntriesWereAllTaken) {
  boxes.Answer(platform::vbOK);
  // The empty entry after the trailing ";" is not named as refused; only the box about the program
  // folder shows.
  EXPECT_EQ(Start("C=" + drives.Host("C:\\") + ";"), StartOutcome::NoDrive);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(boxes.shown()[0].text.find("lies on none of its drives"), std::string::npos);
}

class SplashTest : public AppFixture {
 protected:
  int mainWindowShown = 0;
  // The callback stands in for opening the main window and only counts how often the splash hands
  // over.
  std::unique_ptr<frmSplash> splash =
      std::make_unique<frmSplash>(state, [this] { ++mainWindowShown; });
};

TEST_F(SplashTest, LoadShowsStatusAndVersion) {
  EXPECT_EQ(splash->lblLoadStatus->Caption(), "Initializing Tolvan...");
  EXPECT_EQ(splash->lblVersionNumber->Caption(), "Version 1.0.0");
  EXPECT_FALSE(state.decl.gRebuildInventory);
  // The hold timer is off after the form loads and starts, at 2000 ms, with the first
  // Form_Activate.
  EXPECT_FALSE(splash->timHoldSplash->Enabled()) << "the hold starts with the first activation";
  splash->Form_Activate();
  EXPECT_TRUE(splash->timHoldSplash->Enabled());
  EXPECT_EQ(splash->timHoldSplash->Interval(), 2000);
}

struct ProbeCase {
  bool invSumThere;
  bool inventoryThere;
  const char* status;
  bool rebuild;
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
  *os << "invsum " << (c.invSumThere ? "there" : "missing") << ", inventory " << (c.inventoryThere ? "there" : "missing");
}

class SplashProbe : public SplashTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(SplashProbe, StatusAndRebuildFlagFollowTheMissingFiles) {
  const ProbeCase& c = GetParam();
  if (c.invSumThere) drives.Write(state.decl.files.gInvSumFile, "x");
  if (c.inventoryThere) drives.Write(state.decl.files.gInventoryFile, "x");
  // One tick is called directly, so the test need not wait for the timer.
  splash->timHoldSplash_Timer();
  EXPECT_EQ(splash->lblLoadStatus->Caption(), c.status);
  EXPECT_EQ(state.decl.gRebuildInventory, c.rebuild);
  // Whichever files are missing, the main window is shown once and the timer stops; only the
  // status and the rebuild flag vary.
  EXPECT_EQ(mainWindowShown, 1);
  EXPECT_FALSE(splash->timHoldSplash->Enabled());
}

// A rebuild follows when either file is missing, and the status differs only when both are.
INSTANTIATE_TEST_SUITE_P(
    FourOutcomes, SplashProbe,
    ::testing::Values(ProbeCase{true, true, "Checking inventory...", false},
                      ProbeCase{false, true, "Inventory file(s) not found, building new inventory...", true},
                      ProbeCase{true, false, "Inventory file(s) not found, building new inventory...", true},
                      ProbeCase{false, false, "Scanning system and building audio inventory...", true}));

TEST_F(SplashTest, AnUnreadableDataFolderIsRetriedThenNamedAndTheProgramEnds) {
  // With the data folder removed, each tick before the last leaves the status unchanged and
  // re-arms the timer to try again.
  drives.Remove(kDataPath);
  for (int i = 1; i < frmSplash::kMaxFailedChecks; ++i) {
    splash->timHoldSplash_Timer();
    EXPECT_EQ(splash->lblLoadStatus->Caption(), "Checking inventory...");
    EXPECT_TRUE(splash->timHoldSplash->Enabled()) << "armed again for the retry";
  }
  // The last allowed tick shows a box naming the data folder, which needs an answer, and ends the
  // start with no main window and no folder created.
  boxes.Answer(platform::vbOK);
  splash->timHoldSplash_Timer();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Data Folder Missing");
  EXPECT_NE(boxes.shown()[0].text.find("C:\\app\\data\\"), std::string::npos);
  EXPECT_EQ(mainWindowShown, 0);
  EXPECT_FALSE(drives.Exists(kDataPath)) << "the program creates no folder";
  EXPECT_FALSE(splash->timHoldSplash->Enabled());
}

TEST_F(SplashTest, ALongMainWindowLoadRunsOneTickOnly) {
  drives.Write(state.decl.files.gInvSumFile, "x");
  drives.Write(state.decl.files.gInventoryFile, "x");
  int loads = 0;
  bool loaded = false;
  // The load pumps events for 300 ms while the timer runs every 50 ms, so ticks fall due during
  // it; loads must still stay at 1.
  auto slow = std::make_unique<frmSplash>(state, [&] {
    ++loads;
    platform::WaitEvents(300);  // the load lets events through, as an update does
    loaded = true;
  });
  slow->timHoldSplash->SetInterval(50);
  slow->timHoldSplash->SetEnabled(true);
  // qWaitFor pumps events for up to 10 seconds until the load ends.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000));
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(slow->timHoldSplash->Enabled()) << "no later tick is due to load it again";
}

// Drives C: and D:: a playlist saved on C: was appended to inventory.dat, and the start came
// before invsum.dat counted it (the kill between the two writes leaves its twin behind).
class SplashAfterAKill : public SplashTest {
 protected:
  // invsum.dat counts one list on C: and one file on D:, while inventory.dat holds two lists on C:
  // and one file on D:. invsum.dat is set 5 seconds older than inventory.dat and the twin file is
  // left behind.
  void SetUp() override {
    WriteDefaultSettings();
    const datafiles::DataFileNames& files = state.decl.files;
    std::string lines;
    for (const char* p : {"C:\\Lists\\one.m3u", "D:\\Music\\a.wav", "C:\\Lists\\two.m3u"}) {
      datafiles::AppendStoredInventoryLine(p, nullptr, lines);
    }
    drives.Write(files.gInventoryFile, lines);
    platform::ListWriter w;
    w.Text("Last Updated:  3/9/2024  2:05:07 PM").EndLine();
    for (int n : {2, 1, 0, 0, 0, 0, 0, 1}) w.Number(n);
    w.EndLine();
    for (const char* d : {"C:", "D:"}) {
      w.Text(d).Number(104);
      for (int n : d[0] == 'C' ? std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1} : std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0}) {
        w.Number(n);
      }
      w.EndLine();
    }
    drives.Write(files.gInvSumFile, w.str());
    namespace fs = std::filesystem;
    fs::last_write_time(drives.Host(files.gInvSumFile),
                        fs::last_write_time(drives.Host(files.gInventoryFile)) - std::chrono::seconds(5));
    drives.Write(datafiles::InvSumTwinFile(files), "Last Updated:  12/10/2026");
  }
};

TEST_F(SplashAfterAKill, TheMainWindowDrawsTheCountsOfInventoryDatWithoutAMessageOrAScan) {
  const datafiles::DataFileNames& files = state.decl.files;
  // A file on D: that is absent from inventory.dat shows whether a scan ran.
  drives.Write("D:\\Music\\unlisted.wav", "a file a scan would find");
  std::unique_ptr<frmLauncher> window;
  // The callback opens the main window so the test can read its totals grid.
  frmSplash start(state, [&] { window = OpenMainWindow(); });
  start.timHoldSplash_Timer();
  ASSERT_TRUE(window);
  EXPECT_TRUE(boxes.shown().empty());
  platform::FlexGrid& g = *PaneUi(PaneOf(*window)).grdTotals;
  ASSERT_EQ(g.Rows(), 5);
  // Total and Lists of C:, D: and the totals row; no scan, so the unlisted file is not counted.
  EXPECT_EQ(g.TextMatrix(1, 2) + "," + g.TextMatrix(1, 9), "2,2");
  EXPECT_EQ(g.TextMatrix(2, 2) + "," + g.TextMatrix(2, 3), "1,1");
  EXPECT_EQ(g.TextMatrix(4, 2) + "," + g.TextMatrix(4, 9), "3,2");
  datafiles::InventorySummary stored;
  // The recounted summary is saved and the twin is removed, so a later start reads the new counts.
  ASSERT_EQ(datafiles::LoadInventorySummary(files, stored), platform::errNone);
  EXPECT_EQ(stored.gTypeTotals[datafiles::kLists], 2) << "written, not only drawn";
  EXPECT_FALSE(drives.Exists(datafiles::InvSumTwinFile(files)));
}

TEST_F(SplashAfterAKill, ASummaryThatCannotBeWrittenIsToldAndTheStartGoesOn) {
  // FailsToWrite runs the tick with writes failing. The box names invsum.dat, and the main window
  // still opens once.
  ASSERT_TRUE(FailsToWrite([&] { splash->timHoldSplash_Timer(); }));
  EXPECT_NE(boxes.shown()[0].text.find("C:\\app\\data\\invsum.dat."), std::string::npos);
  EXPECT_EQ(mainWindowShown, 1);
}
