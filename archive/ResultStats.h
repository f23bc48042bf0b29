#pragma once
// Statistics of results per material: count, mean, extremes, spread and the
// newest date, as a table and as tab-separated text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/DryingGoals.h"
#include "archive/Tarn2Records.h"

namespace tarn2 {

struct TStatsRow {
  std::u16string Material;  // u"-" for graduation results
  size_t Count = 0;
  double Mean = 0, Min = 0, Max = 0;
  std::optional<double> StdDev;  // sample standard deviation; empty for a single result
  uint32_t Newest = 0;           // meter seconds of the newest result
};

// One row per material (kind 0; sorted by material text) or one row (kind 1)
// over the results of that kind among the given store indices; no rows when
// none is of that kind.
std::vector<TStatsRow> ComputeStats(const std::vector<TArchResult>& store, const std::vector<size_t>& rows, int grad);

// The verdicts on a material's results against its goal.
struct TGoalCounts {
  size_t Within = 0, Below = 0, Above = 0;
  size_t Judged() const { return Within + Below + Above; }
  // Within / judged, from 0 to 1; 0 when none is judged.
  double ShareWithin() const { return Judged() ? double(Within) / double(Judged()) : 0.0; }
  bool operator==(const TGoalCounts&) const = default;
};

// For each row of stats, made by ComputeStats of the same store, rows and kind:
// the verdicts on its results, or empty where its material has no goal.
// Graduation rows are never judged and stay empty.
std::vector<std::optional<TGoalCounts>> ComputeGoalCounts(const std::vector<TArchResult>& store,
                                                          const std::vector<size_t>& rows, int grad,
                                                          const std::vector<TStatsRow>& stats,
                                                          const TDryingGoals& goals);

// Tab-separated under the header "material\tcount\tmean\tmin\tmax\tstddev\tnewest":
// numbers with the given decimal separator (whatever the C library's locale)
// and three decimals, stddev empty for a single result, newest as the
// table's date and time joined by a blank; lines end in '\n'. With goal
// counts (one per row) the columns within, below and above follow newest,
// empty for a material without a goal.
std::string StatsTsv(const std::vector<TStatsRow>& rows, char decimal = '.',
                     const std::vector<std::optional<TGoalCounts>>* goals = nullptr);

}  // namespace tarn2
