#pragma once
// The widths of texts in a grid's font, and the widest text of each column
// of a grid however large. Characters below the Hebrew block are measured
// once each and their advances summed; a large table of rows is measured
// on two threads.
#include <QFont>
#include <string_view>
#include <vector>

namespace tarn2 {

class IGridRows;
class TGridCells;

class TColumnWidths {
 public:
  explicit TColumnWidths(const QFont& font) : font_(font) {}

  // The advances measured in the font before are forgotten.
  void SetFont(const QFont& font);

  // Never narrower than the text drawn in the font.
  int TextWidth(std::u16string_view text) const;

  // The width of the widest text of each of the columns `cols` (ascending),
  // among all the cells and, when rows is given, among its rows [0, count);
  // 0 for a column of empty texts.
  std::vector<int> Widest(const TGridCells& cells, const IGridRows* rows, int count,
                          const std::vector<int>& cols) const;

 private:
  float Advance(char16_t ch) const;  // of a character below the Hebrew block
  const float* Advances() const;     // by code unit, negative until measured

  QFont font_;
  mutable std::vector<float> advances_;
};

}  // namespace tarn2
