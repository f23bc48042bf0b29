// The result store: order, duplicate removal, comments and local deletion.
#include "archive/ResultStore.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "archive/CommentText.h"
#include "archive/LargePages.h"
#include "archive/ResultOrder.h"

namespace tarn2 {

namespace {

// The store's positions in its order (newest first), with their keys;
// duplicates keep their store order.
struct TSlot {
  uint64_t key;
  size_t pos;
};

// Least significant digit first, eleven bits a pass, each pass stable; a
// digit that all keys share costs no pass. Keys are complemented so that
// ascending order puts the newest first.
void RadixSort(std::vector<TSlot>& slots) {
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t(1) << kBits;
  std::vector<TSlot> other(slots.size());
  std::vector<size_t> count(kBuckets);
  for (int shift = 0; shift < 48; shift += kBits) {
    std::fill(count.begin(), count.end(), 0);
    for (const TSlot& s : slots) ++count[(~s.key >> shift) & (kBuckets - 1)];
    if (*std::max_element(count.begin(), count.end()) == slots.size()) continue;
    size_t at = 0;
    for (size_t& c : count) at += std::exchange(c, at);
    for (const TSlot& s : slots) other[count[(~s.key >> shift) & (kBuckets - 1)]++] = s;
    slots.swap(other);
  }
}

// More runs than saved files and downloads appended one after another make.
constexpr size_t kMaxRuns = 16;

// The end of the run of keys that starts at i, before n: strictly rising
// (oldest first) or never rising (newest first); rising says which.
template <class Key>
size_t RunEnd(size_t i, size_t n, const Key& key, bool& rising) {
  size_t j = i + 1;
  rising = j < n && key(j) > key(i);
  if (rising) {
    while (j < n && key(j) > key(j - 1)) ++j;
  } else {
    while (j < n && key(j) <= key(j - 1)) ++j;
  }
  return j;
}

// Cuts the order into runs that stand newest first already or exactly
// oldest first (turned round), as saved files and downloads come; false
// when there are more than a few.
bool CutIntoRuns(std::vector<TSlot>& order, std::vector<size_t>& ends) {
  const auto key = [&order](size_t at) { return order[at].key; };
  for (size_t i = 0, n = order.size(); i < n;) {
    bool rising;
    const size_t j = RunEnd(i, n, key, rising);
    // No equal keys in a rising run.
    if (rising) std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
    ends.push_back(j);
    if (ends.size() > kMaxRuns) return false;
    i = j;
  }
  return true;
}

// True when the store's first results already break into more runs than a
// few: a download with the meter's repeated records among it. Only the
// start is looked at, so that a store of a few long runs is not read twice.
bool BrokenEarly(const std::vector<TArchResult>& store) {
  constexpr size_t kLook = 4096;
  const auto key = [&store](size_t at) { return ResultKey(store[at].data); };
  size_t runs = 0;
  for (size_t i = 0, n = std::min(store.size(), kLook); i < n; ++runs) {
    if (runs == kMaxRuns) return true;
    bool rising;
    i = RunEnd(i, n, key, rising);
  }
  return false;
}

// A download stands oldest first (a saved file newest first) with the
// meter's repeated records among it, some copied from far back. Every
// result whose key stands among those kept so far is such a copy; the rest
// must then be strictly in order. kept gets the places of the originals, in
// store order; false when a result is out of order, when copies are too many
// to be looked up one by one, or when a copy's comment is longer than its
// original's or differs from it (the longest survives and takes the others'
// texts: the full sort decides).
bool OriginalsInOrder(const std::vector<TArchResult>& store, std::vector<uint32_t>& kept, bool& ascending) {
  const size_t n = store.size();
  if (n == 0 || n > UINT32_MAX) return false;
  const auto key = [&store](uint32_t at) { return ResultKey(store[at].data); };
  size_t first = 1;
  while (first < n && key(uint32_t(first)) == key(0)) ++first;
  ascending = first < n && key(uint32_t(first)) > key(0);
  const auto inOrder = [up = ascending](uint64_t a, uint64_t b) { return up ? a < b : a > b; };

  kept.reserve(n);
  kept.push_back(0);
  uint64_t last = key(0);
  size_t copies = 0, inRow = 0;
  for (uint32_t i = 1; i < n; ++i) {
    const uint64_t k = key(i);
    if (inOrder(last, k)) {
      kept.push_back(i);
      last = k;
      inRow = 0;
      continue;
    }
    const auto at = std::lower_bound(kept.begin(), kept.end(), k,
                                     [&](uint32_t p, uint64_t wanted) { return inOrder(key(p), wanted); });
    // Copies one after another in numbers are a stretch of their own, such
    // as a saved file appended: the full sort is quicker for that.
    if (at == kept.end() || key(*at) != k || ++copies > n / 16 + 16 || ++inRow > 64) return false;
    if (!store[i].Comment.empty() && store[i].Comment != store[*at].Comment) return false;
  }
  return true;
}

std::vector<TSlot> StoreOrder(const std::vector<TArchResult>& store) {
  const auto newer = [](const TSlot& a, const TSlot& b) { return a.key > b.key; };
  std::vector<TSlot> order(store.size());
  for (size_t i = 0; i < store.size(); ++i) order[i] = {ResultKey(store[i].data), i};
  std::vector<size_t> ends;
  if (CutIntoRuns(order, ends)) {
    // Neighbouring runs merged until one is left; a merge is stable, so
    // duplicates keep their store order.
    std::vector<TSlot> merged(order.size());
    while (ends.size() > 1) {
      std::vector<size_t> next;
      size_t begin = 0;
      for (size_t r = 0; r < ends.size(); r += 2) {
        const size_t mid = ends[r];
        const size_t end = r + 1 < ends.size() ? ends[r + 1] : mid;
        std::merge(order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(mid),
                   order.begin() + std::ptrdiff_t(mid), order.begin() + std::ptrdiff_t(end),
                   merged.begin() + std::ptrdiff_t(begin), newer);
        next.push_back(end);
        begin = end;
      }
      order.swap(merged);
      ends.swap(next);
    }
    return order;
  }
  for (size_t i = 0; i < order.size(); ++i) order[i] = {ResultKey(store[i].data), i};
  // Small stores sort by comparison; large ones by digits, in linear time.
  if (order.size() < 1024) {
    std::stable_sort(order.begin(), order.end(), newer);
  } else {
    RadixSort(order);
  }
  return order;
}

// A removed copy's comment goes on under the survivor's, on lines of its
// own, unless the survivor reads the same text already. True when added.
bool JoinComment(std::u16string& survivor, const std::u16string& other) {
  if (other.empty() || other == survivor) return false;
  const std::u16string text = JoinedCommentLines(other, u"\n");
  if (text.empty() || JoinedCommentLines(survivor, u"\n").find(text) != std::u16string::npos) return false;
  std::vector<std::u16string> lines = LinesFromComment(survivor);
  std::vector<std::u16string> more = LinesFromComment(other);
  lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  survivor = CommentFromLines(lines);
  return true;
}

}  // namespace

TArchDupStat TResultStore::RemoveDuplicates(int32_t lastLoaded) {
  const size_t before = results_.size();
  TArchDupStat stat;
  // New counts against the most recent load; never fewer than none nor more
  // than stored, whatever the counts say.
  const auto newOnes = [&] {
    return int32_t(std::clamp<int64_t>(int64_t(lastLoaded) - stat.Duplicates, 0, stat.Uniquie));
  };
  const auto counted = [&] {
    stat.Duplicates = int32_t(before - results_.size());
    stat.Uniquie = int32_t(results_.size());
    stat.New = newOnes();
    return stat;  // Joined counted on the way
  };
  // A store in order without duplicates (a file saved by us) stays as it is.
  bool ordered = true;
  for (size_t i = 1; ordered && i < before; ++i) ordered = ResultBefore(results_[i - 1].data, results_[i].data);
  if (ordered) return counted();

  std::vector<uint32_t> kept;
  bool ascending = false;
  if (BrokenEarly(results_) && OriginalsInOrder(results_, kept, ascending)) {
    // The originals move up over their copies, in store order, and are
    // turned round when they came oldest first: passes through memory, and
    // little memory beside the store.
    const size_t unique = kept.size();
    for (size_t k = 0; k < unique; ++k)
      if (kept[k] != k) results_[k] = std::move(results_[kept[k]]);
    if (ascending) std::reverse(results_.begin(), results_.begin() + std::ptrdiff_t(unique));
    results_.erase(results_.begin() + std::ptrdiff_t(unique), results_.end());
    return counted();
  }
  std::vector<uint32_t>().swap(kept);

  std::vector<TSlot> order = StoreOrder(results_);

  // One pass over each run of duplicates: the longest comment (in UTF-16
  // code units) survives, the first of equals, and takes the others' texts. from lists the places the
  // store's new order takes its results from: the survivors, then the
  // removed ones.
  std::vector<size_t> from;
  from.reserve(before);
  std::vector<size_t> removed;
  bool inPlace = true;   // survivors already stand in their new order
  bool reversed = true;  // or stand in exactly the opposite order
  for (size_t i = 0; i < before;) {
    size_t best = i;
    size_t j = i + 1;
    for (; j < before && order[j].key == order[i].key; ++j) {
      if (results_[order[j].pos].Comment.size() > results_[order[best].pos].Comment.size()) best = j;
    }
    for (size_t k = i; k < j; ++k) {
      if (k == best) continue;
      removed.push_back(order[k].pos);
      if (JoinComment(results_[order[best].pos].Comment, results_[order[k].pos].Comment)) ++stat.Joined;
    }
    inPlace = inPlace && (from.empty() || order[best].pos > from.back());
    reversed = reversed && (from.empty() || order[best].pos < from.back());
    from.push_back(order[best].pos);
    i = j;
  }
  std::vector<TSlot>().swap(order);
  const size_t unique = from.size();

  if (inPlace) {
    // Sorted already (an archive saved by us, or loaded again): the
    // survivors only move up over the removed results.
    for (size_t k = 0; k < unique; ++k)
      if (from[k] != k) results_[k] = std::move(results_[from[k]]);
  } else if (reversed) {
    // Oldest first, as a download comes: the survivors move up over the
    // removed results and are turned round, both in passes through memory
    // rather than in jumps across it.
    for (size_t k = 0; k < unique; ++k) {
      const size_t src = from[unique - 1 - k];
      if (src != k) results_[k] = std::move(results_[src]);
    }
    std::reverse(results_.begin(), results_.begin() + std::ptrdiff_t(unique));
  } else {
    // The results move within the store, one cycle of places at a time,
    // so a large store never stands twice in memory.
    from.insert(from.end(), removed.begin(), removed.end());
    for (size_t start = 0; start < before; ++start) {
      if (from[start] == start) continue;
      TArchResult held = std::move(results_[start]);
      for (size_t k = start;;) {
        const size_t src = std::exchange(from[k], k);
        if (src == start) {
          results_[k] = std::move(held);
          break;
        }
        results_[k] = std::move(results_[src]);
        k = src;
      }
    }
  }
  results_.erase(results_.begin() + std::ptrdiff_t(unique), results_.end());
  return counted();
}

TRemovedResults TResultStore::Cut(int32_t Grad, int32_t Start, int32_t Count) {
  TRemovedResults removed;
  const size_t n = results_.size();
  if (Start >= 0 && size_t(Start) >= n) return removed;

  size_t p = 0;
  for (; Start > 0 && p < n; ++p) {
    if (results_[p].data.Grad() == Grad) --Start;
  }

  // Compact in one pass: results of the other kind in the run move up over
  // the removed ones, and so does the tail after the run.
  size_t w = p;
  for (; Count > 0 && p < n; ++p) {
    if (results_[p].data.Grad() == Grad) {
      --Count;
      removed.entries.emplace_back(p, std::move(results_[p]));
      continue;
    }
    if (w != p) results_[w] = std::move(results_[p]);
    ++w;
  }
  if (w != p) {
    const auto tail_end =
        std::move(results_.begin() + std::ptrdiff_t(p), results_.end(), results_.begin() + std::ptrdiff_t(w));
    results_.erase(tail_end, results_.end());
  }
  return removed;
}

bool TResultStore::Restore(TRemovedResults&& removed) {
  auto& e = removed.entries;
  const size_t total = results_.size() + e.size();
  for (size_t i = 0; i < e.size(); ++i)
    if (e[i].first >= total || (i > 0 && e[i].first <= e[i - 1].first)) return false;
  // One pass from the back: each kept result moves down to its old place.
  results_.resize(total);
  size_t from = total - e.size();  // one past the last kept result
  size_t next = e.size();          // one past the last removed result left to place
  // Below the first removed place nothing moves (and a self-move would empty it).
  for (size_t to = total; next > 0 && to-- > 0;) {
    if (e[next - 1].first == to) {
      results_[to] = std::move(e[--next].second);
    } else {
      results_[to] = std::move(results_[--from]);
    }
  }
  e.clear();
  return true;
}

void TResultStore::Reserve(size_t n) {
  results_.reserve(n);
  PreferLargePages(results_);
}

size_t TResultStore::FindOfKind(int32_t grad, int32_t index) const {
  if (grad < 0 || grad > 1 || index < 0 || size_t(index) >= results_.size()) return npos;
  for (size_t place = 0; place < results_.size(); ++place)
    if (results_[place].data.Grad() == grad && index-- == 0) return place;
  return npos;
}

const std::u16string& TResultStore::Comment(size_t place) const {
  static const std::u16string none;
  return place < results_.size() ? results_[place].Comment : none;
}

void TResultStore::SetComment(size_t place, std::u16string text) {
  if (place < results_.size()) results_[place].Comment = std::move(text);
}

TRemovedResults TResultStore::CutAt(const std::vector<size_t>& places) {
  TRemovedResults removed;
  const size_t n = results_.size();
  size_t w = 0;
  size_t next = 0;  // the next place of the list to take
  for (size_t p = 0; p < n; ++p) {
    while (next < places.size() && places[next] < p) ++next;  // out of order: skipped
    if (next < places.size() && places[next] == p) {
      removed.entries.emplace_back(p, std::move(results_[p]));
      ++next;
      continue;
    }
    if (w != p) results_[w] = std::move(results_[p]);
    ++w;
  }
  results_.resize(w);
  return removed;
}

}  // namespace tarn2
