/*
 * Builds and runs the modal Tools and Preferences dialog. The constructor makes the window known
 * to its host, lays out the controls with the helpers below and wires them. ShowModal runs
 * Form_Load, which fills the form from app_.io.prefs while gPrefsArmed is off, so that filling
 * marks nothing, and then arms it. The change handlers check Armed, tint what changed and enable
 * Apply, whose enabled state is what Cancel asks about. Commit copies the form into the
 * preferences, saves them and rolls back when the save fails; Form_Unload disarms and, with a
 * re-scan pending, hides the window and asks the host to run it.
 */
#include "mainwindow/frmPreferences.h"

#include <QCloseEvent>

#include "datafiles/prefs.h"
#include "windows/shareddata.h"
#include "windows/datafilesteps.h"
#include "windows/skin.h"
#include "windows/helppages.h"
#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/core/filedialogs.h"
#include "platform/core/msgbox.h"
#include "platform/qt/modal.h"
#include "platform/qt/resources.h"
#include "platform/qt/screenfit.h"

using platform::CheckBox;
using platform::Label;

namespace {

constexpr std::uint32_t kFieldBack = 0xC0C0C0;
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kGreyText = 0xA0A0A0;
constexpr int kWidth = 560, kHeight = 392;

using platform::Q;

// A bold heading on the skin's colours; Plain below gives black text on the back colour it is
// handed.
Label* Heading(QWidget* parent, const char* caption, int x, int y, int w) {
  auto* l = new Label(parent, caption);
  l->SetBackColor(skin::kBack);
  l->SetForeColor(skin::kText);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setGeometry(x, y, w, 20);
  return l;
}

Label* Plain(QWidget* parent, const char* caption, int x, int y, int w, std::uint32_t back = skin::kFormGrey) {
  auto* l = new Label(parent, caption);
  l->SetBackColor(back);
  l->SetForeColor(kBlack);
  l->setGeometry(x, y, w, 20);
  return l;
}

// A label that shows a value, in a bordered field.
Label* Field(QWidget* parent, int x, int y, int w) {
  Label* l = Plain(parent, "", x, y, w, kFieldBack);
  l->SetBorder(true);
  return l;
}

QPushButton* Button(QWidget* parent, const char* caption, int x, int y, int w, int h) {
  auto* b = new platform::Button(parent, caption);
  b->setGeometry(x, y, w, h);
  return b;
}

// A check box with its caption label beside it, which toggles it.
struct BoxRow {
  // Pointers to members let a single table both create the controls (addBox stores through them)
  // and wire all of them in Wire.
  CheckBox* PreferencesControls::*box;
  Label* PreferencesControls::*label;
  const char* caption;
  int x, y;
};

// The first four rows are the search options in the right column; the fifth, Export File, sits
// under the waveform editor, so Build adds it by index after that section.
constexpr BoxRow kBoxRows[] = {
    {&PreferencesControls::chkEnableEmbedded, &PreferencesControls::lblChkEnableEmbeddedLabel,
     "Enable Embedded Info", 300, 132},
    {&PreferencesControls::chkAttributes, &PreferencesControls::lblChkAttributesLabel, "File Attributes", 300, 158},
    {&PreferencesControls::chkUserDB, &PreferencesControls::lblChkUserDBLabel, "User DB", 300, 184},
    {&PreferencesControls::chkChunks, &PreferencesControls::lblChkChunksLabel, "Embedded Info", 300, 210},
    {&PreferencesControls::chkExportFile, &PreferencesControls::lblExportFileLabel, "Export File", 12, 314},
};

}  // namespace

frmPreferences::frmPreferences(QWidget* parent, ProgramState& app, PreferencesHost& host)
    : QDialog(parent), app_(app), host_(host) {
  // The host holds the window only through a pointer that empties when the window is destroyed,
  // and forwards its FillPreferencesForm calls to it.
  host_.SetPreferencesWindow(this);
  setWindowTitle("Tools and Preferences");
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, kHeight);
  platform::PaintWindow(*this, skin::kFormGrey, kBlack);
  Build();
  Wire();
  platform::FitOnScreen(*this);
}

