/*
 * Implements the public FlexGrid widget on top of FlexGridPrivate. Most setters check their
 * argument, throwing VbError through Fail, then change the shared state: the packed GridRows, the
 * column width and alignment tables, the selection and the optional colours. A change to the row
 * count goes through RowsChangedFrom. A change that reshapes the model sets needReset and
 * schedules a flush. A change that only alters how cells look calls Repaint, which does nothing
 * while the grid is hidden. The cell-format setters read the current cell's format, change one
 * field and write it back, so they need a current cell.
 */
#include "platform/qt/grid.h"

#include <algorithm>
#include <memory>

#include <QScrollBar>
#include <QToolTip>

#include "platform/core/errors.h"
#include "platform/qt/controls.h"
#include "platform/qt/gridmodel.h"
#include "platform/qt/gridprivate.h"
#include "platform/qt/gridview.h"

namespace platform {

namespace {

// Packs a QColor into the &HBBGGRR number the properties use, with red in the low byte and alpha
// dropped: red 255, green 128, blue 0 gives 0x0080FF.
std::uint32_t NumberFromColor(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

// Always throws. Any number other than the three named cases falls to the default branch, which is
// how errInvalidColValue gets its message.
[[noreturn]] void Fail(std::int32_t number) {
  switch (number) {
    case FlexGrid::errInvalidPropertyValue:
      throw VbError(number, "Invalid property value");
    case FlexGrid::errSubscriptOutOfRange:
      throw VbError(number, "Subscript out of range");
    case FlexGrid::errInvalidRowValue:
      throw VbError(number, "Invalid Row value");
    default:
      throw VbError(number, "Invalid Col value");
  }
}

}  // namespace

// The header and the delegate take the view as parent, so the view is built before them. Releasing
// a picture number empties its pixmap but keeps the slot, so later numbers still index correctly.
// needReset followed by an immediate Flush passes the initial 2 x 2 shape to the view.
FlexGridPrivate::FlexGridPrivate(FlexGrid* owner) : q(owner) {
  rows.OnPictureReleased([this](GridPictureId id) { pictures[id] = QPixmap(); });
  model = new GridModel(this, q);
  view = new GridView(this, q);
  header = new FixedRowsHeader(this, view);
  view->setHorizontalHeader(header);
  view->setItemDelegate(new CellDelegate(this, view));
  view->setModel(model);
  // Connected with q as context, so the lambda is disconnected when the FlexGrid goes. OnScrolled
  // copies the user's scrolling into topRow.
  QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, q, [this](int v) { OnScrolled(v); });
  needReset = true;
  Flush();
  ApplyBackground();
}

// Throws 30009 or 30010 when the grid has no rows or columns. A cell without its own format reads
// as a default GridCellFormat, so the setters built on this start from the defaults.
GridCellFormat FlexGridPrivate::CurrentFormat() const {
  RequireCurrentCell();
  const GridCellFormat* f = FormatAt(sel.row, sel.col);
  return f ? *f : GridCellFormat{};
}

// Has no range check of its own. Every caller in this file first calls CurrentFormat, which has
// already required a current cell.
void FlexGridPrivate::SetCurrentFormat(const GridCellFormat& format) {
  rows.SetFormat(sel.row, sel.col, format);
  Repaint();
}

// A null pixmap maps to number 0, meaning no picture. Otherwise the vector grows to hold the
// number GridRows hands out: with a size of 1 and a new id of 3, it is resized to 4 and slots 1
// and 2 stay null.
GridPictureId FlexGridPrivate::KeepPicture(const QPixmap& picture) {
  if (picture.isNull()) return 0;
  const GridPictureId id = rows.NewPicture();
  if (id >= pictures.size()) pictures.resize(id + 1);
  pictures[id] = picture;
  return id;
}

// Throws 381 for any index outside the grid, which on an empty grid means every index.
void FlexGridPrivate::CheckCell(int r, int c) const {
  if (r < 0 || r >= rowCount() || c < 0 || c >= cols()) Fail(FlexGrid::errSubscriptOutOfRange);
}

// Rows are checked before columns, so a grid with neither reports 30009.
void FlexGridPrivate::RequireCurrentCell() const {
  if (rowCount() == 0) Fail(FlexGrid::errInvalidRowValue);
  if (cols() <= 0) Fail(FlexGrid::errInvalidColValue);
}

// Pulls the current cell and the far corner of the selection back inside the grid after it
// shrinks. The max with 0 keeps an empty grid at 0,0 rather than -1: with 0 rows, lastRow is 0.
void FlexGridPrivate::ClampCursor() {
  int lastRow = std::max(0, rowCount() - 1);
  int lastCol = std::max(0, cols() - 1);
  sel.row = std::min(sel.row, lastRow);
  sel.rowSel = std::min(sel.rowSel, lastRow);
  sel.col = std::min(sel.col, lastCol);
  sel.colSel = std::min(sel.colSel, lastCol);
}

// LeaveCell fires only when the target differs from the current cell. After it fires, the target
// is clamped again: a target row of 7 becomes 4 if the handler cut the grid to 5 rows. In every
// case the selection collapses to the target cell.
void FlexGridPrivate::MoveCurrent(int r, int c) {
  if (r != sel.row || c != sel.col) {
    emit q->LeaveCell();
    // The handler may have reshaped the grid.
    r = std::clamp(r, 0, std::max(0, rowCount() - 1));
    c = std::clamp(c, 0, std::max(0, cols() - 1));
  }
  sel.row = sel.rowSel = r;
  sel.col = sel.colSel = c;
  Repaint();
}

// ---- FlexGrid ----

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent), d_(std::make_unique<FlexGridPrivate>(this)) {
  // The platform grid's own face is an 8-point one (11 pixels): the widths the program gives
  // in twips are measured for it, so that "D:" or a seven-digit count fits its column.
  QFont face = font();
  face.setPixelSize(kFontPixels);
  setFont(face);
  // Focus given to the FlexGrid goes to the inner view, which handles the keys.
  setFocusProxy(d_->view);
  d_->view->setGeometry(rect());
  // The twips height starts from the widget's real pixel height.
  d_->heightTwips = PixelsToTwips(height());
}

