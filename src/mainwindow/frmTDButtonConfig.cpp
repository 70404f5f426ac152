/*
 * Builds the one-preset editor on top of TapdeckEditor: a single row of caption, path, loop and
 * browse controls under their headings, with help, OK and Cancel below. The base calls BeforeRows
 * to choose the preset the row edits and AfterArming once the edit marks are armed, where a
 * waiting drop is laid over the preset.
 */
#include "mainwindow/frmTDButtonConfig.h"

#include <algorithm>

#include "datafiles/userdb.h"
#include "windows/shareddata.h"
#include "platform/qt/screenfit.h"

using platform::Label;

frmTDButtonConfig::frmTDButtonConfig(QWidget* parent, ProgramState& app, PresetEditorHost& host)
    : TapdeckEditor(parent, app, host, {"Configure Tap Deck Button",
                                         "Changes to this preset have been made but not saved.", "tdprosolo.htm"}) {
  const int left = 12, top = 40;
  lblButtonNumber = new Label(this);
  lblButtonNumber->setGeometry(left, top, 28, 24);
  lblButtonNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = lblButtonNumber->font();
  bold.setBold(true);
  lblButtonNumber->setFont(bold);

  Row& row = AddRow(1);
  txtCaption = row.txtCaption;
  txtFilePath = row.txtFilePath;
  chkLoop = row.chkLoop;
  btnBrowse = row.btnBrowse;
  txtCaption->setGeometry(left + 34, top, 150, 24);
  txtFilePath->setGeometry(left + 190, top, 300, 24);
  chkLoop->setGeometry(left + 500, top + 1, 22, 22);
  btnBrowse->setGeometry(left + 528, top - 1, 28, 26);
  lblCaption = new Label(this, "Caption");
  lblCaption->setGeometry(left + 34, top - 24, 150, 20);
  lblFilePath = new Label(this, "File/Path");
  lblFilePath->setGeometry(left + 190, top - 24, 300, 20);
  lblLoop = new Label(this, "Loop");
  lblLoop->setGeometry(left + 494, top - 24, 40, 20);

  // The window is 12 + 556 + 12 = 580 wide; OK sits at 580 - 12 - 180 - 8 = 380, and Cancel at
  // 478, ending 12 short of the right edge; the height is 80 + 32 + 12 = 124.
  const int width = left + 556 + left, buttonsY = top + 40;
  btnEditTDHelp->setGeometry(left, buttonsY, 36, 32);
  btnOK->setGeometry(width - left - 2 * 90 - 8, buttonsY, 90, 32);
  btnCancel->setGeometry(width - left - 90, buttonsY, 90, 32);
  setFixedSize(width, buttonsY + 32 + left);
  platform::FitOnScreen(*this);
}

void frmTDButtonConfig::BeforeRows() {
  // Clamped so the row always names a preset from 1 to 20, whatever the shared index holds: 0
  // shows as 1, and 25 as 20.
  const int index = std::clamp(app_.launcher.gPresetIndex, 1, 20);
  rows_.front().n = index;
  lblButtonNumber->SetCaption(QString::number(index));
}

void frmTDButtonConfig::AfterArming() {
  LauncherState& state = app_.launcher;
  if (!state.gPrefillPending) return;
  // Armed already: what the drop brings is marked where it differs from the preset.
  txtFilePath->SetBytes(state.gPrefillPath);
  txtCaption->SetBytes(datafiles::GetUserDBCaption(app_.decl.files, state.gPrefillPath));
  // Cleared only after both fields are written, so a drop is laid over the preset once and not
  // again at the next arming.
  state.gPrefillPending = false;
}
