#include "archive/ResultCut.h"

namespace tarn2 {

TRemovedResults CutResultsAt(TTarn2Base& link, const std::vector<size_t>& places) {
  std::vector<TArchResult>& store = link.fArchive;
  TRemovedResults removed;
  const size_t n = store.size();
  size_t w = 0;
  size_t next = 0;  // the next place of the list to take
  for (size_t p = 0; p < n; ++p) {
    while (next < places.size() && places[next] < p) ++next;  // out of order: skipped
    if (next < places.size() && places[next] == p) {
      removed.entries.emplace_back(p, std::move(store[p]));
      ++next;
      continue;
    }
    if (w != p) store[w] = std::move(store[p]);
    ++w;
  }
  store.resize(w);
  link.fLoadCtl.cnt_at_end = int32_t(store.size());
  return removed;
}

}  // namespace tarn2