FlexGrid::~FlexGrid() {
  // QWidget's own teardown hides and deletes the children after this body; the view and its
  // header call back into the private part, so they go first.
  delete d_->view;
  // The header is a child of the view, so deleting the view deletes the header too; both pointers
  // are then cleared.
  d_->view = nullptr;
  d_->header = nullptr;
}

// Each show marks topRow as pending again. A TopRow set while hidden, or the one kept from before
// hiding, then goes into the scroll bar at the next layout pass. Flush first brings the view up to
// date with changes made while hidden.
void FlexGrid::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  d_->topPending = true;
  d_->Flush();
}

// heightTwips is replaced only when the pixel height no longer matches it. A height set through
// SetHeight therefore keeps its exact twips despite rounding to pixels.
void FlexGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  d_->view->setGeometry(rect());
  if (height() != TwipsToPixels(d_->heightTwips)) d_->heightTwips = PixelsToTwips(height());
}

// ---- Shape ----

int FlexGrid::Rows() const { return d_->rowCount(); }

// A negative count throws 380. Fixed rows are cut down to the new count, which needs a full reset.
// RowsChangedFrom gets min(before, rows): growing from 10 to 15 passes 10, and shrinking from 10
// to 4 passes 4.
void FlexGrid::SetRows(int rows) {
  if (rows < 0) Fail(errInvalidPropertyValue);
  int before = d_->rowCount();
  if (rows == before) return;
  d_->rows.SetRows(rows);
  if (d_->fixedRows > rows) {
    d_->fixedRows = rows;
    d_->needReset = true;
  }
  d_->ClampCursor();
  d_->RowsChangedFrom(std::min(before, rows));
}

int FlexGrid::Cols() const { return d_->cols(); }

// The width and alignment tables stay as long as the column count. New columns get -1 (never set)
// and 9 (general). Any change of the column count resets the view.
void FlexGrid::SetCols(int cols) {
  if (cols < 0) Fail(errInvalidPropertyValue);
  if (cols == d_->cols()) return;
  d_->rows.SetCols(cols);
  d_->colWidth.resize(static_cast<std::size_t>(cols), -1);
  d_->colAlign.resize(static_cast<std::size_t>(cols), 9);
  d_->fixedCols = std::min(d_->fixedCols, cols);
  d_->ClampCursor();
  d_->needReset = true;
  d_->ScheduleFlush();
}

