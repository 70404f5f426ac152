/*
 * Draws and drives the flex grid on Qt's table view. The view holds only the rows below the fixed
 * ones; the fixed rows are painted by a horizontal header sized to their height, so they never
 * scroll. Both widgets hand painting to PaintCell. They hand mouse events, in one space where y
 * counts from the top of the fixed rows, to OnPress, OnRelease, OnMove and OnDoubleClick, which
 * hit-test, move the current cell and emit FlexGrid's signals. ApplyTop, run after each geometry
 * update, and OnScrolled keep topRow and the scroll bar in step.
 */
#include "platform/qt/gridview.h"

#include <array>
#include <cmath>

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>
#include <QToolTip>

#include "platform/qt/gridmodel.h"
#include "platform/qt/gridprivate.h"

namespace platform {

namespace {

// The room a cell leaves on either side of its text.
constexpr int kTextMarginPx = 1;

// Trims spaces from both ends, then accepts an optional sign, digits and at most one point, with
// at least one digit. " -12.5 " and ".5" pass; "-", "1.2.3", "1e5" and an empty text fail.
bool LooksNumeric(std::string_view t) {
  std::size_t i = 0, n = t.size();
  while (i < n && t[i] == ' ') ++i;
  while (n > i && t[n - 1] == ' ') --n;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Value 9 becomes 7 for numeric text and 1 otherwise. value / 3 then picks the horizontal side and
// value % 3 the vertical one: 5 gives 1, centre, and 2, bottom.
Qt::Alignment AlignmentFlags(int value, std::string_view text) {
  if (value == 9) value = LooksNumeric(text) ? 7 : 1;
  Qt::Alignment h = value / 3 == 0 ? Qt::AlignLeft : value / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight;
  Qt::Alignment v = value % 3 == 0 ? Qt::AlignTop : value % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
  return h | v;
}

// Splits the value the same way as AlignmentFlags. Right and bottom use right() + 1 and bottom() +
// 1 because QRect's edges are inclusive. A picture larger than the cell gets an offset outside it,
// and PaintCell's clip trims it.
QPoint AlignedTopLeft(const QSize& size, const QRect& cell, int value) {
  int x = value / 3 == 0   ? cell.left()
          : value / 3 == 1 ? cell.left() + (cell.width() - size.width()) / 2
                           : cell.right() + 1 - size.width();
  int y = value % 3 == 0   ? cell.top()
          : value % 3 == 1 ? cell.top() + (cell.height() - size.height()) / 2
                           : cell.bottom() + 1 - size.height();
  return {x, y};
}

}  // namespace

// ---- CellDelegate ----

void CellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Model row 0 is the first non-fixed row. The bounds check skips any cell the view asks for that
  // the grid no longer has.
  int r = d_->fixedRows + index.row();
  if (r < d_->rowCount() && index.column() < d_->cols()) d_->PaintCell(*p, option.rect, r, index.column());
}

// Every cell hints one row height square; the real widths come from the header sections.
QSize CellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {kGridRowPx, kGridRowPx}; }

// ---- FixedRowsHeader ----

FixedRowsHeader::FixedRowsHeader(FlexGridPrivate* d, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), d_(d) {
  // The user cannot click, move or resize sections. A minimum size of 0 lets a 1-pixel hairline
  // column keep its width, and mouse tracking sends moves without a button to OnMove.
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
  setMinimumSectionSize(0);
  setDefaultSectionSize(GridWidthPixels(FlexGrid::kDefaultColWidthTwips));
  setSectionResizeMode(QHeaderView::Fixed);
  setStretchLastSection(false);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

// The height is the fixed rows' total height, so the header is 0 high when there are none.
QSize FixedRowsHeader::sizeHint() const { return {length(), d_->HeaderHeight()}; }

// Paints each fixed row of every shown column at the section's scrolled x, so the header follows
// horizontal scrolling. Columns wholly outside the viewport are skipped. The loop stops at both
// the section count and the column count.
void FixedRowsHeader::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), d_->BkgQ());
  int fixed = std::min(d_->fixedRows, d_->rowCount());
  for (int c = 0; c < count() && c < d_->cols(); ++c) {
    if (isSectionHidden(c)) continue;
    int x = sectionViewportPosition(c);
    int w = sectionSize(c);
    if (x + w < 0 || x > viewport()->width()) continue;
    for (int r = 0; r < fixed; ++r) d_->PaintCell(p, QRect(x, r * kGridRowPx, w, kGridRowPx), r, c);
  }
}

