// The preferences window on its own, over a bare window, asking a recording host what it asks
// of the main window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/prefs.h"
#include "mainwindow/frmPreferences.h"
#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "support/preferences_access.h"
#include "support/program_fixture.h"
#include "support/window_steps.h"

using testing_support::ProgramFixture;

namespace {

constexpr std::uint32_t kRed = 255, kGrey = 0x808080, kBlack = 0, kGreyText = 0xA0A0A0;
const char* const kRescanTitle = "Enabling 'Embedded Info' search requires Inventory re-scan";

// Records what the window asks; the re-scan it asks for runs at once, as the main window runs
// it when nothing keeps it from running.
class RecordingPreferencesHost : public PreferencesHost {
 public:
  explicit RecordingPreferencesHost(LauncherState& launcher) : launcher_(launcher) {}
  std::vector<std::string> asked;
  frmPreferences* window = nullptr;
  // What the reconcile window does meanwhile.
  std::function<void()> reconciling;

  void SetPreferencesWindow(frmPreferences* w) override { window = w; }
  void PreferencesCommitted() override { asked.push_back("committed"); }
  void ReconcileOrphanedNotes() override {
    asked.push_back("reconcile");
    if (reconciling) reconciling();
  }
  void RunPendingRescan() override {
    asked.push_back("rescan");
    launcher_.gRescanPending = false;
  }

 private:
  LauncherState& launcher_;
};

class PreferencesTest : public ProgramFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    drives.MakeFolder("D:\\Music\\Live\\");
    drives.MakeFolder("D:\\Music\\Studio\\");
  }

  datafiles::Preferences& Prefs() { return state.io.prefs; }
  // Stores the preferences as they are in memory, as a start-up would have loaded them.
  void Store() { drives.Write(state.decl.files.gPrefsFile, datafiles::PrefsLine(Prefs())); }
  std::string PrefsDat() const { return drives.Read(state.decl.files.gPrefsFile); }

  std::unique_ptr<frmPreferences> Open() {
    auto form = std::make_unique<frmPreferences>(&frame, state, host);
    form->Form_Load();
    return form;
  }
  static PreferencesControls& Ui(frmPreferences& f) { return PrefsUi(f); }
  int Boxes(const std::string& title) const {
    return static_cast<int>(std::count_if(boxes.shown().begin(), boxes.shown().end(),
                                          [&](const auto& b) { return b.title == title; }));
  }
  // Whether the window asked for the re-scan since the last call.
  bool Rescanned() {
    const bool ran = std::count(host.asked.begin(), host.asked.end(), "rescan") > 0;
    host.asked.erase(std::remove(host.asked.begin(), host.asked.end(), "rescan"), host.asked.end());
    return ran;
  }
  static std::vector<std::uint32_t> BoxColours(frmPreferences& f) {
    PreferencesControls& u = Ui(f);
    return {u.chkEnableEmbedded->BackColor(), u.chkAttributes->BackColor(), u.chkUserDB->BackColor(),
            u.chkChunks->BackColor(), u.chkExportFile->BackColor()};
  }

  RecordingPreferencesHost host{state.launcher};
  QWidget frame;
};

TEST_F(PreferencesTest, TheLoadFillsEveryControlUnmarked) {
  auto& p = Prefs();
  p.gBrowsePath = "D:\\Music\\Live";
  p.gOrphanQuantity = " 3";
  p.gEnableEmbedded = 1;
  p.gSearchAttributes = 0;
  p.gSearchUserDB = 1;
  p.gSearchChunks = 1;
  p.gWaveEditorPath = "C:\\Tools\\editor";
  p.gExportFile = 0;
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), "Tools and Preferences");
  EXPECT_EQ(Ui(*f).drvBrowsePath->Drive(), "d:");
  EXPECT_EQ(Ui(*f).dirBrowsePath->Path(), "D:\\Music\\Live");
  EXPECT_EQ(Ui(*f).lblBrowsePath->Caption(), "D:\\Music\\Live");
  EXPECT_EQ(Ui(*f).lblOrphanQuantity->Caption(), " 3");
  EXPECT_TRUE(Ui(*f).btnReconcileDB->isEnabled());
  EXPECT_EQ(Ui(*f).chkEnableEmbedded->Value(), 1);
  EXPECT_EQ(Ui(*f).chkAttributes->Value(), 0);
  EXPECT_EQ(Ui(*f).chkUserDB->Value(), 1);
  EXPECT_EQ(Ui(*f).chkChunks->Value(), 1);
  EXPECT_TRUE(Ui(*f).chkChunks->isEnabled());
  EXPECT_EQ(Ui(*f).lblChkChunksLabel->ForeColor(), kBlack);
  EXPECT_EQ(Ui(*f).lblWaveEditorPath->Caption(), "C:\\Tools\\editor");
  EXPECT_EQ(Ui(*f).chkExportFile->Value(), 0);
  EXPECT_EQ(BoxColours(*f), std::vector<std::uint32_t>(5, kGrey));
  EXPECT_EQ(Ui(*f).lblBrowsePath->ForeColor(), kBlack);
  EXPECT_EQ(Ui(*f).lblWaveEditorPath->ForeColor(), kBlack);
  EXPECT_FALSE(Ui(*f).btnApply->isEnabled());
  EXPECT_TRUE(state.launcher.gPrefsArmed);
  EXPECT_EQ(Ui(*f).lblChkEnableEmbeddedLabel->Caption(), "Enable Embedded Info");
  EXPECT_EQ(Ui(*f).lblReconcileDBLabel->Caption(), "  User DB Reconcilation");
}

