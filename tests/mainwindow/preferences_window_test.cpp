// The preferences window where it reaches the rest of the main window: the reconcile window it
// opens, the re-scan the main window runs when it closes, the Settings button.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/prefs.h"
#include "datafiles/userdb.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/launcher.h"
#include "pane/databasepane.h"
#include "pane/dbviewer.h"
#include "pane/frmReconcileDB.h"
#include "platform/core/msgbox.h"
#include "platform/qt/grid.h"
#include "support/app_fixture.h"
#include "support/launcher_access.h"
#include "support/pane_access.h"
#include "support/player_access.h"
#include "support/preferences_access.h"
#include "support/window_steps.h"

using testing_support::AppFixture;

namespace {

constexpr std::uint32_t kRed = 255, kGrey = 0x808080;

class PreferencesTest : public AppFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    drives.MakeFolder("D:\\Music\\Live\\");
    window = OpenMainWindow();
  }

  datafiles::Preferences& Prefs() { return state.io.prefs; }
  std::string PrefsDat() const { return drives.Read(state.decl.files.gPrefsFile); }

  std::unique_ptr<frmPreferences> Open() {
    auto form = std::make_unique<frmPreferences>(window.get(), state, *window);
    form->Form_Load();
    return form;
  }
  int Boxes(const std::string& title) const {
    return static_cast<int>(std::count_if(boxes.shown().begin(), boxes.shown().end(),
                                          [&](const auto& b) { return b.title == title; }));
  }
  // Whether an inventory update ran since the last call.
  bool Rescanned() {
    const bool ran = PaneUi(PaneOf(*window)).lblDBStatus1->Caption() == "Update completed";
    PaneTestAccess::ShowStatus1(PaneOf(*window), "");
    return ran;
  }
  static std::vector<std::uint32_t> BoxColours(frmPreferences& f) {
    PreferencesControls& u = PrefsUi(f);
    return {u.chkEnableEmbedded->BackColor(), u.chkAttributes->BackColor(), u.chkUserDB->BackColor(),
            u.chkChunks->BackColor(), u.chkExportFile->BackColor()};
  }

  std::unique_ptr<frmLauncher> window;
};

// The main window fills an open preferences window anew (after the reconcile window or the
// load of prefs.dat), and nothing without one.
TEST_F(PreferencesTest, TheMainWindowFillsOnlyAnOpenWindow) {
  window->FillPreferencesForm();  // no window at all
  frmPreferences f(window.get(), state, *window);
  Prefs().gOrphanQuantity = " 5";
  window->FillPreferencesForm();
  EXPECT_EQ(PrefsUi(f).lblOrphanQuantity->Caption(), "");
  f.Form_Load();
  Prefs().gOrphanQuantity = " 6";
  window->FillPreferencesForm();
  EXPECT_EQ(PrefsUi(f).lblOrphanQuantity->Caption(), " 6");
  f.btnCancel_Click();
}

// ---- the reconcile window from here

class ReconcileFromPreferences : public PreferencesTest {
 protected:
  void SetUp() override {
    PreferencesTest::SetUp();
    datafiles::UserDBRecord a, b;
    a.Path = "C:\\gone\\a.wav";
    b.Path = "C:\\gone\\b.wav";
    drives.Write(state.decl.files.gUserDBFile, a.Bytes() + b.Bytes());
  }
};

TEST_F(ReconcileFromPreferences, ClosingItRefreshesOnlyTheCountWhileEditsArePending) {
  Prefs().gOrphanQuantity = "n/a ";
  auto f = Open();
  EXPECT_FALSE(PrefsUi(*f).btnReconcileDB->isEnabled());
  f->CaptionLabel_Click(PrefsUi(*f).chkAttributes);
  PrefsUi(*f).dirBrowsePath->SetPath("D:\\Music\\Live");
  int listed = -1;
  auto closer = testing_support::OnModal<frmReconcileDB>([&](frmReconcileDB& r) {
    listed = r.grdOrphans->Rows();
    // A row goes: the count stored at the close is the list's.
    r.grdOrphans->RemoveItem(0);
    r.close();
  });
  f->btnReconcileDB_Click();
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(Prefs().gOrphanQuantity, " 1");
  EXPECT_EQ(PrefsUi(*f).lblOrphanQuantity->Caption(), " 1");
  EXPECT_TRUE(PrefsUi(*f).btnReconcileDB->isEnabled());
  // The edits are still there, marked.
  EXPECT_EQ(PrefsUi(*f).chkAttributes->Value(), 0);
  EXPECT_EQ(PrefsUi(*f).chkAttributes->BackColor(), kRed);
  EXPECT_EQ(PrefsUi(*f).lblBrowsePath->Caption(), "D:\\Music\\Live");
  EXPECT_EQ(PrefsUi(*f).lblBrowsePath->ForeColor(), kRed);
  EXPECT_TRUE(PrefsUi(*f).btnApply->isEnabled());
  EXPECT_EQ(Prefs().gSearchAttributes, 1);
}

TEST_F(ReconcileFromPreferences, WithoutEditsTheWindowIsFilledAgainUnmarked) {
  Prefs().gOrphanQuantity = " 9";
  auto f = Open();
  auto closer = testing_support::OnModal<frmReconcileDB>([](frmReconcileDB& r) { r.close(); });
  f->btnReconcileDB_Click();
  EXPECT_EQ(PrefsUi(*f).lblOrphanQuantity->Caption(), " 2");
  EXPECT_EQ(BoxColours(*f), std::vector<std::uint32_t>(5, kGrey));
  EXPECT_FALSE(PrefsUi(*f).btnApply->isEnabled());
  EXPECT_EQ(PrefsDat(), datafiles::PrefsLine(Prefs()));
}

// ---- what the re-scan ends first

