#pragma once
// The drying log of a site: its points down the side, the days it was
// visited across, in each cell the point's moisture that day (the mean
// when several, with their count) judged against the point's own goal or
// else its material's, and the day each point reached its goal and stayed
// there. One computation for the window, tarn2ctl and reports.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/DryingGoals.h"
#include "library/Library.h"

namespace tarn2 {

struct TLogCell {
  double Mean = 0;  // per cent, one decimal, as the table shows moisture
  size_t Count = 0;
  TVerdict Verdict = TVerdict::None;
  std::u16string Material;  // empty when the readings were of several materials
  bool operator==(const TLogCell&) const = default;
};

struct TLogRow {
  std::string Label;
  std::optional<TDryingGoal> OwnGoal;          // the point's own goal, when it has one
  std::vector<std::optional<TLogCell>> Cells;  // one per day of the log; empty: not measured that day
  // The first day from which every judged cell is within: meter seconds
  // of the day's start.
  std::optional<uint32_t> Reached;
  bool operator==(const TLogRow&) const = default;
};

struct TDryingLog {
  std::vector<uint32_t> Days;  // meter seconds of each day's start, ascending
  std::vector<TLogRow> Rows;   // in the order of the site's points
  bool operator==(const TDryingLog&) const = default;
};

// A cell is judged by the point's own goal; without one, by the goal of
// the material its readings share (readings of several materials in one
// cell are not judged). Graduation results never enter the log.
TDryingLog BuildDryingLog(const TSiteReadings& site, const TDryingGoals& goals);

// The log as tab-separated lines: point, its own goal, one column per day
// (YYYY-MM-DD) and the day the goal was reached. A cell reads "12.5", with
// "(3)" when three readings were averaged and "within", "below" or "above"
// when judged.
std::string DryingLogTsv(const TDryingLog& log, TLang lang);

}  // namespace tarn2