int FlexGrid::FixedRows() const { return d_->fixedRows; }

// Every row may be fixed. topRow is clamped again so that it stays at or after the first non-fixed
// row: with 10 rows, raising FixedRows from 1 to 3 moves a topRow of 1 to 3.
void FlexGrid::SetFixedRows(int rows) {
  if (rows < 0 || rows > d_->rowCount()) Fail(errInvalidPropertyValue);
  if (rows == d_->fixedRows) return;
  d_->fixedRows = rows;
  d_->topRow = d_->ClampTop(d_->topRow);
  d_->needReset = true;
  d_->ScheduleFlush();
}

int FlexGrid::FixedCols() const { return d_->fixedCols; }

// Fixed columns do not change the model's shape, so a repaint is enough here where SetFixedRows
// needs a reset.
void FlexGrid::SetFixedCols(int cols) {
  if (cols < 0 || cols > d_->cols()) Fail(errInvalidPropertyValue);
  d_->fixedCols = cols;
  d_->Repaint();
}

// A stored -1 means the width was never set, and it reads back as the 960-twip default.
int FlexGrid::ColWidth(int col) const {
  if (col < 0 || col >= d_->cols()) Fail(errSubscriptOutOfRange);
  int w = d_->colWidth[static_cast<std::size_t>(col)];
  return w < 0 ? kDefaultColWidthTwips : w;
}

// Columns at or past publishedCols are only stored here, since the header has no section for them
// yet.
void FlexGrid::SetColWidth(int col, int twips) {
  if (col < 0 || col >= d_->cols()) Fail(errSubscriptOutOfRange);
  if (twips < 0) Fail(errInvalidPropertyValue);
  d_->colWidth[static_cast<std::size_t>(col)] = twips;
  if (col < d_->publishedCols) d_->ApplyColumns();
}

int FlexGrid::ColAlignment(int col) const {
  if (col < 0 || col >= d_->cols()) Fail(errSubscriptOutOfRange);
  return d_->colAlign[static_cast<std::size_t>(col)];
}

// Accepts 0 to 9. With 9, the alignment is chosen from each text when it is painted.
void FlexGrid::SetColAlignment(int col, int alignment) {
  if (col < 0 || col >= d_->cols()) Fail(errSubscriptOutOfRange);
  if (alignment < 0 || alignment > 9) Fail(errInvalidPropertyValue);
  d_->colAlign[static_cast<std::size_t>(col)] = alignment;
  d_->Repaint();
}

// Uses the same checked setters, so an entry past the last column throws as soon as it sets
// anything, and the earlier columns stay applied. A bold caption moves the current cell to row 0
// of that column, firing LeaveCell.
void FlexGrid::LayOutColumns(std::initializer_list<GridColumn> columns) {
  int col = 0;
  for (const GridColumn& c : columns) {
    if (c.widthTwips != GridColumn::kKeep) SetColWidth(col, c.widthTwips);
    if (c.alignment != GridColumn::kKeep) SetColAlignment(col, c.alignment);
    if (c.caption) SetTextMatrix(0, col, c.caption);
    if (c.bold) {
      SetRow(0);
      SetCol(col);
      SetCellFontBold(true);
    }
    ++col;
  }
}

// All rows have the same height, so the argument is ignored.
int FlexGrid::RowHeight(int) const { return kRowHeightTwips; }

// ---- The current cell, the selection and scrolling ----

int FlexGrid::Row() const { return d_->sel.row; }

// Row 0 on a grid without rows is accepted and does nothing. Any other out-of-range row throws
// 30009. The move keeps the current column and resets the selection.
void FlexGrid::SetRow(int row) {
  if (d_->rowCount() == 0 && row == 0) return;
  if (row < 0 || row >= d_->rowCount()) Fail(errInvalidRowValue);
  d_->MoveCurrent(row, d_->sel.col);
}

int FlexGrid::Col() const { return d_->sel.col; }

