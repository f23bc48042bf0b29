#include "archive/GridText.h"

#include <algorithm>
#include <cstdint>

namespace tarn2 {

namespace {

void AppendRow(const IStringGrid& grid, int row, std::u16string& out) {
  const int cols = grid.ColCount();
  for (int c = 0; c < cols; ++c) {
    if (c) out += u'\t';
    out += grid.Cell(c, row);
  }
  out += u"\r\n";
}

}  // namespace

std::u16string GridRowsText(const IStringGrid& grid, int first, int count) {
  std::u16string out;
  const int rows = grid.RowCount();
  const int fixed = std::clamp(grid.FixedRows(), 0, rows);
  for (int r = 0; r < fixed; ++r) AppendRow(grid, r, out);
  if (count <= 0) return out;
  // Clip the block to the data rows; 64 bits so that first + count cannot overflow.
  const int64_t lo = std::max<int64_t>(first, fixed);
  const int64_t hi = std::min<int64_t>(int64_t(first) + count - 1, rows - 1);
  for (int64_t r = hi; r >= lo; --r) AppendRow(grid, int(r), out);
  return out;
}

}  // namespace tarn2
