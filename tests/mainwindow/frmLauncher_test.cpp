/*
 * Drives the launcher main window through a fixture that keeps files on mapped drives and records
 * message boxes and program starts, then checks what the window asked for. Each MainWindowTest
 * writes default settings first. A test then opens the window, queues box answers before the
 * action that raises them, clicks buttons or sends key and mouse events, and reads back the
 * recorded boxes and starts. Paths are written in drive form and compared through drives.Host,
 * which gives their host form. A parameter table checks the function-key mapping on its own, and a
 * layout check measures the main window and three editor dialogs against a small screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "main/startup.h"
#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "mainwindow/launcher.h"
#include "platform/core/drives.h"
#include "platform/qt/screenfit.h"
#include "support/app_fixture.h"
#include "support/pane_access.h"
#include "support/tree_access.h"
#include "support/player_access.h"
#include "support/launcher_access.h"

using testing_support::AppFixture;

namespace {

// One row of the function-key table: a key code, a shift state, and the action FunctionKeyFor must
// return. An empty action means the key is not handled.
struct KeyCase {
  int code;
  int shift;
  FunctionKeyAction action;
};

// Lets gtest name a failing row by its code and shift instead of printing the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "key " << c.code << " shift " << c.shift; }

class FunctionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FunctionKeys, MapToPresetsEditorAndKeySheet) {
  EXPECT_EQ(FunctionKeyFor(GetParam().code, GetParam().shift), GetParam().action);
}

using K = FunctionKeyAction;
// Traced from the rows: with shift 0, code 112 gives preset 1 and 121 gives preset 10, so the ten
// codes count up from 112. Shift 1 adds ten, so 114 gives 13 and 121 gives 20. Shift 2, 3 and 4
// give nothing. Codes 122 and 123 act only with shift 0, and 65 and 111 are not handled at all.
INSTANTIATE_TEST_SUITE_P(
    Table, FunctionKeys,
    ::testing::Values(KeyCase{112, 0, {K::Preset, 1}}, KeyCase{121, 0, {K::Preset, 10}},
                      KeyCase{114, 1, {K::Preset, 13}}, KeyCase{121, 1, {K::Preset, 20}},
                      KeyCase{114, 2, {}}, KeyCase{114, 4, {}}, KeyCase{114, 3, {}},
                      KeyCase{122, 0, {K::Configure, 0}}, KeyCase{122, 1, {}}, KeyCase{122, 2, {}},
                      KeyCase{123, 0, {K::PrintKeySheet, 0}}, KeyCase{123, 1, {}}, KeyCase{123, 4, {}},
                      KeyCase{65, 0, {}}, KeyCase{111, 0, {}}));

// Each test starts with both settings files holding defaults, so a test that needs them missing or
// unusable must change the drive before opening the window.
class MainWindowTest : public AppFixture {
 protected:
  void SetUp() override { WriteDefaultSettings(); }
};

// Removing and recreating the data folder leaves it empty, so both files are missing. The boxes
// come preferences first, then Tapdeck, and afterwards both files exist with defaults.
TEST_F(MainWindowTest, LoadAnnouncesMissingSettingsAndWritesTheirDefaults) {
  drives.Remove(kDataPath);
  drives.MakeFolder(kDataPath);
  // One OK answer for each of the two boxes the load is expected to raise.
  boxes.Answer(platform::vbOK);
  boxes.Answer(platform::vbOK);
  auto window = OpenMainWindow();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Cannot find preference settings file C:\\app\\data\\prefs.dat.\n\rSwitching to defaults.");
  EXPECT_EQ(boxes.shown()[1].text,
            "Cannot find Tapdeck settings file C:\\app\\data\\preset.dat.\n\rSwitching to defaults.");
  for (const auto& box : boxes.shown()) {
    EXPECT_EQ(box.title, "Data File Missing");
    EXPECT_EQ(box.style, platform::vbExclamation);
  }
  EXPECT_TRUE(drives.Exists("C:\\app\\data\\prefs.dat"));
  EXPECT_TRUE(drives.Exists("C:\\app\\data\\preset.dat"));
}

// A folder where each settings file belongs: one box for each, saying what is wrong, and the
// folders keep what they hold.
TEST_F(MainWindowTest, LoadNamesAFolderInPlaceOfEachSettingsFileOnce) {
  // Each settings file name becomes a folder holding one small file, so the load finds something
  // at the path that is not a file. The file inside lets the test check later that the folder was
  // left as it was.
  for (const char* name : {"prefs.dat", "preset.dat"}) {
    const std::string file = std::string(kDataPath) + name;
    drives.Remove(file);
    drives.MakeFolder(file);
    drives.Write(file + "\\mine.txt", name);
  }
  boxes.Answer(platform::vbOK);
  boxes.Answer(platform::vbOK);
  auto window = OpenMainWindow();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "The preference settings file C:\\app\\data\\prefs.dat is there but cannot be read or written as a "
            "file.\n\rSwitching to defaults; nothing is written in its place.");
  EXPECT_EQ(boxes.shown()[1].text,
            "The Tapdeck settings file C:\\app\\data\\preset.dat is there but cannot be read or written as a "
            "file.\n\rSwitching to defaults; nothing is written in its place.");
  for (const auto& box : boxes.shown()) EXPECT_EQ(box.title, "Data File Unusable");
  EXPECT_EQ(drives.Read("C:\\app\\data\\prefs.dat\\mine.txt"), "prefs.dat");
  EXPECT_EQ(drives.Read("C:\\app\\data\\preset.dat\\mine.txt"), "preset.dat");
  // The editor path holds its default value, which shows the preferences fell back to defaults
  // even though nothing was written.
  EXPECT_EQ(state.io.prefs.gWaveEditorPath, "None selected");
}

TEST_F(MainWindowTest, LoadBuildsTheDialogFilterAndTheTreeImages) {
  auto window = OpenMainWindow();
  // The filter is a list of description and pattern pairs joined by bars, with a trailing bar
  // after the last pattern.
  EXPECT_EQ(state.launcher.gOpenFilter,
            "Audio files (all types)|*.wav; *.mp3; *.m3u; *.snd; *.au; *.aif; *.aifc; *.aiff; *.mid; *.midi; *.rmi|"
            "WAV files (*.wav)|*.wav|MP3 files (*.mp3; *.m3u)|*.mp3; *.m3u|"
            "MIDI files (*.mid; *.midi; *.rmi)|*.mid; *.midi; *.rmi|");
  std::vector<std::string> keys;
  // The keys are compared as an ordered list, so the order of registration is checked as well, and
  // every icon must have loaded.
  for (const auto& [key, icon] : TreeTestAccess::Icons(TreeOf(*window))) {
    keys.push_back(key);
    EXPECT_FALSE(icon.isNull()) << key;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"groups", "clsdfold", "openfold", "audio_wav", "audio_aif", "audio_au",
                                            "audio_snd", "audio_mid", "audio_mp3", "audio_unk", "dragnode"}));
  EXPECT_EQ(window->windowTitle(), "Tolvan Audio Manager");
  // The window is frameless, with no caption bar, so moving and closing it are left to the drag
  // and close tests below.
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(LauncherUi(*window).btnExit->toolTip(), "Quit/Exit");
  EXPECT_FALSE(LauncherUi(*window).btnHelp->icon().isNull());
}

TEST_F(MainWindowTest, TwoHelpClicksStartTwoViewersFromTheProgramFolder) {
  auto window = OpenMainWindow();
  // Two clicks must give two separate starts, each of help.exe with the introduction page, run
  // from the host form of the program folder.
  LauncherUi(*window).btnHelp->click();
  LauncherUi(*window).btnHelp->click();
  ASSERT_EQ(starter.starts().size(), 2u);
  std::string folder = drives.Host(kAppPath);
  for (const auto& s : starter.starts()) {
    EXPECT_EQ(s.program, folder + "/help.exe");
    EXPECT_EQ(s.args, std::vector<std::string>{"introduction.htm"});
    EXPECT_EQ(s.workingDir, folder);
  }
}

TEST_F(MainWindowTest, EditorNotConfigured) {
  auto window = OpenMainWindow();
  // Default preferences carry no editor, so the click raises a single exclamation box whose answer
  // must be queued first, and nothing is started.
  boxes.Answer(platform::vbOK);
  LauncherUi(*window).btnEditor->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "No waveform editor configured");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].text,
            "There is no wavefrom editor currently selected for use by Tolvan.\n\r\n\r"
            "You may configure Tolvan to use the editor of your choice\n\r"
            "by clicking the \"Tools/Preferences\" button and using the \n\r"
            "\"Waveform Editor\"configuration control,");
  EXPECT_TRUE(starter.starts().empty());
}

TEST_F(MainWindowTest, EditorThatNoLongerExists) {
  auto window = OpenMainWindow();
  // This drive path was never written, so the configured editor cannot be found and the click ends
  // in a box instead of a start.
  state.io.prefs.gWaveEditorPath = "D:\\Tools\\gone.exe";
  boxes.Answer(platform::vbOK);
  LauncherUi(*window).btnEditor->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Invalid waveform editor");
  EXPECT_EQ(boxes.shown()[0].text,
            "Cannot find the currently configured editor program.\n\r\n\r"
            "You may fix the configured editor setting by clicking \n\r"
            "the \"Tools/Preferences\" button and using the \n\r"
            "\"Waveform Editor\"configuration control,");
  EXPECT_TRUE(starter.starts().empty());
}

// An editor of the host outside the mapped drives is kept by its host path and started.
TEST_F(MainWindowTest, AnEditorOutsideTheDrivesStartsByItsHostPath) {
  // A host temporary folder that DosPathOf maps to no drive letter. The editor file is created
  // there so that it exists only on the host.
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const std::string editor = outside.filePath("wave-editor").toStdString();
  {
    // The temporary stream is closed at the end of this statement, before the window checks the
    // file.
    std::ofstream(editor) << "#!/bin/sh\n";
  }
  ASSERT_FALSE(platform::DosPathOf(editor).has_value()) << "the folder lies on no drive";
  drives.Write("D:\\Music\\song.wav", "RIFF");
  auto window = OpenMainWindow();
  state.io.prefs.gWaveEditorPath = editor;
  // With the export preference on and the song shown in File Detail, the song's host path is
  // passed as the only argument.
  state.io.prefs.gExportFile = 1;
  ShowInFileDetail(PaneOf(*window), "D:\\Music\\song.wav");
  LauncherUi(*window).btnEditor->click();
  ASSERT_EQ(starter.starts().size(), 1u);
  EXPECT_EQ(starter.starts()[0].program, editor);
  EXPECT_EQ(starter.starts()[0].args, std::vector<std::string>{drives.Host("D:\\Music\\song.wav")});

  // A sibling that does not exist: the host-path check now fails, so a box appears and the start
  // count stays at one.
  state.io.prefs.gWaveEditorPath = editor + "-gone";
  boxes.Answer(platform::vbOK);
  LauncherUi(*window).btnEditor->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Invalid waveform editor");
  EXPECT_EQ(starter.starts().size(), 1u);
}

// The shown file's path reaches the editor as its own bytes, also where they are not UTF-8.
TEST_F(MainWindowTest, TheEditorGetsTheShownFilesPathByteForByte) {
  drives.Write("D:\\Tools\\edit", "#!");
  const std::string shown = "D:\\Music\\\xE9t\xE9.wav";
  drives.Write(shown, "RIFF");
  auto window = OpenMainWindow();
  state.io.prefs.gWaveEditorPath = "D:\\Tools\\edit";
  state.io.prefs.gExportFile = 1;
  ShowInFileDetail(PaneOf(*window), shown);
  LauncherUi(*window).btnEditor->click();
  ASSERT_EQ(starter.starts().size(), 1u);
  // The expected argument is drives.Host of the same string, so any change to the non-UTF-8 bytes
  // on the way to the starter makes the two differ.
  EXPECT_EQ(starter.starts()[0].args, std::vector<std::string>{drives.Host(shown)});
}

// One editor start: the export preference, the pane's view title, and whether the shown file
// should be passed.
struct EditorCase {
  int exportFile;
  const char* viewTitle;
  bool passesFile;
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << "export " << c.exportFile << " in " << c.viewTitle; }

class EditorStart : public MainWindowTest, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorStart, PassesTheShownFileOnlyInFileDetailWithThePreferenceOn) {
  // Both the editor and the song have blanks in their names, so a path split at blanks would show
  // up as extra arguments.
  drives.Write("D:\\Tools\\wave edit", "#!");
  drives.Write("D:\\Music\\my song.wav", "RIFF");
  auto window = OpenMainWindow();
  state.io.prefs.gWaveEditorPath = "D:\\Tools\\wave edit";
  state.io.prefs.gExportFile = GetParam().exportFile;
  PaneTestAccess::ShowTitle(PaneOf(*window), GetParam().viewTitle);
  PaneTestAccess::ShowDescriptionTip(PaneOf(*window), "D:\\Music\\my song.wav");
  // The description tip and the current file path are set in every case, so only the export
  // preference and the view title decide whether an argument is passed.
  PaneDb(MainPane()).gCurrentFilePath = "D:\\Music\\my song.wav";
  LauncherUi(*window).btnEditor->click();
  ASSERT_EQ(starter.starts().size(), 1u);
  const auto& s = starter.starts()[0];
  EXPECT_EQ(s.program, drives.Host("D:\\Tools\\wave edit"));
  if (GetParam().passesFile) {
    EXPECT_EQ(s.args, std::vector<std::string>{drives.Host("D:\\Music\\my song.wav")})
        << "one argument, blanks and all, in the host's own form";
  } else {
    EXPECT_TRUE(s.args.empty());
  }
  // In every case the editor runs from the host form of the program folder.
  EXPECT_EQ(s.workingDir, drives.Host(kAppPath));
}

// Only the first row, with export on and File Detail shown, passes the file. Turning either one
// off leaves the argument list empty.
INSTANTIATE_TEST_SUITE_P(Cases, EditorStart,
                         ::testing::Values(EditorCase{1, "File Detail", true}, EditorCase{1, "System Inventory", false},
                                           EditorCase{0, "File Detail", false}));

TEST_F(MainWindowTest, HandledFunctionKeysAreConsumedOthersReachTheFocusedBox) {
  auto window = OpenMainWindow();
  // Shown and active, so that key clicks travel the window's normal routing to the focused box.
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  PaneUi(PaneOf(*window)).txtDBSearchText->setEnabled(true);
  PaneUi(PaneOf(*window)).txtDBSearchText->show();
  PaneUi(PaneOf(*window)).txtDBSearchText->setFocus();
  bool f5Seen = false;
  // Records key presses that reach the search box. It returns false, so every event goes on and
  // the filter changes nothing.
  struct Spy : QObject {
    bool* seen;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) *seen = true;
      return false;
    }
  } spy;
  spy.seen = &f5Seen;
  PaneUi(PaneOf(*window)).txtDBSearchText->installEventFilter(&spy);
  // Plain F5 is taken before the box's filter runs, so the spy never sees it. With Control held,
  // the same key is let through.
  QTest::keyClick(PaneUi(PaneOf(*window)).txtDBSearchText, Qt::Key_F5);
  EXPECT_FALSE(f5Seen) << "F5 is the main window's";
  QTest::keyClick(PaneUi(PaneOf(*window)).txtDBSearchText, Qt::Key_F5, Qt::ControlModifier);
  EXPECT_TRUE(f5Seen) << "Ctrl+F5 is not, and goes on to the box";
  // Ordinary typing still lands in the box.
  QTest::keyClicks(PaneUi(PaneOf(*window)).txtDBSearchText, "ab");
  EXPECT_EQ(PaneUi(PaneOf(*window)).txtDBSearchText->text(), "ab");
}

TEST_F(MainWindowTest, TheHandOverKeystrokeNeverReachesATextBox) {
  auto window = OpenMainWindow();
  window->show();
  PaneUi(PaneOf(*window)).txtDBSearchText->setEnabled(true);
  PaneUi(PaneOf(*window)).txtDBSearchText->show();
  PaneUi(PaneOf(*window)).txtDBSearchText->setFocus();
  // The text box has focus when the window is brought to the front. Its text staying empty shows
  // that no character from that step was typed into it, and the window stays shown.
  BringMainWindowToFront();
  EXPECT_EQ(PaneUi(PaneOf(*window)).txtDBSearchText->text(), "");
  EXPECT_TRUE(window->isVisible());
}

// Only the window's own background drags it; a press on a control, also one the control
// does not use, does not.
TEST_F(MainWindowTest, APressDragsTheWindowOnlyOnItsBackground) {
  auto window = OpenMainWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // A disabled button ignores presses. The test makes sure such a press still does not count as a
  // press on the background.
  PaneUi(PaneOf(*window)).btnPlay->setEnabled(false);
  const PlayerAreaControls& area = PlayerUi(PlayerOf(*window));
  for (QWidget* control : std::initializer_list<QWidget*>{area.pbrPlayFile, area.lblPlayFileName,
                                                          PaneUi(PaneOf(*window)).lblDBViewTitle, PaneUi(PaneOf(*window)).btnPlay,
                                                          TreeTestAccess::Groups(TreeOf(*window))}) {
    // Left and right presses at a point inside each control: none of them may start a drag.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) QTest::mousePress(control, b, {}, QPoint(4, 4));
    EXPECT_EQ(window->WindowDragsStarted(), 0) << control->metaObject()->className();
  }
  const QPoint background(600, 500);
  // No control there: the skin, or the pane's own ground between its controls.
  QWidget* controls = platform::ControlsOf(*window);
  QWidget* hit = controls->childAt(controls->mapFrom(window.get(), background));
  // If a layout change puts a control under this point, the test stops here instead of counting
  // presses on that control as background presses.
  ASSERT_TRUE(hit == nullptr || hit == &PaneOf(*window)) << hit->metaObject()->className();
  QTest::mousePress(window.get(), Qt::LeftButton, {}, background);
  QTest::mousePress(window.get(), Qt::RightButton, {}, background);
  // One left and one right press on the background each start a drag, giving two.
  EXPECT_EQ(window->WindowDragsStarted(), 2);
}

// A drag from the background moves the window by exactly the pointer's movement, with any
// button and however the drags follow one another; another button pressed during a drag takes
// it over from where the window is, and its release ends it.
TEST_F(MainWindowTest, ADragMovesTheWindowByExactlyThePointersMovement) {
  auto window = OpenMainWindow();
  window->move(100, 100);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Builds a mouse event with both window-local and global positions and delivers it at once
  // through sendEvent, so no real pointer motion is involved.
  auto send = [&window](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint global) {
    QMouseEvent e(type, QPointF(window->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &e);
  };
  const QPoint background(600, 500);
  struct Drag {
    Qt::MouseButton button;
    QPoint by;
  };
  QPoint expected = window->pos();
  // Worked sum: the drags move by (20,20) three times, then by (-30,10) and (-15,-25), so the
  // window ends (15,45) from where it started.
  for (const Drag& d : {Drag{Qt::RightButton, {20, 20}}, Drag{Qt::RightButton, {20, 20}}, Drag{Qt::LeftButton, {20, 20}},
                        Drag{Qt::MiddleButton, {-30, 10}}, Drag{Qt::LeftButton, {-15, -25}}}) {
    const QPoint start = window->mapToGlobal(background);
    send(QEvent::MouseButtonPress, d.button, d.button, start);
    // Four moves in quarter steps with the button held, then a release at the full offset.
    for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, Qt::NoButton, d.button, start + d.by * i / 4);
    send(QEvent::MouseButtonRelease, d.button, Qt::NoButton, start + d.by);
    expected += d.by;
    EXPECT_EQ(window->pos(), expected) << "button " << d.button;
  }

  const QPoint start = window->mapToGlobal(background);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
  send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(5, 5));
  // The right button, pressed while the left is held, takes over the drag from the window's
  // current place, already (5,5) along.
  send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, start + QPoint(5, 5));
  send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, start + QPoint(9, 2));
  // Releasing the right button ends the drag at (9,2) from the start. The left button is still
  // held but no longer moves the window.
  send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, start + QPoint(9, 2));
  expected += QPoint(9, 2);
  EXPECT_EQ(window->pos(), expected);
  send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(12, -7));
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start + QPoint(12, -7));
  // A move with no button held must not move the window either.
  send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, start + QPoint(60, 60));
  EXPECT_EQ(window->pos(), expected) << "the drag ended with its button";
}

// Laid out for a 1024 x 768 screen with a 30 pixel panel: the main window shows whole there,
// and so do the editors with a window manager's frame round them; every control lies inside its
// window.
TEST_F(MainWindowTest, TheWindowsAreLaidOutWithinA1024By768ScreenWithAPanel) {
  auto window = OpenMainWindow();
  frmEditTapdeck allPresets(window.get(), state, *window);
  frmTDButtonConfig onePreset(window.get(), state, *window);
  frmPreferences preferences(window.get(), state, *window);
  // 768 less the 30 pixel panel leaves 738 rows. The dialogs also lose an 8 by 32 frame, so they
  // may be at most 1016 by 706.
  const QSize room(1024, 738);
  const QSize frame(8, 32);
  struct Designed {
    QWidget* window;
    QSize most;
  };
  for (const Designed& d : {Designed{window.get(), room}, Designed{&allPresets, room - frame},
                            Designed{&onePreset, room - frame}, Designed{&preferences, room - frame}}) {
    const std::string name = d.window->windowTitle().toStdString();
    QWidget* controls = platform::ControlsOf(*d.window);
    EXPECT_LE(controls->width(), d.most.width()) << name;
    EXPECT_LE(controls->height(), d.most.height()) << name;
    // Only direct children of each controls area are checked, each against that area's own
    // rectangle.
    for (const QWidget* control : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(controls->rect().contains(control->geometry())) << name << ": " << control->metaObject()->className();
    }
  }
}

TEST_F(MainWindowTest, OnlyExitClosesTheWindow) {
  auto window = OpenMainWindow();
  window->show();
  // The close request is refused, so the window stays visible. Minimizing is still possible
  // through its own button.
  window->close();
  EXPECT_TRUE(window->isVisible()) << "no Close: the window has no caption bar and ignores the request";
  LauncherUi(*window).btnMinimize->click();
  EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
}

}  // namespace