void frmPreferences::Build() {
  // The browse folder, top left.
  lblBrowsePathLabel = Heading(this, "Default Browse Path", 12, 10, 262);
  lblBrowsePath = Field(this, 12, 36, 262);
  drvBrowsePath = new platform::DriveListBox(this);
  drvBrowsePath->setGeometry(12, 62, 262, 24);
  dirBrowsePath = new platform::DirListBox(this);
  dirBrowsePath->setGeometry(12, 90, 262, 150);

  // The orphans, top right; the search options under them.
  lblReconcileDBLabel = Heading(this, "  User DB Reconcilation", 290, 10, 258);
  lblOrphanQuantity = Field(this, 300, 36, 52);
  lblorphanQuantityLabel = Plain(this, "# of orphan records", 360, 36, 180);
  btnReconcileDB = Button(this, "Reconcile Database", 300, 62, 160, 28);
  lblDBSearchLabel = Heading(this, "  DB Search Options", 290, 104, 258);
  // Each box is 17 pixels square, one pixel lower than its caption, which starts 24 pixels to the
  // right; boxes_ collects the boxes for the colour reset after Apply.
  auto addBox = [this](const BoxRow& r) {
    CheckBox* box = new CheckBox(this);
    box->setGeometry(r.x, r.y + 1, 17, 17);
    box->SetBackColor(skin::kFormGrey);
    this->*r.box = box;
    this->*r.label = Plain(this, r.caption, r.x + 24, r.y, 200);
    boxes_.push_back(box);
  };
  for (int i = 0; i < 4; ++i) addBox(kBoxRows[i]);

  // The waveform editor across the lower part, with its file option.
  lblWaveEditorLabel = Heading(this, "  Waveform Editor", 12, 254, 536);
  lblWaveEditorPath = Field(this, 12, 282, 490);
  btnBrowseEditor = Button(this, "", 510, 276, 36, 32);
  btnBrowseEditor->setToolTip("Browse");
  addBox(kBoxRows[4]);

  // The bottom row: help on the left, OK, Cancel and Apply on the right.
  constexpr int kButtonsY = 348, kButtonWidth = 90, kGap = 8;
  btnSettingsHelp = Button(this, "", 12, kButtonsY, 36, 32);
  btnSettingsHelp->setToolTip("Help");
  // Right-aligned with 8-pixel gaps: OK at 560 - 12 - 270 - 16 = 262, Cancel at 360 and Apply at
  // 458.
  btnOK = Button(this, "OK", kWidth - 12 - 3 * kButtonWidth - 2 * kGap, kButtonsY, kButtonWidth, 32);
  btnCancel = Button(this, "Cancel", kWidth - 12 - 2 * kButtonWidth - kGap, kButtonsY, kButtonWidth, 32);
  btnApply = Button(this, "Apply", kWidth - 12 - kButtonWidth, kButtonsY, kButtonWidth, 32);
  // Apply starts disabled; its being enabled is the record that there are unsaved edits.
  btnApply->setEnabled(false);
  // Return where no list or button takes it is OK.
  btnOK->setDefault(true);
}

void frmPreferences::Wire() {
  for (const BoxRow& r : kBoxRows) {
    CheckBox* b = this->*r.box;
    connect(b, &CheckBox::Click, this, [this, b] { CheckBox_Click(b); });
    connect(this->*r.label, &Label::Click, this, [this, b] { CaptionLabel_Click(b); });
    // Header analysis itself keeps the focus where the click put it.
    if (b != chkEnableEmbedded) connect(b, &CheckBox::MouseUp, this, [this] { CheckBox_MouseUp(); });
  }
  connect(drvBrowsePath, &platform::DriveListBox::Change, this, &frmPreferences::drvBrowsePath_Change);
  connect(dirBrowsePath, &platform::DirListBox::Change, this, &frmPreferences::dirBrowsePath_Change);
  connect(lblWaveEditorPath, &Label::Change, this, &frmPreferences::lblWaveEditorPath_Change);
  connect(btnBrowseEditor, &QPushButton::clicked, this, &frmPreferences::btnBrowseEditor_Click);
  connect(btnApply, &QPushButton::clicked, this, &frmPreferences::btnApply_Click);
  connect(btnOK, &QPushButton::clicked, this, &frmPreferences::btnOK_Click);
  connect(btnCancel, &QPushButton::clicked, this, &frmPreferences::btnCancel_Click);
  connect(btnReconcileDB, &QPushButton::clicked, this, &frmPreferences::btnReconcileDB_Click);
  connect(btnSettingsHelp, &QPushButton::clicked, this, &frmPreferences::btnSettingsHelp_Click);
}

frmPreferences::~frmPreferences() {
  // A window destroyed without its unload still disarms the change handlers.
  if (IsOpen()) app_.launcher.gPrefsArmed = false;
}

int frmPreferences::ShowModal() {
  Form_Load();
  return platform::RunModal(*this);
}

void frmPreferences::Form_Load() {
  loaded_ = true;
  unloaded_ = false;
  // Disarmed while filling, so the control changes that filling causes tint nothing and do not
  // enable Apply.
  app_.launcher.gPrefsArmed = false;
  setWindowIcon(platform::LoadResIcon(201));
  platform::SetButtonPicture(btnBrowseEditor, 109);
  platform::SetButtonPicture(btnSettingsHelp, 110);
  cdlBrowseEditorFlags = 4;
  FillPreferencesForm();
  app_.launcher.gPrefsArmed = true;
}

