// The two preset editors on their own, over a bare window, asking a recording host what they
// ask of the main window; the host shows the presets on a bank of its own, as the main window
// does.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "mainwindow/presetbank.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "support/preset_access.h"
#include "support/preset_editor_access.h"
#include "support/program_fixture.h"
#include "support/window_steps.h"

using testing_support::ProgramFixture;

namespace {

// Controls are checked against these values: a changed loop box turns its background to kRed and
// an unchanged one stays kGrey, while a changed caption or path box turns its text kRed and an
// unchanged one reads 0.
constexpr std::uint32_t kRed = 255;
constexpr std::uint32_t kGrey = 0x808080;

// preset.dat as it should read: the given lines, "n,,False" for the others.
std::string PresetFile(const std::map<int, std::string>& lines) {
  std::string file;
  for (int n = 1; n <= 20; ++n) {
    auto it = lines.find(n);
    file += (it != lines.end() ? it->second : std::to_string(n) + ",,False") + "\r\n";
  }
  return file;
}

// The editors put this break before and after the "position:  path" line in their File Not Found
// message.
const char* const kBreak = "\n\r\n\r";

// The bank that the editor host owns only shows captions in these tests, so its presses ask for
// nothing.
class QuietBankHost : public PresetBankHost {
 public:
  void PlayPreset(int) override {}
  void EditOnePreset() override {}
};

// Records, in order, each request the editors send to the main window. A refresh also refreshes
// the host's own bank, so a test can read PresetButtonCaption after a commit the same way the main
// window would show it.
class RecordingEditorHost : public PresetEditorHost {
 public:
  // The bank is initialised from frame and bankHost. This works only because both are declared
  // above bank, and members are built in declaration order. Moving bank above them would pass
  // members that are not yet built.
  explicit RecordingEditorHost(ProgramState& state) : bank(&frame, state, bankHost) {}
  std::vector<std::string> asked;
  void RefreshPresetButtons() override {
    asked.push_back("refresh");
    bank.RefreshPresetButtons();
  }
  void ShowFileRallysets() override { asked.push_back("rallysets"); }

  QuietBankHost bankHost;
  QWidget frame;
  PresetBank bank;
};

class EditorTest : public ProgramFixture {
 protected:
  // Puts the four files that Apply and OK may accept on the drives. It stores position 3 (index 2)
  // as a looping "Intro" and shows it on the host's bank. It then records preset.dat in `before`,
  // so a test can show that a commit wrote nothing.
  void SetUp() override {
    WriteDefaultSettings();
    for (const char* f : {"C:\\Sounds\\intro.wav", "C:\\Sounds\\b.wav", "C:\\Sounds\\c.wav", "D:\\Music\\drop.wav"})
      drives.Write(f, "RIFF");
    auto& p = state.io.presets;
    p.gPresetCaptions[2] = "Intro";
    p.gPresetPaths[2] = "C:\\Sounds\\intro.wav";
    p.gPresetLoop[2] = "True";
    // Only the Browse tests read this filter, and they check that the dialog request carries it
    // unchanged.
    state.launcher.gOpenFilter = "Audio Files|*.wav;*.mp3|";
    host.bank.RefreshPresetButtons();
    before = drives.Read(state.decl.files.gPresetFile);
  }

  std::string PresetDat() const { return drives.Read(state.decl.files.gPresetFile); }
  PresetBank& Bank() { return host.bank; }