void FlexGrid::SetCol(int col) {
  if (d_->cols() == 0 && col == 0) return;
  if (col < 0 || col >= d_->cols()) Fail(errInvalidColValue);
  d_->MoveCurrent(d_->sel.row, col);
}

int FlexGrid::RowSel() const { return d_->sel.rowSel; }

// Moves only the far corner of the selection, so no LeaveCell fires.
void FlexGrid::SetRowSel(int row) {
  if (d_->rowCount() == 0 && row == 0) return;
  if (row < 0 || row >= d_->rowCount()) Fail(errInvalidRowValue);
  d_->sel.rowSel = row;
  d_->Repaint();
}

int FlexGrid::ColSel() const { return d_->sel.colSel; }

void FlexGrid::SetColSel(int col) {
  if (d_->cols() == 0 && col == 0) return;
  if (col < 0 || col >= d_->cols()) Fail(errInvalidColValue);
  d_->sel.colSel = col;
  d_->Repaint();
}

// While visible, the grid flushes and syncs the layout so the scroll bar matches the present rows;
// the answer is then the scroll value plus the fixed rows, so 1 fixed row and a value of 20 give
// 21. When hidden, or while a requested row is still pending, the stored request is returned,
// clamped to the present rows.
int FlexGrid::TopRow() const {
  if (isVisible()) {
    d_->Flush();
    d_->view->SyncLayout();
    if (!d_->topPending) return d_->fixedRows + d_->view->verticalScrollBar()->value();
  }
  return d_->ClampTop(d_->topRow);
}

// Stored clamped and marked pending. When the grid is hidden, showEvent keeps it pending, and it
// applies once the view lays out.
void FlexGrid::SetTopRow(int row) {
  d_->topRow = d_->ClampTop(row);
  d_->topPending = true;
  if (isVisible()) {
    d_->Flush();
    d_->view->SyncLayout();
  }
}

// Both indexes are checked against column 0, so on a grid without columns every call throws 381.
void FlexGrid::SetRowPosition(int row, int position) {
  d_->CheckCell(row, 0);
  d_->CheckCell(position, 0);
  d_->rows.MoveRow(row, position);
  d_->Repaint();
}

// ---- Texts and rows ----

std::string FlexGrid::Text() const {
  // Reads back empty on a grid without a current cell instead of throwing, while SetText throws in
  // that case.
  if (!d_->HasCurrentCell()) return {};
  return std::string(d_->TextAt(d_->sel.row, d_->sel.col));
}

void FlexGrid::SetText(std::string_view text) {
  d_->RequireCurrentCell();
  SetTextMatrix(d_->sel.row, d_->sel.col, text);
}

// Returns the stored text whole, including anything after a zero byte, which painting hides.
std::string FlexGrid::TextMatrix(int row, int col) const {
  d_->CheckCell(row, col);
  return std::string(d_->TextAt(row, col));
}

void FlexGrid::SetTextMatrix(int row, int col, std::string_view text) {
  d_->CheckCell(row, col);
  d_->rows.SetText(row, col, text);
  d_->Repaint();
}

bool FlexGrid::CellTextFits(int row, int col) const {
  d_->CheckCell(row, col);
  return d_->TextFits(row, col);
}

// The width becomes the larger of leastTwips and the WidestTextPixels bound converted to twips.
// This can narrow a column that is wider than its texts need.
void FlexGrid::WidenToTexts(int col, int leastTwips) {
  if (col < 0 || col >= d_->cols()) Fail(errSubscriptOutOfRange);
  SetColWidth(col, std::max(leastTwips, PixelsToTwips(d_->WidestTextPixels(col))));
}

std::string FlexGrid::Clip() const { return d_->rows.Clip(d_->sel); }

void FlexGrid::AddItem(std::string_view item) { AddItem(item, d_->rowCount()); }

// An index equal to Rows appends the row. The rows from index on are reported as changed.
void FlexGrid::AddItem(std::string_view item, int index) {
  if (index < 0 || index > d_->rowCount()) Fail(errSubscriptOutOfRange);
  d_->rows.AddItem(item, index);
  d_->RowsChangedFrom(index);
}

