#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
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

// A grid on screen moves a column each time its width is set: a fit sets
// each once, to its final width, however often it runs.
TEST(FitGridColumns, SetsEachColumnOnceToItsFinalWidth) {
  class TCountingGrid : public TTenPixelGrid {
   public:
    using TTenPixelGrid::TTenPixelGrid;
    void SetColWidth(int col, int width) override {
      sets.push_back({col, width});
      TTenPixelGrid::SetColWidth(col, width);
    }
    std::vector<std::pair<int, int>> sets;
  };
  TCountingGrid g(4, 3);
  g.SetClientWidth(1000);
  Fill(g, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  for (int run = 0; run < 2; ++run) {
    g.sets.clear();
    FitGridColumns(g);
    EXPECT_EQ(g.sets, (std::vector<std::pair<int, int>>{{0, 234}, {1, 244}, {2, 254}, {3, 263}})) << run;
  }
}

// The grid's cells seen through the interface alone: every fit measures
// every cell, as fitting did before grids remembered their widest texts.
class TMeasureEveryCell : public IStringGrid {
 public:
  explicit TMeasureEveryCell(IStringGrid& g) : g_(g) {}
  int ColCount() const override { return g_.ColCount(); }
  void SetColCount(int n) override { g_.SetColCount(n); }
  int RowCount() const override { return g_.RowCount(); }
  void SetRowCount(int n) override { g_.SetRowCount(n); }
  int FixedCols() const override { return g_.FixedCols(); }
  void SetFixedCols(int n) override { g_.SetFixedCols(n); }
  int FixedRows() const override { return g_.FixedRows(); }
  void SetFixedRows(int n) override { g_.SetFixedRows(n); }
  std::u16string Cell(int col, int row) const override { return g_.Cell(col, row); }
  void SetCell(int col, int row, std::u16string_view text) override { g_.SetCell(col, row, text); }
  int ColWidth(int col) const override { return g_.ColWidth(col); }
  void SetColWidth(int col, int width) override { g_.SetColWidth(col, width); }
  int ClientWidth() const override { return g_.ClientWidth(); }
  int TextWidth(std::u16string_view text) const override { return g_.TextWidth(text); }
  bool Enabled() const override { return g_.Enabled(); }
  void SetEnabled(bool on) override { g_.SetEnabled(on); }
  TGridRect Selection() const override { return g_.Selection(); }
  void SetSelection(const TGridRect& r) override { g_.SetSelection(r); }
  void BeginUpdate() override { g_.BeginUpdate(); }
  void EndUpdate() override { g_.EndUpdate(); }

 private:
  IStringGrid& g_;
};

// A remembered widest text must never outlive the cells it was measured on:
// after each step the fit equals one that measures every cell.
TEST(FitGridColumns, RememberedWidestTextsFollowEveryChangeOfTheCells) {
  using TStep = std::function<void(TTenPixelGrid&)>;
  const auto set = [](int c, int r, int tens) {
    return TStep([=](TTenPixelGrid& g) { g.SetCell(c, r, std::u16string(size_t(tens), u'x')); });
  };
  const struct {
    const char* name;
    std::vector<TStep> steps;
  } cases[] = {
      {"the widest cell shrinks", {set(1, 2, 3)}},
      {"the widest cell is emptied", {set(1, 2, 0), set(0, 0, 0)}},
      {"a cell grows past the widest", {set(2, 3, 40)}},
      {"fewer rows drop the widest", {[](TTenPixelGrid& g) { g.SetRowCount(2); }}},
      {"header only", {[](TTenPixelGrid& g) { g.SetRowCount(1); }}},
      {"no rows", {[](TTenPixelGrid& g) { g.SetRowCount(0); }}},
      {"more rows, then a text in one of them",
       {[](TTenPixelGrid& g) { g.SetRowCount(9); }, set(0, 8, 30), [](TTenPixelGrid& g) { g.SetRowCount(8); }}},
      {"fewer columns, then more",
       {[](TTenPixelGrid& g) { g.SetColCount(1); }, [](TTenPixelGrid& g) { g.SetColCount(4); }}},
      {"a refill in an update", {[](TTenPixelGrid& g) {
         g.BeginUpdate();
         for (int r = 0; r < g.RowCount(); ++r)
           for (int c = 0; c < g.ColCount(); ++c) g.SetCell(c, r, std::u16string(size_t(1 + (r + c) % 3), u'y'));
         g.EndUpdate();
       }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTenPixelGrid g(3, 5);
    g.SetFixedCols(1);
    g.SetClientWidth(900);
    Fill(g, {{4, 2, 6}, {1, 9, 2}, {2, 25, 7}, {3, 1, 1}, {8, 4, 12}});
    FitGridColumns(g);  // measured and remembered before the steps
    TMeasureEveryCell every(g);
    for (const TStep& step : c.steps) {
      step(g);
      FitGridColumns(every);
      const std::vector<int> expect = Widths(g);
      FitGridColumns(g);
      EXPECT_EQ(Widths(g), expect);
    }
  }
}

}  // namespace
}  // namespace tarn2
