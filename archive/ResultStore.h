#pragma once
// The results held on the PC, with their comments: filled by downloads and
// archive files, ordered and cleared of duplicates, commented, cut and
// restored, saved and loaded. Nothing of the meter's line is known here.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/Tarn2Records.h"
#include "base/Errors.h"

namespace tarn2 {

// The counts of a duplicate removal.
struct TArchDupStat {
  int32_t Duplicates = 0;
  int32_t Uniquie = 0;
  int32_t New = 0;
  // Comments of removed copies added to their survivor's comment.
  int32_t Joined = 0;
  bool operator==(const TArchDupStat&) const = default;
};

// Results taken out of the store by a deletion, each with its place in the
// store before it, so that the deletion can be undone.
struct TRemovedResults {
  std::vector<std::pair<size_t, TArchResult>> entries;  // places ascending
};

class TResultStore {
 public:
  static constexpr size_t npos = size_t(-1);

  TResultStore() = default;
  // A store that holds the given results, in their order (a simulated
  // meter's archive, a generated one).
  TResultStore(std::vector<TArchResult> results) : results_(std::move(results)) {}
  TResultStore& operator=(std::vector<TArchResult> results) {
    results_ = std::move(results);
    return *this;
  }
  bool operator==(const std::vector<TArchResult>& results) const { return results_ == results; }
  bool operator==(const TResultStore&) const = default;

  // The results in store order; a place is an index into them.
  const std::vector<TArchResult>& Results() const { return results_; }
  size_t size() const { return results_.size(); }
  bool empty() const { return results_.empty(); }
  const TArchResult& operator[](size_t place) const { return results_[place]; }
  auto begin() const { return results_.begin(); }
  auto end() const { return results_.end(); }

  // Appending never sorts: RemoveDuplicates puts the store in order.
  // Room for n results in all, on large pages where the system has them.
  void Reserve(size_t n);
  void Append(const TBaseResult& r) { results_.push_back(TArchResult{r, {}}); }
  void Append(TArchResult r) { results_.push_back(std::move(r)); }
  // Room reserved so far, in results.
  size_t Capacity() const { return results_.capacity(); }
  // Every result goes, the last first.
  void Clear() {
    while (!results_.empty()) results_.pop_back();
  }

  // Sorts newest first and keeps one of each (datetime, Num): the one with
  // the longest comment. The other copies' comments are not lost: each one
  // whose text the survivor does not hold already is added to it as lines of
  // its own. New counts against lastLoaded, the results the most recent load
  // brought.
  TArchDupStat RemoveDuplicates(int32_t lastLoaded);

  // The place of the index-th result of kind grad, counted in store order;
  // npos when there is none.
  size_t FindOfKind(int32_t grad, int32_t index) const;
  // The comment of the result at a place; empty past the store, where
  // setting changes nothing.
  const std::u16string& Comment(size_t place) const;
  void SetComment(size_t place, std::u16string text);

  // Takes Count results of kind grad out, from the Start-th of that kind on;
  // results of the other kind between them stay.
  TRemovedResults Cut(int32_t grad, int32_t start, int32_t count);
  // Takes the results at the given places (ascending, each held) out in one
  // pass. Places that are out of order or past the store are left out, so a
  // wrong list never deletes a result it does not name.
  TRemovedResults CutAt(const std::vector<size_t>& places);
  // Puts cut results back in their places, as long as the store has not
  // changed otherwise in between (false, and nothing changes, when it cannot
  // be).
  bool Restore(TRemovedResults&& removed);

  // The archive file: the meter identity, a record count and the results
  // with their comments. Save replaces the file only when it is complete
  // and raises EInOutError when it cannot be written.
  void Save(const std::filesystem::path& file, const TDeviceInfo& identity) const;
  // Appends a file's results; all or nothing: a file refused leaves the
  // store as it was and says why. identity gets the file's header; count the
  // number of results read.
  std::optional<TError> Load(const std::filesystem::path& file, TDeviceInfo& identity, int32_t& count);

 private:
  std::vector<TArchResult> results_;
};

}  // namespace tarn2
