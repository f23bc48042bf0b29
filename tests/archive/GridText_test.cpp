/*
 * Checks GridRowsText, which turns a block of grid rows into tab-separated text. The text holds
 * the fixed header row first, then the requested data rows from the bottom of the block up, each
 * line ended by CR LF. The table-driven cases show that first and count are clamped to the data
 * rows, so empty, negative, oversized and out-of-table blocks still yield the header.
 */
#include <gtest/gtest.h>

#include "archive/GridText.h"
#include "archive/MemoryGrid.h"

namespace tarn2 {
namespace {

// A header row and the data rows A, B and C, top to bottom.
TMemoryGrid ThreeRows() {
  TMemoryGrid g(3, 4);
  g.SetFixedRows(1);
  g.SetFixedCols(1);
  const char16_t* rows[4][3] = {{u"Дата", u"Время", u"№"}, {u"A", u"1", u"a"}, {u"B", u"2", u"b"}, {u"C", u"3", u"c"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) g.SetCell(c, r, rows[r][c]);
  return g;
}

constexpr char16_t kHeader[] = u"Дата\tВремя\t№\r\n";

TEST(GridRowsText, HeaderThenTheBlockBottomRowFirst) {
  const TMemoryGrid g = ThreeRows();
  const struct {
    const char* name;
    int first, count;
    std::u16string expect;
  } cases[] = {
      {"whole table", 1, 3, std::u16string(kHeader) + u"C\t3\tc\r\nB\t2\tb\r\nA\t1\ta\r\n"},
      {"rows 2 to 3", 2, 2, std::u16string(kHeader) + u"C\t3\tc\r\nB\t2\tb\r\n"},
      {"one row", 1, 1, std::u16string(kHeader) + u"A\t1\ta\r\n"},
      {"count 0", 2, 0, kHeader},
      {"negative count", 2, -5, kHeader},
      {"block running past the last row", 3, 10, std::u16string(kHeader) + u"C\t3\tc\r\n"},
      {"block starting below the table", 7, 2, kHeader},
      {"block reaching into the header repeats no header", 0, 2, std::u16string(kHeader) + u"A\t1\ta\r\n"},
      {"huge count does not overflow", 3, 0x7fffffff, std::u16string(kHeader) + u"C\t3\tc\r\n"},
  };
  // With first 3 and count 0x7fffffff the sum first + count passes INT_MAX, yet the expected text
  // is still row C alone, clipped at the last row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GridRowsText(g, c.first, c.count), c.expect);
  }
}

TEST(GridRowsText, EmptyCellsKeepTheirTabs) {
  TMemoryGrid g(3, 2);
  g.SetFixedRows(1);
  g.SetCell(1, 1, u"x");
  // Empty cells keep their separators: three columns give two tabs per line, so the empty header
  // row becomes just tabs and CR LF.
  EXPECT_EQ(GridRowsText(g, 1, 1), u"\t\t\r\n\tx\t\r\n");
}

TEST(GridRowsText, TableWithoutDataRowsGivesItsHeaderOnce) {
  // With no data rows the grid lowers its fixed rows; the header is then an ordinary row.
  TMemoryGrid g = ThreeRows();
  g.SetRowCount(1);
  ASSERT_EQ(g.FixedRows(), 0);
  // With first 0 and count 1, row 0 is taken as data, so its text appears once and not as both
  // header and row.
  EXPECT_EQ(GridRowsText(g, g.FixedRows(), g.RowCount() - g.FixedRows()), kHeader);
}

}  // namespace
}  // namespace tarn2