// As in SetRows, a removal that leaves fewer rows than fixed rows lowers FixedRows and forces a
// reset.
void FlexGrid::RemoveItem(int row) {
  if (row < 0 || row >= d_->rowCount()) Fail(errSubscriptOutOfRange);
  d_->rows.RemoveRow(row);
  if (d_->fixedRows > d_->rowCount()) {
    d_->fixedRows = d_->rowCount();
    d_->needReset = true;
  }
  d_->ClampCursor();
  d_->RowsChangedFrom(row);
}

// The row count does not change, so a repaint is enough.
void FlexGrid::Clear() {
  d_->rows.Clear();
  d_->Repaint();
}

// A false return from the row store, for a setting it does not take, becomes 380. The rows only
// reorder, so a repaint is enough.
void FlexGrid::Sort(int setting) {
  if (!d_->rows.Sort(setting, d_->sel, d_->fixedRows)) Fail(errInvalidPropertyValue);
  d_->Repaint();
}

// ---- The current cell's format ----

bool FlexGrid::CellFontBold() const {
  if (!d_->HasCurrentCell()) return false;
  return d_->CurrentFormat().bold;
}

void FlexGrid::SetCellFontBold(bool bold) {
  GridCellFormat f = d_->CurrentFormat();
  f.bold = bold;
  d_->SetCurrentFormat(f);
}

// Number 0 is the null first slot, so a cell without a picture returns a null pixmap.
QPixmap FlexGrid::CellPicture() const {
  if (!d_->HasCurrentCell()) return {};
  return d_->pictures[d_->CurrentFormat().picture];
}

// A null pixmap stores number 0, which clears the cell's picture.
void FlexGrid::SetCellPicture(const QPixmap& picture) {
  GridCellFormat f = d_->CurrentFormat();
  f.picture = d_->KeepPicture(picture);
  d_->SetCurrentFormat(f);
}

int FlexGrid::CellPictureAlignment() const {
  if (!d_->HasCurrentCell()) return kGridDefaultPictureAlignment;
  return d_->CurrentFormat().pictureAlignment;
}

// Takes 0 to 8 only; the general value 9 belongs to column alignment.
void FlexGrid::SetCellPictureAlignment(int alignment) {
  if (alignment < 0 || alignment > 8) Fail(errInvalidPropertyValue);
  GridCellFormat f = d_->CurrentFormat();
  f.pictureAlignment = alignment;
  d_->SetCurrentFormat(f);
}

std::uint32_t FlexGrid::CellBackColor() const {
  if (!d_->HasCurrentCell()) return 0;
  return d_->CurrentFormat().back;
}

void FlexGrid::SetCellBackColor(std::uint32_t color) {
  GridCellFormat f = d_->CurrentFormat();
  f.back = color;
  d_->SetCurrentFormat(f);
}

std::uint32_t FlexGrid::CellForeColor() const {
  if (!d_->HasCurrentCell()) return 0;
  return d_->CurrentFormat().fore;
}

void FlexGrid::SetCellForeColor(std::uint32_t color) {
  GridCellFormat f = d_->CurrentFormat();
  f.fore = color;
  d_->SetCurrentFormat(f);
}

// ---- The grid's colours ----

