#include "app/PlaceColumns.h"

#include <algorithm>
#include <vector>

#include "i18n/Messages.h"

namespace tarn2 {

namespace {

constexpr TTextPair kSite{u"Объект", u"Site"};
constexpr TTextPair kPoint{u"Точка", u"Point"};

// The rows of the results with the two columns after theirs; the places are
// taken per row as the rows are made, and live as long as the table.
class TPlacedRows : public IGridRows {
 public:
  TPlacedRows(std::shared_ptr<const IGridRows> rows, std::vector<const TResultPlaces::TPlace*> places)
      : rows_(std::move(rows)), places_(std::move(places)) {}
  int Cols() const override { return rows_->Cols() + 2; }
  int Count() const override { return rows_->Count(); }
  std::u16string_view Text(int col, int row, char16_t* buf) const override {
    const int own = rows_->Cols();
    if (col < own) return rows_->Text(col, row, buf);
    const TResultPlaces::TPlace* p = places_[size_t(row)];
    if (!p) return {};
    return col == own ? std::u16string_view(p->site) : std::u16string_view(p->point);
  }
  bool RowKeys(int row, int cols, uint64_t* keys) const override {
    const int own = rows_->Cols();
    if (!rows_->RowKeys(row, std::min(cols, own), keys)) return false;
    for (int c = own; c < cols; ++c) keys[c] = kNoKey;
    return true;
  }

 private:
  std::shared_ptr<const IGridRows> rows_;
  std::vector<const TResultPlaces::TPlace*> places_;
};

}  // namespace

void TPlaceColumns::SetColCount(int n) {
  cols_ = n;
  grid_.SetColCount(n + 2);
  if (grid_.FixedRows() > 0 || grid_.RowCount() > 0) {
    grid_.SetCell(n, 0, kSite[lang_]);
    grid_.SetCell(n + 1, 0, kPoint[lang_]);
  }
}

void TPlaceColumns::SetCell(int col, int row, std::u16string_view text) {
  grid_.SetCell(col, row, text);
  // A row of results written cell by cell gets its place with its first cell.
  if (col == 0 && row >= 1) {
    const TResultPlaces::TPlace* p = place_(row - 1);
    grid_.SetCell(cols_, row, p ? std::u16string_view(p->site) : std::u16string_view());
    grid_.SetCell(cols_ + 1, row, p ? std::u16string_view(p->point) : std::u16string_view());
  }
}

void TPlaceColumns::SetRows(int first, std::shared_ptr<const IGridRows> rows) {
  std::vector<const TResultPlaces::TPlace*> places(size_t(rows->Count()));
  for (int r = 0; r < rows->Count(); ++r) places[size_t(r)] = place_(first - 1 + r);
  grid_.SetRows(first, std::make_shared<const TPlacedRows>(std::move(rows), std::move(places)));
}

}  // namespace tarn2
