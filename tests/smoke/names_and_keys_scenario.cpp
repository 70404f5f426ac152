// A file whose name is not UTF-8, dragged out of the database pane as a user drags it, onto a
// preset button, a group of the tree and the playlist's track grid, and chosen in the preset
// editor's file dialog: each takes the file itself. And the function keys after the playlist
// editor's messages and its Exit, with no window manager to hand the keyboard back, and with
// its track popup open.
#include <QApplication>

#include "main/startup.h"
#include "mainwindow/frmAddFile.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "platform/qt/grid.h"
#include "platform/qt/treeview.h"
#include "playlist/window/frmPlaylist.h"
#include "playlist/window/frmPlaylistPopup.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/launcher_access.h"
#include "support/pane_access.h"
#include "support/player_access.h"
#include "support/playlist_access.h"
#include "support/preset_access.h"
#include "support/tree_access.h"
#include "support/preset_editor_access.h"

using testing_support::Ui;

namespace smoke {
namespace {

constexpr const char* kCafe = "C:\\Music\\caf\xE9.wav";
const QString kCafeShown = QString::fromUtf8("caf\xEF\xBF\xBD.wav");

frmLauncher& Launcher() { return *MainWindowOrNull(); }
std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }
bool AreaIdle() { return NoDialog() && Status().empty(); }
frmPlaylist* EditorOrNull() { return MainWindowOrNull() ? PlaylistOf(*MainWindowOrNull()).WindowOrNull() : nullptr; }
frmPlaylist& Editor() { return *EditorOrNull(); }

template <typename T>
bool Showing() {
  return Dialog<T>() && Dialog<T>()->isVisible();
}

// The user drags the shown file's description out of the pane and lets go over `target`.
void DragDescriptionTo(Scenario& s, const std::string& what, std::function<QPoint()> target,
                       Scenario::Condition until) {
  s.Step("press on the file's description", [] { Press(CentreOf(PaneUi(PaneOf(Launcher())).txtDBDescription)); });
  s.Step("drag it away", [] {
    const QPoint from = CentreOf(PaneUi(PaneOf(Launcher())).txtDBDescription);
    for (int step = 1; step <= 4; ++step) MoveTo(from + QPoint(step * 8, -step * 8));
  });
  s.Step("drag it over " + what, [target] {
    MoveTo(target() + QPoint(-4, 0));
    MoveTo(target());
  });
  s.Pause(200);
  s.Step("let go over " + what, [] { Release(); }, std::move(until));
}

int PaneRowOf(const std::string& fileName) { return GridRowOf(*PaneUi(PaneOf(Launcher())).grdTotals, fileName); }

void ShowCafeInFileDetail(Scenario& s) {
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(300);
  s.Step("press the Detail tab", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnSelDetail)); },
         [] { return PaneRowOf("caf\xE9") > 0; });
  s.Step("click caf\xEF\xBF\xBD.wav's row",
         [] { Click(GridCellPoint(*PaneUi(PaneOf(Launcher())).grdTotals, PaneRowOf("caf\xE9"), 1)); },
         [] { return PaneUi(PaneOf(Launcher())).lblDBViewTitle->Caption() == "File Detail"; });
  s.Check("its note shows", [] { return PaneUi(PaneOf(Launcher())).lblDBCaption->Caption() == "Cafe"; });
}

}  // namespace