TEST_F(PreferencesTest, WithoutHeaderAnalysisEmbeddedInfoIsGreyedAndAMissingFolderStillFills) {
  Prefs().gEnableEmbedded = 0;
  Prefs().gBrowsePath = "D:\\Music\\gone\\deeper";
  auto f = Open();
  EXPECT_FALSE(Ui(*f).chkChunks->isEnabled());
  EXPECT_EQ(Ui(*f).lblChkChunksLabel->ForeColor(), kGreyText);
  EXPECT_EQ(Ui(*f).dirBrowsePath->Path(), "D:\\Music") << "the nearest folder that exists";
  EXPECT_EQ(Ui(*f).lblBrowsePath->Caption(), "D:\\Music\\gone\\deeper");
  EXPECT_EQ(Ui(*f).lblBrowsePath->ForeColor(), kBlack);
  EXPECT_FALSE(Ui(*f).btnApply->isEnabled());
}

struct OrphanTextCase {
  const char* text;
  bool enabled;
};

class OrphanText : public PreferencesTest, public ::testing::WithParamInterface<OrphanTextCase> {};

TEST_P(OrphanText, DecidesWhetherReconcileDatabaseCanBeUsed) {
  Prefs().gOrphanQuantity = GetParam().text;
  auto f = Open();
  EXPECT_EQ(Ui(*f).lblOrphanQuantity->Caption().toStdString(), GetParam().text);
  EXPECT_EQ(Ui(*f).btnReconcileDB->isEnabled(), GetParam().enabled) << "'" << GetParam().text << "'";
  EXPECT_EQ(f->OffersReconcile(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Texts, OrphanText,
                         ::testing::Values(OrphanTextCase{" 0", false}, OrphanTextCase{"n/a ", false},
                                           OrphanTextCase{" n/a", false}, OrphanTextCase{"0", false},
                                           OrphanTextCase{" 12", true}, OrphanTextCase{" 1", true}));

TEST_F(PreferencesTest, FillPreferencesFormDoesNothingWhileTheWindowIsClosed) {
  frmPreferences f(&frame, state, host);
  EXPECT_EQ(host.window, &f) << "made known as it is made";
  Prefs().gOrphanQuantity = " 5";
  Prefs().gWaveEditorPath = "C:\\x";
  f.FillPreferencesForm();
  EXPECT_EQ(Ui(f).lblOrphanQuantity->Caption(), "");
  EXPECT_EQ(Ui(f).lblWaveEditorPath->Caption(), "");

  f.Form_Load();
  f.btnCancel_Click();
  EXPECT_FALSE(f.IsOpen());
  Prefs().gOrphanQuantity = " 7";
  f.FillPreferencesForm();
  EXPECT_EQ(Ui(f).lblOrphanQuantity->Caption(), " 5");
  EXPECT_FALSE(state.launcher.gPrefsArmed);
}

// Filled anew while it is open (the reconcile window stored a new count): with edits pending,
// only the count, so that the edits stay as they are.
TEST_F(PreferencesTest, FillingAnewKeepsPendingEditsAndShowsTheNewCount) {
  Prefs().gOrphanQuantity = " 4";
  auto f = Open();
  Prefs().gOrphanQuantity = " 0";
  f->FillPreferencesForm();
  EXPECT_EQ(Ui(*f).lblOrphanQuantity->Caption(), " 0");
  EXPECT_FALSE(f->OffersReconcile());
  EXPECT_FALSE(Ui(*f).btnReconcileDB->isEnabled());
  EXPECT_FALSE(Ui(*f).btnApply->isEnabled()) << "nothing else changed";

  f->CaptionLabel_Click(Ui(*f).chkAttributes);
  Prefs().gOrphanQuantity = " 2";
  Prefs().gSearchUserDB = 0;
  f->FillPreferencesForm();
  EXPECT_EQ(Ui(*f).lblOrphanQuantity->Caption(), " 2");
  EXPECT_TRUE(f->OffersReconcile());
  EXPECT_TRUE(Ui(*f).btnReconcileDB->isEnabled());
  EXPECT_EQ(Ui(*f).chkUserDB->Value(), 1) << "not filled anew";
  EXPECT_EQ(Ui(*f).chkAttributes->Value(), 0) << "the edit stays";
  EXPECT_EQ(Ui(*f).chkAttributes->BackColor(), kRed);
  EXPECT_TRUE(Ui(*f).btnApply->isEnabled());
}

// The reconcile window opens from here once at a time; the focus comes back to the drive list.
TEST_F(PreferencesTest, ReconcileDatabaseAsksTheHostOnceAtATime) {
  Prefs().gOrphanQuantity = " 3";
  auto f = Open();
  frame.show();
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  host.reconciling = [&] { f->btnReconcileDB_Click(); };
  f->btnReconcileDB_Click();
  EXPECT_EQ(host.asked, std::vector<std::string>{"reconcile"});
  EXPECT_TRUE(Ui(*f).drvBrowsePath->hasFocus());
}

// ---- the commit

struct Step {
  bool toggleEmbedded;
  bool ok;     // OK, else Apply
  int answer;  // the re-scan question's answer; 0: not asked
};

struct CommitCase {
  const char* name;
  int startEmbedded;
  std::vector<Step> steps;
  bool openAfter;
  int storedEmbedded;
  bool rescanAtClose;
};

void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }

class Commit : public PreferencesTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(Commit, AsksForTheRescanOnlyWhenHeaderAnalysisIsNewlyOnAndRunsItAtTheClose) {
  const CommitCase& c = GetParam();
  Prefs().gEnableEmbedded = c.startEmbedded;
  Store();
  const std::string before = PrefsDat();
  auto f = Open();
  Rescanned();
  int asked = 0;
  for (const Step& s : c.steps) {
    if (s.toggleEmbedded) f->CaptionLabel_Click(Ui(*f).chkEnableEmbedded);
    if (s.answer) {
      boxes.Answer(s.answer);
      ++asked;
    }
    if (s.ok) {
      f->btnOK_Click();
    } else {
      f->btnApply_Click();
      EXPECT_FALSE(Rescanned()) << "the re-scan waits for the close";
    }
  }
  EXPECT_EQ(Boxes(kRescanTitle), asked);
  EXPECT_EQ(f->IsOpen(), c.openAfter);
  EXPECT_EQ(Prefs().gEnableEmbedded, c.storedEmbedded);
  if (c.storedEmbedded == c.startEmbedded && asked > 0) {
    EXPECT_EQ(PrefsDat(), before) << "a No stores nothing";
  } else {
    EXPECT_EQ(PrefsDat(), datafiles::PrefsLine(Prefs()));
  }
  if (f->IsOpen()) {
    if (Ui(*f).btnApply->isEnabled()) boxes.Answer(platform::vbYes);
    f->btnCancel_Click();
    EXPECT_FALSE(f->IsOpen());
  }
  EXPECT_EQ(Rescanned(), c.rescanAtClose);
  EXPECT_FALSE(state.launcher.gRescanPending);
  EXPECT_FALSE(state.launcher.gPrefsArmed);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, Commit,
    ::testing::Values(
        CommitCase{"ApplyYesThenCancel", 0, {{true, false, platform::vbYes}}, true, 1, true},
        CommitCase{"ApplyNoKeepsTheMarks", 0, {{true, false, platform::vbNo}}, true, 0, false},
        CommitCase{"OkNoStaysOpen", 0, {{true, true, platform::vbNo}}, true, 0, false},
        CommitCase{"OkYesClosesAndRescans", 0, {{true, true, platform::vbYes}}, false, 1, true},
        CommitCase{"OnThenOffBeforeTheClose", 0, {{true, false, platform::vbYes}, {true, false, 0}}, true, 0, false},
        CommitCase{"AlreadyOnNeverAsks", 1, {{false, false, 0}, {false, true, 0}}, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

class FailedSave : public PreferencesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedSave, LeavesTheEditsUnsavedInTheOpenWindow) {
  const bool apply = GetParam();
  Prefs().gEnableEmbedded = 1;
  Prefs().gSearchChunks = 1;
  Store();
  const std::string before = PrefsDat();
  const datafiles::Preferences stored = Prefs();
  auto f = Open();
  // Header analysis switched off: the Chunks box would be cleared and greyed by a commit.
  f->CaptionLabel_Click(Ui(*f).chkEnableEmbedded);
  f->CaptionLabel_Click(Ui(*f).chkAttributes);
  auto commit = [&] { apply ? f->btnApply_Click() : f->btnOK_Click(); };

  ASSERT_TRUE(FailsToWrite([&] { commit(); }));
  EXPECT_EQ(PrefsDat(), before);
  EXPECT_EQ(datafiles::PrefsLine(Prefs()), datafiles::PrefsLine(stored));
  EXPECT_TRUE(f->IsOpen());
  EXPECT_TRUE(Ui(*f).btnApply->isEnabled());
  EXPECT_EQ(Ui(*f).chkEnableEmbedded->BackColor(), kRed);
  EXPECT_EQ(Ui(*f).chkAttributes->BackColor(), kRed);
  EXPECT_EQ(Ui(*f).chkChunks->Value(), 1);
  EXPECT_TRUE(Ui(*f).chkChunks->isEnabled());

  commit();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(Prefs().gEnableEmbedded, 0);
  EXPECT_EQ(Prefs().gSearchChunks, 0);
  EXPECT_EQ(PrefsDat(), datafiles::PrefsLine(Prefs()));
  EXPECT_EQ(f->IsOpen(), apply);
  EXPECT_FALSE(Ui(*f).chkChunks->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(ApplyOrOk, FailedSave, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Apply" : "OK"); });

TEST_F(PreferencesTest, ANoAtTheRescanQuestionKeepsEveryMark) {
  auto f = Open();
  f->CaptionLabel_Click(Ui(*f).chkEnableEmbedded);
  f->CaptionLabel_Click(Ui(*f).chkAttributes);
  boxes.Answer(platform::vbNo);
  f->btnApply_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].style, 308);
  EXPECT_EQ(boxes.shown()[0].text,
            "The database search option \"Embedded Info\" has been newly selected. This will require\n\r"
            "re-scanning your system inventory to include the embedded info from all your audio files.\n\r\n\r"
            "Depending on the number of files in your inventory and the speed of your system,\n\r"
            "this re-scan could take a few minutes to complete.\n\r\n\r"
            "Do you wish to continue?");
  EXPECT_EQ(Ui(*f).chkEnableEmbedded->BackColor(), kRed);
  EXPECT_EQ(Ui(*f).chkAttributes->BackColor(), kRed);
  EXPECT_TRUE(Ui(*f).btnApply->isEnabled());
  EXPECT_EQ(Prefs().gSearchAttributes, 1);
}

TEST_F(PreferencesTest, EmbeddedInfoIsStoredOffWithoutHeaderAnalysisAndOnlyApplyEnablesIt) {
  Prefs().gEnableEmbedded = 0;
  Prefs().gSearchChunks = 0;
  auto f = Open();
  // The greyed label still toggles its box.
  f->CaptionLabel_Click(Ui(*f).chkChunks);
  EXPECT_EQ(Ui(*f).chkChunks->Value(), 1);
  EXPECT_EQ(Ui(*f).chkChunks->BackColor(), kRed);
  EXPECT_TRUE(Ui(*f).btnApply->isEnabled());
  f->btnApply_Click();
  EXPECT_EQ(Prefs().gSearchChunks, 0);
  EXPECT_EQ(Ui(*f).chkChunks->Value(), 0);
  EXPECT_FALSE(Ui(*f).chkChunks->isEnabled());
  EXPECT_EQ(Ui(*f).lblChkChunksLabel->ForeColor(), kGreyText);
  EXPECT_EQ(BoxColours(*f), std::vector<std::uint32_t>(5, kGrey));
  EXPECT_FALSE(Ui(*f).btnApply->isEnabled());

  f->CaptionLabel_Click(Ui(*f).chkEnableEmbedded);
  EXPECT_FALSE(Ui(*f).chkChunks->isEnabled()) << "not before Apply or OK";
  boxes.Answer(platform::vbYes);
  f->btnApply_Click();
  EXPECT_TRUE(Ui(*f).chkChunks->isEnabled());
  EXPECT_EQ(Ui(*f).lblChkChunksLabel->ForeColor(), kBlack);
  EXPECT_EQ(Prefs().gEnableEmbedded, 1);
  EXPECT_TRUE(state.launcher.gRescanPending);
}

TEST_F(PreferencesTest, CancelAsksOnlyWithPendingEditsAndStoresNothing) {
  const std::string before = PrefsDat();
  auto f = Open();
  f->CaptionLabel_Click(Ui(*f).chkUserDB);
  boxes.Answer(platform::vbNo);
  f->btnCancel_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Changes Not Saved");
  EXPECT_EQ(boxes.shown()[0].style, 308);
  EXPECT_EQ(boxes.shown()[0].text,
            "Changes to program settings have been made but not saved.\r\n"
            "Do you wish to exit without saving the changes?");
  EXPECT_TRUE(f->IsOpen());
  boxes.Answer(platform::vbYes);
  f->btnCancel_Click();
  EXPECT_FALSE(f->IsOpen());
  EXPECT_EQ(Prefs().gSearchUserDB, 1);
  EXPECT_EQ(PrefsDat(), before);

  auto g = Open();
  g->btnCancel_Click();
  EXPECT_FALSE(g->IsOpen());
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// Escape and the window manager's close request (its close box, Alt+F4) ask as Cancel does.
enum class LeaveBy { Escape, CloseRequest };

void PrintTo(LeaveBy by, std::ostream* os) { *os << (by == LeaveBy::Escape ? "Escape" : "CloseRequest"); }

class LeavingAsks : public PreferencesTest, public ::testing::WithParamInterface<LeaveBy> {
 protected:
  void Leave(frmPreferences& f) {
    if (GetParam() == LeaveBy::Escape) {
      QTest::keyClick(&f, Qt::Key_Escape);
    } else {
      f.close();
    }
  }
};

TEST_P(LeavingAsks, AsCancelDoes) {
  const std::string before = PrefsDat();
  auto f = Open();
  f->show();
  f->CaptionLabel_Click(Ui(*f).chkUserDB);
  boxes.Answer(platform::vbNo);
  Leave(*f);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Changes Not Saved");
  EXPECT_TRUE(f->IsOpen());
  EXPECT_TRUE(f->isVisible());
  boxes.Answer(platform::vbYes);
  Leave(*f);
  EXPECT_FALSE(f->IsOpen());
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(PrefsDat(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingAsks, ::testing::Values(LeaveBy::Escape, LeaveBy::CloseRequest));

// Escape asks wherever the keyboard is in the window (the drive and folder lists included): no
// control keeps it from the window.
TEST_F(PreferencesTest, EscapeInEveryControlAsksAndNoKeepsTheEdit) {
  const std::string before = PrefsDat();
  auto f = Open();
  f->show();
  f->CaptionLabel_Click(Ui(*f).chkUserDB);
  const std::vector<QWidget*> controls = testing_support::KeyboardControls(*f);
  ASSERT_GE(controls.size(), 8u);
  testing_support::EscapeAsksInEach(controls, boxes, [&f] { return f->IsOpen(); });
  EXPECT_EQ(PrefsDat(), before);
}

TEST_F(PreferencesTest, TheFolderListsMarkTheBrowsePathAndApplyStoresIt) {
  Prefs().gBrowsePath = "C:\\";
  auto f = Open();
  Ui(*f).drvBrowsePath->SetDrive("D:");
  EXPECT_EQ(Ui(*f).dirBrowsePath->Path(), "D:\\");
  EXPECT_EQ(Ui(*f).lblBrowsePath->Caption(), "D:\\");
  EXPECT_EQ(Ui(*f).lblBrowsePath->ForeColor(), kRed);
  EXPECT_TRUE(Ui(*f).btnApply->isEnabled());

  // The entries: the open folders down to the current one, then its subfolders.
  Ui(*f).dirBrowsePath->SetPath("D:\\Music");
  std::vector<std::string> entries;
  for (int i = 0; i < Ui(*f).dirBrowsePath->count(); ++i) {
    entries.push_back(Ui(*f).dirBrowsePath->item(i)->text().trimmed().toStdString());
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"D:\\", "Music", "Live", "Studio"}));
  Ui(*f).dirBrowsePath->setCurrentRow(3);
  QTest::keyClick(Ui(*f).dirBrowsePath, Qt::Key_Return);
  EXPECT_EQ(Ui(*f).lblBrowsePath->Caption(), "D:\\Music\\Studio");

  f->btnApply_Click();
  EXPECT_EQ(host.asked, std::vector<std::string>{"committed"}) << "the search line names the options in force";
  EXPECT_EQ(Prefs().gBrowsePath, "D:\\Music\\Studio");
  EXPECT_EQ(Ui(*f).lblBrowsePath->ForeColor(), kBlack);
  EXPECT_EQ(PrefsDat(), datafiles::PrefsLine(Prefs()));
}

TEST_F(PreferencesTest, TheEditorIsChosenInTheOpenDialog) {
  auto f = Open();
  dialogs.Cancel();
  f->btnBrowseEditor_Click();
  EXPECT_FALSE(Ui(*f).btnApply->isEnabled());
  dialogs.Choose("D:\\Tools\\wave edit");
  f->btnBrowseEditor_Click();
  ASSERT_EQ(dialogs.requests().size(), 2u);
  EXPECT_EQ(dialogs.requests()[1].flags, 4);
  EXPECT_EQ(dialogs.requests()[1].filter, "");
  EXPECT_EQ(dialogs.requests()[1].initDir, "");
  EXPECT_TRUE(dialogs.requests()[1].hostPathOutsideDrives) << "an editor of the host may lie on no drive";
  EXPECT_EQ(Ui(*f).lblWaveEditorPath->Caption(), "D:\\Tools\\wave edit");
  EXPECT_EQ(Ui(*f).lblWaveEditorPath->ForeColor(), kRed);
  EXPECT_TRUE(Ui(*f).btnApply->isEnabled());
  f->btnOK_Click();
  EXPECT_EQ(Prefs().gWaveEditorPath, "D:\\Tools\\wave edit");
  EXPECT_FALSE(f->IsOpen());
}

// Host paths need not be UTF-8: the window shows such a path as best it can and stores its bytes.
TEST_F(PreferencesTest, PathsThatAreNotUtf8AreStoredByteForByte) {
  const std::string folder = "D:\\Music\\Caf\xE9", editor = "D:\\Tools\\\xE9" "dit";
  drives.MakeFolder(folder + "\\");
  Prefs().gBrowsePath = folder;
  Prefs().gWaveEditorPath = editor;
  Store();
  auto f = Open();
  f->CaptionLabel_Click(Ui(*f).chkAttributes);
  f->btnApply_Click();
  EXPECT_EQ(Prefs().gBrowsePath, folder) << "shown, not edited";
  EXPECT_EQ(Prefs().gWaveEditorPath, editor) << "shown, not edited";

  // Another editor whose name shows alike is a change all the same.
  const std::string other = "D:\\Tools\\\xE8" "dit";
  dialogs.Choose(other);
  f->btnBrowseEditor_Click();
  EXPECT_EQ(Ui(*f).lblWaveEditorPath->ForeColor(), kRed);
  EXPECT_TRUE(Ui(*f).btnApply->isEnabled());
  f->btnOK_Click();
  EXPECT_EQ(Prefs().gWaveEditorPath, other);
  EXPECT_EQ(PrefsDat(), datafiles::PrefsLine(Prefs()));
}

TEST_F(PreferencesTest, ADialogErrorIsShownUnderTheProgramsTitle) {
  auto f = Open();
  const QString before = Ui(*f).lblWaveEditorPath->Caption();
  boxes.Answer(platform::vbOK);
  dialogs.Fail(platform::errPathNotFound);
  f->btnBrowseEditor_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, platform::VbError::DescribeError(platform::errPathNotFound));
  EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
  EXPECT_EQ(boxes.shown()[0].title, "Tolvan Audio Manager");
  EXPECT_EQ(Ui(*f).lblWaveEditorPath->Caption(), before);
  EXPECT_FALSE(Ui(*f).btnApply->isEnabled());
}

TEST_F(PreferencesTest, HelpStartsTheViewerOnItsPage) {
  auto f = Open();
  f->btnSettingsHelp_Click();
  ASSERT_EQ(starter.starts().size(), 1u);
  EXPECT_EQ(starter.starts()[0].args, std::vector<std::string>{"toolsnprefs.htm"});
}


}  // namespace
