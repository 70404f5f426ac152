// The main window and its dialogs at the keyboard: the window has it again after each of its
// modal windows, Return presses the focused button or else the dialog's OK, and a preset's
// caption too long for its button shows its start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

#include "mainwindow/frmAddFile.h"
#include "mainwindow/frmAddGroup.h"
#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "support/app_fixture.h"
#include "support/preset_access.h"
#include "support/tree_access.h"
#include "support/window_steps.h"
#include "support/launcher_access.h"
#include "support/preferences_access.h"
#include "support/preset_editor_access.h"

using testing_support::AppFixture;
using testing_support::OnModal;
using testing_support::Steps;

namespace {

// The application's active window (a dialog's owner counts as active for QTest, not here).
bool BecomesActive(QWidget* w) {
  // Returns false after 3000 ms of processing events without `w` becoming activeWindow().
  // Activation after show() or after a dialog closes arrives as events, so a single check made at
  // once could miss it.
  return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 3000);
}

// Every test starts from the same tree and from a main window that already has the keyboard, so
// any later loss of the keyboard comes from the code under test and not from the setup.
class KeyboardTest : public AppFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    // Three rows of the groups file, each ending in \r\n: the root, the group "Rock" under it, and
    // the file "Song" under Rock. SelectNode and the Show* helpers find the nodes by these texts.
    drives.Write(state.decl.files.gGroupsFile,
                 ",n0-root- -Groups,Groups,\r\n"
                 "n0-root- -Groups,n1-group-Groups-Rock,Rock,Rock\r\n"
                 "n1-group-Groups-Rock,n2-file-Rock-Song,Song,C:\\Music\\song.wav\r\n");
    window = OpenMainWindow();
    window->show();  // which makes it the active window
    // An ASSERT in SetUp stops the test before its body runs, since every later check of the
    // keyboard would mean nothing if the window never had it.
    ASSERT_TRUE(BecomesActive(window.get()));
  }

  bool MainWindowActive() const { return BecomesActive(window.get()); }

  std::unique_ptr<frmLauncher> window;

 public:
  // Public so that the free Show* helpers, which get the fixture by reference, build their dialogs
  // on the fixture's own ProgramState.
  ProgramState& Program() { return state; }
  // Walks all nodes and calls Select on each one whose text matches. A text that no node has
  // selects nothing and raises no failure.
  void SelectNode(const std::string& text) {
    platform::TreeModel& tree = TreeTestAccess::Groups(TreeOf(*window))->Nodes();
    for (platform::TreeNode* n : tree.Nodes()) {
      if (n->text == text) tree.Select(n);
    }
  }
};

// Return with the focus on `w`, once its window has the keyboard.
void ReturnOn(QWidget* w) {
  // When these ASSERTs fail they leave only ReturnOn: the failure is recorded and the caller goes
  // on, with no key sent.
  ASSERT_TRUE(BecomesActive(w->window()));
  w->setFocus();
  // Checked because setFocus() fails silently when the widget cannot take the focus, and the case
  // would then press Return on some other widget.
  ASSERT_EQ(QApplication::focusWidget(), w);
  QTest::keyClick(w, Qt::Key_Return);
}

// --- the keyboard after a modal window ---------------------------------------------------------

struct OpenerCase {
  const char* what;
  void (*open)(frmLauncher&);
};

// Lets gtest name each parameter by its `what` text in its output, instead of printing the
// struct's bytes.
void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.what; }

class AfterAModal : public KeyboardTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(AfterAModal, TheMainWindowHasTheKeyboardAgain) {
  // The handler runs once the next QDialog is modal. It waits until the dialog itself has the
  // keyboard, then closes it as Cancel would; done() afterwards tells whether it ran at all.
  auto close = OnModal<QDialog>([](QDialog& d) {
    ASSERT_TRUE(BecomesActive(&d));
    d.reject();  // Cancel without changes: it closes
  });
  // Returns only after the dialog has closed, so the checks below see the window as it is after
  // the modal.
  GetParam().open(*window);
  EXPECT_TRUE(close.done());
  EXPECT_TRUE(MainWindowActive());
}

