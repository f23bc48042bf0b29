#pragma once
// A string grid held in memory, for tests and the command-line tool. Cells
// live in one flat row-major vector; text widths are a fixed 7 pixels per
// code unit so that layouts are reproducible.
#include <string>
#include <vector>

#include "base/StringGrid.h"

namespace tarn2 {

class TMemoryGrid : public IStringGrid {
 public:
  static constexpr int kDefaultColWidth = 64;
  static constexpr int kCharWidth = 7;

  TMemoryGrid() = default;
  TMemoryGrid(int cols, int rows);

  int ColCount() const override { return cols_; }
  void SetColCount(int n) override;
  int RowCount() const override { return rows_; }
  void SetRowCount(int n) override;
  int FixedCols() const override { return fixedCols_; }
  void SetFixedCols(int n) override;
  int FixedRows() const override { return fixedRows_; }
  void SetFixedRows(int n) override;

  std::u16string Cell(int col, int row) const override;
  void SetCell(int col, int row, std::u16string_view text) override;
  // The cell without a copy; empty outside the grid.
  const std::u16string& CellRef(int col, int row) const;

  int ColWidth(int col) const override;
  void SetColWidth(int col, int width) override;
  int ClientWidth() const override { return clientWidth_; }
  void SetClientWidth(int w) { clientWidth_ = w; }
  int TextWidth(std::u16string_view text) const override { return kCharWidth * int(text.size()); }
  // Remembered per column until a cell of it changes or rows go.
  int WidestText(int col) const override;

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override { enabled_ = on; }

  TGridRect Selection() const override { return selection_; }
  void SetSelection(const TGridRect& r) override { selection_ = r; }

  void BeginUpdate() override;
  void EndUpdate() override;

  // Update bookkeeping, for tests.
  int UpdateDepth() const { return updateDepth_; }
  int BeginUpdateCalls() const { return beginCalls_; }
  int EndUpdateCalls() const { return endCalls_; }
  // Full repaints: one per EndUpdate that leaves the suspended state.
  int Repaints() const { return repaints_; }
  // Cell writes and resizes made while repainting was not suspended.
  int UnsuspendedChanges() const { return unsuspended_; }

  // Row texts joined by tabs, rows ending in '\n'; handy in tests and the CLI.
  std::u16string Dump() const;

 private:
  size_t Index(int col, int row) const { return size_t(row) * size_t(cols_) + size_t(col); }
  void NoteChange() {
    if (updateDepth_ == 0) ++unsuspended_;
  }

  int cols_ = 0;
  int rows_ = 0;
  int fixedCols_ = 0;
  int fixedRows_ = 0;
  std::vector<std::u16string> cells_;
  std::vector<int> widths_;
  mutable std::vector<int> widest_;  // by column; negative until measured
  int clientWidth_ = 640;
  bool enabled_ = true;
  TGridRect selection_{};
  int updateDepth_ = 0;
  int beginCalls_ = 0;
  int endCalls_ = 0;
  int repaints_ = 0;
  int unsuspended_ = 0;
};

}  // namespace tarn2