  template <typename Form>
  void ShowActive(Form& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  // The parent of the editor under test. The host builds its bank on a separate frame of its own.
  // `host` is built after `state`, because the base fixture is constructed first.
  QWidget frame;
  RecordingEditorHost host{state};
  std::string before;
};

// The all-presets editor is indexed by position. So txtCaption[3] shows gPresetCaptions[2], and an
// empty position such as 12 shows its number as its caption. PathsSavedBy keeps the loaded paths
// by array index, so entry 2 holds Intro's path.
TEST_F(EditorTest, TheAllPresetsEditorOpensOnThePresetsUnmarked) {
  frmEditTapdeck form(&frame, state, host);
  form.Form_Load();
  EXPECT_EQ(form.windowTitle(), "Tap Decker Configuration");
  EXPECT_EQ(EditorUi(form).txtCaption[3]->text(), "Intro");
  EXPECT_EQ(EditorUi(form).txtFilePath[3]->text(), "C:\\Sounds\\intro.wav");
  EXPECT_EQ(EditorUi(form).txtFilePath[3]->toolTip(), "C:\\Sounds\\intro.wav");
  EXPECT_EQ(EditorUi(form).chkLoop[3]->Value(), 1);
  EXPECT_EQ(EditorUi(form).chkLoop[4]->Value(), 0);
  EXPECT_EQ(EditorUi(form).lblPreset[12]->Caption(), "12");
  EXPECT_EQ(EditorUi(form).txtCaption[12]->text(), "12");
  EXPECT_EQ(EditorUi(form).lblFilePathB->Caption(), "File/Path");
  for (int n = 1; n <= 20; ++n) {
    EXPECT_EQ(EditorUi(form).chkLoop[n]->BackColor(), kGrey) << n;
    EXPECT_EQ(EditorUi(form).txtCaption[n]->ForeColor(), 0u) << n;
    EXPECT_EQ(EditorUi(form).txtFilePath[n]->ForeColor(), 0u) << n;
  }
  EXPECT_FALSE(EditorUi(form).btnApply->isEnabled());
  EXPECT_TRUE(state.launcher.gEditArmed);
  EXPECT_EQ(PathsSavedBy(form)[2], "C:\\Sounds\\intro.wav");
}

// --- Cancel -------------------------------------------------------------------------------

enum class Editor { All, One };
// LoopBackAndForth returns the loop box to its loaded value. The test shows that its mark stays
// anyway, so Cancel still counts it as a pending edit.
enum class Edit { None, LoopBackAndForth, Caption };

// The all-presets editor, or the one-preset editor on preset `index`, loaded.
std::unique_ptr<TapdeckEditor> LoadEditor(Editor editor, ProgramState& state, QWidget* frame, PresetEditorHost& host, int index) {
  state.launcher.gPresetIndex = index;
  std::unique_ptr<TapdeckEditor> form;
  if (editor == Editor::All) {
    form = std::make_unique<frmEditTapdeck>(frame, state, host);
  } else {
    form = std::make_unique<frmTDButtonConfig>(frame, state, host);
  }
  form->Form_Load();
  return form;
}

void PrintTo(Editor e, std::ostream* os) { *os << (e == Editor::All ? "all presets" : "one preset"); }

// `answer` is the reply queued for the Changes Not Saved box, and 0 means no box may appear.
// `closes` says whether the window should end hidden with gEditArmed cleared.
struct CancelCase {
  Editor editor;
  Edit edit;
  int answer;  // 0: no question expected
  bool closes;
};

void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << (c.editor == Editor::All ? "all" : "one") << " edit " << static_cast<int>(c.edit) << " answer " << c.answer;
}

class Cancel : public EditorTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(Cancel, AsksOnlyWithPendingEditsAndStoresNothing) {
  const CancelCase& c = GetParam();
  // Position 3 is row 2 in the twenty-row editor and row 0 in the one-row editor. The ASSERT on
  // row.n keeps both cases on the same preset.
  std::unique_ptr<TapdeckEditor> form = LoadEditor(c.editor, state, &frame, host, 3);
  form->show();
  const EditorRow& row = EditorRows(*form)[c.editor == Editor::All ? 2 : 0];
  ASSERT_EQ(row.n, 3);
  if (c.edit == Edit::LoopBackAndForth) {
    row.chkLoop->SetValue(0);
    row.chkLoop->SetValue(1);
    EXPECT_EQ(row.chkLoop->BackColor(), kRed) << "the mark stays";
  } else if (c.edit == Edit::Caption) {
    row.txtCaption->setText("Changed");
  }
  // The reply must be queued before the click, because the box is answered from the queue while
  // Cancel runs.
  if (c.answer) boxes.Answer(c.answer);
  EditorButtons(*form).btnCancel->click();