INSTANTIATE_TEST_SUITE_P(Table, AfterAModal,
                         ::testing::Values(OpenerCase{"all-presets editor", [](frmLauncher& w) { w.btnConfigure_Click(); }},
                                           OpenerCase{"one-preset editor", [](frmLauncher& w) { w.EditOnePreset(); }},
                                           OpenerCase{"preferences", [](frmLauncher& w) { w.btnSettings_Click(); }}));

// --- Return in the dialogs ---------------------------------------------------------------------

enum class Ends { ByOK, ByCancel, StaysOpen };

// `show` runs the dialog modally and returns its result, `focus` runs inside it, and `ends` says
// how the Return is expected to leave it.
struct DialogReturnCase {
  const char* what;
  int (*show)(KeyboardTest&, frmLauncher&);
  // Readies the dialog and gives the widget that has the focus when Return comes.
  QWidget* (*focus)(QDialog&);
  Ends ends;
};

void PrintTo(const DialogReturnCase& c, std::ostream* os) { *os << c.what; }

class ReturnInADialog : public KeyboardTest, public ::testing::WithParamInterface<DialogReturnCase> {};

// The handler gives the focus to the case's widget and presses Return. If the dialog is still
// visible the handler ends it as Rejected, since otherwise ShowModal would never return and the
// test would hang.
TEST_P(ReturnInADialog, PressesTheFocusedButtonElseOK) {
  const DialogReturnCase& c = GetParam();
  bool open = false;
  auto act = OnModal<QDialog>([&](QDialog& d) {
    ReturnOn(c.focus(d));
    open = d.isVisible();
    if (open) d.done(QDialog::Rejected);
  });
  const int result = c.show(*this, *window);
  EXPECT_TRUE(act.done());
  // `open` is true exactly when the dialog outlived the Return, which only a StaysOpen case
  // expects.
  EXPECT_EQ(open, c.ends == Ends::StaysOpen);
  if (c.ends != Ends::StaysOpen) {
    // Checked only for closing cases, because a StaysOpen case's result is the Rejected that the
    // handler forced. For example, Cancel focused expects Rejected and a text box expects
    // Accepted.
    EXPECT_EQ(result, c.ends == Ends::ByOK ? QDialog::Accepted : QDialog::Rejected);
  }
}

// Each helper selects a node first, then builds the dialog on the main window's tree: Rock for
// adding a group or a file, Song for editing the file.
int ShowAddGroup(KeyboardTest& t, frmLauncher& w) {
  t.SelectNode("Rock");
  return frmAddGroup(TreeOf(w)).ShowModal();
}
int ShowAddFile(KeyboardTest& t, frmLauncher& w) {
  t.SelectNode("Rock");
  return frmAddFile(TreeOf(w)).ShowModal();
}
int ShowEditFile(KeyboardTest& t, frmLauncher& w) {
  t.SelectNode("Song");
  return frmEditFile(TreeOf(w)).ShowModal();
}
// The preset and preferences dialogs get the main window both as parent and as a further argument,
// together with the fixture's ProgramState.
int ShowOnePreset(KeyboardTest& t, frmLauncher& w) { return frmTDButtonConfig(&w, t.Program(), w).ShowModal(); }
int ShowAllPresets(KeyboardTest& t, frmLauncher& w) { return frmEditTapdeck(&w, t.Program(), w).ShowModal(); }
int ShowPreferences(KeyboardTest& t, frmLauncher& w) { return frmPreferences(&w, t.Program(), w).ShowModal(); }

