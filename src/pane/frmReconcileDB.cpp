/*
 * Runs the reconcile window: a fixed-size modal dialog with the orphan list, the potential
 * matches, the chosen orphan's note, a status label and the action buttons. A left press on an
 * orphan greys the old matches and has the module show its note and fill the match list. A click
 * on a match enables Link, which has the module settle the link kind and apply it. The busy_ flag,
 * set around each such step, makes the handlers, the close paths and the grids' input ignore
 * events that DoEvents and message boxes let run. The module calls Form_Load right after
 * construction, and every close passes through done, which unloads only once.
 */
#include "pane/frmReconcileDB.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QTableView>

#include <algorithm>

#include "pane/reconciledb.h"
#include "inventory/reconcilelogic.h"
#include "pane/databasepane.h"
#include "windows/datafilesteps.h"
#include "windows/skin.h"
#include "windows/shareddata.h"
#include "windows/helppages.h"
#include "platform/core/errors.h"
#include "platform/core/filedialogs.h"
#include "platform/core/msgbox.h"
#include "platform/core/textrecords.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/grid.h"
#include "platform/qt/resources.h"
#include "platform/qt/screenfit.h"

using platform::Label;
using platform::PictureButton;
using platform::PlaceInTwips;
using platform::TwipsRect;
using platform::TwipsToPixels;