  // Without an edit no box appears and the window closes. With an edit, Yes closes the window and
  // No keeps it open with the edit. In every case the stored presets and preset.dat stay as they
  // were loaded.
  if (c.answer) {
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Changes Not Saved");
    EXPECT_EQ(boxes.shown()[0].style, 308);
    EXPECT_EQ(boxes.shown()[0].text,
              std::string(c.editor == Editor::All ? "Changes to presets have been made but not saved."
                                                  : "Changes to this preset have been made but not saved.") +
                  "\r\nDo you wish to exit without saving the changes?");
  } else {
    EXPECT_TRUE(boxes.shown().empty());
  }
  EXPECT_EQ(form->isVisible(), !c.closes);
  EXPECT_EQ(state.launcher.gEditArmed, !c.closes);
  EXPECT_EQ(state.io.presets.gPresetLoop[2], "True");
  EXPECT_EQ(state.io.presets.gPresetCaptions[2], "Intro");
  EXPECT_EQ(PresetDat(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, Cancel,
                         ::testing::Values(CancelCase{Editor::All, Edit::None, 0, true},
                                           CancelCase{Editor::One, Edit::None, 0, true},
                                           CancelCase{Editor::All, Edit::LoopBackAndForth, platform::vbYes, true},
                                           CancelCase{Editor::One, Edit::LoopBackAndForth, platform::vbNo, false},
                                           CancelCase{Editor::All, Edit::Caption, platform::vbNo, false},
                                           CancelCase{Editor::One, Edit::Caption, platform::vbYes, true}));

// Escape and the window manager's close take the way of Cancel, question included.
class OtherWaysOut : public EditorTest, public ::testing::WithParamInterface<std::tuple<Editor, bool>> {};

TEST_P(OtherWaysOut, AskAsCancelDoes) {
  // The structured bindings are copied into the lambda with an init-capture because C++17 does not
  // allow a lambda to capture a structured binding directly.
  const auto [editor, escape] = GetParam();
  std::unique_ptr<TapdeckEditor> form = LoadEditor(editor, state, &frame, host, 3);
  form->show();
  EditorRows(*form)[editor == Editor::All ? 2 : 0].txtCaption->setText("Changed");
  auto leave = [&, escape = escape] {
    if (escape) {
      QTest::keyClick(form.get(), Qt::Key_Escape);
    } else {
      form->close();
    }
  };
  // The first way out is answered No, so the window and gEditArmed stay. The second is answered
  // Yes, so the window goes. The second question makes two boxes in all, and nothing is stored.
  boxes.Answer(platform::vbNo);
  leave();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Changes Not Saved");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(state.launcher.gEditArmed);
  boxes.Answer(platform::vbYes);
  leave();
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(state.launcher.gEditArmed);
  EXPECT_EQ(state.io.presets.gPresetCaptions[2], "Intro");
  EXPECT_EQ(PresetDat(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, OtherWaysOut,
                         ::testing::Combine(::testing::Values(Editor::All, Editor::One), ::testing::Bool()));

// Escape asks wherever the keyboard is in the editor: no control keeps it from the window.
class EscapeInEveryControl : public EditorTest, public ::testing::WithParamInterface<Editor> {};

TEST_P(EscapeInEveryControl, AsksAndNoKeepsTheEdit) {
  // ShowActive is needed because Escape must arrive through real keyboard focus in each control.
  // The helper is given a probe for the window's visibility. Afterwards the edit is still in place
  // and nothing was written.
  std::unique_ptr<TapdeckEditor> form = LoadEditor(GetParam(), state, &frame, host, 3);
  ShowActive(*form);
  const EditorRow& row = EditorRows(*form)[GetParam() == Editor::All ? 2 : 0];
  row.txtCaption->setText("Changed");
  const std::vector<QWidget*> controls = testing_support::KeyboardControls(*form);
  ASSERT_GE(controls.size(), 7u);  // a row's caption, path, loop and browse; OK, Cancel, Help
  testing_support::EscapeAsksInEach(controls, boxes, [&form] { return form->isVisible(); });
  EXPECT_EQ(row.txtCaption->text(), "Changed");
  EXPECT_EQ(PresetDat(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, EscapeInEveryControl, ::testing::Values(Editor::All, Editor::One));

// --- commit -------------------------------------------------------------------------------

TEST_F(EditorTest, ApplyTakesNoRowWhileOnePathIsInvalidThenAllOnceItIsMended) {
  // Row 3 and row 15 are valid and come before or after the invalid row 12, but Apply takes none
  // of them until every path checks out. The focus goes to the bad path box, and the marks and
  // Apply stay as they were.
  frmEditTapdeck form(&frame, state, host);
  form.Form_Load();
  ShowActive(form);
  EditorUi(form).txtCaption[3]->setText("Opening");
  EditorUi(form).txtFilePath[15]->setText("C:\\Sounds\\b.wav");
  EditorUi(form).txtFilePath[12]->setText("C:\\Sounds\\missing.wav");
  EXPECT_EQ(EditorUi(form).txtCaption[3]->ForeColor(), kRed);
  EXPECT_TRUE(EditorUi(form).btnApply->isEnabled());

  boxes.Answer(platform::vbOK);
  EditorUi(form).btnApply->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "File Not Found");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].text, std::string("The following Tap Deck position and file path ") + kBreak +
                                       "12:  C:\\Sounds\\missing.wav" + kBreak +
                                       "is not valid. Check the path and file name for accuracy.");
  EXPECT_TRUE(EditorUi(form).txtFilePath[12]->hasFocus());
  EXPECT_EQ(state.io.presets.gPresetCaptions[2], "Intro") << "rows before the bad one are not taken either";
  EXPECT_EQ(state.io.presets.gPresetPaths[14], "");
  EXPECT_EQ(PresetDat(), before);
  EXPECT_EQ(Bank().PresetButtonCaption(3), "Intro");
  EXPECT_TRUE(EditorUi(form).btnApply->isEnabled());
  EXPECT_EQ(EditorUi(form).txtCaption[3]->ForeColor(), kRed);

  // With row 12 mended, the same Apply stores all three rows without a second box. It leaves
  // preset.dat read-only and refreshes the bank, where button 15 turns bold because it now has a
  // file. It also clears the marks and disables Apply.
  EditorUi(form).txtFilePath[12]->setText("C:\\Sounds\\c.wav");
  EditorUi(form).btnApply->click();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(PresetDat(), PresetFile({{3, "Opening,C:\\Sounds\\intro.wav,True"},
                                     {12, "12,C:\\Sounds\\c.wav,False"},
                                     {15, "15,C:\\Sounds\\b.wav,False"}}));
  EXPECT_TRUE(platform::IsReadOnly(state.decl.files.gPresetFile));
  EXPECT_EQ(Bank().PresetButtonCaption(3), "Opening");
  EXPECT_TRUE(BankUi(Bank()).btnPreset[15]->font().bold());
  EXPECT_TRUE(form.isVisible()) << "Apply keeps the window open";
  EXPECT_FALSE(EditorUi(form).btnApply->isEnabled());
  EXPECT_EQ(EditorUi(form).txtFilePath[12]->toolTip(), "C:\\Sounds\\c.wav");
  for (int n : {3, 12, 15}) {
    EXPECT_EQ(EditorUi(form).txtCaption[n]->ForeColor(), 0u);
    EXPECT_EQ(EditorUi(form).txtFilePath[n]->ForeColor(), 0u);
  }

  // The marks compare with what the window opened on, not with what Apply stored.
  EditorUi(form).txtCaption[3]->setText("Intro");
  EXPECT_EQ(EditorUi(form).txtCaption[3]->ForeColor(), 0u);
  EXPECT_FALSE(EditorUi(form).btnApply->isEnabled());
  EditorUi(form).txtCaption[3]->setText("Other");
  EXPECT_EQ(EditorUi(form).txtCaption[3]->ForeColor(), kRed);
  EXPECT_TRUE(EditorUi(form).btnApply->isEnabled());
}

// A typed path that climbs with ".." stops at its drive's root: one that would reach a file
// beside the drives is not found, one that comes back down is stored where it leads.
TEST_F(EditorTest, ATypedPathThatClimbsIsTakenWithinItsDrive) {
  // A file is placed beside the drive folders. The typed path then starts at C:, climbs twelve
  // ".." steps and appends that file's host path with '\' as separator. The climb stops at C:'s
  // root, so the rest is looked up under C:, where nothing exists.
  const std::string beside = drives.root() + "/elsewhere/tone5.wav";
  std::filesystem::create_directories(drives.root() + "/elsewhere");
  std::ofstream(beside) << "RIFF";
  std::string climbing = "C:";
  for (int k = 0; k < 12; ++k) climbing += "\\..";
  for (const char c : beside) climbing += c == '/' ? '\\' : c;
  frmEditTapdeck form(&frame, state, host);
  form.Form_Load();
  ShowActive(form);
  EditorUi(form).txtFilePath[5]->setText(QString::fromStdString(climbing));
  boxes.Answer(platform::vbOK);
  EditorButtons(form).btnOK->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "File Not Found");
  EXPECT_EQ(PresetDat(), before);
  EXPECT_TRUE(form.isVisible());

  // The path resolves like this: C:\Sounds\x, then ".." to C:\Sounds, then ".." to C:\, then ".."
  // stays at C:\, then Sounds, ".", b.wav. That gives C:\Sounds\b.wav, which is stored in that
  // form.
  EditorUi(form).txtFilePath[5]->setText("C:\\Sounds\\x\\..\\..\\..\\Sounds\\.\\b.wav");
  EditorButtons(form).btnOK->click();
  // The count is still 1, so the mended path raised no new box.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(state.io.presets.gPresetPaths[4], "C:\\Sounds\\b.wav");
  EXPECT_EQ(PresetDat(), PresetFile({{3, "Intro,C:\\Sounds\\intro.wav,True"}, {5, "5,C:\\Sounds\\b.wav,False"}}));
}

TEST_F(EditorTest, OkStoresTheRowsAndCloses_ACaptionWithoutPathBecomesTheNumber) {
  frmEditTapdeck form(&frame, state, host);
  form.Form_Load();
  form.show();
  EditorUi(form).txtCaption[7]->setText("Nothing here");
  EditorUi(form).chkLoop[3]->SetValue(0);
  EXPECT_EQ(EditorUi(form).chkLoop[3]->BackColor(), kRed);
  EditorButtons(form).btnOK->click();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(state.launcher.gEditArmed);
  EXPECT_EQ(PresetDat(), PresetFile({{3, "Intro,C:\\Sounds\\intro.wav,False"}}));
  EXPECT_EQ(Bank().PresetButtonCaption(7), "7");
  EXPECT_EQ(host.asked, (std::vector<std::string>{"refresh", "rallysets"}));
  EXPECT_EQ(state.io.presets.gPresetLoop[2], "False");
}

TEST_F(EditorTest, ADropOnAPresetStoresTheEmptyNoteCaptionOnOk) {
  // Position 5 holds Fanfare with a file. The pending drop takes its path, and its caption box
  // opens empty and already marked, so OK stores an empty caption with the dropped path. The bank
  // then shows an empty but bold button 5.
  state.io.presets.gPresetCaptions[4] = "Fanfare";
  state.io.presets.gPresetPaths[4] = "C:\\Sounds\\b.wav";
  Bank().RefreshPresetButtons();
  LauncherState& s = state.launcher;
  s.gPresetIndex = 5;
  s.gPrefillPath = "D:\\Music\\drop.wav";
  s.gPrefillPending = true;
  frmTDButtonConfig form(&frame, state, host);
  form.Form_Load();
  EXPECT_EQ(form.windowTitle(), "Configure Tap Deck Button");
  EXPECT_EQ(EditorUi(form).lblButtonNumber->Caption(), "5");
  EXPECT_EQ(EditorUi(form).txtFilePath->text(), "D:\\Music\\drop.wav");
  EXPECT_EQ(EditorUi(form).txtCaption->text(), "");
  EXPECT_EQ(EditorUi(form).txtCaption->ForeColor(), kRed);
  EXPECT_EQ(EditorUi(form).chkLoop->BackColor(), kGrey);
  form.show();
  EditorButtons(form).btnOK->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(PresetDat(), PresetFile({{3, "Intro,C:\\Sounds\\intro.wav,True"}, {5, ",D:\\Music\\drop.wav,False"}}));
  EXPECT_EQ(Bank().PresetButtonCaption(5), "");
  EXPECT_TRUE(BankUi(Bank()).btnPreset[5]->font().bold());
}

TEST_F(EditorTest, TheOnePresetEditorNamesItsPositionForAnInvalidPath) {
  // The one-preset editor names its own position, 8, in the message. The stored gPresetPaths[7]
  // and preset.dat stay untouched.
  state.launcher.gPresetIndex = 8;
  frmTDButtonConfig form(&frame, state, host);
  form.Form_Load();
  ShowActive(form);
  EditorUi(form).txtFilePath->setText("Q:\\nowhere\\x.wav");
  boxes.Answer(platform::vbOK);
  EditorButtons(form).btnOK->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, std::string("The following Tap Deck position and file path ") + kBreak +
                                       "8:  Q:\\nowhere\\x.wav" + kBreak +
                                       "is not valid. Check the path and file name for accuracy.");
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(EditorUi(form).txtFilePath->hasFocus());
  EXPECT_EQ(state.io.presets.gPresetPaths[7], "");
  EXPECT_EQ(PresetDat(), before);
}

// A commit whose preset.dat cannot be written (a full disk) is told, and takes nothing: the
// presets and their buttons stay as stored, the window stays open with its edits marked (Apply
// still enabled), and the same commit goes through once the file can be written.
struct FailedSaveCase {
  // `apply` is used only with the all-presets editor, since the cast to frmEditTapdeck in the
  // commit below is valid only for that form.
  Editor editor;
  bool apply;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) {
  *os << (c.editor == Editor::All ? "all presets" : "one preset") << (c.apply ? " Apply" : " OK");
}

class FailedSave : public EditorTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, LeavesTheEditsUnsavedInTheOpenWindow) {
  // FailsToWrite runs the commit while preset.dat cannot be written. The host's two refreshes show
  // the edit first and then the stored presets again. The tooltip keeps the old path, and all
  // three edits stay marked.
  const FailedSaveCase& c = GetParam();
  std::unique_ptr<TapdeckEditor> form = LoadEditor(c.editor, state, &frame, host, 3);
  ShowActive(*form);
  const EditorRow& row = EditorRows(*form)[c.editor == Editor::All ? 2 : 0];
  row.txtCaption->setText("Opening");
  row.txtFilePath->setText("C:\\Sounds\\b.wav");
  row.chkLoop->SetValue(0);
  auto commit = [&] {
    if (c.apply) {
      EditorUi(static_cast<frmEditTapdeck&>(*form)).btnApply->click();
    } else {
      EditorButtons(*form).btnOK->click();
    }
  };