INSTANTIATE_TEST_SUITE_P(
    Table, ReturnInADialog,
    ::testing::Values(
        DialogReturnCase{"Add Group, the name box", ShowAddGroup,
                         [](QDialog& d) -> QWidget* {
                           // Only this case types text before Return, putting "Live" in the name
                           // box. The other cases leave the dialog's fields as it opened.
                           auto& f = static_cast<frmAddGroup&>(d);
                           f.txtNewGroup->setText("Live");
                           return f.txtNewGroup;
                         },
                         Ends::ByOK},
        DialogReturnCase{"Add File, the path box", ShowAddFile,
                         [](QDialog& d) -> QWidget* { return static_cast<frmAddFile&>(d).txtNewFilePath; }, Ends::ByOK},
        DialogReturnCase{"Edit File, the caption box", ShowEditFile,
                         [](QDialog& d) -> QWidget* { return static_cast<frmEditFile&>(d).txtCaption; }, Ends::ByOK},
        DialogReturnCase{"Add Group, Cancel focused", ShowAddGroup,
                         [](QDialog& d) -> QWidget* { return static_cast<frmAddGroup&>(d).btnCancel; }, Ends::ByCancel},
        DialogReturnCase{"one-preset editor, the caption box", ShowOnePreset,
                         [](QDialog& d) -> QWidget* { return EditorUi(static_cast<frmTDButtonConfig&>(d)).txtCaption; },
                         Ends::ByOK},
        DialogReturnCase{"one-preset editor, the loop box", ShowOnePreset,
                         [](QDialog& d) -> QWidget* { return EditorUi(static_cast<frmTDButtonConfig&>(d)).chkLoop; }, Ends::ByOK},
        DialogReturnCase{"all-presets editor, a path box", ShowAllPresets,
                         [](QDialog& d) -> QWidget* { return EditorUi(static_cast<frmEditTapdeck&>(d)).txtFilePath[12]; },
                         Ends::ByOK},
        DialogReturnCase{"all-presets editor, Cancel focused", ShowAllPresets,
                         [](QDialog& d) -> QWidget* { return EditorButtons(static_cast<frmEditTapdeck&>(d)).btnCancel; },
                         Ends::ByCancel},
        DialogReturnCase{"preferences, a check box", ShowPreferences,
                         [](QDialog& d) -> QWidget* { return PrefsUi(static_cast<frmPreferences&>(d)).chkUserDB; }, Ends::ByOK},
        // The folder list takes Return itself: it opens the chosen folder.
        DialogReturnCase{"preferences, the folder list", ShowPreferences,
                         [](QDialog& d) -> QWidget* { return PrefsUi(static_cast<frmPreferences&>(d)).dirBrowsePath; },
                         Ends::StaysOpen}));

// Index 2 names the same preset in the editor's arrays and in PresetButtonCaption(2). Return on
// Apply must leave the editor open with Apply disabled, and Cancel closes it afterwards. The
// caption still reading "Two" after that Cancel shows that Apply stored it, not the close.
TEST_F(KeyboardTest, ApplyPressedByReturnCommitsAndTheEditorStaysOpen) {
  // Puts a file, in the fixture's drives, at the path the editor is given.
  drives.Write("C:\\Music\\two.wav", "RIFF");
  auto act = OnModal<frmEditTapdeck>([](frmEditTapdeck& f) {
    EditorUi(f).txtCaption[2]->setText("Two");
    EditorUi(f).txtFilePath[2]->setText("C:\\Music\\two.wav");
    ReturnOn(EditorUi(f).btnApply);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(EditorUi(f).btnApply->isEnabled());
    EditorButtons(f).btnCancel->click();
  });
  window->btnConfigure_Click();
  EXPECT_TRUE(act.done());
  EXPECT_EQ(BankOf(*window).PresetButtonCaption(2), "Two");
}

// --- Return in the main window -----------------------------------------------------------------