bool FixedRowsHeader::viewportEvent(QEvent* e) {
  // ShowToolTip always consumes the event.
  if (e->type() == QEvent::ToolTip) return d_->ShowToolTip(static_cast<QHelpEvent*>(e), viewport());
  return QHeaderView::viewportEvent(e);
}

// Header points need no shift, since the header's y 0 is the top of the first fixed row.
void FixedRowsHeader::mousePressEvent(QMouseEvent* e) { d_->OnPress(e->position().toPoint(), e); }
void FixedRowsHeader::mouseReleaseEvent(QMouseEvent* e) { d_->OnRelease(e->position().toPoint(), e); }
void FixedRowsHeader::mouseMoveEvent(QMouseEvent* e) { d_->OnMove(e->position().toPoint(), e); }
void FixedRowsHeader::mouseDoubleClickEvent(QMouseEvent* e) { d_->OnDoubleClick(e->position().toPoint()); }

// ---- GridView ----

GridView::GridView(FlexGridPrivate* d, QWidget* parent) : QTableView(parent), d_(d) {
  // Qt's selection, editing, tab moves and auto-scroll are off because the private part keeps the
  // selection and handles keys. Per-item vertical scrolling makes the scroll value a count of
  // model rows, which ApplyTop and OnScrolled rely on.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setAutoScroll(false);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  QHeaderView* v = verticalHeader();
  v->setMinimumSectionSize(0);
  v->setDefaultSectionSize(kGridRowPx);
  v->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are fixed at one row height, and the row header is hidden.
  v->hide();
}

void GridView::updateGeometries() {
  QTableView::updateGeometries();
  // After each layout pass, a pending TopRow goes into the scroll bar, which now has its range for
  // the present rows.
  d_->ApplyTop();
}

bool GridView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) return d_->ShowToolTip(static_cast<QHelpEvent*>(e), viewport());
  return QTableView::viewportEvent(e);
}

void GridView::mousePressEvent(QMouseEvent* e) { d_->OnPress(ToCellArea(e), e); }
void GridView::mouseReleaseEvent(QMouseEvent* e) { d_->OnRelease(ToCellArea(e), e); }
void GridView::mouseMoveEvent(QMouseEvent* e) { d_->OnMove(ToCellArea(e), e); }
void GridView::mouseDoubleClickEvent(QMouseEvent* e) { d_->OnDoubleClick(ToCellArea(e)); }

void GridView::keyPressEvent(QKeyEvent* e) {
  // An unhandled key is ignored, so it goes on to the parent widget.
  if (!d_->OnKey(e)) e->ignore();
}

void GridView::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  // The current cell's dotted frame depends on focus, so the cells are repainted when focus
  // changes.
  viewport()->update();
}

void GridView::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  viewport()->update();
}

QPoint GridView::ToCellArea(QMouseEvent* e) const {
  QPoint p = e->position().toPoint();
  // Shifts view points below the header, so they share the header's space: with one fixed row, y 5
  // in the view becomes 5 + kGridRowPx.
  return {p.x(), p.y() + d_->HeaderHeight()};
}

// ---- Columns and scrolling ----

void FlexGridPrivate::ApplyColumns() {
  // Width 0 hides a section and -1 uses the default. Any other width keeps at least a pixel.
  for (int c = 0; c < publishedCols; ++c) {
    int w = colWidth[static_cast<std::size_t>(c)];
    if (w == 0) {
      header->hideSection(c);
    } else {
      header->showSection(c);
      header->resizeSection(c, GridWidthPixels(w < 0 ? FlexGrid::kDefaultColWidthTwips : w));
    }
  }
}

void FlexGridPrivate::Repaint() {
  // Does nothing while hidden, since a widget being shown is painted anyway.
  if (!q->isVisible()) return;
  view->viewport()->update();
  header->viewport()->update();
}

void FlexGridPrivate::ApplyTop() {
  if (!topPending || !q->isVisible() || applyingTop) return;
  topPending = false;
  applyingTop = true;
  // topRow keeps what was asked: a layout pass while the grid is being shown may still know
  // the old rows, and the next pass puts the asked row in place. A user's scroll replaces it.
  view->verticalScrollBar()->setValue(topRow - fixedRows);
  applyingTop = false;
}

void FlexGridPrivate::OnScrolled(int value) {
  // Scrolling caused by ApplyTop, or arriving while a request is pending or the grid is hidden,
  // leaves topRow as asked. Otherwise a value of 4 with one fixed row stores 5.
  if (applyingTop || topPending || !q->isVisible()) return;
  topRow = fixedRows + value;
}

// At least 1, so PageUp and PageDown always move.
int FlexGridPrivate::VisibleDataRows() const { return std::max(1, view->viewport()->height() / kGridRowPx); }

