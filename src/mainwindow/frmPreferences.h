#pragma once

#include <QDialog>
#include <QPushButton>

#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/drivelists.h"
#include "windows/shareddata.h"

class frmPreferences;

// What the preferences window asks of the window it opens over.
class PreferencesHost {
 public:
  // The window makes itself known as it is made, to be filled anew while it is open
  // (FillPreferencesForm).
  virtual void SetPreferencesWindow(frmPreferences* window) = 0;
  // The settings were stored: the database pane's search entry names the options in force.
  virtual void PreferencesCommitted() = 0;
  // Finds the notes whose files are gone and opens the reconcile window on them.
  virtual void ReconcileOrphanedNotes() = 0;
  // The re-scan that newly enabled header analysis asked for (gRescanPending), when nothing
  // keeps it from running; it stays pending otherwise.
  virtual void RunPendingRescan() = 0;

 protected:
  ~PreferencesHost() = default;
};

// The preferences window's controls: its children, worked by the window alone (tests look at
// them as its friend, through tests/support/preferences_access.h).
struct PreferencesControls {
  platform::Label* lblBrowsePathLabel;
  platform::Label* lblBrowsePath;
  platform::DriveListBox* drvBrowsePath;
  platform::DirListBox* dirBrowsePath;
  platform::Label* lblReconcileDBLabel;
  platform::Label* lblOrphanQuantity;
  platform::Label* lblorphanQuantityLabel;
  QPushButton* btnReconcileDB;
  platform::Label* lblDBSearchLabel;
  platform::CheckBox* chkEnableEmbedded;
  platform::CheckBox* chkAttributes;
  platform::CheckBox* chkUserDB;
  platform::CheckBox* chkChunks;
  platform::Label* lblChkEnableEmbeddedLabel;
  platform::Label* lblChkAttributesLabel;
  platform::Label* lblChkUserDBLabel;
  platform::Label* lblChkChunksLabel;
  platform::Label* lblWaveEditorLabel;
  platform::Label* lblWaveEditorPath;
  QPushButton* btnBrowseEditor;
  platform::CheckBox* chkExportFile;
  platform::Label* lblExportFileLabel;
  QPushButton* btnSettingsHelp;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnApply;
  // cdlBrowseEditor's flags.
  int cdlBrowseEditorFlags = 0;
};

// "Tools and Preferences": the default browse folder, header analysis, the search options,
// the waveform editor and its file option, the orphan count and the way into the reconcile
// window. Edits stay in the controls, marked red, until Apply or OK. Modal, one at a time.
class frmPreferences : public QDialog, private PreferencesControls {
  Q_OBJECT
 public:
  // Modal over `parent`, on the program's preferences.
  frmPreferences(QWidget* parent, ProgramState& app, PreferencesHost& host);
  ~frmPreferences() override;

  // The load, then the window modally until it is unloaded.
  int ShowModal();
  void Form_Load();
  void Form_Unload();

  // While the window is open, shows the preferences anew; with edits pending, only the orphan
  // count, so that the edits stay as they are.
  void FillPreferencesForm();
  // Copies the preference variables into the controls.
  void Fill();
  // The orphan count and whether Reconcile Database can be used.
  void FillOrphanCount();
  // From the start of the load to the unload.
  bool IsOpen() const { return loaded_ && !unloaded_; }
  // Edits wait for Apply or OK: Apply is enabled.
  bool HasPendingEdits() const { return btnApply->isEnabled(); }
  // The orphan count shown names orphans to reconcile.
  bool OffersReconcile() const { return orphansToReconcile_; }

  // The check boxes' family: a click marks the box, a click on its caption label toggles it,
  // a mouse-up sends the focus to the drive list.
  void CheckBox_Click(platform::CheckBox* box);
  void CaptionLabel_Click(platform::CheckBox* box);
  void CheckBox_MouseUp();
  void drvBrowsePath_Change();
  void dirBrowsePath_Change();
  void lblWaveEditorPath_Change();
  void btnBrowseEditor_Click();
  void btnApply_Click();
  void btnOK_Click();
  void btnCancel_Click();
  void btnReconcileDB_Click();
  void btnSettingsHelp_Click();

  // Escape: the question of Cancel.
  void reject() override;

 protected:
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class PreferencesTestAccess;

  void Build();
  void Wire();
  // Apply (the window stays) or OK (it is unloaded); false when the re-scan question was
  // answered No and nothing was stored.
  bool Commit(bool apply);
  bool Armed() const;
  void MarkChange();
  // Embedded Info usable, or greyed, as header analysis is on or off.
  void ShowChunksUsable(bool usable);
  // The editor's path into lblWaveEditorPath. A path that shows as the one before (they differ
  // only in bytes that are not UTF-8) is a change all the same.
  void ShowWaveEditorPath(std::string path);

  ProgramState& app_;
  PreferencesHost& host_;
  std::vector<platform::CheckBox*> boxes_;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool reconciling_ = false;
  bool orphansToReconcile_ = false;
  // The folder and the editor the two path labels show, as the paths' own bytes: the commit
  // stores these, never the labels' display text.
  std::string browsePath_;
  std::string waveEditorPath_;
};
