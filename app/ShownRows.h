#pragma once
// The rows the result table shows, with a filter or without: which result
// each data row stands for. Comments, deletion, copies, reports and the
// chart address results through it, so a filtered view never reaches a
// result it does not show.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "archive/ResultFilter.h"
#include "archive/Tarn2Records.h"
#include "i18n/Lang.h"

namespace tarn2 {

class TShownRows {
 public:
  TShownRows() = default;
  // The results of kind grad that match the filter, in table order, in a
  // table made in lang; keep, when given, passes on each of them too.
  static TShownRows Make(const std::vector<TArchResult>& store, int grad, const TResultFilter& filter, TLang lang,
                         const std::function<bool(const TBaseResult&)>& keep = {});

  int Grad() const { return grad_; }
  // The table's language as it was made: its titles and sensor names.
  TLang Lang() const { return lang_; }
  size_t Count() const { return places_.size(); }  // rows shown
  size_t Total() const { return total_; }          // results of the kind held
  bool Filtered() const { return filtered_; }

  // Data row k (the grid's row k + 1): its result's place in the store, and
  // its index among the results of its kind (GetComment, SetComment); -1
  // for a row that shows no result.
  int64_t Place(int64_t row) const;
  int32_t KindIndex(int64_t row) const;
  // The data row that shows the result at a store place; -1 when none does.
  int64_t RowOfPlace(size_t place) const;
  // Store places of data rows first .. first + count - 1, as far as they exist.
  std::vector<size_t> Places(int64_t first, int64_t count) const;
  const std::vector<size_t>& AllPlaces() const { return places_; }
  const std::vector<int32_t>& KindIndices() const { return kindIndex_; }

 private:
  int grad_ = 0;
  TLang lang_ = ruRU;
  size_t total_ = 0;
  bool filtered_ = false;
  std::vector<size_t> places_;      // ascending: the table lists in store order
  std::vector<int32_t> kindIndex_;  // parallel to places_
};

}  // namespace tarn2
