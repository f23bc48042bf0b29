// The archive store: order, duplicate removal, comments and local deletion.
#include <algorithm>
#include <vector>

#include "archive/ResultOrder.h"
#include "device/Tarn2Base.h"

namespace tarn2 {

namespace {

// The index-th result of kind Grad, counted in store order; null when there
// is none.
TArchResult* FindOfKind(std::vector<TArchResult>& store, int32_t Grad, int32_t Index) {
  if (Grad < 0 || Grad > 1 || Index < 0 || size_t(Index) >= store.size()) return nullptr;
  for (TArchResult& r : store) {
    if (r.data.Grad() == Grad && Index-- == 0) return &r;
  }
  return nullptr;
}

}  // namespace

TArchDupStat TTarn2Base::RemoveDuplicates() {
  const size_t before = fArchive.size();

  // Sort small (key, position) pairs instead of the records with their
  // comments, then gather. Ties keep store order, so among equally long
  // comments the earlier result survives.
  struct Slot {
    uint64_t key;
    size_t pos;
  };
  std::vector<Slot> order(before);
  for (size_t i = 0; i < before; ++i) order[i] = {ResultKey(fArchive[i].data), i};
  std::sort(order.begin(), order.end(),
            [](const Slot& a, const Slot& b) { return a.key != b.key ? a.key > b.key : a.pos < b.pos; });

  size_t unique = 0;
  for (size_t i = 0; i < before; ++i) unique += (i == 0 || order[i].key != order[i - 1].key);

  // One pass over each run of duplicates: the longest comment (in UTF-16
  // code units) survives, the first of equals.
  std::vector<TArchResult> kept;
  kept.reserve(unique);
  for (size_t i = 0; i < before;) {
    size_t best = i;
    size_t j = i + 1;
    for (; j < before && order[j].key == order[i].key; ++j) {
      if (fArchive[order[j].pos].Comment.size() > fArchive[order[best].pos].Comment.size()) best = j;
    }
    kept.push_back(std::move(fArchive[order[best].pos]));
    i = j;
  }
  fArchive = std::move(kept);

  TArchDupStat stat;
  stat.Duplicates = int32_t(before - fArchive.size());
  stat.Uniquie = int32_t(fArchive.size());
  // Never fewer than none nor more than stored, whatever the counts say.
  stat.New = int32_t(std::clamp<int64_t>(int64_t(fLoadCtl.last_readed) - stat.Duplicates, 0, stat.Uniquie));
  return stat;
}

void TTarn2Base::RemoveResults(int32_t Grad, int32_t Start, int32_t Count, bool /*FromDevice*/) {
  // Deletion is local only; the meter's archive is never changed.
  CutResults(Grad, Start, Count);
}

TRemovedResults TTarn2Base::CutResults(int32_t Grad, int32_t Start, int32_t Count) {
  TRemovedResults removed;
  const size_t n = fArchive.size();
  if (Start >= 0 && size_t(Start) >= n) return removed;

  size_t p = 0;
  for (; Start > 0 && p < n; ++p) {
    if (fArchive[p].data.Grad() == Grad) --Start;
  }

  // Compact in one pass: results of the other kind in the run move up over
  // the removed ones, and so does the tail after the run.
  size_t w = p;
  for (; Count > 0 && p < n; ++p) {
    if (fArchive[p].data.Grad() == Grad) {
      --Count;
      removed.entries.emplace_back(p, std::move(fArchive[p]));
      continue;
    }
    if (w != p) fArchive[w] = std::move(fArchive[p]);
    ++w;
  }
  if (w != p) {
    const auto tail_end =
        std::move(fArchive.begin() + std::ptrdiff_t(p), fArchive.end(), fArchive.begin() + std::ptrdiff_t(w));
    fArchive.erase(tail_end, fArchive.end());
  }
  fLoadCtl.cnt_at_end = int32_t(fArchive.size());
  return removed;
}

bool TTarn2Base::RestoreResults(TRemovedResults&& removed) {
  auto& e = removed.entries;
  const size_t total = fArchive.size() + e.size();
  for (size_t i = 0; i < e.size(); ++i)
    if (e[i].first >= total || (i > 0 && e[i].first <= e[i - 1].first)) return false;
  // One pass from the back: each kept result moves down to its old place.
  fArchive.resize(total);
  size_t from = total - e.size();  // one past the last kept result
  size_t next = e.size();          // one past the last removed result left to place
  // Below the first removed place nothing moves (and a self-move would empty it).
  for (size_t to = total; next > 0 && to-- > 0;) {
    if (e[next - 1].first == to) {
      fArchive[to] = std::move(e[--next].second);
    } else {
      fArchive[to] = std::move(fArchive[--from]);
    }
  }
  e.clear();
  fLoadCtl.cnt_at_end = int32_t(fArchive.size());
  return true;
}

std::u16string TTarn2Base::GetComment(int32_t Grad, int32_t Index) {
  const TArchResult* r = FindOfKind(fArchive, Grad, Index);
  return r ? r->Comment : std::u16string();
}

void TTarn2Base::SetComment(int32_t Grad, int32_t Index, const std::u16string& Text) {
  if (TArchResult* r = FindOfKind(fArchive, Grad, Index)) r->Comment = Text;
}

}  // namespace tarn2
