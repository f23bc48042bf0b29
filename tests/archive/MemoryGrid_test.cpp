/*
 * Checks the in-memory grid that the other tests use in place of a screen grid. The cases cover
 * cells kept or cleared by resizing, reads and writes outside the grid, and fixed rows and columns
 * lowered when counts shrink. They also cover column widths and text measures, and nested
 * BeginUpdate/EndUpdate pairs counting repaints.
 */
#include <gtest/gtest.h>

#include "archive/MemoryGrid.h"

namespace tarn2 {
namespace {

// Cell (c, r) holds the column letter from 'a' followed by the row digit, for example "b1" at
// column 1, row 1.
TMemoryGrid Numbered(int cols, int rows) {
  TMemoryGrid g(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.SetCell(c, r, std::u16string(1, char16_t(u'a' + c)) + char16_t(u'0' + r));
  return g;
}

TEST(MemoryGrid, ResizingKeepsTheCellsThatStayInside) {
  TMemoryGrid g = Numbered(3, 3);
  g.SetColCount(2);
  g.SetColCount(4);
  g.SetRowCount(2);
  g.SetRowCount(4);
  // Shrinking drops cells and growing back gives empty ones, so column c of rows 0 and 1 and all
  // of rows 2 and 3 read empty. Dump joins cells with tabs and ends each row with '\n'.
  EXPECT_EQ(g.Dump(), u"a0\tb0\t\t\na1\tb1\t\t\n\t\t\t\n\t\t\t\n");
}

TEST(MemoryGrid, CellsOutsideTheGridReadEmptyAndIgnoreWrites) {
  TMemoryGrid g = Numbered(2, 2);
  for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    g.SetCell(c, r, u"x");
    EXPECT_EQ(g.Cell(c, r), u"");
  }
  EXPECT_EQ(g.Dump(), u"a0\tb0\na1\tb1\n");
}

TEST(MemoryGrid, RowOrColumnCountsAtOrBelowTheFixedOnesLowerThem) {
  const struct {
    int rows, fixedRows, newRows, expectFixed;
  } cases[] = {{5, 1, 1, 0}, {5, 2, 2, 1}, {5, 1, 0, 0}, {5, 1, 3, 1}, {5, 3, 3, 2}};
  // A new count at or below the fixed count leaves the fixed count at the new count minus one,
  // never below 0. For example, 2 fixed cut to 2 gives 1 and 1 fixed cut to 0 gives 0, while 1
  // fixed cut to 3 stays 1.
  for (const auto& c : cases) {
    TMemoryGrid g(5, c.rows);
    g.SetFixedRows(c.fixedRows);
    g.SetFixedCols(c.fixedRows);
    g.SetRowCount(c.newRows);
    g.SetColCount(c.newRows);
    EXPECT_EQ(g.FixedRows(), c.expectFixed) << c.fixedRows << " -> " << c.newRows;
    EXPECT_EQ(g.FixedCols(), c.expectFixed) << c.fixedRows << " -> " << c.newRows;
  }
  TMemoryGrid g(2, 2);
  g.SetFixedRows(5);  // at least one scrolling row remains
  EXPECT_EQ(g.FixedRows(), 1);
}

TEST(MemoryGrid, WidthsAndTextMeasures) {
  TMemoryGrid g(3, 1);
  EXPECT_EQ(g.ColWidth(1), TMemoryGrid::kDefaultColWidth);
  g.SetColWidth(1, 99);
  g.SetColCount(5);
  EXPECT_EQ(g.ColWidth(1), 99);
  EXPECT_EQ(g.ColWidth(4), TMemoryGrid::kDefaultColWidth);
  // TextWidth counts UTF-16 units times kCharWidth, and the four Cyrillic letters count as 4.
  EXPECT_EQ(g.TextWidth(u"Дата"), 4 * TMemoryGrid::kCharWidth);
  g.SetClientWidth(400);
  EXPECT_EQ(g.ClientWidth(), 400);
}

TEST(MemoryGrid, NestedUpdatesRepaintOnceAtTheOuterEnd) {
  TMemoryGrid g(1, 1);
  g.BeginUpdate();
  g.BeginUpdate();
  g.SetCell(0, 0, u"x");
  g.EndUpdate();
  EXPECT_EQ(g.Repaints(), 0);
  g.EndUpdate();
  EXPECT_EQ(g.Repaints(), 1);
  EXPECT_EQ(g.UnsuspendedChanges(), 0);
  g.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(g.UpdateDepth(), 0);
  EXPECT_EQ(g.Repaints(), 1);
}

}  // namespace
}  // namespace tarn2
