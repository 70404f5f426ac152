/*
 * Runs a modal preset editor over the program's presets, built as rows that each hold a caption
 * box, a path box, a loop check box and a browse button for one preset. Form_Load fills the rows
 * from the presets, keeps the captions and paths it found, and only then arms editing, so marks
 * come only from the user's own changes. Each change colours its control, and AnyMark reads those
 * colours back. Commit checks the paths, writes the rows into the presets, preset.dat and the
 * host, and rolls the presets back when the save fails; Cancel and the window's close ask before
 * throwing marked edits away.
 */
#include "mainwindow/tapdeckeditor.h"

#include "datafiles/prefs.h"
#include "windows/shareddata.h"
#include "mainwindow/presetloop.h"
#include "windows/datafilesteps.h"
#include "windows/skin.h"
#include "windows/helppages.h"
#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/filedialogs.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/qt/modal.h"
#include "platform/qt/resources.h"

using platform::CheckBox;
using platform::TextBox;

namespace {


using platform::Q;

}  // namespace

// The help button has no text; Form_Load gives it its picture.
TapdeckEditor::TapdeckEditor(QWidget* parent, ProgramState& app, PresetEditorHost& host, const Kind& kind)
    : QDialog(parent), app_(app), host_(host), kind_(kind) {
  setWindowTitle(kind.caption);
  setModal(true);
  platform::PaintWindow(*this, skin::kBack, skin::kText);

  btnOK = new platform::Button(this, "OK");
  btnCancel = new platform::Button(this, "Cancel");
  btnEditTDHelp = new platform::Button(this);
  // Return in a box is OK.
  btnOK->setDefault(true);
  btnEditTDHelp->setToolTip("Help");
  connect(btnOK, &QPushButton::clicked, this, &TapdeckEditor::btnOK_Click);
  connect(btnCancel, &QPushButton::clicked, this, &TapdeckEditor::btnCancel_Click);
  connect(btnEditTDHelp, &QPushButton::clicked, this, &TapdeckEditor::btnEditTDHelp_Click);
}

TapdeckEditor::Row& TapdeckEditor::AddRow(int n) {
  Row row;
  row.n = n;
  row.txtCaption = new TextBox(this);
  row.txtFilePath = new TextBox(this);
  for (TextBox* box : {row.txtCaption, row.txtFilePath}) {
    box->SetBackColor(0xFFFFFF);
    box->SetForeColor(kTextColor);
  }
  row.chkLoop = new CheckBox(this);
  row.chkLoop->SetBackColor(skin::kFormGrey);
  row.btnBrowse = new platform::Button(this);
  row.btnBrowse->setToolTip("Browse");
  row.btnBrowse->setIcon(QIcon(platform::LoadResPicture(203, platform::ResKind::Icon)));
  // The handlers capture the row's index, not the row, since a later push_back can move rows_; the
  // returned reference holds only until the next AddRow.
  const std::size_t i = rows_.size();
  rows_.push_back(row);
  connect(row.txtCaption, &TextBox::Change, this, [this, i] { txtCaption_Change(rows_[i]); });
  connect(row.txtFilePath, &TextBox::Change, this, [this, i] { txtFilePath_Change(rows_[i]); });
  connect(row.chkLoop, &CheckBox::Click, this, [this, i] { chkLoop_Click(rows_[i]); });
  connect(row.btnBrowse, &QPushButton::clicked, this, [this, i] { btnBrowse_Click(rows_[i]); });
  return rows_.back();
}

int TapdeckEditor::ShowModal() {
  // Each showing reloads the rows from the presets before the modal loop starts.
  Form_Load();
  // Typing goes into the first caption box, not to OK, which would take none of it.
  rows_.front().txtCaption->setFocus();
  return platform::RunModal(*this);
}

void TapdeckEditor::Form_Load() {
  LauncherState& state = app_.launcher;
  const datafiles::Presets& presets = app_.io.presets;
  // Disarmed while the boxes are filled, so any Change events raised by SetBytes set no mark.
  state.gEditArmed = false;
  unloaded_ = false;
  setWindowIcon(platform::LoadResIcon(201));
  btnEditTDHelp->setIcon(QIcon(platform::LoadResPicture(110, platform::ResKind::Bitmap)));
  BeforeRows();
  for (Row& row : rows_) {
    const int i = row.n - 1;
    row.txtCaption->SetBytes(presets.gPresetCaptions[i]);
    row.txtFilePath->SetBytes(presets.gPresetPaths[i]);
    row.txtFilePath->setToolTip(Q(presets.gPresetPaths[i]));
    if (PresetLoops(presets.gPresetLoop[i])) row.chkLoop->SetValue(1);
    gPresetCaptionsSaved[i] = presets.gPresetCaptions[i];
    gPresetPathsSaved[i] = presets.gPresetPaths[i];
  }
  BeforeArming();
  state.gEditArmed = true;
  AfterArming();
}

void TapdeckEditor::Form_Unload() {
  unloaded_ = true;
  // Disarming here lets any Change event raised while the window goes away mark nothing.
  app_.launcher.gEditArmed = false;
}

void TapdeckEditor::done(int result) {
  // Unload first, so handlers that run as the dialog closes already see it unloaded.
  Form_Unload();
  QDialog::done(result);
}

