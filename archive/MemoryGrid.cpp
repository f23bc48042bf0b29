/*
 * Implements IStringGrid in memory: cells sit in one row-major vector addressed by Index, beside
 * the column widths and a per-column widest-text cache that SetCell and row removal invalidate.
 * Every resize or cell write passes NoteChange, which counts it only outside a
 * BeginUpdate/EndUpdate bracket, so tests can check that filling a grid is suspended. Fixed rows
 * and columns are clamped so that at least one scrolling row and column remain whenever the grid
 * has any.
 */
#include "archive/MemoryGrid.h"

#include <algorithm>
#include <utility>

namespace tarn2 {
namespace {
// CellRef returns a reference, so cells outside the grid need one empty string that outlives every
// call.
const std::u16string kEmpty;
}

TMemoryGrid::TMemoryGrid(int cols, int rows) {
  SetColCount(cols);
  SetRowCount(rows);
  unsuspended_ = 0;  // building the grid is not a change on screen
}

void TMemoryGrid::SetColCount(int n) {
  n = std::max(n, 0);
  NoteChange();
  // cols_ changes only after the copy because Index must still address the old layout: going from
  // 3 to 2 columns moves cell (1, 4) from index 13 to 9.
  if (n != cols_) {
    // Row-major: every row moves; the strings are moved, not copied.
    std::vector<std::u16string> cells(size_t(n) * size_t(rows_));
    const int keep = std::min(n, cols_);
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < keep; ++c) cells[size_t(r) * size_t(n) + size_t(c)] = std::move(cells_[Index(c, r)]);
    cells_ = std::move(cells);
    cols_ = n;
    widths_.resize(size_t(n), kDefaultColWidth);
    widest_.resize(size_t(n), 0);  // new columns are empty
  }
  // As in the window toolkit's grid: at least one scrolling column remains.
  if (fixedCols_ >= cols_) fixedCols_ = std::max(cols_ - 1, 0);
}

void TMemoryGrid::SetRowCount(int n) {
  n = std::max(n, 0);
  NoteChange();
  if (n != rows_) {
    // Rows that go may have held the widest texts; rows that come are empty.
    if (n < rows_) widest_.assign(widest_.size(), -1);
    // Row-major storage lets rows be added or cut at the end by a plain resize.
    cells_.resize(size_t(n) * size_t(cols_));
    rows_ = n;
  }
  if (fixedRows_ >= rows_) fixedRows_ = std::max(rows_ - 1, 0);
}

void TMemoryGrid::SetFixedCols(int n) {
  NoteChange();
  fixedCols_ = std::clamp(n, 0, std::max(cols_ - 1, 0));
}

void TMemoryGrid::SetFixedRows(int n) {
  NoteChange();
  fixedRows_ = std::clamp(n, 0, std::max(rows_ - 1, 0));
}

const std::u16string& TMemoryGrid::CellRef(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return kEmpty;
  return cells_[Index(col, row)];
}

std::u16string TMemoryGrid::Cell(int col, int row) const { return CellRef(col, row); }

void TMemoryGrid::SetCell(int col, int row, std::u16string_view text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  NoteChange();
  cells_[Index(col, row)].assign(text);
  widest_[size_t(col)] = -1;
}

int TMemoryGrid::WidestText(int col) const {
  if (col < 0 || col >= cols_) return 0;
  int& widest = widest_[size_t(col)];
  // Measured only while marked negative; empty cells are skipped, and a column without text
  // reports 0.
  if (widest < 0) {
    widest = 0;
    for (int r = 0; r < rows_; ++r) {
      const std::u16string& text = cells_[Index(col, r)];
      if (!text.empty()) widest = std::max(widest, TextWidth(text));
    }
  }
  return widest;
}

int TMemoryGrid::ColWidth(int col) const {
  if (col < 0 || col >= cols_) return kDefaultColWidth;
  return widths_[size_t(col)];
}

void TMemoryGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= cols_) return;
  widths_[size_t(col)] = width;
}

void TMemoryGrid::BeginUpdate() {
  ++beginCalls_;
  ++updateDepth_;
}

void TMemoryGrid::EndUpdate() {
  ++endCalls_;
  if (updateDepth_ == 0) return;
  // An EndUpdate without a matching BeginUpdate is counted but changes nothing; Begin, Begin, End,
  // End gives one repaint.
  if (--updateDepth_ == 0) ++repaints_;
}

std::u16string TMemoryGrid::Dump() const {
  std::u16string s;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (c) s += u'\t';
      s += cells_[Index(c, r)];
    }
    s += u'\n';
  }
  return s;
}

}  // namespace tarn2