  ASSERT_TRUE(FailsToWrite([&] { commit(); }));
  EXPECT_EQ(host.asked, (std::vector<std::string>{"refresh", "refresh"})) << "shown, then shown as stored again";
  EXPECT_EQ(PresetDat(), before);
  EXPECT_EQ(state.io.presets.gPresetCaptions[2], "Intro");
  EXPECT_EQ(state.io.presets.gPresetPaths[2], "C:\\Sounds\\intro.wav");
  EXPECT_EQ(state.io.presets.gPresetLoop[2], "True");
  EXPECT_EQ(Bank().PresetButtonCaption(3), "Intro");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(state.launcher.gEditArmed);
  EXPECT_EQ(row.txtCaption->ForeColor(), kRed);
  EXPECT_EQ(row.txtFilePath->ForeColor(), kRed);
  EXPECT_EQ(row.chkLoop->BackColor(), kRed);
  EXPECT_EQ(row.txtFilePath->toolTip(), "C:\\Sounds\\intro.wav");
  if (c.editor == Editor::All) {
    EXPECT_TRUE(EditorUi(static_cast<frmEditTapdeck&>(*form)).btnApply->isEnabled());
  }

  // The second commit adds no box beyond the one the failed save raised. OK closes the window and
  // Apply keeps it open with its marks cleared.
  commit();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(PresetDat(), PresetFile({{3, "Opening,C:\\Sounds\\b.wav,False"}}));
  EXPECT_EQ(Bank().PresetButtonCaption(3), "Opening");
  EXPECT_EQ(form->isVisible(), c.apply);
  if (c.apply) {
    EXPECT_EQ(row.txtCaption->ForeColor(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FailedSave,
                         ::testing::Values(FailedSaveCase{Editor::All, true}, FailedSaveCase{Editor::All, false},
                                           FailedSaveCase{Editor::One, false}));

// --- browse and help ----------------------------------------------------------------------

class BothEditors : public EditorTest, public ::testing::WithParamInterface<Editor> {
 protected:
  // Both editors open on position 4, which is row 3 in the twenty-row editor and row 0 in the
  // one-row editor.
  std::unique_ptr<TapdeckEditor> Open() { return LoadEditor(GetParam(), state, &frame, host, 4); }
  const EditorRow& Row4(const TapdeckEditor& form) { return EditorRows(form)[GetParam() == Editor::All ? 3 : 0]; }
};

// A cancelled dialog leaves the path box empty and unmarked. A chosen file fills and marks it. The
// second request opens with the Open filter and starts in gBrowsePath.
TEST_P(BothEditors, BrowseFillsThePathFromTheDialogAndACancelChangesNothing) {
  state.io.prefs.gBrowsePath = "D:\\Music\\";
  auto form = Open();
  const EditorRow& row = Row4(*form);
  dialogs.Cancel();
  row.btnBrowse->click();
  EXPECT_EQ(row.txtFilePath->text(), "");
  EXPECT_EQ(row.txtFilePath->ForeColor(), 0u);
  dialogs.Choose("D:\\Music\\drop.wav");
  row.btnBrowse->click();
  EXPECT_EQ(row.txtFilePath->text(), "D:\\Music\\drop.wav");
  EXPECT_EQ(row.txtFilePath->ForeColor(), kRed);
  ASSERT_EQ(dialogs.requests().size(), 2u);
  const auto& request = dialogs.requests()[1];
  EXPECT_FALSE(request.save);
  EXPECT_EQ(request.filter, state.launcher.gOpenFilter);
  EXPECT_EQ(request.initDir, "D:\\Music\\");
  EXPECT_EQ(request.flags, 4);
  EXPECT_TRUE(boxes.shown().empty());
}

// A failing file dialog leaves the path box empty. Its error is shown in an OK-only box with the
// library's description and the program's title.
TEST_P(BothEditors, ADialogErrorIsShownUnderTheProgramsTitle) {
  auto form = Open();
  const EditorRow& row = Row4(*form);
  boxes.Answer(platform::vbOK);
  dialogs.Fail(platform::errPathNotFound);
  row.btnBrowse->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, platform::VbError::DescribeError(platform::errPathNotFound));
  EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
  EXPECT_EQ(boxes.shown()[0].title, "Tolvan Audio Manager");
  EXPECT_EQ(row.txtFilePath->text(), "");
}

// Each editor starts the help viewer once, on a page of its own, and both the window and its help
// button carry an icon.
TEST_P(BothEditors, HelpStartsTheViewerOnTheEditorsPage) {
  auto form = Open();
  EditorButtons(*form).btnEditTDHelp->click();
  ASSERT_EQ(starter.starts().size(), 1u);
  EXPECT_EQ(starter.starts()[0].args,
            std::vector<std::string>{GetParam() == Editor::All ? "tdprogroup.htm" : "tdprosolo.htm"});
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_FALSE(EditorButtons(*form).btnEditTDHelp->icon().isNull());
}

INSTANTIATE_TEST_SUITE_P(Editors, BothEditors, ::testing::Values(Editor::All, Editor::One),
                         [](const auto& info) { return info.param == Editor::All ? "All" : "One"; });

// Each editor opens with the focus in its first caption box, also after a drop filled in the
// path; Tab goes on to the path box beside it.
class FirstBox : public EditorTest, public ::testing::WithParamInterface<std::tuple<Editor, bool>> {};

TEST_P(FirstBox, TheEditorOpensWithTheFocusInItsFirstCaptionBox) {
  // The position is 3 in both cases. The one-preset editor shows either Intro's path or the
  // dropped path, depending on `dropped`.
  const auto [editor, dropped] = GetParam();
  LauncherState& s = state.launcher;
  s.gPresetIndex = 3;
  s.gPrefillPath = "D:\\Music\\drop.wav";
  s.gPrefillPending = dropped;
  if (dropped) boxes.Answer(platform::vbYes);  // what the drop brought is a pending edit
  // This runs inside the modal loop. After the focus checks, btnCancel_Click ends ShowModal, and
  // with a drop that Cancel meets the queued Yes.
  auto check = [](TapdeckEditor& form) {
    const EditorRow& first = EditorRows(form).front();
    ASSERT_EQ(form.focusWidget(), first.txtCaption);
    QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form.focusWidget(), first.txtFilePath);
    form.btnCancel_Click();
  };
  if (editor == Editor::All) {
    auto steps = testing_support::OnModal<frmEditTapdeck>(check);
    frmEditTapdeck(&frame, state, host).ShowModal();
    EXPECT_TRUE(steps.done());
  } else {
    // `dropped` is copied by init-capture for the same C++17 reason as in OtherWaysOut.
    auto steps = testing_support::OnModal<frmTDButtonConfig>([&, dropped = dropped](frmTDButtonConfig& f) {
      EXPECT_EQ(EditorUi(f).txtFilePath->text(), dropped ? "D:\\Music\\drop.wav" : "C:\\Sounds\\intro.wav");
      check(f);
    });
    frmTDButtonConfig(&frame, state, host).ShowModal();
    EXPECT_TRUE(steps.done());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FirstBox,
                         ::testing::Values(std::make_tuple(Editor::All, false), std::make_tuple(Editor::One, false),
                                           std::make_tuple(Editor::One, true)));

}  // namespace
