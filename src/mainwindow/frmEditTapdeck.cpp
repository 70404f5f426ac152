/*
 * Lays out the all-presets editor by fixed pixel positions: the twenty rows that the base's AddRow
 * builds are placed in two columns of ten, with headings over each column and the help, Apply, OK
 * and Cancel buttons underneath. The row controls are also kept in the 1-based arrays of
 * EditTapdeckControls. Apply commits through Commit(true) and leaves the window open.
 */
#include "mainwindow/frmEditTapdeck.h"

#include "platform/qt/screenfit.h"

using platform::Label;

namespace {

// Two columns of ten rows within a 1024 pixel screen; a smaller one scrolls the window.
constexpr int kLeft = 12, kTop = 40, kRowHeight = 30, kColumnWidth = 460;
constexpr int kNumberWidth = 24, kCaptionWidth = 120, kPathWidth = 220, kLoopWidth = 22, kBrowseWidth = 28,
              kGap = 6;

}  // namespace

frmEditTapdeck::frmEditTapdeck(QWidget* parent, ProgramState& app, PresetEditorHost& host)
    : TapdeckEditor(parent, app, host, {"Tap Decker Configuration",
                                         "Changes to presets have been made but not saved.", "tdprogroup.htm"}) {
  // Offsets inside one column: caption at 30, path at 156, loop at 382 and browse at 410.
  const int captionX = kNumberWidth + kGap;
  const int pathX = captionX + kCaptionWidth + kGap;
  const int loopX = pathX + kPathWidth + kGap;
  const int browseX = loopX + kLoopWidth + kGap;
  auto heading = [this](const char* caption, int x, int width) {
    auto* l = new Label(this, caption);
    l->setGeometry(x, kTop - 24, width, 20);
    return l;
  };
  lblCaptionA = heading("Caption", kLeft + captionX, kCaptionWidth);
  lblFilePathA = heading("File/Path", kLeft + pathX, kPathWidth);
  // The Loop heading starts 6 pixels left of its check box and is wider than it, to sit centred
  // over the narrow box.
  lblLoopA = heading("Loop", kLeft + loopX - 6, 40);
  lblCaptionB = heading("Caption", kLeft + kColumnWidth + captionX, kCaptionWidth);
  lblFilePathB = heading("File/Path", kLeft + kColumnWidth + pathX, kPathWidth);
  lblLoopB = heading("Loop", kLeft + kColumnWidth + loopX - 6, 40);

  // Presets 1-10 fill the left column and 11-20 the right. Example: n = 11 gives x = 12 + 460 =
  // 472 and y = 40, the first row of the right column.
  for (int n = 1; n <= 20; ++n) {
    const int x = kLeft + ((n - 1) / 10) * kColumnWidth;
    const int y = kTop + ((n - 1) % 10) * kRowHeight;
    lblPreset[n] = new Label(this, QString::number(n));
    lblPreset[n]->setGeometry(x, y, kNumberWidth, 24);
    lblPreset[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Row& row = AddRow(n);
    row.txtCaption->setGeometry(x + captionX, y, kCaptionWidth, 24);
    row.txtFilePath->setGeometry(x + pathX, y, kPathWidth, 24);
    row.chkLoop->setGeometry(x + loopX, y + 1, kLoopWidth, 22);
    row.btnBrowse->setGeometry(x + browseX, y - 1, kBrowseWidth, 26);
    txtCaption[n] = row.txtCaption;
    txtFilePath[n] = row.txtFilePath;
    chkLoop[n] = row.chkLoop;
    btnBrowse[n] = row.btnBrowse;
  }

  // The buttons sit at 40 + 300 + 12 = 352; the width is 12 + 460 + 410 + 28 + 12 = 922, and the
  // height is 352 + 32 + 12 = 396.
  const int buttonsY = kTop + 10 * kRowHeight + 12;
  const int width = kLeft + kColumnWidth + browseX + kBrowseWidth + kLeft;
  btnApply = new platform::Button(this, "Apply");
  connect(btnApply, &QPushButton::clicked, this, &frmEditTapdeck::btnApply_Click);
  btnEditTDHelp->setGeometry(kLeft, buttonsY, 36, 32);
  // Apply, OK and Cancel are right-aligned with 8-pixel gaps, so Apply starts at 922 - 12 - 270 -
  // 16 = 624.
  btnApply->setGeometry(width - kLeft - 3 * 90 - 2 * 8, buttonsY, 90, 32);
  btnOK->setGeometry(width - kLeft - 2 * 90 - 8, buttonsY, 90, 32);
  btnCancel->setGeometry(width - kLeft - 90, buttonsY, 90, 32);
  setFixedSize(width, buttonsY + 32 + kLeft);
  platform::FitOnScreen(*this);
}

void frmEditTapdeck::btnApply_Click() { Commit(true); }
