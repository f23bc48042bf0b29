/*
 * Builds the list of rows a results table shows for one kind, and maps between data rows, store
 * places and per-kind indices; Make fills both parallel lists in one pass over the store.
 */
#include "app/ShownRows.h"

#include <algorithm>

namespace tarn2 {

TShownRows TShownRows::Make(const std::vector<TArchResult>& store, int grad, const TResultFilter& filter, TLang lang,
                            const std::function<bool(const TBaseResult&)>& keep) {
  TShownRows s;
  s.grad_ = grad;
  s.lang_ = lang;
  // A keep function alone marks the rows as filtered, even when it rejects nothing.
  s.filtered_ = !filter.Empty() || keep;
  s.places_ = FilteredRows(store, grad, filter);
  // Removal keeps the survivors in store order, which the kind-index walk below relies on.
  if (keep)
    s.places_.erase(std::remove_if(s.places_.begin(), s.places_.end(), [&](size_t p) { return !keep(store[p].data); }),
                    s.places_.end());
  s.kindIndex_.reserve(s.places_.size());
  // Both lists run in store order: one walk gives every kind index.
  size_t next = 0;
  int32_t k = 0;
  // Example: store kinds [1,2,1,1], grad 1, places_ [2,3]: k is 1 at place 2 and 2 at place 3, so
  // kindIndex_ is [1,2] and total_ is 3.
  for (size_t p = 0; p < store.size(); ++p) {
    if (store[p].data.Grad() != grad) continue;
    if (next < s.places_.size() && s.places_[next] == p) {
      s.kindIndex_.push_back(k);
      ++next;
    }
    ++k;
  }
  s.total_ = size_t(k);
  return s;
}

int64_t TShownRows::Place(int64_t row) const {
  return row >= 0 && size_t(row) < places_.size() ? int64_t(places_[size_t(row)]) : -1;
}

int32_t TShownRows::KindIndex(int64_t row) const {
  return row >= 0 && size_t(row) < kindIndex_.size() ? kindIndex_[size_t(row)] : -1;
}

int64_t TShownRows::RowOfPlace(size_t place) const {
  // Binary search, valid only because places_ ascends.
  const auto it = std::lower_bound(places_.begin(), places_.end(), place);
  return it != places_.end() && *it == place ? int64_t(it - places_.begin()) : -1;
}

std::vector<size_t> TShownRows::Places(int64_t first, int64_t count) const {
  const int64_t from = std::clamp<int64_t>(first, 0, int64_t(places_.size()));
  // Example: first -2, count 5, six rows: from is 0 and to is 3.
  const int64_t to = std::clamp<int64_t>(first + std::max<int64_t>(count, 0), from, int64_t(places_.size()));
  return {places_.begin() + from, places_.begin() + to};
}

}  // namespace tarn2