// ---- Hit-testing, mouse and keys ----

FlexGridPrivate::Hit FlexGridPrivate::HitTest(QPoint p) const {
  // onCell is false for points left of or above the cell area, or past the last row or column. A
  // point past the end takes the last row, or the last column of nonzero width down to column 0.
  // In the header, the row is capped at the last fixed row. A grid without rows gives row -1, a
  // grid without columns gives column -1, and neither is on a cell.
  Hit h;
  h.onCell = p.x() >= 0 && p.y() >= 0;
  int y = std::max(0, p.y());
  int x = std::max(0, p.x());
  int header = HeaderHeight();
  if (y < header) {
    h.row = std::min(y / kGridRowPx, fixedRows - 1);
  } else {
    int m = view->rowAt(y - header);
    if (m < 0) {
      h.onCell = false;
      h.row = rowCount() - 1;
    } else {
      h.row = fixedRows + m;
    }
  }
  int c = view->columnAt(x);
  if (c < 0) {
    h.onCell = false;
    c = cols() - 1;
    while (c > 0 && colWidth[static_cast<std::size_t>(c)] == 0) --c;
  }
  h.col = cols() > 0 ? c : -1;
  if (rowCount() == 0 || cols() == 0) {
    h.row = rowCount() == 0 ? -1 : h.row;
    h.onCell = false;
  }
  return h;
}

// A click on a fixed column selects the rest of its row from the first non-fixed column. A cell
// that is both fixed row and fixed column is ignored, as is a click when no non-fixed rows or
// columns exist. With 10 rows, 1 of them fixed, a click on row 0, column 2 makes 1,2 current with
// RowSel 9.
void FlexGridPrivate::ClickCell(int r, int c) {
  bool fixedRow = r < fixedRows, fixedCol = c < fixedCols;
  if (fixedRow && fixedCol) return;
  if (fixedRow) {
    // A fixed cell is never current: the column below it is selected.
    if (rowCount() <= fixedRows) return;
    MoveCurrent(fixedRows, c);
    sel.rowSel = rowCount() - 1;
  } else if (fixedCol) {
    if (cols() <= fixedCols) return;
    MoveCurrent(r, fixedCols);
    sel.colSel = cols() - 1;
  } else {
    MoveCurrent(r, c);
  }
  Repaint();
}

void FlexGridPrivate::OnPress(QPoint p, QMouseEvent* e) {
  // Flushes first, so the hit test sees the grid's present rows.
  Flush();
  afterDoubleClick = false;
  Hit h = HitTest(p);
  mouseRow = h.row;
  mouseCol = h.col;
  view->setFocus(Qt::MouseFocusReason);
  // Any button takes focus, but only a left press on a cell moves the current cell. That happens
  // before MouseDown, so its handler reads the new Row and Col.
  if (e->button() == Qt::LeftButton && h.onCell) ClickCell(h.row, h.col);
  emit q->MouseDown(VbButton(e->button()), VbShift(e->modifiers()), PixelsToTwips(p.x()), PixelsToTwips(p.y()));
}

void FlexGridPrivate::OnRelease(QPoint p, QMouseEvent* e) {
  Flush();
  Hit h = HitTest(p);
  mouseRow = h.row;
  mouseCol = h.col;
  // Click follows MouseUp for the left button, even off the cells, except on the release that ends
  // a double click.
  bool click = e->button() == Qt::LeftButton && !afterDoubleClick;
  afterDoubleClick = false;
  emit q->MouseUp(VbButton(e->button()), VbShift(e->modifiers()), PixelsToTwips(p.x()), PixelsToTwips(p.y()));
  if (click) emit q->Click();
}

void FlexGridPrivate::OnMove(QPoint p, QMouseEvent* e) {
  Flush();
  Hit h = HitTest(p);
  mouseRow = h.row;
  mouseCol = h.col;
  // Passes the buttons held rather than the one that changed.
  emit q->MouseMove(VbButton(e->buttons()), VbShift(e->modifiers()), PixelsToTwips(p.x()), PixelsToTwips(p.y()));
}

// The second press of a double click is no new press on the platform: no MouseDown, and the
// release that follows gives MouseUp without Click.
void FlexGridPrivate::OnDoubleClick(QPoint p) {
  // Updates MouseRow and MouseCol only: the current cell does not move and no signal fires.
  Hit h = HitTest(p);
  mouseRow = h.row;
  mouseCol = h.col;
  afterDoubleClick = true;
}