void frmPreferences::Form_Unload() {
  // Running before any load, or a second time, does nothing.
  if (unloaded_ || !loaded_) return;
  unloaded_ = true;
  LauncherState& state = app_.launcher;
  state.gPrefsArmed = false;
  if (!state.gRescanPending) return;
  // The window is hidden before the host's re-scan, which may stop playback and leave the flag
  // pending if the pane is busy or a note edit goes on.
  hide();
  host_.RunPendingRescan();
}

void frmPreferences::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// Escape asks Cancel's question instead of closing at once.
void frmPreferences::reject() { btnCancel_Click(); }

void frmPreferences::closeEvent(QCloseEvent* event) {
  // The window manager's close (its close box, Alt+F4) asks as Cancel and Escape do.
  btnCancel_Click();
  // Still open after the Cancel question means the user chose to keep the edits, so the close is
  // refused.
  if (IsOpen()) {
    event->ignore();
  } else {
    event->accept();
  }
}

// Armed needs both the flag and an open window; a closed or unloaded window ignores change
// signals.
bool frmPreferences::Armed() const { return app_.launcher.gPrefsArmed && IsOpen(); }

void frmPreferences::MarkChange() { btnApply->setEnabled(true); }

void frmPreferences::FillPreferencesForm() {
  if (!IsOpen()) return;
  // While edits are pending only the orphan count is refreshed, so a refresh from the host never
  // overwrites what the user changed.
  if (HasPendingEdits()) {
    FillOrphanCount();
  } else {
    Fill();
  }
}

void frmPreferences::ShowChunksUsable(bool usable) {
  chkChunks->setEnabled(usable);
  lblChkChunksLabel->SetForeColor(usable ? kBlack : kGreyText);
}

void frmPreferences::Fill() {
  const datafiles::Preferences& prefs = app_.io.prefs;
  drvBrowsePath->SetDrive(prefs.gBrowsePath);
  dirBrowsePath->SetPath(prefs.gBrowsePath);
  browsePath_ = prefs.gBrowsePath;
  lblBrowsePath->SetCaption(Q(browsePath_));
  FillOrphanCount();
  chkEnableEmbedded->SetValue(prefs.gEnableEmbedded);
  ShowChunksUsable(chkEnableEmbedded->Value() == 1);
  chkAttributes->SetValue(prefs.gSearchAttributes);
  chkUserDB->SetValue(prefs.gSearchUserDB);
  chkChunks->SetValue(prefs.gSearchChunks);
  ShowWaveEditorPath(prefs.gWaveEditorPath);
  chkExportFile->SetValue(prefs.gExportFile);
}

void frmPreferences::FillOrphanCount() {
  const std::string& count = app_.io.prefs.gOrphanQuantity;
  // Whether the Reconcile button is usable is judged from the stored count text, not from a
  // number.
  orphansToReconcile_ = datafiles::NamesOrphans(count);
  lblOrphanQuantity->SetCaption(Q(count));
  btnReconcileDB->setEnabled(orphansToReconcile_);
}

void frmPreferences::CheckBox_Click(CheckBox* box) {
  if (!Armed()) return;
  box->SetBackColor(skin::kChanged);
  MarkChange();
}

// Clicking the caption flips the box: 0 becomes 1 and any other value becomes 0.
void frmPreferences::CaptionLabel_Click(CheckBox* box) { box->SetValue(box->Value() == 0 ? 1 : 0); }

void frmPreferences::CheckBox_MouseUp() { drvBrowsePath->setFocus(); }

// Moving the folder list to the chosen drive; the list's own Change then records the path if the
// window is armed.
void frmPreferences::drvBrowsePath_Change() { dirBrowsePath->SetPath(drvBrowsePath->Drive()); }

void frmPreferences::dirBrowsePath_Change() {
  if (!Armed()) return;
  browsePath_ = dirBrowsePath->Path();
  lblBrowsePath->SetCaption(Q(browsePath_));
  lblBrowsePath->SetForeColor(skin::kChanged);
  MarkChange();
}

void frmPreferences::ShowWaveEditorPath(std::string path) {
  // A new path whose text converts to the same shown string as the old one leaves the caption's
  // text unchanged, so the change mark is made here by calling the handler directly.
  const bool showsAlike = path != waveEditorPath_ && Q(path) == Q(waveEditorPath_);
  waveEditorPath_ = std::move(path);
  lblWaveEditorPath->SetCaption(Q(waveEditorPath_));
  if (showsAlike) lblWaveEditorPath_Change();
}

void frmPreferences::lblWaveEditorPath_Change() {
  if (!Armed()) return;
  lblWaveEditorPath->SetForeColor(skin::kChanged);
  MarkChange();
}

