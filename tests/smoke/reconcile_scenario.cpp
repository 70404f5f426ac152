// The reconcile window as a user works it: offered after the first start's update found
// orphaned notes (and put off), opened from the preferences, an orphan linked to a match, one
// linked through the browse dialog (cancelled first), one deleted (No, then Yes), and Close.
#include <QMessageBox>

#include <algorithm>

#include "pane/frmReconcileDB.h"
#include "main/startup.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "platform/qt/grid.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/launcher_access.h"
#include "support/preferences_access.h"

namespace smoke {
namespace {

// Dereferences the main window unchecked, so it is only called in steps that run after the main
// window has been waited for.
frmLauncher& Launcher() { return *MainWindowOrNull(); }
// Dereferences the reconcile dialog unchecked; callers rely on ReconcileUp having held first.
frmReconcileDB& Reconcile() { return *Dialog<frmReconcileDB>(); }
// Used as a step condition so that a step waits until the reconcile window both exists and is
// visible.
bool ReconcileUp() { return Dialog<frmReconcileDB>() && Dialog<frmReconcileDB>()->isVisible(); }

// The orphan list's row of `path`, or -1.
int OrphanRow(const std::string& path) {
  // Scans every row of the orphan grid and compares column 1 with `path`, returning the first
  // match.
  platform::FlexGrid& g = *Reconcile().grdOrphans;
  for (int r = 0; r < g.Rows(); ++r) {
    if (g.TextMatrix(r, 1) == path) return r;
  }
  // The -1 result is what later conditions test with `< 0` to confirm that an orphan has left the
  // list.
  return -1;
}

void ChooseOrphan(Scenario& s, const std::string& path) {
  // `path` is captured by value because the action runs after ChooseOrphan returns; the step waits
  // until Delete is enabled.
  s.Step("press the orphan " + path, [path] { Click(GridCellPoint(*Reconcile().grdOrphans, OrphanRow(path), 0)); },
         [] { return ReconcileUp() && Reconcile().btnDeleteRecord->isEnabled(); });
}

}  // namespace

void ReconcileScenario(Scenario& s, Machine& m) {
  // Three orphans are added here; the final check also expects a C:\Music\tone.wav note, so the
  // note count starts at four.
  m.AddNote("C:\\Old\\spare.wav", "Moved");
  m.AddNote("C:\\Old\\gone2.wav", "Renamed");
  m.AddNote("C:\\Old\\lost.wav", "Lost");

  // The "3 of your" text ties the offer to the three notes added above.
  s.WaitFor("the offer to reconcile", [] { return Box("Orphaned records found", "3 of your") != nullptr; });
  s.Step("answer No", [] { Answer("Orphaned records found", "No"); },
         [] { return Box("Reconciling Later") != nullptr; });
  s.Step("OK", [] { Answer("Reconciling Later", "OK"); },
         [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });

  s.Step("press Tools/Preferences", [] { Click(CentreOf(LauncherUi(Launcher()).btnSettings)); },
         [] { return Dialog<frmPreferences>() != nullptr; });
  s.Step("press Reconcile Database", [] { Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).btnReconcileDB)); }, ReconcileUp);
  s.Check("the three orphans are listed", [] { return Reconcile().grdOrphans->Rows() == 3; });

  // The moved file: its match, linked; the question about the other orphans answered No.
  ChooseOrphan(s, "C:\\Old\\spare.wav");
  // The matches fill in after an orphan is chosen, and only row 0 is pressed next, so one match is
  // enough.
  s.WaitFor("spare.wav is offered", [] { return Reconcile().grdMatches->Rows() >= 1; });
  s.Step("press the match", [] { Click(GridCellPoint(*Reconcile().grdMatches, 0, 0)); },
         [] { return Reconcile().btnLink->isEnabled(); });
  s.Step("press Link", [] { Click(CentreOf(Reconcile().btnLink)); },
         [] { return Box("File path has changed") != nullptr; });
  s.Step("answer No", [] { Answer("File path has changed", "No"); },
         [] { return ReconcileUp() && OrphanRow("C:\\Old\\spare.wav") < 0; });
  // Exactly one new path and no old one: the link rewrites the note rather than adding a second
  // one.
  s.Check("its note names C:\\Music\\spare.wav", [&m] {
    const std::vector<std::string> paths = m.NotePaths();
    return std::count(paths.begin(), paths.end(), "C:\\Music\\spare.wav") == 1 &&
           std::count(paths.begin(), paths.end(), "C:\\Old\\spare.wav") == 0;
  });

  // The renamed file, through the browse dialog.
  ChooseOrphan(s, "C:\\Old\\gone2.wav");
  s.Step("press Browse", [] { Click(CentreOf(Reconcile().btnBrowse)); }, [] { return FileDialog() != nullptr; });
  // Cancelling must leave the orphan listed, which the `>= 0` test checks.
  s.Step("cancel the file dialog", CancelFileDialog, [] { return ReconcileUp() && OrphanRow("C:\\Old\\gone2.wav") >= 0; });
  s.Step("press Browse", [] { Click(CentreOf(Reconcile().btnBrowse)); }, [] { return FileDialog() != nullptr; });
  // The file is chosen by the m.Host form of its path; the step succeeds once gone2.wav drops from
  // the orphans.
  ChooseIn(s, "choose long.wav", [&m] { return m.Host("C:\\Music\\long.wav"); },
         [] { return ReconcileUp() && OrphanRow("C:\\Old\\gone2.wav") < 0; });
  s.Check("its note names C:\\Music\\long.wav", [&m] {
    const std::vector<std::string> paths = m.NotePaths();
    return std::count(paths.begin(), paths.end(), "C:\\Music\\long.wav") == 1;
  });

  // The lost file's note: No keeps it, Yes deletes it.
  ChooseOrphan(s, "C:\\Old\\lost.wav");
  s.Step("press Delete", [] { Click(CentreOf(Reconcile().btnDeleteRecord)); },
         [] { return Box("Deleting record") != nullptr; });
  s.Step("answer No", [] { Answer("Deleting record", "No"); }, ReconcileUp);
  // Four means the three original notes plus tone.wav: linking changed paths but removed none, and
  // No kept lost.wav.
  s.Check("the note is kept", [&m] { return m.NotePaths().size() == 4; });
  s.Step("press Delete", [] { Click(CentreOf(Reconcile().btnDeleteRecord)); },
         [] { return Box("Deleting record") != nullptr; });
  s.Step("answer Yes", [] { Answer("Deleting record", "Yes"); },
         [] { return ReconcileUp() && Reconcile().grdOrphans->TextMatrix(0, 0) == kNoOrphansFound; });
  s.Check("the note is gone", [&m] {
    // Vector equality also checks the order in which NotePaths returns the notes.
    return m.NotePaths() == std::vector<std::string>{"C:\\Music\\tone.wav", "C:\\Music\\spare.wav", "C:\\Music\\long.wav"};
  });

  // Close returns to the preferences dialog, which stayed open beneath the reconcile window.
  s.Step("press Close", [] { Click(CentreOf(Reconcile().btnClose)); },
         [] { return Dialog<frmPreferences>() != nullptr; });
  s.Step("press OK", [] { Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).btnOK)); }, NoDialog);
  s.Exit("Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace smoke