bool FlexGridPrivate::OnKey(QKeyEvent* e) {
  // Returns false, leaving the key to the parent, when there are no non-fixed rows or columns or
  // when the key is not for moving.
  if (rowCount() <= fixedRows || cols() <= fixedCols) return false;
  auto visible = [this](int c) { return colWidth[static_cast<std::size_t>(c)] != 0; };
  // The start is pushed out of the fixed area.
  int r = std::max(sel.row, fixedRows), c = std::max(sel.col, fixedCols);
  // Rows move by one or by a page and are clamped. With 100 rows, 1 of them fixed, PageDown from
  // 90 with 20 rows in sight gives 99. Left, Right, Home and End go to the nearest column of
  // nonzero width and stay put if there is none. Ctrl also sends Home and End to the first or last
  // row.
  int page = VisibleDataRows();
  switch (e->key()) {
    case Qt::Key_Up:
      --r;
      break;
    case Qt::Key_Down:
      ++r;
      break;
    case Qt::Key_PageUp:
      r -= page;
      break;
    case Qt::Key_PageDown:
      r += page;
      break;
    case Qt::Key_Left:
      for (int k = c - 1; k >= fixedCols; --k) {
        if (visible(k)) {
          c = k;
          break;
        }
      }
      break;
    case Qt::Key_Right:
      for (int k = c + 1; k < cols(); ++k) {
        if (visible(k)) {
          c = k;
          break;
        }
      }
      break;
    case Qt::Key_Home:
      if (e->modifiers() & Qt::ControlModifier) r = fixedRows;
      for (int k = fixedCols; k < cols(); ++k) {
        if (visible(k)) {
          c = k;
          break;
        }
      }
      break;
    case Qt::Key_End:
      if (e->modifiers() & Qt::ControlModifier) r = rowCount() - 1;
      for (int k = cols() - 1; k >= fixedCols; --k) {
        if (visible(k)) {
          c = k;
          break;
        }
      }
      break;
    default:
      return false;
  }
  r = std::clamp(r, fixedRows, rowCount() - 1);
  MoveCurrent(r, c);
  // Flushes before scrolling so the index exists in the view. Only a cell among the published rows
  // and columns is scrolled into sight.
  Flush();
  if (sel.row >= fixedRows && sel.row - fixedRows < publishedRows && sel.col < publishedCols)
    view->scrollTo(model->index(sel.row - fixedRows, sel.col));
  return true;
}

// Even an empty text consumes the event, hiding any tip, so the base view's tooltip handling does
// not run.
bool FlexGridPrivate::ShowToolTip(QHelpEvent* e, QWidget* over) {
  if (toolTip.empty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(e->globalPos(), QString::fromStdString(toolTip), over);
  }
  return true;
}

// ---- Colours and painting ----

QColor FlexGridPrivate::Back() const { return backColor ? VbColor(*backColor) : q->palette().color(QPalette::Base); }
// Each colour uses its property once set and otherwise a palette role read at the time of the
// call.
QColor FlexGridPrivate::Fore() const { return foreColor ? VbColor(*foreColor) : q->palette().color(QPalette::Text); }
QColor FlexGridPrivate::BackFixedQ() const {
  return backFixed ? VbColor(*backFixed) : q->palette().color(QPalette::Button);
}
QColor FlexGridPrivate::ForeFixedQ() const {
  return foreFixed ? VbColor(*foreFixed) : q->palette().color(QPalette::ButtonText);
}
QColor FlexGridPrivate::GridQ() const { return gridColor ? VbColor(*gridColor) : q->palette().color(QPalette::Midlight); }

void FlexGridPrivate::ApplyBackground() {
  // The view's Base colour fills the area beyond the cells, so it takes BackColorBkg, or BackColor
  // while that is unset.
  QPalette pal = view->palette();
  pal.setColor(QPalette::Base, BkgQ());
  view->setPalette(pal);
  Repaint();
}

