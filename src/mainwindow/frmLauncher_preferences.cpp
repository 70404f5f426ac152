// The main window's side of its preferences window: the Tools/Preferences button, and what the
// preferences ask of the window.
#include "mainwindow/frmLauncher.h"

#include "mainwindow/frmPreferences.h"
#include "pane/reconciledb.h"

void frmLauncher::SetPreferencesWindow(frmPreferences* window) { preferences_ = window; }

void frmLauncher::btnSettings_Click() {
  // A re-scan confirmed in the window could not run inside the pane's running work.
  if (pane_->PaneBusy()) return;
  if (frmPreferences* open = preferences_.data(); open && open->IsOpen()) {
    open->activateWindow();
    return;
  }
  frmPreferences form(this, app_, *this);
  form.ShowModal();
}

void frmLauncher::FillPreferencesForm() {
  if (frmPreferences* w = preferences_.data()) w->FillPreferencesForm();
}

void frmLauncher::PreferencesCommitted() { pane_->ShowSearchIncludeLine(); }

void frmLauncher::ReconcileOrphanedNotes() {
  ReconcileDB& reconcile = pane_->Reconcile();
  reconcile.FindOrphanedRecords();
  reconcile.OpenReconcileWindow();
}

// Before the scan a playback is stopped, and the pane closes search entry and ends a note edit
// through its own question. An edit that goes on, or pane work still running, keeps the re-scan
// pending for the next close of the preferences.
void frmLauncher::RunPendingRescan() {
  LauncherState& state = app_.launcher;
  // Work of the pane that lets events run would be pulled from under it.
  if (!state.gRescanPending || pane_->PaneBusy()) return;
  // The scan loads every file into the player a playback uses.
  if (player_->PlaybackRunning()) player_->StopPlayback();
  if (!pane_->ShowInventoryForRescan()) return;
  pane_->UpdateInventory();
  state.gRescanPending = false;
}
