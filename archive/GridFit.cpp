#include "archive/GridFit.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace tarn2 {

namespace {
constexpr int kCellPadding = 15;
}

void FitGridColumns(IStringGrid& grid) {
  const int cols = grid.ColCount();
  const int rows = grid.RowCount();
  int64_t sum = 0;
  for (int c = 0; c < cols; ++c) {
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
      const std::u16string text = grid.Cell(c, r);
      if (!text.empty()) widest = std::max(widest, grid.TextWidth(text));
    }
    const int width = widest + kCellPadding;
    grid.SetColWidth(c, width);
    sum += width;
  }

  const int64_t client = grid.ClientWidth();
  if (client <= sum) return;
  // Without a scrolling column there is nothing to spread the space over.
  const int scrolling = cols - std::clamp(grid.FixedCols(), 0, cols);
  if (scrolling <= 0) return;
  const int spare = int(client - sum);
  const int q = spare / scrolling;
  const int r = spare % scrolling;
  // The one pixel less per column leaves room for the grid lines.
  for (int c = cols - scrolling; c < cols; ++c) grid.SetColWidth(c, grid.ColWidth(c) + q - 1);
  grid.SetColWidth(cols - 1, grid.ColWidth(cols - 1) + r - 1);
}

}  // namespace tarn2
