#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/GridFit.h"
#include "archive/MemoryGrid.h"

namespace tarn2 {
namespace {

// Ten pixels per code unit, so that texts of any pixel width in tens can be laid out.
class TTenPixelGrid : public TMemoryGrid {
 public:
  using TMemoryGrid::TMemoryGrid;
  int TextWidth(std::u16string_view text) const override { return 10 * int(text.size()); }
};

// A grid whose every column is fixed, which the memory grid itself never allows.
class TAllFixedGrid : public TTenPixelGrid {
 public:
  using TTenPixelGrid::TTenPixelGrid;
  int FixedCols() const override { return ColCount(); }
};

std::vector<int> Widths(const IStringGrid& g) {
  std::vector<int> w;
  for (int c = 0; c < g.ColCount(); ++c) w.push_back(g.ColWidth(c));
  return w;
}

// cells[r][c] holds the pixel width / 10 of the text of that cell.
void Fill(IStringGrid& g, const std::vector<std::vector<int>>& cells) {
  for (size_t r = 0; r < cells.size(); ++r)
    for (size_t c = 0; c < cells[r].size(); ++c) g.SetCell(int(c), int(r), std::u16string(size_t(cells[r][c]), u'x'));
}

TEST(FitGridColumns, FitsTextsAndSpreadsSpareWidthOverScrollingColumns) {
  const struct {
    const char* name;
    std::vector<std::vector<int>> cells;
    int fixedCols;
    int client;
    std::vector<int> expect;
  } cases[] = {
      // 115 + 165 = 280; 220 spare: 110 each, less a pixel; the last column one pixel less again.
      {"two columns in a wide grid", {{10, 15}, {3, 4}}, 0, 500, {224, 273}},
      {"remainder goes to the last column", {{10, 15}}, 0, 503, {225, 275}},
      {"narrow grid keeps the fitted widths", {{10, 15}}, 0, 200, {115, 165}},
      {"exactly fitting grid keeps them too", {{10, 15}}, 0, 280, {115, 165}},
      {"widest text of any row, header included", {{2, 1}, {9, 3}, {4, 15}}, 0, 0, {105, 165}},
      {"empty column is 15 wide", {{0, 3}, {0, 0}}, 0, 0, {15, 45}},
      // 65 + 115 + 165 = 345; 200 spare over the two scrolling columns.
      {"fixed columns keep their fitted width", {{5, 10, 15}}, 1, 545, {65, 214, 263}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTenPixelGrid g(int(c.expect.size()), int(c.cells.size()));
    g.SetFixedCols(c.fixedCols);
    g.SetClientWidth(c.client);
    Fill(g, c.cells);
    FitGridColumns(g);
    EXPECT_EQ(Widths(g), c.expect);
  }
}

TEST(FitGridColumns, MeasuresWithTheGridsOwnFont) {
  TMemoryGrid g(1, 2);  // 7 pixels per code unit
  g.SetCell(0, 1, u"Береза");
  g.SetClientWidth(0);
  FitGridColumns(g);
  EXPECT_EQ(g.ColWidth(0), 6 * TMemoryGrid::kCharWidth + 15);
}

TEST(FitGridColumns, GridsWithoutScrollingColumnsOnlyGetFittedWidths) {
  TMemoryGrid empty;
  empty.SetClientWidth(500);
  FitGridColumns(empty);  // no columns: nothing to size, nothing to divide by
  EXPECT_EQ(empty.ColCount(), 0);

  TAllFixedGrid fixed(2, 1);
  fixed.SetClientWidth(500);
  Fill(fixed, {{10, 15}});
  FitGridColumns(fixed);
  EXPECT_EQ(Widths(fixed), (std::vector<int>{115, 165}));
}

}  // namespace
}  // namespace tarn2
