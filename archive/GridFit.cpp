#include "archive/GridFit.h"

#include <algorithm>
#include <cstdint>

namespace tarn2 {

namespace {
constexpr int kCellPadding = 15;
}

void FitGridColumns(IStringGrid& grid) {
  const int cols = grid.ColCount();
  int64_t sum = 0;
  for (int c = 0; c < cols; ++c) {
    const int width = grid.WidestText(c) + kCellPadding;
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