namespace {

constexpr std::uint32_t kNoteBack = 0xC0C0C0;
constexpr std::uint32_t kFrameBack = 0x404040;
// The chosen cell's colours, set by a left press on an orphan or a click on a match; ResetCell
// puts the grid's own colours back when the current cell leaves, so each grid shows one chosen
// cell at most.
constexpr std::uint32_t kChosenBack = 0x800000;
constexpr std::uint32_t kChosenText = 0xFFFFFF;
constexpr std::uint32_t kStaleMatchBack = 0xC0C0C0;

// Makes a child label with the given back colour and fore colour 0. For bold it copies the label's
// font, which is already the window's 8.25-point face, and changes only its weight.
Label* MakeLabel(QWidget* parent, const char* caption, std::uint32_t back, bool bold) {
  auto* l = new Label(parent, caption);
  l->SetBackColor(back);
  l->SetForeColor(0);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

// A heading keeps its place; a face wider than the one it was laid out for widens it.
void FitWidth(Label* l) {
  // The width never shrinks: 105 pixels with a hint of 112 becomes 112, and with a hint of 90 it
  // stays 105.
  l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
}

// The grid's colours of a cell that is no longer the choice.
void ResetCell(platform::FlexGrid& g) {
  if (g.Rows() == 0 || g.Cols() == 0) return;
  g.SetCellBackColor(0);
  g.SetCellForeColor(0);
}

}  // namespace

frmReconcileDB::frmReconcileDB(ReconcileDB& module, QWidget* parent) : QDialog(parent), module_(module) {
  setWindowTitle("Reconcile Database");
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(TwipsToPixels(10965), TwipsToPixels(3765));
  platform::PaintWindow(*this, skin::kFormGrey, 0);
  // The sizes are laid out for an 8-point face.
  QFont face = font();
  face.setPointSizeF(8.25);
  setFont(face);

  lblOrphanedRecords = MakeLabel(this, "Orphan Records", skin::kFormGrey, true);
  PlaceInTwips(lblOrphanedRecords, 180, 120, 1575, 255);
  FitWidth(lblOrphanedRecords);
  lblOrphansBkgd = MakeLabel(this, "", kFrameBack, false);
  // Each frame label sits behind its grid and is 30 twips larger on the left, top and right (120
  // against 150, 360 against 390, right edges 4815 against 4785), so its back colour shows as the
  // grid's border.
  PlaceInTwips(lblOrphansBkgd, 120, 360, 4695, 1980);
  grdOrphans = new platform::FlexGrid(this);
  PlaceInTwips(grdOrphans, 150, 390, 4635, 1935);

  lblDetailFrame = MakeLabel(this, "", kNoteBack, false);
  lblDetailFrame->SetBorder(true);
  PlaceInTwips(lblDetailFrame, 120, 2340, 4695, 1305);
  Label** notes[] = {&lblSelectedCaption, &lblSelectedSubject, &lblSelectedProject, &lblSelectedKeywords,
                     &lblSelectedPlayers};
  for (int i = 0; i < 5; ++i) {
    *notes[i] = MakeLabel(this, "", kNoteBack, false);
    PlaceInTwips(*notes[i], 180, 2400 + 240 * i, 4575, 255);
  }

  lblSearchStatus = MakeLabel(this, "", platform::RGB(128, 128, 128), true);
  lblSearchStatus->setAlignment(Qt::AlignCenter);
  PlaceInTwips(lblSearchStatus, 4920, 390, 1170, 255);
  btnLink = PictureButton(this, "Link to selected match", TwipsRect(4920, 750, 1165, 375));
  btnDeleteRecord = PictureButton(this, "Delete Orphan", TwipsRect(4920, 1185, 735, 375));
  btnBrowse = PictureButton(this, "Manual browse", TwipsRect(5720, 1185, 375, 375));
  btnReconcileHelp = PictureButton(this, "Help", TwipsRect(4920, 1800, 1165, 375));
  btnClose = new platform::Button(this, "Close");
  PlaceInTwips(btnClose, 4920, 3240, 1165, 375);
  // These wait for a choice: an orphan press enables Delete and Browse, and a match click enables
  // Link.
  for (QPushButton* b : {btnLink, btnDeleteRecord, btnBrowse}) b->setEnabled(false);

  lblPotentialMatches = MakeLabel(this, "Potential Matches", skin::kFormGrey, true);
  PlaceInTwips(lblPotentialMatches, 6205, 120, 1575, 255);
  FitWidth(lblPotentialMatches);
  lblMatchesBkgd = MakeLabel(this, "", kFrameBack, false);
  PlaceInTwips(lblMatchesBkgd, 6150, 360, 4695, 3285);
  grdMatches = new platform::FlexGrid(this);
  PlaceInTwips(grdMatches, 6180, 390, 4640, 3230);

  grdOrphans->SetHeight(1935);
  grdMatches->SetHeight(3230);
  // Nothing moves a grid's current cell while the window's work lets events run.
  auto* busyInput = new platform::InputBlocker(this, [this] { return busy_; });
  for (platform::FlexGrid* g : {grdOrphans, grdMatches}) {
    // Two columns and no fixed row, so row 0 is the first entry; that is why the placeholder
    // checks read TextMatrix(0, 0).
    g->SetCols(2);
    g->SetRows(0);
    g->SetFixedRows(0);
    g->SetBackColorBkg(skin::kFormGrey);
    // The hidden column leaves nothing to scroll to sideways.
    // The frame label behind draws the border: the rows get the whole height the sizing gives.
    if (auto* view = g->findChild<QTableView*>()) {
      view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view->setFrameShape(QFrame::NoFrame);
    }
    busyInput->Watch(g);
  }

  connect(grdOrphans, &platform::FlexGrid::MouseDown, this, &frmReconcileDB::grdOrphans_MouseDown);
  connect(grdOrphans, &platform::FlexGrid::LeaveCell, this, &frmReconcileDB::grdOrphans_LeaveCell);
  connect(grdOrphans, &platform::FlexGrid::MouseMove, this, &frmReconcileDB::grdOrphans_MouseMove);
  connect(grdMatches, &platform::FlexGrid::Click, this, &frmReconcileDB::grdMatches_Click);
  connect(grdMatches, &platform::FlexGrid::LeaveCell, this, &frmReconcileDB::grdMatches_LeaveCell);
  connect(grdMatches, &platform::FlexGrid::MouseMove, this, &frmReconcileDB::grdMatches_MouseMove);
  connect(btnLink, &QPushButton::clicked, this, &frmReconcileDB::btnLink_Click);
  connect(btnBrowse, &QPushButton::clicked, this, &frmReconcileDB::btnBrowse_Click);
  connect(btnDeleteRecord, &QPushButton::clicked, this, &frmReconcileDB::btnDeleteRecord_Click);
  connect(btnClose, &QPushButton::clicked, this, &frmReconcileDB::btnClose_Click);
  connect(btnReconcileHelp, &QPushButton::clicked, this, &frmReconcileDB::btnReconcileHelp_Click);
  platform::FitOnScreen(*this);
}

frmReconcileDB::~frmReconcileDB() = default;

// Icons come from resources, and the browse dialog starts in the preferences' browse folder.
void frmReconcileDB::Form_Load() {
  setWindowIcon(platform::LoadResIcon(201));
  platform::SetButtonPicture(btnLink, 129, platform::ResKind::Bitmap, 130, 6);
  platform::SetButtonPicture(btnDeleteRecord, 126, platform::ResKind::Bitmap, 127, 6);
  platform::SetButtonPicture(btnBrowse, 109, platform::ResKind::Bitmap, 128, 6);
  platform::SetButtonPicture(btnReconcileHelp, 110, platform::ResKind::Bitmap, 0, 6);
  browseInitDir = module_.io.prefs.gBrowsePath;
}

void frmReconcileDB::Form_Unload() {
  // done can be reached more than once; only the first call counts the orphans, saves the
  // preferences and tells the host.
  if (unloaded_) return;
  unloaded_ = true;
  const platform::FlexGrid& g = *grdOrphans;
  const bool none = g.Rows() == 0 || g.TextMatrix(0, 0) == kNoOrphansFound;
  module_.io.prefs.gOrphanQuantity = platform::NumberText(none ? 0 : g.Rows());
  datafilesteps::SavePreferences(module_.decl.files, module_.io.prefs);
  module_.host.OrphanCountChanged();
}

// Every close path ends here: the close box through closeEvent, and Escape and Close through
// btnClose_Click.
void frmReconcileDB::done(int result) {
  // Escape or the close box in the middle of a link or a search: the work finishes first.
  if (busy_) return;
  Form_Unload();
  QDialog::done(result);
}

void frmReconcileDB::closeEvent(QCloseEvent* event) {
  // The close box unloads without the questions of Close; Escape (reject) asks them.
  if (busy_) {
    event->ignore();
    return;
  }
  done(QDialog::Rejected);
  event->accept();
}

// Escape takes the Close button's path, so it asks about remaining orphans and closes as Accepted.
void frmReconcileDB::reject() { btnClose_Click(); }

void frmReconcileDB::SetStatus(Status status) {
  static constexpr skin::StatusLook kLooks[] = {{"", platform::RGB(128, 128, 128)},
                                                {"Scanning", platform::RGB(255, 128, 64)},
                                                {"Searching", platform::RGB(192, 192, 0)},
                                                {"Linking", platform::RGB(0, 192, 0)}};
  skin::ShowStatus(lblSearchStatus, kLooks, status);
}

void frmReconcileDB::SizeGrid(platform::FlexGrid& grid, int limit, int fullHeight) {
  const int rows = grid.Rows();
  // Below the limit the list is as tall as its rows plus 10: three rows of height 240 give 730. At
  // the limit or above it takes fullHeight.
  grid.SetHeight(rows < limit ? grid.RowHeight(0) * rows + 10 : fullHeight);
}

bool frmReconcileDB::OrphansRemain() const {
  const platform::FlexGrid& g = *grdOrphans;
  // No rows, or the lone placeholder, means none remain; any two rows, or one real orphan, means
  // some do.
  return g.Rows() >= 2 || (g.Rows() == 1 && g.TextMatrix(0, 0) != kNoOrphansFound);
}

void frmReconcileDB::grdOrphans_MouseDown(int Button, int, int, int) {
  if (Button != 1 || busy_) return;
  platform::FlexGrid& g = *grdOrphans;
  // The placeholder row holds no orphan to choose.
  if (g.Rows() == 0 || g.TextMatrix(g.Row(), 1).empty()) return;
  // Set before DoEvents and the module calls, so presses and clicks that arrive while the search
  // runs are dropped.
  busy_ = true;
  g.SetCol(0);
  g.SetCellBackColor(kChosenBack);
  g.SetCellForeColor(kChosenText);
  platform::FlexGrid& m = *grdMatches;
  for (int r = 0; r < m.Rows(); ++r) {
    m.SetRow(r);
    m.SetCellBackColor(kStaleMatchBack);
    m.SetCellForeColor(0);
  }
  btnLink->setEnabled(false);
  SetStatus(Status::Searching);
  // Lets the new colours and the Searching status paint before the search holds the thread.
  platform::DoEvents();
  // Order matters: the note lookup sets the selected record that the match search then uses.
  module_.ShowOrphanRecord();
  module_.FindCandidateMatches();
  btnDeleteRecord->setEnabled(true);
  btnBrowse->setEnabled(true);
  SetStatus(Status::Idle);
  busy_ = false;
}

void frmReconcileDB::grdMatches_Click() {
  platform::FlexGrid& m = *grdMatches;
  if (busy_ || m.Rows() == 0) return;
  m.SetCol(0);
  m.SetCellBackColor(kChosenBack);
  m.SetCellForeColor(kChosenText);
  btnLink->setEnabled(true);
}

void frmReconcileDB::grdOrphans_LeaveCell() { ResetCell(*grdOrphans); }
void frmReconcileDB::grdMatches_LeaveCell() { ResetCell(*grdMatches); }

namespace {

void ShowRowTip(platform::FlexGrid& g, int y) {
  // Y is in twips: a pointer 2.5 rows down with TopRow 4 gives row 2 + 4 = 6, whose hidden full
  // path becomes the tip. Below the last row the old tip stays.
  const int row = y / platform::FlexGrid::kRowHeightTwips + g.TopRow();
  if (row >= 0 && row < g.Rows()) g.SetToolTipText(g.TextMatrix(row, 1));
}

}  // namespace

void frmReconcileDB::grdOrphans_MouseMove(int, int, int, int Y) { ShowRowTip(*grdOrphans, Y); }
void frmReconcileDB::grdMatches_MouseMove(int, int, int, int Y) { ShowRowTip(*grdMatches, Y); }

void frmReconcileDB::btnLink_Click() {
  if (busy_) return;
  busy_ = true;
  SetStatus(Status::Linking);
  // DoEvents paints the status; DetermineLinkKind may ask whether to link all orphans, and
  // ApplyLink may show message boxes, all under busy_.
  platform::DoEvents();
  module_.DetermineLinkKind();
  module_.ApplyLink();
  SetStatus(Status::Idle);
  busy_ = false;
}

void frmReconcileDB::btnBrowse_Click() {
  if (busy_) return;
  platform::FileDialogRequest request;
  request.filter = module_.openFilter;
  request.initDir = browseInitDir;
  std::string chosen;
  try {
    chosen = platform::FileDialogs().Show(request);
  } catch (const platform::VbError& error) {
    // Cancel closes quietly; any other dialog error is reported, and nothing is linked.
    if (error.number() != platform::errCancel) platform::MsgBox(error.what(), platform::vbOKOnly, "");
    return;
  }
  busy_ = true;
  ReconcileDBState& state = module_.state;
  // The browsed file is linked by name to the orphan chosen at the last press; ApplyLink reads
  // gLinkFromBrowse and clears it.
  state.gLinkTarget = chosen;
  state.gLinkKind = inventory::LinkKind::Name;
  state.gLinkFromBrowse = true;
  module_.ApplyLink();
  SetStatus(Status::Idle);
  busy_ = false;
}

void frmReconcileDB::btnDeleteRecord_Click() {
  if (busy_) return;
  platform::FlexGrid& g = *grdOrphans;
  if (g.Rows() == 0) return;
  const std::string path = g.TextMatrix(g.Row(), 1);
  if (path.empty()) return;
  const int answer = platform::MsgBox(inventory::DeleteQuestionText(path, module_.SelectionLines()),
                                      platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                      "Deleting record");
  if (answer != platform::vbYes) return;
  busy_ = true;
  if (module_.DeleteOrphanRecord()) {
    // The last orphan's row is turned into the placeholder instead of being removed, so the list
    // always keeps one row.
    if (g.Rows() == 1) {
      g.SetCol(0);
      g.SetText(kNoOrphansFound);
      g.SetTextMatrix(g.Row(), 1, "");
      ResetCell(g);
    } else {
      g.RemoveItem(g.Row());
      SizeGrid(g, 8, 1940);
    }
    module_.ClearSelectionPane();
  }
  SetStatus(Status::Idle);
  busy_ = false;
}

void frmReconcileDB::btnClose_Click() {
  if (busy_) return;
  // Answering No keeps the window open; Yes shows the reconciling-later message and then closes.
  if (OrphansRemain()) {
    const int answer = platform::MsgBox(inventory::OrphansRemainText(),
                                        platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                        "Orphans still exist");
    if (answer != platform::vbYes) return;
    platform::MsgBox(inventory::ReconcilingLaterText(), platform::vbInformation, "Reconciling Later");
  }
  done(QDialog::Accepted);
}

void frmReconcileDB::btnReconcileHelp_Click() { StartHelpPage(module_.decl.gAppPath, "dbrecon.htm"); }