void frmPreferences::btnBrowseEditor_Click() {
  platform::FileDialogRequest request;
  request.flags = cdlBrowseEditorFlags;
  // The pick may be a host path outside the mapped drives, which btnEditor_Click recognises by its
  // leading '/'.
  request.hostPathOutsideDrives = true;
  try {
    ShowWaveEditorPath(platform::FileDialogs().Show(request));
  } catch (const platform::VbError& error) {
    // Cancel in the file dialog is silent; any other error is shown, and either way the path shown
    // before stays.
    if (error.number() != platform::errCancel) platform::MsgBox(error.what(), platform::vbOKOnly, "");
    return;
  }
  dirBrowsePath->setFocus();
}

bool frmPreferences::Commit(bool apply) {
  datafiles::Preferences& prefs = app_.io.prefs;
  LauncherState& state = app_.launcher;
  // Copies of the preferences and the pending flag, to put back if the save fails.
  const datafiles::Preferences stored = prefs;
  const bool rescanStored = state.gRescanPending;
  // The question comes only when Embedded Info goes from off to on; it defaults to No, and No
  // returns before anything is written.
  if (chkEnableEmbedded->Value() == 1 && prefs.gEnableEmbedded == 0) {
    const std::string br = platform::LfCr(), q = "\"";
    const int answer = platform::MsgBox(
        "The database search option " + q + "Embedded Info" + q + " has been newly selected. This will require" + br +
            "re-scanning your system inventory to include the embedded info from all your audio files." + br + br +
            "Depending on the number of files in your inventory and the speed of your system," + br +
            "this re-scan could take a few minutes to complete." + br + br + "Do you wish to continue?",
        platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
        "Enabling 'Embedded Info' search requires Inventory re-scan");
    if (answer != platform::vbYes) return false;
    state.gRescanPending = true;
  }
  const bool embedded = chkEnableEmbedded->Value() == 1;
  prefs.gBrowsePath = browsePath_;
  prefs.gEnableEmbedded = chkEnableEmbedded->Value();
  prefs.gSearchAttributes = chkAttributes->Value();
  prefs.gSearchUserDB = chkUserDB->Value();
  // Chunk search is stored as 0 whenever Embedded Info is off, and turning Embedded Info off drops
  // a pending re-scan. Example: stored 0, box ticked, Yes answered: the pending flag becomes true
  // and stays so after the save.
  prefs.gSearchChunks = embedded ? chkChunks->Value() : 0;
  if (prefs.gEnableEmbedded == 0) state.gRescanPending = false;
  prefs.gWaveEditorPath = waveEditorPath_;
  prefs.gExportFile = chkExportFile->Value();
  if (!datafilesteps::SavePreferences(app_.decl.files, prefs)) {
    // Told already. The preferences stay as prefs.dat holds them; the window stays open with
    // its edits marked, to be committed again.
    prefs = stored;
    state.gRescanPending = rescanStored;
    return false;
  }
  // After a save with Embedded Info off, the chunks box is cleared and shown as not usable.
  if (!embedded) chkChunks->SetValue(0);
  ShowChunksUsable(embedded);
  host_.PreferencesCommitted();
  // Apply clears every change tint and disables Apply again; OK closes through done, whose unload
  // may run the pending re-scan.
  if (apply) {
    lblBrowsePath->SetForeColor(kBlack);
    lblWaveEditorPath->SetForeColor(kBlack);
    for (CheckBox* box : boxes_) box->SetBackColor(skin::kFormGrey);
    btnApply->setEnabled(false);
    drvBrowsePath->setFocus();
  } else {
    done(QDialog::Accepted);
  }
  return true;
}

void frmPreferences::btnApply_Click() { Commit(true); }
void frmPreferences::btnOK_Click() { Commit(false); }

void frmPreferences::btnCancel_Click() {
  // The question comes only when Apply is enabled; its default button is No, and No keeps the
  // window open.
  if (btnApply->isEnabled()) {
    const int answer = platform::MsgBox("Changes to program settings have been made but not saved." +
                                            std::string(platform::vbCrLf) +
                                            "Do you wish to exit without saving the changes?",
                                        platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                        "Changes Not Saved");
    if (answer != platform::vbYes) return;
  }
  done(QDialog::Rejected);
}

void frmPreferences::btnReconcileDB_Click() {
  // The flag stops a second click from starting reconciliation again while the reconcile window is
  // still running.
  if (reconciling_) return;
  reconciling_ = true;
  host_.ReconcileOrphanedNotes();
  reconciling_ = false;
  drvBrowsePath->setFocus();
}

void frmPreferences::btnSettingsHelp_Click() { StartHelpPage(app_.decl.gAppPath, "toolsnprefs.htm"); }
