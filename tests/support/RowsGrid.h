#pragma once
// An in-memory grid that takes rows, as the window's grid does: their texts
// are read into its cells when they arrive, so that a table filled through
// rows can be compared with one filled cell by cell.
#include <algorithm>
#include <memory>

#include "archive/MemoryGrid.h"

namespace tarn2::test {

class TRowsGrid : public TMemoryGrid {
 public:
  bool TakesRows() const override { return true; }
  void SetRows(int first, std::shared_ptr<const IGridRows> rows) override {
    ++taken;
    char16_t buf[IGridRows::kTextMax];
    const int count = std::min(rows->Count(), RowCount() - first), cols = std::min(rows->Cols(), ColCount());
    for (int r = 0; r < count; ++r)
      for (int c = 0; c < cols; ++c) SetCell(c, first + r, rows->Text(c, r, buf));
  }
  int taken = 0;  // calls of SetRows
};

}  // namespace tarn2::test