void TapdeckEditor::Mark(Row&, TextBox* box, const std::string& saved) {
  // Changes before arming or after unloading are ignored; a box equal to its saved text gets no
  // new mark.
  if (!app_.launcher.gEditArmed || unloaded_) return;
  if (box->Bytes() == saved) return;  // a mark once set stays, even when the text goes back
  box->SetForeColor(skin::kChanged);
  ChangeMarked();
}

void TapdeckEditor::txtCaption_Change(Row& row) {
  Mark(row, row.txtCaption, gPresetCaptionsSaved[row.n - 1]);
}

void TapdeckEditor::txtFilePath_Change(Row& row) {
  Mark(row, row.txtFilePath, gPresetPathsSaved[row.n - 1]);
}

void TapdeckEditor::chkLoop_Click(Row& row) {
  // Once armed, a click on the loop box always marks it, whatever its new value.
  if (!app_.launcher.gEditArmed || unloaded_) return;
  row.chkLoop->SetBackColor(skin::kChanged);
  ChangeMarked();
}

void TapdeckEditor::btnBrowse_Click(Row& row) {
  platform::FileDialogRequest request;
  request.filter = app_.launcher.gOpenFilter;
  request.initDir = app_.io.prefs.gBrowsePath;
  request.flags = 4;  // no read-only check box
  try {
    row.txtFilePath->SetBytes(platform::FileDialogs().Show(request));
  } catch (const platform::VbError& error) {
    // Cancelling the dialog leaves the path box as it was; any other failure is shown in a message
    // box.
    if (error.number() == platform::errCancel) return;
    platform::MsgBox(error.what(), platform::vbOKOnly, "");
  }
}

bool TapdeckEditor::Commit(bool apply) {
  // This first pass only checks: a missing file or folder names its row and preset number, focuses
  // that path box and stops before any preset changes.
  for (Row& row : rows_) {
    const std::string path = row.txtFilePath->Bytes();
    if (path.empty()) continue;
    const platform::FileProbe probe = platform::FileLen(path);
    if (probe.error == platform::errFileNotFound || probe.error == platform::errPathNotFound) {
      const std::string breaks = platform::LfCr() + platform::LfCr();
      platform::MsgBox("The following Tap Deck position and file path " + breaks + std::to_string(row.n) + ":  " +
                           path + breaks + "is not valid. Check the path and file name for accuracy.",
                       platform::vbExclamation, "File Not Found");
      row.txtFilePath->setFocus();
      return false;
    }
    // Any other probe failure also stops the commit with no preset changed.
    if (!probe.ok()) return false;
  }
  datafiles::Presets& presets = app_.io.presets;
  // A copy taken before the rows go in, so a failed save can put every preset back.
  const datafiles::Presets stored = presets;
  for (Row& row : rows_) {
    const int i = row.n - 1;
    // A typed path climbs no higher than its drive's root.
    presets.gPresetPaths[i] = platform::ResolveDosPath(row.txtFilePath->Bytes());
    presets.gPresetCaptions[i] = row.txtCaption->Bytes();
    // The loop flag is stored as the text True or False, which PresetLoops reads back.
    presets.gPresetLoop[i] = row.chkLoop->Value() == 1 ? "True" : "False";
  }
  host_.RefreshPresetButtons();
  if (!datafilesteps::SaveTapdeckPresets(app_.decl.files, presets)) {
    // Told already. The presets and their buttons stay as preset.dat holds them; the window
    // stays open with its edits marked, to be committed again.
    presets = stored;
    host_.RefreshPresetButtons();
    return false;
  }
  // Apply keeps the window open, so the tooltips take the new paths and the marks are cleared; OK
  // instead closes as accepted after the File Detail list is refreshed.
  if (apply) {
    for (Row& row : rows_) row.txtFilePath->setToolTip(row.txtFilePath->text());
    ClearMarks();
    Applied();
  }
  host_.ShowFileRallysets();
  if (!apply) accept();
  return true;
}

void TapdeckEditor::ClearMarks() {
  for (Row& row : rows_) {
    row.txtCaption->SetForeColor(kTextColor);
    row.txtFilePath->SetForeColor(kTextColor);
    row.chkLoop->SetBackColor(skin::kFormGrey);
  }
}

// True when any row still shows a change colour; ClearMarks is what removes them.
bool TapdeckEditor::AnyMark() const {
  for (const Row& row : rows_) {
    if (row.txtCaption->ForeColor() == skin::kChanged || row.txtFilePath->ForeColor() == skin::kChanged ||
        row.chkLoop->BackColor() == skin::kChanged) {
      return true;
    }
  }
  return false;
}

void TapdeckEditor::btnOK_Click() { Commit(false); }

void TapdeckEditor::btnCancel_Click() {
  // The question defaults to No, so Return keeps the window and its edits.
  if (HasPendingEdits()) {
    const int answer = platform::MsgBox(std::string(kind_.cancelFirstLine) + std::string(platform::vbCrLf) +
                                            "Do you wish to exit without saving the changes?",
                                        platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                        "Changes Not Saved");
    if (answer != platform::vbYes) return;
  }
  done(QDialog::Rejected);
}

void TapdeckEditor::reject() { btnCancel_Click(); }

// Help opens the page that this editor's kind names.
void TapdeckEditor::btnEditTDHelp_Click() { StartHelpPage(app_.decl.gAppPath, kind_.helpPage); }
