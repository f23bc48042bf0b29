#include "archive/GridFit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarn2 {

namespace {
constexpr int kCellPadding = 15;
}

// Each column is set once, to its final width: a grid on screen then moves
// its columns once.
void FitGridColumns(IStringGrid& grid) {
  const int cols = grid.ColCount();
  std::vector<int> widths(static_cast<size_t>(std::max(cols, 0)));
  int64_t sum = 0;
  for (int c = 0; c < cols; ++c) {
    widths[size_t(c)] = grid.WidestText(c) + kCellPadding;
    sum += widths[size_t(c)];
  }

  const int64_t client = grid.ClientWidth();
  // Without a scrolling column there is nothing to spread the space over.
  const int scrolling = cols - std::clamp(grid.FixedCols(), 0, cols);
  if (client > sum && scrolling > 0) {
    const int spare = int(client - sum);
    const int q = spare / scrolling;
    const int r = spare % scrolling;
    // The one pixel less per column leaves room for the grid lines.
    for (int c = cols - scrolling; c < cols; ++c) widths[size_t(c)] += q - 1;
    widths[size_t(cols - 1)] += r - 1;
  }
  for (int c = 0; c < cols; ++c) grid.SetColWidth(c, widths[size_t(c)]);
}

}  // namespace tarn2