void DragNotUtf8Scenario(Scenario& s, Machine& m) {
  m.drives.Write(kCafe, m.Read("C:\\Music\\tone.wav"));
  m.AddNote(kCafe, "Cafe");
  ShowCafeInFileDetail(s);

  // Onto preset 5: the one-preset editor finds the note, and OK keeps the file.
  DragDescriptionTo(s, "preset 5", [] { return CentreOf(BankUi(BankOf(Launcher())).btnPreset[5]); },
                    Showing<frmTDButtonConfig>);
  s.Check("the editor found the file's note", [] { return EditorUi(*Dialog<frmTDButtonConfig>()).txtCaption->text() == "Cafe"; });
  s.Step("OK", [] { Click(CentreOf(EditorButtons(*Dialog<frmTDButtonConfig>()).btnOK)); }, NoDialog);
  s.Check("preset.dat holds the file's own name",
          [&m] { return m.Read("C:\\app\\data\\preset.dat").find(kCafe) != std::string::npos; });
  s.Step("press preset 5", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[5])); },
         [] { return Status() == "Playing"; });
  s.WaitFor("it plays to its end, the area resets", AreaIdle);

  // Browse of the one-preset editor of preset 6: the file dialog lists the file by the name Qt
  // shows for it, and a double click on that hands the editor the file itself.
  s.Step("right-press preset 6", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[6]), 3); },
         Showing<frmTDButtonConfig>);
  s.Step("browse", [] { Click(CentreOf(EditorUi(*Dialog<frmTDButtonConfig>()).btnBrowse)); },
         [] { return FileDialog() != nullptr; });
  ChooseIn(s, "go to C:\\Music", [&m] { return m.Host("C:\\Music"); },
           [] { return FileDialog() && FileDialogEntryPoint(kCafeShown).x() >= 0; });
  s.Step("double-click caf\xEF\xBF\xBD.wav", [] { DoubleClick(FileDialogEntryPoint(kCafeShown)); },
         [] { return Showing<frmTDButtonConfig>() && EditorUi(*Dialog<frmTDButtonConfig>()).txtFilePath->Bytes() == kCafe; });
  TypeIn(s, "the caption \"Browsed\"", [] { return EditorUi(*Dialog<frmTDButtonConfig>()).txtCaption; }, "Browsed");
  s.Step("OK", [] { Click(CentreOf(EditorButtons(*Dialog<frmTDButtonConfig>()).btnOK)); }, NoDialog);
  s.Check("preset.dat holds the file's own name for preset 6 too", [&m] {
    const std::string presets = m.Read("C:\\app\\data\\preset.dat");
    return presets.find("Browsed") != std::string::npos && presets.find(kCafe) != presets.rfind(kCafe);
  });
  s.Step("press preset 6", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[6])); },
         [] { return Status() == "Playing"; });
  s.WaitFor("it plays to its end, the area resets", AreaIdle);

  // Onto the tree's group Empty: Add File finds the note, groups.dat keeps the file, and a
  // double click on the new entry plays it.
  DragDescriptionTo(s, "the group Empty",
                    [] { return TreeNodePoint(*TreeTestAccess::Groups(TreeOf(Launcher())), "Empty"); },
                    Showing<frmAddFile>);
  s.Check("Add File found the file's note", [] { return Dialog<frmAddFile>()->txtNewFileCaption->text() == "Cafe"; });
  s.Step("OK", [] { Click(CentreOf(Dialog<frmAddFile>()->btnOK)); }, NoDialog);
  s.Check("groups.dat holds the file's own name", [&m] { return m.GroupsDat().find(kCafe) != std::string::npos; });
  s.Step("double-click the new entry",
         [] { DoubleClick(TreeNodePoint(*TreeTestAccess::Groups(TreeOf(Launcher())), "Cafe")); },
         [] { return Status() == "Playing"; });
  s.WaitFor("it plays to its end, the area resets", AreaIdle);

  // Onto the playlist's track grid: the track is the file itself.
  OpenPlaylistEditor(s);
  s.Step("bring the main window to the front", [] {
    Launcher().raise();
    Launcher().activateWindow();
  });
  s.Pause(300);
  DragDescriptionTo(s, "the playlist's first track",
                    [] {
                      Editor().raise();
                      return GridCellPoint(*Ui(Editor()).grdListDetail, 0, 1);
                    },
                    [] { return NoDialog() && Ui(Editor()).grdListDetail->TextMatrix(0, 4) == kCafe; });
  s.Check("no message: the track is valid", [] { return Ui(Editor()).grdListDetail->TextMatrix(0, 2) != "0:00  "; });
  s.Step("press the editor's Exit", [] { Click(CentreOf(Ui(Editor()).btnExit)); },
         [] { return Box("Changes Not Saved") != nullptr; });
  s.Step("answer Yes", [] { Answer("Changes Not Saved", "Yes"); }, [] { return NoDialog() && !EditorOrNull(); });
  s.Exit("Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

void PlaylistKeyboardScenario(Scenario& s, Machine& m) {
  m.SetPreset(1, "Tone", "C:\\Music\\tone.wav");
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(300);
  auto f1Plays = [&s](const std::string& after) {
    s.Step("press F1, no click since " + after, [] { Keys("F1"); }, [] { return Status() == "Playing"; });
    s.WaitFor("the tone ends, the area resets", AreaIdle);
  };
  OpenPlaylistEditor(s);
  f1Plays("the second \"Invalid audio track\" message");
  s.Step("press the editor's Exit", [] { Click(CentreOf(Ui(Editor()).btnExit)); }, [] { return !EditorOrNull(); });
  f1Plays("the editor's Exit");

  OpenPlaylistEditor(s);
  // A function key with the track popup open is the main window's too: the popup ends first.
  s.Step("right-click the last track", [] { Click(GridCellPoint(*Ui(Editor()).grdListDetail, 3, 1), 3); },
         [] { return Editor().Popup() && QApplication::activeWindow() == Editor().Popup(); });
  s.Step("press F1 with the popup open", [] { Keys("F1"); }, [] {
    return (!Editor().Popup() || Editor().Popup()->Unloaded()) && Status() == "Playing";
  });
  s.WaitFor("the tone ends, the area resets", AreaIdle);
  s.Check("the playlist is as it was",
          [] { return !Editor().HasUnsavedEdit() && Ui(Editor()).grdListDetail->Rows() == 4; });
  s.Step("right-click the last track", [] { Click(GridCellPoint(*Ui(Editor()).grdListDetail, 3, 1), 3); },
         [] { return Editor().Popup() && Editor().Popup()->isVisible(); });
  s.Step("click the popup's Delete", [] { Click(CentreOf(Ui(*Editor().Popup()).lblDeleteTrack)); },
         [] { return NoDialog() && Editor().HasUnsavedEdit(); });
  s.Step("press the editor's Exit", [] { Click(CentreOf(Ui(Editor()).btnExit)); },
         [] { return Box("Changes Not Saved") != nullptr; });
  s.Step("answer Yes", [] { Answer("Changes Not Saved", "Yes"); }, [] { return NoDialog() && !EditorOrNull(); });
  f1Plays("the editor's Exit and its \"Changes Not Saved\"");
  s.Exit("Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace smoke
