#pragma once
// The result table's "Объект" and "Точка" columns: a grid in front of the
// table's own that adds the two columns after those the results fill, each
// row's texts looked up when the row is drawn.
#include <functional>
#include <memory>

#include "app/ResultPlaces.h"
#include "base/StringGrid.h"
#include "i18n/Lang.h"

namespace tarn2 {

class TPlaceColumns : public IStringGrid {
 public:
  // place(row): where the result of data row `row` (from 0) was placed, or nullptr.
  using TPlaceOf = std::function<const TResultPlaces::TPlace*(int row)>;
  TPlaceColumns(IStringGrid& grid, TPlaceOf place, TLang lang) : grid_(grid), place_(std::move(place)), lang_(lang) {}

  int ColCount() const override { return grid_.ColCount(); }
  void SetColCount(int n) override;
  int RowCount() const override { return grid_.RowCount(); }
  void SetRowCount(int n) override { grid_.SetRowCount(n); }
  int FixedCols() const override { return grid_.FixedCols(); }
  void SetFixedCols(int n) override { grid_.SetFixedCols(n); }
  int FixedRows() const override { return grid_.FixedRows(); }
  void SetFixedRows(int n) override { grid_.SetFixedRows(n); }
  std::u16string Cell(int col, int row) const override { return grid_.Cell(col, row); }
  void SetCell(int col, int row, std::u16string_view text) override;
  int ColWidth(int col) const override { return grid_.ColWidth(col); }
  void SetColWidth(int col, int width) override { grid_.SetColWidth(col, width); }
  int ClientWidth() const override { return grid_.ClientWidth(); }
  int TextWidth(std::u16string_view text) const override { return grid_.TextWidth(text); }
  int WidestText(int col) const override { return grid_.WidestText(col); }
  bool TakesRows() const override { return grid_.TakesRows(); }
  void SetRows(int first, std::shared_ptr<const IGridRows> rows) override;
  bool Enabled() const override { return grid_.Enabled(); }
  void SetEnabled(bool on) override { grid_.SetEnabled(on); }
  TGridRect Selection() const override { return grid_.Selection(); }
  void SetSelection(const TGridRect& r) override { grid_.SetSelection(r); }
  void BeginUpdate() override { grid_.BeginUpdate(); }
  void EndUpdate() override { grid_.EndUpdate(); }

 private:
  IStringGrid& grid_;
  TPlaceOf place_;
  TLang lang_;
  int cols_ = 0;  // the results' own
};

}  // namespace tarn2