// Colours are chosen in layers: fixed or plain, then the cell's own nonzero colours, then the
// selection colours for selected non-fixed cells other than the current one. The default tint
// takes 70% of the cell and 30% of the highlight on each channel: white under a highlight of (0,
// 120, 215) gives (178, 214, 243).
void FlexGridPrivate::PaintCell(QPainter& p, const QRect& rect, int r, int c) const {
  bool fixed = r < fixedRows || c < fixedCols;
  const GridCellFormat* f = FormatAt(r, c);
  QColor bg = fixed ? BackFixedQ() : Back();
  QColor fg = fixed ? ForeFixedQ() : Fore();
  if (f && f->back) bg = VbColor(f->back);
  if (f && f->fore) fg = VbColor(f->fore);
  bool current = r == sel.row && c == sel.col;
  if (!fixed && !current && InSelection(r, c)) {
    if (backSel) {
      bg = VbColor(*backSel);
    } else {
      // A light tint, so that the program's own cell colours still show through.
      QColor hl = q->palette().color(QPalette::Highlight);
      bg = QColor((bg.red() * 7 + hl.red() * 3) / 10, (bg.green() * 7 + hl.green() * 3) / 10,
                  (bg.blue() * 7 + hl.blue() * 3) / 10);
    }
    if (foreSel) fg = VbColor(*foreSel);
  }
  p.fillRect(rect, bg);
  // The last pixel column and row are left for the grid lines drawn at the end.
  QRect inner = rect.adjusted(0, 0, -1, -1);
  if (f && f->picture) {
    const QPixmap& picture = pictures[f->picture];
    QSize size = picture.deviceIndependentSize().toSize();
    p.save();
    p.setClipRect(inner);
    p.drawPixmap(AlignedTopLeft(size, inner, f->pictureAlignment), picture);
    p.restore();
  }
  // The stored text stays whole; the cell shows it up to its first zero byte.
  std::string_view t = UpToFirstZero(TextAt(r, c));
  if (!t.empty()) {
    QFont font = q->font();
    if (f && f->bold) font.setBold(true);
    p.save();
    p.setFont(font);
    p.setPen(fg);
    QRect box = inner.adjusted(kTextMarginPx, 0, -kTextMarginPx, 0);
    p.setClipRect(inner);
    QTextOption option(AlignmentFlags(colAlign[static_cast<std::size_t>(c)], t));
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    p.drawText(QRectF(box), Q(t), option);
    p.restore();
  }
  // Lines are drawn only on the right and bottom edges, so each edge between two cells is drawn
  // once.
  p.setPen(GridQ());
  p.drawLine(rect.topRight(), rect.bottomRight());
  p.drawLine(rect.bottomLeft(), rect.bottomRight());
  // The dotted frame marks the current non-fixed cell only while the view has focus.
  if (current && !fixed && view->hasFocus()) {
    p.setPen(QPen(fg, 1, Qt::DotLine));
    p.drawRect(inner.adjusted(0, 0, -1, -1));
  }
}

int FlexGridPrivate::WidestTextPixels(int c) const {
  // A bound, not a measure, for a million rows: the sum of each character's own advance in the
  // cell's face and two pixels more, which kerning and hinting never pass. A text beyond ASCII
  // is measured whole.
  struct Face {
    QFontMetricsF metrics;
    std::array<double, 128> advance{};
    // Builds the ASCII advance tables once per call, for the plain face and the bold face.
    explicit Face(const QFont& font) : metrics(font) {
      for (char16_t ch = 0; ch < 128; ++ch) advance[ch] = metrics.horizontalAdvance(QChar(ch));
    }
  };
  QFont bold = q->font();
  bold.setBold(true);
  const Face plain(q->font()), heavy(bold);
  double widest = 0;
  for (int r = 0; r < rows.Rows(); ++r) {
    const std::string_view t = UpToFirstZero(TextAt(r, c));
    if (t.empty()) continue;
    const GridCellFormat* f = FormatAt(r, c);
    const Face& face = f && f->bold ? heavy : plain;
    // Starts at 2 pixels of slack. The first byte of 128 or above replaces the sum with a measure
    // of the whole text.
    double width = 2;
    for (const char ch : t) {
      if (static_cast<unsigned char>(ch) >= 128) {
        width = face.metrics.horizontalAdvance(Q(t));
        break;
      }
      width += face.advance[static_cast<unsigned char>(ch)];
    }
    widest = std::max(widest, width);
  }
  // Rounds up, then adds one pixel for the grid line and a margin on each side, the same amounts
  // TextFits takes from the column width.
  return static_cast<int>(std::ceil(widest)) + 1 + 2 * kTextMarginPx;
}

// Measures the shown text exactly, in plain or bold, against the column's pixel width less the
// grid line and both margins. An empty text always fits. A hidden column leaves a room of -3, so
// any text fails.
bool FlexGridPrivate::TextFits(int r, int c) const {
  const std::string_view t = UpToFirstZero(TextAt(r, c));
  if (t.empty()) return true;
  QFont font = q->font();
  const GridCellFormat* f = FormatAt(r, c);
  if (f && f->bold) font.setBold(true);
  const int w = colWidth[static_cast<std::size_t>(c)];
  const int room = GridWidthPixels(w < 0 ? FlexGrid::kDefaultColWidthTwips : w) - 1 - 2 * kTextMarginPx;
  return QFontMetrics(font).horizontalAdvance(Q(t)) <= room;
}

}  // namespace platform
