#pragma once
// Which results a view shows: by material, sensor, date range and a part of
// the comment. The views keep the table's order, so that row k + 1 of the
// filtered table stands for the store index rows[k].
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/DryingGoals.h"
#include "archive/Tarn2Records.h"

namespace tarn2 {

struct TResultFilter {
  // Moisture results only: the material text as the table shows it.
  // Graduation results have no material and are not held back by it.
  std::optional<std::u16string> Material;
  std::optional<int> Sensor;     // sensor code 0..3
  std::optional<uint32_t> From;  // meter seconds, inclusive
  std::optional<uint32_t> To;    // meter seconds, inclusive
  // A part of the comment, in any case (Latin and Cyrillic letters); empty
  // matches all. It is looked for in the comment's lines as the comment box
  // shows them, one line at a time.
  std::u16string Text;
  // When set, only moisture results outside their material's goal (below
  // or above it); results of materials without a goal are held back.
  // Graduation results are never judged and are not held back by it.
  // Equal filters share the same goals.
  std::shared_ptr<const TDryingGoals> OutsideGoal;
  bool Empty() const;
  bool operator==(const TResultFilter&) const = default;
};

bool FilterMatches(const TResultFilter& f, const TArchResult& r);

// The filter as it applies to results of kind `grad`: material names belong
// to moisture results, so on graduation results the material choice (and
// the goal's) lets every result through.
TResultFilter FilterFor(TResultFilter f, int grad);

// Store indices of the results of kind `grad` (0 moisture, 1 graduation)
// that match, in the order the result table lists them (table data row k + 1
// is rows[k]).
std::vector<size_t> FilteredRows(const std::vector<TArchResult>& store, int grad, const TResultFilter& f);

// The material names present among the moisture results, as the table shows
// them, sorted, no duplicates.
std::vector<std::u16string> MaterialsPresent(const std::vector<TArchResult>& store);

// Meter seconds of the start (00:00:00) and of the end (23:59:59) of a day,
// held to the meter clock's range. Month 1..12, day 1..31.
uint32_t DayStart(int year, int month, int day);
uint32_t DayEnd(int year, int month, int day);

// A character in lower case: Latin (ASCII and Latin-1) and Cyrillic letters;
// others as they are.
char16_t FoldCase(char16_t c);
// Whether `part`, folded, stands in `text`, folded; an empty part always does.
bool ContainsFolded(std::u16string_view text, std::u16string_view part);

}  // namespace tarn2
