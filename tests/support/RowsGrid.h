#pragma once
// An in-memory grid that takes rows, as the window's grid does: it ends with
// them, their texts read into its cells when they arrive, so that a table
// filled through rows can be compared with one filled cell by cell.
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/MemoryGrid.h"

namespace tarn2::test {

class TRowsGrid : public TMemoryGrid {
 public:
  bool TakesRows() const override { return true; }
  // Read a row at a time; each text is also read by itself, and must agree.
  void SetRows(int first, std::shared_ptr<const IGridRows> rows) override {
    ++taken;
    const int count = rows->Count(), cols = std::min(rows->Cols(), ColCount());
    SetRowCount(first + count);
    std::vector<IGridRows::TBuf> bufs(static_cast<size_t>(cols));
    std::vector<std::u16string_view> texts(static_cast<size_t>(cols));
    IGridRows::TBuf buf;
    for (int r = 0; r < count; ++r) {
      rows->RowTexts(r, cols, bufs.data(), texts.data());
      for (int c = 0; c < cols; ++c) {
        SetCell(c, first + r, texts[size_t(c)]);
        if (rows->Text(c, r, buf.data()) != texts[size_t(c)]) ++disagreements;
      }
      for (int c = cols; c < ColCount(); ++c) SetCell(c, first + r, {});
    }
  }
  int taken = 0;          // calls of SetRows
  int disagreements = 0;  // cells read otherwise by themselves than with their row
};

}  // namespace tarn2::test
