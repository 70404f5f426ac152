/*
 * Checks FlexGrid, a grid control that is driven through a current cell (Row, Col) and a selection
 * end (RowSel, ColSel), with per-cell formats set on whichever cell is current. Most tests fill an
 * unshown grid with Fill and read column 0 back to follow rows through sorting, insertion, removal
 * and resizing. The ShownGrid fixture puts the grid on screen so that pixels, scrolling and mouse
 * events can be checked on the QTableView inside it, which ViewOf finds. Sizes are given in twips
 * and come out in pixels at 15 twips per pixel, so 240-twip rows are 16 pixels high. Call order
 * matters throughout, because setting Row or Col resets the selection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QTest>

#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/qt/controls.h"
#include "platform/qt/grid.h"

using platform::FlexGrid;
using platform::VbError;

namespace {

using Table = std::vector<std::vector<std::string>>;

// SetRows(0) comes first so that a reused grid loses its old cells, formats and fixed rows.
// Columns are set before rows, and FixedRows last because it may not exceed Rows. The table must
// not be empty, since its first row sets the column count.
void Fill(FlexGrid& grid, const Table& rows, int fixedRows) {
  grid.SetRows(0);
  grid.SetCols(static_cast<int>(rows.front().size()));
  grid.SetRows(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) grid.SetTextMatrix(int(r), int(c), rows[r][c]);
  }
  grid.SetFixedRows(fixedRows);
}

// Reads every row including the fixed ones, so expected columns begin with the header text.
std::vector<std::string> Column(const FlexGrid& grid, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < grid.Rows(); ++r) out.push_back(grid.TextMatrix(r, col));
  return out;
}

// The table view is the grid's child widget; the tests use it for pixel positions, the header and
// the model.
QTableView* ViewOf(FlexGrid& grid) { return grid.findChild<QTableView*>(); }

// A plain square that serves as a cell picture whose pixels are easy to test.
QPixmap Solid(QColor color, int w = 8, int h = 8) {
  QPixmap p(w, h);
  p.fill(color);
  return p;
}

// A shown grid of `dataRows` rows under one header row, two columns 100 and 200 pixels wide.
class ShownGrid : public ::testing::Test {
 protected:
  // The column widths of 1500 and 3000 twips give 100 and 200 pixels, and the height of 3375 twips
  // gives 225 pixels. Each row's number is written into column 0 so a row can be recognised.
  // Waiting for exposure and then processing events lets layout and painting finish before the
  // test measures anything.
  void Show(int dataRows) {
    grid.resize(400, 10);
    grid.SetHeight(3375);
    grid.SetCols(2);
    grid.SetRows(dataRows + 1);
    grid.SetFixedRows(1);
    grid.SetColWidth(0, 1500);
    grid.SetColWidth(1, 3000);
    for (int r = 0; r <= dataRows; ++r) grid.SetTextMatrix(r, 0, std::to_string(r));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
  }
  QWidget* Viewport() { return ViewOf(grid)->viewport(); }
  QWidget* HeaderViewport() { return ViewOf(grid)->horizontalHeader()->viewport(); }
  // Renders the cell area without the header, so image coordinates match CellOrigin.
  QImage Grab() { return Viewport()->grab().toImage(); }
  // Top-left of a data cell in the viewport.
  QPoint CellOrigin(int row, int col) {
    QTableView* v = ViewOf(grid);
    // The fixed rows are drawn by the horizontal header and not as view rows, so grid row r is
    // view row r - FixedRows.
    return {v->columnViewportPosition(col), v->rowViewportPosition(row - grid.FixedRows())};
  }

  FlexGrid grid;
};

}  // namespace

// ---- Sort ----

struct SortCase {
  const char* name;
  int fixedRows;
  Table rows;  // column 0 names the row; the keys are in the other columns
  // The key columns run from the lower to the higher of these two.
  int col, colSel;
  // The value passed to Sort: 5 sorts ascending and 6 descending, both ignoring case.
  int setting;
  std::vector<std::string> expected;  // column 0 after the sort
  int row = -1, rowSel = -1;          // -1: both the first non-fixed row
};

// Lets gtest name a failing case by its name rather than dumping its bytes.
void PrintTo(const SortCase& k, std::ostream* os) { *os << k.name; }

class GridSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(GridSort, OrdersRowsAsTheSettingSays) {
  const SortCase& k = GetParam();
  FlexGrid grid;
  Fill(grid, k.rows, k.fixedRows);
  // Setting Row resets RowSel to it, so RowSel is set only after Row.
  grid.SetRow(k.row < 0 ? k.fixedRows : k.row);
  grid.SetCol(k.col);
  grid.SetColSel(k.colSel);
  if (k.rowSel >= 0) grid.SetRowSel(k.rowSel);
  grid.Sort(k.setting);
  EXPECT_EQ(Column(grid, 0), k.expected);
}

// The expected orders follow from the keys. With keys ab,c and a,bd, row 2 comes first because
// column 1 is compared alone first ("a" < "ab"); joined texts would put row 1 first. Descending
// gives 9, 12, 100, because text is compared. In the last case Row 2 and RowSel 3 sort only rows 2
// and 3, so b and c swap and give H,1,3,2,4. Equal keys such as Same, SAME and same keep their
// order in both directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSort,
    ::testing::Values(
        SortCase{"AscendingIgnoresCaseColumnAfterColumn", 1,
                 {{"H", "zzz", "zzz"}, {"1", "b", "x"}, {"2", "A", "z"}, {"3", "a", "y"}}, 1, 2, 5,
                 {"H", "3", "2", "1"}},
        SortCase{"ColumnsCompareOneAfterTheOther", 0, {{"1", "ab", "c"}, {"2", "a", "bd"}}, 1, 2, 5, {"2", "1"}},
        SortCase{"EmptyAndShorterTextsFirst", 0, {{"1", "abc"}, {"2", "ab"}, {"3", "ABD"}, {"4", ""}}, 1, 1, 5,
                 {"4", "2", "1", "3"}},
        SortCase{"EqualKeysKeepTheirOrder", 0, {{"1", "Same"}, {"2", "b"}, {"3", "SAME"}, {"4", "same"}}, 1, 1,
                 5, {"2", "1", "3", "4"}},
        SortCase{"DescendingKeepsEqualKeysInOrder", 0,
                 {{"1", "Same"}, {"2", "b"}, {"3", "SAME"}, {"4", "same"}}, 1, 1, 6, {"1", "3", "4", "2"}},
        SortCase{"DescendingComparesNumbersAsText", 0, {{"1", "12"}, {"2", "9"}, {"3", "100"}}, 1, 1, 6,
                 {"2", "1", "3"}},
        SortCase{"FixedRowsStay", 2, {{"H1", "z"}, {"H2", "y"}, {"1", "b"}, {"2", "a"}}, 1, 1, 5,
                 {"H1", "H2", "2", "1"}},
        SortCase{"KeyRunsFromTheLowerOfColAndColSel", 0, {{"1", "b", "a"}, {"2", "a", "b"}}, 2, 1, 5, {"2", "1"}},
        SortCase{"LongSharedPrefixes", 0,
                 {{"1", "\\Music\\Collection\\Artist\\b.wav"},
                  {"2", "\\music\\collection\\artist\\A.wav"},
                  {"3", "\\MUSIC\\COLLECTION\\ARTIST\\a.wav"}},
                 1, 1, 5, {"2", "3", "1"}},
        SortCase{"LatinCapitalsFoldAndFollowAscii", 0,
                 {{"1", "\xC3\x89lan"}, {"2", "\xC3\xA9" "clair"}, {"3", "Zebra"}, {"4", "\xC3\x89" "CLAIR"}}, 1, 1,
                 5, {"3", "2", "4", "1"}},
        SortCase{"OnlyRowToRowSelWhenTheyDiffer", 1, {{"H", "x"}, {"1", "d"}, {"2", "c"}, {"3", "b"}, {"4", "a"}},
                 1, 1, 5, {"H", "1", "3", "2", "4"}, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Random rows with case variants, Latin-1 capitals, blanks and empty cells, across the
// eight-byte pieces the sort works in: the order must be that of comparing the lower-cased
// key cells one column after the other, equal keys keeping their order.
TEST(Grid, SortAgreesWithAColumnByColumnComparisonOnRandomRows) {
  // The seed is fixed, so every run checks the same rows.
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"a", "A", "b", "B", " ", "\\", "\xC3\x89", "\xC3\xA9", "z", "0"};
  auto text = [&] {
    std::string t;
    // From zero to thirteen pieces of one or two bytes each, so cells can be empty and can run
    // past one or more eight-byte boundaries.
    for (int n = int(random() % 14); n > 0; --n) t += pieces[random() % pieces.size()];
    return t;
  };
  Table rows;
  // Column 4 is outside the key (ColSel is 3); it is carried only to show that whole rows move.
  for (int i = 0; i < 3000; ++i) rows.push_back({std::to_string(i), text(), text(), text(), text()});
  for (int setting : {5, 6}) {
    FlexGrid grid;
    Fill(grid, rows, 0);
    grid.SetCol(1);
    grid.SetColSel(3);
    grid.Sort(setting);

    std::vector<std::vector<std::string>> expected = rows;
    auto key = [](const std::vector<std::string>& r) {
      // The reference key is the lower-cased key cells kept apart, so one cell cannot run into the
      // next.
      return std::vector<std::string>{platform::LowerCase(r[1]), platform::LowerCase(r[2]), platform::LowerCase(r[3])};
    };
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
      // Descending swaps the operands rather than reversing the result, so std::stable_sort still
      // keeps equal keys in their input order.
      return setting == 5 ? key(a) < key(b) : key(b) < key(a);
    });
    std::vector<std::string> ids;
    for (const auto& r : expected) ids.push_back(r[0]);
    EXPECT_EQ(Column(grid, 0), ids) << "setting " << setting;
    EXPECT_EQ(grid.TextMatrix(0, 4), expected[0][4]) << "whole rows move";
  }
}

TEST(Grid, FormatsBelongToTheRowThroughSortAndRemoval) {
  FlexGrid grid;
  Fill(grid, {{"H", ""}, {"b", ""}, {"c", ""}, {"a", ""}}, 1);
  grid.SetRow(2);  // "c"
  grid.SetCol(0);
  // Formats apply to the current cell: bold goes on (2,0), and the picture, its alignment and the
  // back colour go on (2,1).
  grid.SetCellFontBold(true);
  grid.SetCol(1);
  grid.SetCellPictureAlignment(7);
  grid.SetCellPicture(Solid(Qt::red));
  grid.SetCellBackColor(0x800000);
  // Row and RowSel are now both 1, so Sort orders every non-fixed row by column 0 and moves "c"
  // from row 2 to row 3.
  grid.SetRow(1);
  grid.SetCol(0);
  grid.Sort(5);
  ASSERT_EQ(Column(grid, 0), (std::vector<std::string>{"H", "a", "b", "c"}));
  grid.SetRow(3);
  EXPECT_TRUE(grid.CellFontBold());
  grid.SetCol(1);
  EXPECT_FALSE(grid.CellPicture().isNull());
  EXPECT_EQ(grid.CellPictureAlignment(), 7);
  EXPECT_EQ(grid.CellBackColor(), 0x800000u);
  for (int r : {1, 2}) {
    grid.SetRow(r);
    grid.SetCol(0);
    EXPECT_FALSE(grid.CellFontBold()) << r;
    grid.SetCol(1);
    EXPECT_TRUE(grid.CellPicture().isNull()) << r;
  }
  // Removing "a" moves "c" up to row 2, and its bold goes with it.
  grid.RemoveItem(1);
  grid.SetRow(2);
  grid.SetCol(0);
  EXPECT_EQ(grid.Text(), "c");
  EXPECT_TRUE(grid.CellFontBold());
}

// ---- Texts, rows and columns ----

TEST(Grid, ClipOfTheWholeGridHoldsHiddenColumnsAndEmptyCells) {
  FlexGrid grid;
  // Row 1 starts with an empty cell, and column 3 is about to be hidden with width 0; Clip must
  // include both.
  Fill(grid, {{"DB", "Drv", "File", ""}, {"", "C:", "\\a.wav", "\\Music\\a.wav"}, {"  x", "D:", "\\b", "\\b"}}, 1);
  grid.SetColWidth(3, 0);
  grid.SetRow(0);
  grid.SetCol(0);
  grid.SetRowSel(grid.Rows() - 1);
  grid.SetColSel(grid.Cols() - 1);
  // Cells are joined by tabs and rows by carriage returns, with nothing after the last row.
  EXPECT_EQ(grid.Clip(), "DB\tDrv\tFile\t\r\tC:\t\\a.wav\t\\Music\\a.wav\r  x\tD:\t\\b\t\\b");
  // A selection drawn backwards gives the same block.
  grid.SetRow(2);
  grid.SetCol(3);
  grid.SetRowSel(1);
  grid.SetColSel(2);
  EXPECT_EQ(grid.Clip(), "\\a.wav\t\\Music\\a.wav\r\\b\t\\b");
}

TEST(Grid, RowsZeroClearsGrowingAddsEmptyRowsShrinkingDropsTheEnd) {
  FlexGrid grid;
  Fill(grid, {{"h", "h"}, {"a", "1"}, {"b", "2"}, {"c", "3"}}, 1);
  grid.SetRow(3);
  grid.SetCol(1);
  grid.SetCellFontBold(true);
  grid.SetCellBackColor(0xDC);

  grid.SetRows(2);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"h", "a"}));
  // Row was 3; shrinking to two rows pulls it to the last row, 1.
  EXPECT_EQ(grid.Row(), 1) << "the current row stays within the rows";

  grid.SetRows(0);
  EXPECT_EQ(grid.Rows(), 0);
  EXPECT_EQ(grid.FixedRows(), 0);
  EXPECT_EQ(grid.Text(), "");
  // Growing again gives empty rows with default formats; nothing from the dropped rows returns.
  grid.SetRows(4);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>(4, "")));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>(4, "")));
  grid.SetRow(3);
  grid.SetCol(1);
  EXPECT_FALSE(grid.CellFontBold());
  EXPECT_EQ(grid.CellBackColor(), 0u);
  EXPECT_EQ(grid.Cols(), 2) << "Rows := 0 keeps the columns";
}

TEST(Grid, ShrinkingColumnsDropsTheirCellsForGood) {
  FlexGrid grid;
  Fill(grid, {{"a", "b", "c"}}, 0);
  grid.SetColWidth(2, 500);
  // Shrinking drops column 2's text and width, so growing back shows "" and the default width.
  grid.SetCols(2);
  grid.SetCols(3);
  EXPECT_EQ(grid.TextMatrix(0, 1), "b");
  EXPECT_EQ(grid.TextMatrix(0, 2), "");
  EXPECT_EQ(grid.ColWidth(2), FlexGrid::kDefaultColWidthTwips);
}

TEST(Grid, AddItemSplitsTabsAndRemoveItemShiftsRowsUp) {
  FlexGrid grid;
  grid.SetCols(2);
  grid.SetFixedRows(0);
  grid.SetRows(0);
  grid.AddItem("\\a.wav\tC:\\Music\\a.wav");
  grid.AddItem("no tab");
  // The third tab-separated field has no column and is dropped; "no tab" leaves column 1 empty.
  grid.AddItem("x\ty\tdropped");
  // Index 0 inserts at the top, and the trailing tab gives an empty second cell.
  grid.AddItem("first\t", 0);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"first", "\\a.wav", "no tab", "x"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"", "C:\\Music\\a.wav", "", "y"}));

  grid.SetRow(2);
  // The current cell keeps its number and not its content, so row 2 now shows "x".
  grid.RemoveItem(1);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"first", "no tab", "x"}));
  EXPECT_EQ(grid.Row(), 2) << "the current row keeps its number";
  // Removing the last row while it is current pulls Row back to 1.
  grid.RemoveItem(2);
  EXPECT_EQ(grid.Row(), 1);
  grid.RemoveItem(0);
  grid.RemoveItem(0);
  EXPECT_EQ(grid.Rows(), 0);
}

TEST(Grid, ClearEmptiesCellsButKeepsTheShape) {
  FlexGrid grid;
  Fill(grid, {{"h", "h"}, {"a", "1"}}, 1);
  grid.SetColWidth(1, 0);
  grid.SetColAlignment(1, 7);
  grid.SetRow(1);
  grid.SetCellBackColor(0x800000);
  grid.SetCellFontBold(true);
  // Clear resets texts and cell formats but keeps Rows, FixedRows, widths and alignments.
  grid.Clear();
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(grid.CellBackColor(), 0u);
  EXPECT_FALSE(grid.CellFontBold());
  EXPECT_EQ(grid.ColWidth(1), 0);
  EXPECT_EQ(grid.ColAlignment(1), 7);
}

TEST(Grid, RowPositionMovesARowTheOthersShift) {
  FlexGrid grid;
  Fill(grid, {{"0"}, {"1"}, {"2"}, {"3"}}, 0);
  // Row 0 moves to position 3 and rows 1 to 3 shift up one place; the second move takes row 3
  // (here "0") to position 1.
  grid.SetRowPosition(0, 3);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "2", "3", "0"}));
  grid.SetRowPosition(3, 1);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "0", "2", "3"}));
}

TEST(Grid, SettingRowOrColMovesTheCurrentCellAfterLeaveCellAndResetsTheSelection) {
  FlexGrid grid;
  Fill(grid, {{"h", "h"}, {"a", "1"}, {"b", "2"}, {"c", "3"}}, 1);
  std::vector<std::pair<int, int>> left;
  QObject::connect(&grid, &FlexGrid::LeaveCell, [&] { left.emplace_back(grid.Row(), grid.Col()); });
  grid.SetRow(1);
  grid.SetCol(0);
  left.clear();
  // Setting the cell that is already current, and setting the selection end, fire no LeaveCell.
  grid.SetRow(1);
  grid.SetCol(0);
  grid.SetRowSel(3);
  grid.SetColSel(1);
  EXPECT_TRUE(left.empty()) << "no cell was left";
  // Moving Row resets the selection to the current cell (2,0).
  grid.SetRow(2);
  EXPECT_EQ(grid.RowSel(), 2);
  EXPECT_EQ(grid.ColSel(), 0);
  grid.SetCol(1);
  // LeaveCell fires before the move and reports the cell being left: (1,0) for SetRow and (2,0)
  // for SetCol.
  EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
  EXPECT_EQ(grid.Text(), "2");
}

TEST(Grid, OutOfRangeIsTheGridsRunTimeError) {
  struct Case {
    const char* what;
    std::function<void(FlexGrid&)> act;
    std::int32_t error;
  };
  const std::vector<Case> cases = {
      {"TextMatrix row", [](FlexGrid& g) { (void)g.TextMatrix(3, 0); }, FlexGrid::errSubscriptOutOfRange},
      {"TextMatrix col", [](FlexGrid& g) { g.SetTextMatrix(0, 2, "x"); }, FlexGrid::errSubscriptOutOfRange},
      {"ColWidth", [](FlexGrid& g) { g.SetColWidth(2, 100); }, FlexGrid::errSubscriptOutOfRange},
      {"RemoveItem", [](FlexGrid& g) { g.RemoveItem(3); }, FlexGrid::errSubscriptOutOfRange},
      {"AddItem index", [](FlexGrid& g) { g.AddItem("x", 4); }, FlexGrid::errSubscriptOutOfRange},
      {"Row", [](FlexGrid& g) { g.SetRow(3); }, FlexGrid::errInvalidRowValue},
      {"RowSel", [](FlexGrid& g) { g.SetRowSel(-1); }, FlexGrid::errInvalidRowValue},
      {"Col", [](FlexGrid& g) { g.SetCol(2); }, FlexGrid::errInvalidColValue},
      {"Sort setting", [](FlexGrid& g) { g.Sort(3); }, FlexGrid::errInvalidPropertyValue},
      {"FixedRows", [](FlexGrid& g) { g.SetFixedRows(4); }, FlexGrid::errInvalidPropertyValue},
      {"Alignment", [](FlexGrid& g) { g.SetColAlignment(0, 10); }, FlexGrid::errInvalidPropertyValue},
      {"Picture alignment", [](FlexGrid& g) { g.SetCellPictureAlignment(9); }, FlexGrid::errInvalidPropertyValue},
  };
  // A fresh three-row, two-column grid with one fixed row for each case, so one failure cannot
  // affect the next.
  for (const Case& k : cases) {
    FlexGrid grid;
    Fill(grid, {{"h", "h"}, {"a", "1"}, {"b", "2"}}, 1);
    try {
      k.act(grid);
      ADD_FAILURE() << k.what << ": no error";
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), k.error) << k.what;
    }
  }
  FlexGrid empty;
  empty.SetRows(0);
  empty.SetRow(0);  // a grid without rows takes row 0 and stays without a current cell
  EXPECT_EQ(empty.Text(), "");
  // With no current cell, writing the text raises an error, while reading it gives "".
  EXPECT_THROW(empty.SetText("x"), VbError);
}

// ---- Sizes ----

TEST(Grid, EveryRowIs240TwipsAndTheHeightIsInTwips) {
  FlexGrid grid;
  grid.SetRows(5);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(grid.RowHeight(r), 240);
  // Six rows of 240 twips make 1440 twips, which is 96 pixels at 15 twips per pixel; 3375 twips
  // gives 225 pixels.
  grid.SetHeight(grid.RowHeight(0) * (grid.Rows() + 1));
  EXPECT_EQ(grid.Height(), 1440);
  EXPECT_EQ(grid.height(), 96);
  grid.SetHeight(3375);
  EXPECT_EQ(grid.height(), 225);
  EXPECT_EQ(grid.Height(), 3375);
  grid.show();
  QApplication::processEvents();
  EXPECT_EQ(ViewOf(grid)->rowHeight(0), 16);
  EXPECT_EQ(ViewOf(grid)->horizontalHeader()->height(), 16) << "one fixed row, one row high";
}

TEST_F(ShownGrid, ColumnWidthZeroHidesAndAnUnsetWidthKeepsTheDefault) {
  Show(3);
  grid.SetCols(4);
  grid.SetColWidth(1, 0);
  // One twip comes to less than a pixel but is shown one pixel wide; width 0 hides the column.
  grid.SetColWidth(3, 1);
  QApplication::processEvents();
  QHeaderView* header = ViewOf(grid)->horizontalHeader();
  EXPECT_TRUE(header->isSectionHidden(1));
  EXPECT_EQ(grid.ColWidth(2), FlexGrid::kDefaultColWidthTwips);
  EXPECT_EQ(header->sectionSize(2), FlexGrid::kDefaultColWidthTwips / 15);
  EXPECT_EQ(header->sectionSize(3), 1) << "a hairline column keeps a pixel";
  // The mouse just right of column 0 is over column 2.
  QTest::mouseMove(Viewport(), QPoint(101, 20));
  EXPECT_EQ(grid.MouseCol(), 2);
}

// ---- Scrolling and the mouse ----

TEST_F(ShownGrid, TopRowIsTheFirstRowInSightAndStopsAtTheLastPage) {
  Show(100);
  EXPECT_EQ(grid.TopRow(), 1);
  // The hundred data rows do not fit on one page, so TopRow can move to row 50.
  grid.SetTopRow(50);
  EXPECT_EQ(grid.TopRow(), 50);
  QPoint first = CellOrigin(50, 0);
  EXPECT_EQ(first.y(), 0) << "row 50 is drawn first";
  grid.SetTopRow(1000);
  int visible = (Viewport()->height()) / 16;
  // TopRow is clamped so that the last page is full: rows TopRow to 100 are the visible count.
  EXPECT_EQ(grid.TopRow(), 101 - visible);
  grid.SetTopRow(0);
  EXPECT_EQ(grid.TopRow(), 1) << "never a fixed row";

  // Set while hidden, kept, and applied when shown again.
  grid.hide();
  // Rows are reset and regrown while the grid is hidden; the TopRow of 120 must survive this and
  // be applied once the grid is shown.
  grid.SetRows(1);
  grid.SetRows(201);
  grid.SetTopRow(120);
  EXPECT_EQ(grid.TopRow(), 120);
  grid.show();
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), 120);
  EXPECT_EQ(CellOrigin(120, 0).y(), 0);
}

TEST_F(ShownGrid, APressMakesTheCellCurrentBeforeMouseDownAndReportsTwips) {
  Show(100);
  grid.SetTopRow(50);
  grid.SetRow(1);
  grid.SetCol(0);
  std::vector<std::string> log;
  QObject::connect(&grid, &FlexGrid::LeaveCell, [&] { log.push_back("leave " + std::to_string(grid.Row())); });
  QObject::connect(&grid, &FlexGrid::MouseDown, [&](int b, int s, int x, int y) {
    log.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + " " +
                  std::to_string(y) + " row " + std::to_string(grid.Row()) + " mouse " +
                  std::to_string(grid.MouseRow()) + "," + std::to_string(grid.MouseCol()));
  });
  QObject::connect(&grid, &FlexGrid::MouseUp, [&](int b, int, int, int) { log.push_back("up " + std::to_string(b)); });
  QObject::connect(&grid, &FlexGrid::Click, [&] { log.push_back("click"); });

  // Viewport (150, 53) is the cell area's (150, 69): 1035 twips down, the fourth row in sight
  // below the header, which by the program's own sum is row 1035 \ 240 + TopRow - 1.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(150, 53));
  // LeaveCell for row 1 comes first, and MouseDown already sees the new Row.
  EXPECT_EQ(log, (std::vector<std::string>{"leave 1", "down 1 1 2250 1035 row 53 mouse 53,1", "up 1", "click"}));
  EXPECT_EQ(grid.Row(), 1035 / 240 + grid.TopRow() - 1);
  EXPECT_EQ(grid.Col(), 1);

  log.clear();
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 100));
  EXPECT_EQ(log, (std::vector<std::string>{"down 2 0 150 1740 row 53 mouse 56,0", "up 2"}))
      << "the right button moves nothing and gives no Click";

  log.clear();
  // A press on the header sets Row 1, RowSel 100 and Col 0, selecting the whole data column.
  QTest::mouseClick(HeaderViewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  EXPECT_EQ(grid.MouseRow(), 0);
  EXPECT_EQ(grid.Row(), 1) << "a header press selects the column below it";
  EXPECT_EQ(grid.RowSel(), 100);
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_EQ(log.front(), "leave 53");
}

TEST_F(ShownGrid, BelowTheLastRowTheMouseRowIsTheLastRowAndNothingIsSelected) {
  Show(3);
  grid.SetRow(2);
  // y 150 lies below the three 16-pixel data rows; MouseRow reports the last row and the current
  // row does not change.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 150));
  EXPECT_EQ(grid.MouseRow(), 3);
  EXPECT_EQ(grid.Row(), 2);
  QTest::mouseMove(Viewport(), QPoint(50, 20));
  // y 20 falls in view row 1, which is grid row 2.
  EXPECT_EQ(grid.MouseRow(), 2);
}

TEST_F(ShownGrid, GrowingRowByRowIsToldToTheViewOnce) {
  Show(0);
  QAbstractItemModel* model = ViewOf(grid)->model();
  int inserts = 0;
  QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
  // Rows grow one at a time while the grid is shown, yet the view must receive a single insert.
  for (int n = 1; n <= 2000; ++n) {
    grid.SetRows(n + 1);
    grid.SetTextMatrix(n, 0, std::to_string(n));
  }
  QApplication::processEvents();
  EXPECT_EQ(inserts, 1);
  // The header row is not a model row, so 2001 grid rows give 2000.
  EXPECT_EQ(model->rowCount(), 2000);

  grid.hide();
  grid.SetRows(1);
  // The rows added while hidden must show up in the model once the grid is shown again.
  for (int n = 1; n <= 500; ++n) grid.AddItem(std::to_string(n));
  grid.show();
  EXPECT_EQ(model->rowCount(), 500);
}

// ---- Painting ----

TEST_F(ShownGrid, CellColoursShowAndZeroGivesTheGridsColoursBack) {
  Show(3);
  grid.SetBackColor(0xFFFFFF);
  grid.SetRow(2);
  grid.SetCol(1);
  QPoint at = CellOrigin(2, 1) + QPoint(5, 5);
  // The colour value holds red in its lowest byte, so 0x800000 is drawn as blue 128.
  grid.SetCellBackColor(0x800000);
  EXPECT_EQ(Grab().pixelColor(at), QColor(0, 0, 128));
  // Zero clears the cell colour and the grid's BackColor shows again.
  grid.SetCellBackColor(0);
  EXPECT_EQ(grid.CellBackColor(), 0u);
  EXPECT_EQ(Grab().pixelColor(at), QColor(255, 255, 255));
}

TEST_F(ShownGrid, TextAndPicturesSitWhereTheAlignmentSays) {
  Show(3);
  grid.SetBackColor(0xFFFFFF);
  grid.SetForeColor(0);
  grid.SetRow(1);
  grid.SetCol(0);
  // The horizontal span of the ink in row 2, column 1 (200 pixels wide).
  auto ink = [&](int alignment, const std::string& text) {
    grid.SetColAlignment(1, alignment);
    grid.SetTextMatrix(2, 1, text);
    QImage img = Grab();
    QPoint o = CellOrigin(2, 1);
    int left = 1000, right = -1;
    for (int x = 0; x < 198; ++x) {
      for (int y = 2; y < 14; ++y) {
        if (img.pixelColor(o + QPoint(x, y)).lightness() < 160) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return std::pair{left, right};
  };
  struct Case {
    int alignment;
    const char* text;
    bool right;
  };
  // Alignment 1 puts text at the left and 7 at the right; 9 puts text at the left and numbers such
  // as 123 and -1.5 at the right.
  for (const Case& k : {Case{1, "abc", false}, Case{7, "abc", true}, Case{9, "abc", false}, Case{9, "123", true},
                        Case{9, "-1.5", true}}) {
    auto [l, r] = ink(k.alignment, k.text);
    ASSERT_GE(r, 0) << k.text;
    // Ink starting past pixel 100 lies in the right half of the 200-pixel cell.
    EXPECT_EQ(k.right, l > 100) << k.alignment << " " << k.text << " ink " << l << ".." << r;
  }
  int plain = ink(7, "0:00").second;
  int blanks = ink(7, "0:00  ").second;
  EXPECT_LT(blanks, plain - 3) << "trailing blanks keep their room at the right edge";

  grid.SetTextMatrix(2, 1, "");
  grid.SetRow(2);
  grid.SetCol(1);
  grid.SetCellPicture(Solid(Qt::red));
  // The 8-pixel picture is checked at x 2 (left), 195 (right) and 99 (centre) of the 200-pixel
  // cell.
  for (auto [alignment, x] : {std::pair{1, 2}, std::pair{7, 195}, std::pair{4, 99}}) {
    grid.SetCellPictureAlignment(alignment);
    QImage img = Grab();
    EXPECT_EQ(img.pixelColor(CellOrigin(2, 1) + QPoint(x, 8)), QColor(Qt::red)) << alignment;
  }
}

// The cell keeps its text whole and draws it up to its first zero byte.
TEST_F(ShownGrid, ACellShowsItsTextUpToItsFirstZeroByte) {
  Show(3);
  // The length argument keeps the ten zero bytes in the string.
  const std::string padded("Title\0\0\0\0\0\0\0\0\0\0", 15);
  grid.SetTextMatrix(1, 1, "Title");
  grid.SetTextMatrix(2, 1, padded);
  grid.SetTextMatrix(3, 1, std::string("Title\0tail", 10));
  EXPECT_EQ(grid.TextMatrix(2, 1), padded);
  QApplication::processEvents();
  const QImage img = Grab();
  auto cell = [&](int row) { return img.copy(QRect(CellOrigin(row, 1), QSize(200, 16))); };
  // Both padded cells must match the plain "Title" pixel for pixel.
  EXPECT_EQ(cell(2), cell(1));
  EXPECT_EQ(cell(3), cell(1));
}

namespace {

// A layout table sets what each column gives and leaves the rest as it was; a bold caption
// leaves its cell current.
TEST(Grid, LayOutColumnsSetsWhatTheTableGivesColumnByColumn) {
  FlexGrid grid;
  grid.SetCols(3);
  grid.SetRows(2);
  grid.SetColWidth(1, 777);
  grid.SetColAlignment(1, 4);
  grid.SetTextMatrix(0, 1, "kept");
  using C = platform::GridColumn;
  // Each entry gives width, alignment, caption and bold. kKeep keeps the width or alignment, and a
  // null caption keeps the header text.
  grid.LayOutColumns({{350, 1, "DB", true}, {C::kKeep, C::kKeep, nullptr}, {0, 7, "", false}});
  EXPECT_EQ(grid.ColWidth(0), 350);
  EXPECT_EQ(grid.ColAlignment(0), 1);
  EXPECT_EQ(grid.TextMatrix(0, 0), "DB");
  EXPECT_EQ(grid.ColWidth(1), 777);
  EXPECT_EQ(grid.ColAlignment(1), 4);
  EXPECT_EQ(grid.TextMatrix(0, 1), "kept");
  EXPECT_EQ(grid.ColWidth(2), 0);
  EXPECT_EQ(grid.ColAlignment(2), 7);
  // The bold caption is written by making (0,0) current, and it stays current afterwards.
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_TRUE(grid.CellFontBold());
  grid.SetCol(2);
  EXPECT_FALSE(grid.CellFontBold());
}

// A column widens to its widest text, bold or beyond ASCII, so that every text fits; it never
// narrows below what it is given.
TEST(Grid, WidenToTextsFitsTheWidestTextAndNeverNarrows) {
  FlexGrid grid;
  Fill(grid, {{"File"}, {"short"}, {std::string(75, 'W')}, {"Caf\xC3\xA9 " + std::string(60, 'M')}, {""}}, 1);
  grid.SetRow(0);
  grid.SetCol(0);
  grid.SetCellFontBold(true);
  grid.SetColWidth(0, 1500);
  // At 100 pixels, the 75 W's and the text with 60 M's do not fit.
  EXPECT_FALSE(grid.CellTextFits(2, 0));
  EXPECT_FALSE(grid.CellTextFits(3, 0));
  grid.WidenToTexts(0, 1500);
  for (int r = 0; r < grid.Rows(); ++r) EXPECT_TRUE(grid.CellTextFits(r, 0)) << r;
  const int widened = grid.ColWidth(0);
  EXPECT_GT(widened, 1500);
  // A few pixels beyond the widest text at most.
  grid.SetColWidth(0, widened - 8 * platform::kTwipsPerPixel);
  EXPECT_FALSE(grid.CellTextFits(2, 0) && grid.CellTextFits(3, 0));

  Fill(grid, {{"File"}, {"a"}}, 1);
  grid.WidenToTexts(0, 6400);
  // With a minimum of 6400, which is wider than any text needs, the column gets exactly that
  // width.
  EXPECT_EQ(grid.ColWidth(0), 6400);
  // Column 1 does not exist in this one-column grid, so this raises an error.
  EXPECT_THROW(grid.WidenToTexts(1, 0), VbError);
}

}  // namespace