std::uint32_t FlexGrid::BackColor() const { return NumberFromColor(d_->Back()); }
// Calls ApplyBackground rather than Repaint, because the view's Base colour beyond the cells
// follows BackColor until BackColorBkg is set.
void FlexGrid::SetBackColor(std::uint32_t color) {
  d_->backColor = color;
  d_->ApplyBackground();
}
std::uint32_t FlexGrid::ForeColor() const { return NumberFromColor(d_->Fore()); }
void FlexGrid::SetForeColor(std::uint32_t color) {
  d_->foreColor = color;
  d_->Repaint();
}
std::uint32_t FlexGrid::BackColorFixed() const { return NumberFromColor(d_->BackFixedQ()); }
void FlexGrid::SetBackColorFixed(std::uint32_t color) {
  d_->backFixed = color;
  d_->Repaint();
}
std::uint32_t FlexGrid::ForeColorFixed() const { return NumberFromColor(d_->ForeFixedQ()); }
void FlexGrid::SetForeColorFixed(std::uint32_t color) {
  d_->foreFixed = color;
  d_->Repaint();
}
// Until set, this reports the palette highlight, although painting then uses a tint of it rather
// than the colour itself.
std::uint32_t FlexGrid::BackColorSel() const {
  return d_->backSel ? *d_->backSel : NumberFromColor(palette().color(QPalette::Highlight));
}
void FlexGrid::SetBackColorSel(std::uint32_t color) {
  d_->backSel = color;
  d_->Repaint();
}
std::uint32_t FlexGrid::ForeColorSel() const {
  return d_->foreSel ? *d_->foreSel : NumberFromColor(palette().color(QPalette::HighlightedText));
}
void FlexGrid::SetForeColorSel(std::uint32_t color) {
  d_->foreSel = color;
  d_->Repaint();
}
std::uint32_t FlexGrid::GridColor() const { return NumberFromColor(d_->GridQ()); }
void FlexGrid::SetGridColor(std::uint32_t color) {
  d_->gridColor = color;
  d_->Repaint();
}
std::uint32_t FlexGrid::BackColorBkg() const { return NumberFromColor(d_->BkgQ()); }
void FlexGrid::SetBackColorBkg(std::uint32_t color) {
  d_->backBkg = color;
  d_->ApplyBackground();
}

// ---- Mouse, tip and size ----

int FlexGrid::MouseRow() const { return d_->mouseRow; }
int FlexGrid::MouseCol() const { return d_->mouseCol; }

int FlexGrid::MousePointer() const { return d_->mousePointer; }

// 99 shows the stored MouseIcon, and 0 goes back to the inherited cursor.
void FlexGrid::SetMousePointer(int pointer) {
  if (pointer != 0 && pointer != 99) Fail(errInvalidPropertyValue);
  d_->mousePointer = pointer;
  if (pointer == 99) {
    setCursor(d_->mouseIcon);
  } else {
    unsetCursor();
  }
}

// Always stored, but shown at once only while MousePointer is 99.
void FlexGrid::SetMouseIcon(const QCursor& icon) {
  d_->mouseIcon = icon;
  if (d_->mousePointer == 99) setCursor(icon);
}

std::string FlexGrid::ToolTipText() const { return d_->toolTip; }

// An unchanged text returns early, so repeated sets leave a tip on show alone.
void FlexGrid::SetToolTipText(std::string_view text) {
  if (text == d_->toolTip) return;
  d_->toolTip = std::string(text);
  // A tip already on show follows the new text, as the row under the mouse changes.
  if (QToolTip::isVisible() && underMouse()) {
    if (d_->toolTip.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(QCursor::pos(), QString::fromStdString(d_->toolTip), this);
    }
  }
}

int FlexGrid::Height() const { return d_->heightTwips; }

// The twips are kept as given, so resizeEvent sees a matching pixel height and leaves them alone.
void FlexGrid::SetHeight(int twips) {
  if (twips < 0) Fail(errInvalidPropertyValue);
  d_->heightTwips = twips;
  resize(width(), TwipsToPixels(twips));
}

// The frame counts on both sides.
void FlexGrid::SetCellAreaWidth(int pixels) { resize(pixels + 2 * d_->view->frameWidth(), height()); }

// Sums the pixel widths of all columns, with hidden ones counting 0. It adds the scroll bar's
// width when the model rows need more height than the area below the header. It then clamps the
// result: 300 pixels of columns with a frame of 2, a least of 200 and a most of 250 give min(302,
// 250) = 250. When mostPixels is below leastCellPixels plus the frame, the lower bound wins.
void FlexGrid::FitWidthToColumns(int leastCellPixels, int mostPixels) {
  int cells = 0;
  for (int c = 0; c < d_->cols(); ++c) cells += GridWidthPixels(ColWidth(c));
  const int frame = 2 * d_->view->frameWidth();
  if (d_->modelRows() * kGridRowPx > height() - frame - d_->HeaderHeight()) {
    cells += d_->view->verticalScrollBar()->sizeHint().width();
  }
  resize(std::min(std::max(cells, leastCellPixels) + frame, std::max(mostPixels, leastCellPixels + frame)), height());
}

}  // namespace platform
