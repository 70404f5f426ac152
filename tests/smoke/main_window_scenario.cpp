// The main window's other dialogs and players as a user works them: the waveform editor
// button, the preferences with their browse dialog, both preset editors with theirs, presets
// played by key and by button (one whose file has gone), the pane's File Detail with its Play
// label and note edit, and Exit during a note edit.
#include <QApplication>
#include <QMessageBox>

#include <memory>

#include "mainwindow/frmEditTapdeck.h"
#include "main/startup.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "platform/qt/grid.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/pane_access.h"
#include "support/player_access.h"
#include "support/preset_access.h"
#include "support/launcher_access.h"
#include "support/preferences_access.h"
#include "support/preset_editor_access.h"

namespace smoke {
namespace {

// Dereferences the main window as it stands, so every helper built on it assumes the window
// exists; the scenario waits for it before any of them runs.
frmLauncher& Launcher() { return *MainWindowOrNull(); }
PlayerAreaControls& Player() { return PlayerUi(PlayerOf(Launcher())); }
// An empty caption means the player area is idle; the steps otherwise expect "Playing" or
// "Stopped".
std::string Status() { return Player().lblPlayStatus->Caption().toStdString(); }
// Needs both no open dialog and an empty status, so a step that follows playback or an error box
// acts only once the area has fully reset.
bool AreaIdle() { return NoDialog() && Status().empty(); }

template <typename T>
bool Showing() {
  // Used as a step condition, so the wait ends only when the dialog is on screen, not merely
  // created.
  return Dialog<T>() && Dialog<T>()->isVisible();
}

// The pane's list row that names `fileName`, or -1.
int PaneRowOf(const std::string& fileName) { return GridRowOf(*PaneUi(PaneOf(Launcher())).grdTotals, fileName); }

}  // namespace

// prefsAtStart lives in a shared_ptr captured by value, so the snapshot one step writes stays
// readable by a later check even if the lambdas outlive this function's frame.
void MainWindowScenario(Scenario& s, Machine& m) {
  // prefs.dat as the first start's inventory update left it.
  auto prefsAtStart = std::make_shared<std::string>();
  // The settings snapshot below must come after this wait, once the first start has written
  // prefs.dat.
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(300);
  // The main window must already be the active window, with no click made to activate it.
  s.Check("the main window has the keyboard without a click", [] { return QApplication::activeWindow() == MainWindowOrNull(); });
  // The whole file is kept, so the later comparison catches any byte the cancelled dialog might
  // have written.
  s.Step("the preferences as stored", [&m, prefsAtStart] { *prefsAtStart = m.Read("C:\\app\\data\\prefs.dat"); });

  // No editor is configured yet.
  s.Step("press Waveform Editor", [] { Click(CentreOf(LauncherUi(Launcher()).btnEditor)); },
         [] { return Box("No waveform editor configured") != nullptr; });
  // Answer picks the box by its title and presses the button with that text.
  s.Step("OK", [] { Answer("No waveform editor configured", "OK"); }, NoDialog);

  // Preferences: the editor's browse dialog cancelled, a change cancelled, then an editor
  // chosen and kept with OK.
  s.Step("press Tools/Preferences", [] { Click(CentreOf(LauncherUi(Launcher()).btnSettings)); }, Showing<frmPreferences>);
  s.Step("browse for an editor", [] { Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).btnBrowseEditor)); },
         [] { return FileDialog() != nullptr; });
  // After the cancel the preferences dialog must still be showing: cancelling browse returns to it
  // rather than closing it.
  s.Step("cancel the file dialog", CancelFileDialog, Showing<frmPreferences>);
  // An enabled Apply button is taken as the sign that the dialog counts a pending change.
  s.Step("tick File attributes", [] { Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).chkAttributes)); },
         [] { return PrefsUi(*Dialog<frmPreferences>()).btnApply->isEnabled(); });
  s.Step("Cancel", [] { Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).btnCancel)); },
         [] { return Box("Changes Not Saved") != nullptr; });
  s.Step("answer Yes", [] { Answer("Changes Not Saved", "Yes"); }, NoDialog);
  // Compares the whole file, so Yes to "Changes Not Saved" must have discarded the tick without
  // writing.
  s.Check("prefs.dat is as it was",
          [&m, prefsAtStart] { return m.Read("C:\\app\\data\\prefs.dat") == *prefsAtStart; });
  s.Step("press Tools/Preferences", [] { Click(CentreOf(LauncherUi(Launcher()).btnSettings)); }, Showing<frmPreferences>);
  s.Step("browse for an editor", [] { Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).btnBrowseEditor)); },
         [] { return FileDialog() != nullptr; });
  // The label shows the chosen path as given; /usr/bin/true exits at once without error, which is
  // why a later press of Waveform Editor is expected to raise no message.
  ChooseIn(s, "choose /usr/bin/true", [] { return std::string("/usr/bin/true"); },
         [] { return Showing<frmPreferences>() && PrefsUi(*Dialog<frmPreferences>()).lblWaveEditorPath->Caption() == "/usr/bin/true"; });
  s.Step("OK", [] { Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).btnOK)); }, NoDialog);
  s.Check("prefs.dat names the editor",
          [&m] { return m.Read("C:\\app\\data\\prefs.dat").find("/usr/bin/true") != std::string::npos; });
  s.Step("press Waveform Editor", [] { Click(CentreOf(LauncherUi(Launcher()).btnEditor)); });
  // There is no condition to wait on, so the pause gives any error box time to appear before the
  // check.
  s.Pause(500);
  s.Check("the editor starts without a word", NoDialog);

  // The one-preset editor from a right press on preset 1: browse cancelled, then tone.wav.
  s.Step("right-press preset 1", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[1]), 3); }, Showing<frmTDButtonConfig>);
  s.Step("browse", [] { Click(CentreOf(EditorUi(*Dialog<frmTDButtonConfig>()).btnBrowse)); },
         [] { return FileDialog() != nullptr; });
  s.Step("cancel the file dialog", CancelFileDialog, Showing<frmTDButtonConfig>);
  s.Step("browse again", [] { Click(CentreOf(EditorUi(*Dialog<frmTDButtonConfig>()).btnBrowse)); },
         [] { return FileDialog() != nullptr; });
  // The file dialog is handed the host path, yet the editor's field must read the DOS path, so the
  // choice is mapped back onto drive C:.
  ChooseIn(s, "choose tone.wav", [&m] { return m.Host("C:\\Music\\tone.wav"); },
         [] { return Showing<frmTDButtonConfig>() && EditorUi(*Dialog<frmTDButtonConfig>()).txtFilePath->text() == "C:\\Music\\tone.wav"; });
  TypeIn(s, "the caption \"Tone\"", [] { return EditorUi(*Dialog<frmTDButtonConfig>()).txtCaption; }, "Tone");
  s.Step("OK", [] { Click(CentreOf(EditorButtons(*Dialog<frmTDButtonConfig>()).btnOK)); }, NoDialog);
  // Only the path's presence anywhere in preset.dat is checked, not its slot.
  s.Check("preset.dat holds preset 1",
          [&m] { return m.Read("C:\\app\\data\\preset.dat").find("C:\\Music\\tone.wav") != std::string::npos; });
  // The editor gave the main window its keyboard back: no click before the keys.
  s.Step("press F1", [] { Keys("F1"); }, [] { return Status() == "Playing"; });
  // Stop leaves "Stopped" showing; the next wait needs the caption to clear again.
  s.Step("press Stop", [] { Click(CentreOf(Player().btnStop)); }, [] { return Status() == "Stopped"; });
  s.WaitFor("the player area resets", AreaIdle);

  // The all-presets editor: a change answered No, then Yes to leave it; then preset 2 set.
  s.Step("press Configure Tapdeck", [] { Click(CentreOf(LauncherUi(Launcher()).btnConfigure)); }, Showing<frmEditTapdeck>);
  // The editor's fields are indexed by preset number, so [3] is preset 3.
  TypeIn(s, "a caption for preset 3", [] { return EditorUi(*Dialog<frmEditTapdeck>()).txtCaption[3]; }, "Nothing");
  s.Step("Cancel", [] { Click(CentreOf(EditorButtons(*Dialog<frmEditTapdeck>()).btnCancel)); },
         [] { return Box("Changes Not Saved") != nullptr; });
  // No keeps the editor open with its edit; the second Cancel then asks again.
  s.Step("answer No", [] { Answer("Changes Not Saved", "No"); }, Showing<frmEditTapdeck>);
  s.Step("Cancel", [] { Click(CentreOf(EditorButtons(*Dialog<frmEditTapdeck>()).btnCancel)); },
         [] { return Box("Changes Not Saved") != nullptr; });
  s.Step("answer Yes", [] { Answer("Changes Not Saved", "Yes"); }, NoDialog);
  s.Step("press Configure Tapdeck", [] { Click(CentreOf(LauncherUi(Launcher()).btnConfigure)); }, Showing<frmEditTapdeck>);
  TypeIn(s, "preset 2's caption", [] { return EditorUi(*Dialog<frmEditTapdeck>()).txtCaption[2]; }, "Long");
  // The path is typed rather than browsed; the loop tick below has no condition to wait on.
  TypeIn(s, "preset 2's path", [] { return EditorUi(*Dialog<frmEditTapdeck>()).txtFilePath[2]; }, "C:\\Music\\long.wav");
  s.Step("tick preset 2's loop", [] { Click(CentreOf(EditorUi(*Dialog<frmEditTapdeck>()).chkLoop[2])); });
  s.Step("OK", [] { Click(CentreOf(EditorButtons(*Dialog<frmEditTapdeck>()).btnOK)); }, NoDialog);
  s.Check("preset.dat holds preset 2",
          [&m] { return m.Read("C:\\app\\data\\preset.dat").find("C:\\Music\\long.wav") != std::string::npos; });

  // A preset whose file has gone since.
  s.Step("long.wav is deleted from the disk", [&m] { m.drives.Remove("C:\\Music\\long.wav"); });
  // long.wav was removed after preset 2 was saved, so the press must raise "Error Playing File"
  // instead of playing.
  s.Step("press preset 2", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[2])); },
         [] { return Box("Error Playing File") != nullptr; });
  s.Step("OK", [] { Answer("Error Playing File", "OK"); }, NoDialog);
  s.WaitFor("the player area resets", AreaIdle);

  // The pane: the list, File Detail of tone.wav, its Play label, and its note edited.
  s.Step("press the Detail tab", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnSelDetail)); },
         [] { return PaneRowOf("tone") > 0; });
  // Requiring a row above 0 rules out both -1 (no match) and row 0; column 1 of that row is
  // clicked.
  s.Step("click tone.wav's row", [] { Click(GridCellPoint(*PaneUi(PaneOf(Launcher())).grdTotals, PaneRowOf("tone"), 1)); },
         [] { return PaneUi(PaneOf(Launcher())).lblDBViewTitle->Caption() == "File Detail"; });
  s.Check("its note shows", [] { return PaneUi(PaneOf(Launcher())).lblDBCaption->Caption() == "A tone"; });
  s.Step("press Play", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnPlay)); }, [] { return Status() == "Playing"; });
  // The same Play label toggles, so a second press stops playback.
  s.Step("press the label again (Stop)", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnPlay)); },
         [] { return Status() == "Stopped"; });
  s.WaitFor("the player area resets", AreaIdle);
  // Printouts go to the machine's printout file; waiting for it to exist shows the print finished.
  s.Step("press Print", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnPrint)); },
         [&m] { return NoDialog() && m.Exists(Machine::kPrintout); });
  // Removed so that the F12 step's existence check proves a new printout rather than this one.
  s.Step("the printout is taken away", [&m] { m.drives.Remove(Machine::kPrintout); });
  // A click on a player-area label makes the main window active again, so the key below reaches
  // it.
  s.Step("click the Caption heading", [] { Click(CentreOf(Player().lblPlayFileNameLabel)); },
         [] { return Launcher().isActiveWindow(); });
  s.Step("press F12 (the key sheet)", [] { Keys("F12"); }, [&m] { return NoDialog() && m.Exists(Machine::kPrintout); });
  // While a note is being edited the Update label reads "End Edit".
  s.Step("press Update (edit the note)", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnUpdate)); },
         [] { return PaneUi(PaneOf(Launcher())).btnUpdate->Caption() == "End Edit"; });
  TypeIn(s, "the caption \"Low tone\"", [] { return PaneUi(PaneOf(Launcher())).txtDBCaption; }, "Low tone");
  s.Step("press End Edit", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnUpdate)); },
         [] { return Box("User database values have changed") != nullptr; });
  // Yes saves the note and turns the label back to "Update".
  s.Step("answer Yes", [] { Answer("User database values have changed", "Yes"); },
         [] { return NoDialog() && PaneUi(PaneOf(Launcher())).btnUpdate->Caption() == "Update"; });
  // Pins the file's whole size and the caption's offset, so a record that grew, shrank or moved
  // fails the check.
  s.Check("userdb.dat holds the new caption",
          [&m] { return m.UserDbDat().size() == 298 && m.UserDbDat().find("Low tone") == 110; });

  // Exit while a changed note is being edited: Cancel goes on editing, No ends without it.
  s.Step("press Update (edit the note)", [] { Click(CentreOf(PaneUi(PaneOf(Launcher())).btnUpdate)); },
         [] { return PaneUi(PaneOf(Launcher())).btnUpdate->Caption() == "End Edit"; });
  TypeIn(s, "the caption \"Lost\"", [] { return PaneUi(PaneOf(Launcher())).txtDBCaption; }, "Lost");
  // Exit during an edit with a changed caption asks the same question as End Edit.
  s.Step("press Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); },
         [] { return Box("User database values have changed") != nullptr; });
  // Cancel aborts the exit and leaves editing in progress.
  s.Step("answer Cancel", [] { Answer("User database values have changed", "Cancel"); },
         [] { return NoDialog() && PaneUi(PaneOf(Launcher())).btnUpdate->Caption() == "End Edit"; });
  s.Step("press Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); },
         [] { return Box("User database values have changed") != nullptr; });
  // No ends the program without saving "Lost".
  s.Exit("answer No", [] { Answer("User database values have changed", "No"); });
  // The saved caption must still sit at the same offset, showing "Lost" was never written.
  s.Finally("userdb.dat keeps the saved caption", [&m] { return m.UserDbDat().find("Low tone") == 110; });
}

}  // namespace smoke