class RescanAtTheClose : public PreferencesTest {
 protected:
  // Commits header analysis on (Yes) with OK: the window unloads and the re-scan follows;
  // `then` answers the boxes that come after the re-scan question.
  void SwitchOnAndClose(int then = 0) {
    auto f = Open();
    f->CaptionLabel_Click(PrefsUi(*f).chkEnableEmbedded);
    boxes.Answer(platform::vbYes);
    if (then) boxes.Answer(then);
    f->btnOK_Click();
    EXPECT_FALSE(f->IsOpen());
  }
};

TEST_F(RescanAtTheClose, StopsARunningPlaybackFirst) {
  drives.Write("C:\\Sounds\\long.wav", "RIFF");
  auto& p = state.io.presets;
  p.gPresetCaptions[4] = "Long";
  p.gPresetPaths[4] = "C:\\Sounds\\long.wav";
  p.gPresetLoop[4] = "True";
  player.SetDuration("C:\\Sounds\\long.wav", 600);
  std::vector<std::string> statuses;
  QObject::connect(PlayerUi(PlayerOf(*window)).lblPlayStatus, &platform::Label::Change,
                   [&] { statuses.push_back(PlayerUi(PlayerOf(*window)).lblPlayStatus->Caption().toStdString()); });
  Rescanned();
  testing_support::Steps steps(
      5,
      [&] {
        if (!PlayerOf(*window).PlaybackRunning()) return false;
        SwitchOnAndClose();
        return true;
      },
      [&] {
        PlayerStateOf(PlayerOf(*window)).gLoopingPreset = 0;
        PlayerOf(*window).btnStop_Click();
      });
  // A playback left running fails the test instead of holding it.
  testing_support::Steps ended(
      20, [&] { return steps.done() && !PlayerOf(*window).PlaybackRunning(); },
      [&] {
        PlayerStateOf(PlayerOf(*window)).gLoopingPreset = 0;
        PlayerOf(*window).btnStop_Click();
      },
      5000);
  window->btnPreset_Click(5);
  EXPECT_TRUE(steps.done());
  EXPECT_EQ(statuses.back(), "Stopped");
  EXPECT_TRUE(Rescanned());
  // The stop came before the scan loaded the file for its analysis.
  const auto& calls = player.calls;
  auto stop = std::find(calls.begin(), calls.end(), "SetCurrentPosition 600");
  ASSERT_NE(stop, calls.end());
  EXPECT_NE(std::find(stop, calls.end(), "SetFileName C:\\Sounds\\long.wav"), calls.end());
}

// The re-scan the preferences may ask for could not run inside the pane's work, so the
// window does not open while that work lets events run.
TEST_F(PreferencesTest, TheSettingsButtonWaitsForThePanesWork) {
  auto opensPreferences = [&] {
    bool opened = false;
    QTimer::singleShot(0, [&] {
      if (auto* modal = qobject_cast<frmPreferences*>(QApplication::activeModalWidget())) {
        opened = true;
        modal->close();
      }
    });
    window->btnSettings_Click();
    QApplication::processEvents();
    return opened;
  };
  {
    PaneWork work(PaneDb(MainPane()));
    EXPECT_FALSE(opensPreferences());
  }
  EXPECT_TRUE(opensPreferences());
}

TEST_F(RescanAtTheClose, ClosesAnOpenSearchEntry) {
  MainPane().btnSelSearch_Click();
  ASSERT_EQ(PaneUi(PaneOf(*window)).btnUpdate->Caption(), "Cancel");
  Rescanned();
  SwitchOnAndClose();
  EXPECT_EQ(PaneUi(PaneOf(*window)).btnUpdate->Caption(), "Update");
  EXPECT_TRUE(PaneUi(PaneOf(*window)).txtDBSearchText->isHidden());
  EXPECT_EQ(PaneUi(PaneOf(*window)).lblDBViewTitle->Caption(), "System Inventory");
  EXPECT_TRUE(Rescanned());
  EXPECT_FALSE(state.launcher.gRescanPending);
}

class NoteEditAtTheClose : public RescanAtTheClose, public ::testing::WithParamInterface<int> {};

TEST_P(NoteEditAtTheClose, EndsItThroughItsQuestionOrLeavesTheRescanPending) {
  drives.Write("C:\\Sounds\\noted.wav", "RIFF");
  PaneDb(MainPane()).gCurrentFilePath = "C:\\Sounds\\noted.wav";
  MainPane().ShowFileDetail();
  MainPane().btnUpdate_Click();
  ASSERT_EQ(PaneUi(PaneOf(*window)).btnUpdate->Caption(), "End Edit");
  PaneUi(PaneOf(*window)).txtDBCaption->setText("changed");
  Rescanned();
  SwitchOnAndClose(GetParam());
  EXPECT_EQ(Boxes("User database values have changed"), 1);
  if (GetParam() == platform::vbCancel) {
    EXPECT_EQ(PaneUi(PaneOf(*window)).btnUpdate->Caption(), "End Edit");
    EXPECT_FALSE(Rescanned());
    EXPECT_TRUE(state.launcher.gRescanPending) << "it runs at the next close";
    auto again = Open();
    PaneUi(PaneOf(*window)).txtDBCaption->setText("");
    PaneUi(PaneOf(*window)).lblDBCaption->SetCaption("");
    again->btnCancel_Click();
  }
  EXPECT_EQ(PaneUi(PaneOf(*window)).btnUpdate->Caption(), "Update");
  EXPECT_TRUE(Rescanned());
  EXPECT_FALSE(state.launcher.gRescanPending);
}

INSTANTIATE_TEST_SUITE_P(Answers, NoteEditAtTheClose, ::testing::Values(platform::vbNo, platform::vbCancel));

}  // namespace
