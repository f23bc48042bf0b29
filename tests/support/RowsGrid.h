#pragma once
// An in-memory grid that takes rows, as the window's grid does: it ends with
// them, their texts read into its cells when they arrive, so that a table
// filled through rows can be compared with one filled cell by cell.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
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
    std::vector<uint64_t> keys(static_cast<size_t>(cols));
    std::vector<std::map<uint64_t, std::u16string>> shapes(static_cast<size_t>(cols));
    IGridRows::TBuf buf;
    for (int r = 0; r < count; ++r) {
      rows->RowTexts(r, cols, bufs.data(), texts.data());
      const bool keyed = rows->RowKeys(r, cols, keys.data());
      for (int c = 0; c < cols; ++c) {
        SetCell(c, first + r, texts[size_t(c)]);
        if (rows->Text(c, r, buf.data()) != texts[size_t(c)]) ++disagreements;
        if (!keyed || keys[size_t(c)] == IGridRows::kNoKey) continue;
        ++keyedCells;
        const auto [shape, added] = shapes[size_t(c)].emplace(keys[size_t(c)], Shape(texts[size_t(c)]));
        if (!added && shape->second != Shape(texts[size_t(c)])) ++keyDisagreements;
      }
      for (int c = cols; c < ColCount(); ++c) SetCell(c, first + r, {});
    }
  }
  int taken = 0;             // calls of SetRows
  int disagreements = 0;     // cells read otherwise by themselves than with their row
  int keyedCells = 0;        // cells with keys
  int keyDisagreements = 0;  // cells whose text differs from an earlier one of their key other than in digits

 private:
  static std::u16string Shape(std::u16string_view text) {
    std::u16string shape(text);
    for (char16_t& ch : shape)
      if (ch >= u'0' && ch <= u'9') ch = u'0';
    return shape;
  }
};

}  // namespace tarn2::test