TEST_F(KeyboardTest, ReturnOnAFocusedToolButtonOpensItsWindow) {
  // `opened` becomes true only inside the handler for frmPreferences, so it shows that Return on
  // the focused settings button opened that window. The handler then closes it with Cancel.
  bool opened = false;
  auto close = OnModal<frmPreferences>([&](frmPreferences& f) {
    opened = true;
    PrefsUi(f).btnCancel->click();
  });
  ReturnOn(LauncherUi(*window).btnSettings);
  EXPECT_TRUE(opened);
}

TEST_F(KeyboardTest, ReturnOnAFocusedPresetButtonPlaysItsPreset) {
  // Caption and path at index 4 belong to preset 5, which is shown on btnPreset[5]: captions are
  // indexed from 0 and buttons from 1. The song lasts 1 s and each step advances the player by 1
  // s; the third argument stops the playback through Stop. Exactly one load of song.wav shows that
  // the preset played once.
  player.SetDuration("C:\\Music\\song.wav", 1);
  state.io.presets.gPresetCaptions[4] = "Song";
  state.io.presets.gPresetPaths[4] = "C:\\Music\\song.wav";
  BankOf(*window).RefreshPresetButtons();
  Steps toTheEnd(5, [this] {
    player.Advance(1);
    return false;
  }, [this] { PlayerOf(*window).btnStop_Click(); }, 3000);
  ReturnOn(BankUi(BankOf(*window)).btnPreset[5]);
  EXPECT_EQ(player.Loads("C:\\Music\\song.wav"), 1);
}

// --- a long preset caption ---------------------------------------------------------------------

// The button as it draws `caption` on preset 5, which has a file (the caption bold).
QImage Drawn(frmLauncher& window, datafiles::Presets& presets, const std::string& caption) {
  // Index 4 is preset 5, drawn on btnPreset[5]. RefreshPresetButtons has to run before grab() for
  // the button to draw the new caption.
  presets.gPresetCaptions[4] = caption;
  presets.gPresetPaths[4] = "C:\\Music\\song.wav";
  BankOf(window).RefreshPresetButtons();
  return BankUi(BankOf(window)).btnPreset[5]->grab().toImage();
}

// The first two captions share their first 34 characters, "Morning announcement, long version",
// and differ only after them; the third differs from its first word. Equal images for the first
// two and a different one for the third show that the button draws the start of the caption and
// cuts the rest.
TEST_F(KeyboardTest, APresetCaptionTooLongForItsButtonShowsItsStart) {
  datafiles::Presets& presets = state.io.presets;
  // Alike for more than the button holds, they differ only in what it cannot show.
  const QImage a = Drawn(*window, presets, "Morning announcement, long version for the studio");
  const QImage b = Drawn(*window, presets, "Morning announcement, long version, second take");
  const QImage c = Drawn(*window, presets, "Evening announcement, long version for the studio");
  EXPECT_EQ(a, b) << "the same start shows the same";
  EXPECT_NE(a, c) << "a different start shows";
  // The stored caption stays whole; only the drawing is cut.
  EXPECT_EQ(BankOf(*window).PresetButtonCaption(5), "Evening announcement, long version for the studio");
}

TEST_F(KeyboardTest, AShortPresetCaptionStaysCentred) {
  const QImage bare = Drawn(*window, state.io.presets, "");
  const QImage drawn = Drawn(*window, state.io.presets, "Go");
  // `right` starts at -1, so a caption that changes no pixel leaves it there and fails the ASSERT
  // below. `left` starts past the last column for the same reason.
  int left = drawn.width(), right = -1;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      // The button drawn with an empty caption is the baseline: only pixels that differ from it
      // belong to the text.
      if (drawn.pixel(x, y) == bare.pixel(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(right, 0);
  // The middle of the changed columns must lie within 3 px of the button's middle. For example, in
  // a button 100 px wide, text in columns 44 to 57 has its middle at 50.5, which is 0.5 from 50.
  EXPECT_NEAR((left + right) / 2.0, drawn.width() / 2.0, 3.0);
}

}  // namespace
