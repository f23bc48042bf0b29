/*
 * Turns a site's readings into a day-by-point drying log, and the log into tab-separated text.
 * BuildDryingLog works in passes: first the sorted distinct days, then one row per point, then
 * per-cell sums, and finally means, verdicts and the reached day. Cells are addressed by the row
 * index from rowOf and by the day's position in the sorted Days.
 */
#include "library/DryingLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "library/LibraryTexts.h"

namespace tarn2 {
namespace {

// Dividing and multiplying by this truncates to the day's start, e.g. 90000 / 86400 * 86400 =
// 86400.
constexpr uint32_t kDay = 86400;

std::string DayText(uint32_t secs) {
  const TDevDateTime t = DevSecsToDevDateTime(secs);
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", 2000 + t.Year, t.Month, t.Day);
  return b;
}

std::string MeanText(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

}  // namespace

TDryingLog BuildDryingLog(const TSiteReadings& site, const TDryingGoals& goals) {
  TDryingLog log;
  for (const TLogReading& r : site.Readings)
    if (r.Result.Grad() == 0) log.Days.push_back(r.Result.datetime / kDay * kDay);
  std::sort(log.Days.begin(), log.Days.end());
  log.Days.erase(std::unique(log.Days.begin(), log.Days.end()), log.Days.end());

  std::map<int64_t, size_t> rowOf;
  for (const TPointRow& p : site.Points) {
    TLogRow row;
    row.Label = p.Label;
    // A point whose two bounds are both zero has no own goal and is judged by its material's goal.
    if (p.GoalMin || p.GoalMax) row.OwnGoal = TDryingGoal{{}, p.GoalMin, p.GoalMax};
    row.Cells.resize(log.Days.size());
    // With a repeated point Id the later row takes the mapping, and the earlier row stays empty.
    rowOf[p.Id] = log.Rows.size();
    log.Rows.push_back(std::move(row));
  }
  // Sums first, then the means.
  struct TSum {
    double Sum = 0;
    size_t Count = 0;
    std::u16string Material;
    bool Mixed = false;
  };
  std::vector<std::vector<TSum>> sums(log.Rows.size(), std::vector<TSum>(log.Days.size()));
  for (const TLogReading& r : site.Readings) {
    const auto row = rowOf.find(r.Point);
    if (r.Result.Grad() != 0 || row == rowOf.end()) continue;
    // The reading's day is always in Days, since the same readings built it, so lower_bound gives
    // its exact index.
    const size_t day = size_t(std::lower_bound(log.Days.begin(), log.Days.end(), r.Result.datetime / kDay * kDay) -
                              log.Days.begin());
    TSum& s = sums[row->second][day];
    const std::u16string material = r.Result.MaterialName();
    if (s.Count == 0)
      s.Material = material;
    else if (s.Material != material)
      s.Mixed = true;
    s.Sum += r.Result.ShownValue();
    ++s.Count;
  }
  for (size_t i = 0; i < log.Rows.size(); ++i) {
    TLogRow& row = log.Rows[i];
    for (size_t d = 0; d < log.Days.size(); ++d) {
      const TSum& s = sums[i][d];
      if (s.Count == 0) continue;
      TLogCell cell;
      cell.Count = s.Count;
      // Judged as shown: on a bound is within.
      cell.Mean = std::round(s.Sum / double(s.Count) * 10) / 10;
      if (!s.Mixed) cell.Material = s.Material;
      if (row.OwnGoal)
        cell.Verdict = JudgeOn(*row.OwnGoal, cell.Mean);
      else if (!s.Mixed)
        cell.Verdict = goals.Judge(s.Material, cell.Mean);
      row.Cells[d] = cell;
    }
    // Back from the last visit while the judged cells are within.
    for (size_t d = log.Days.size(); d-- > 0;) {
      const std::optional<TLogCell>& c = row.Cells[d];
      if (!c || c->Verdict == TVerdict::None) continue;
      if (c->Verdict != TVerdict::Within) break;
      row.Reached = log.Days[d];
    }
  }
  return log;
}

std::string DryingLogTsv(const TDryingLog& log, TLang lang) {
  std::string out = ToUtf8(msg::LogPoint[lang]) + "\t" + ToUtf8(msg::LogGoal[lang]);
  for (uint32_t day : log.Days) out += "\t" + DayText(day);
  out += "\t" + ToUtf8(msg::LogReached[lang]) + "\n";
  // Tabs and line breaks in labels become spaces so that they cannot split columns or rows.
  const auto clean = [](std::string s) {
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return s;
  };
  for (const TLogRow& row : log.Rows) {
    out += clean(row.Label) + "\t";
    if (row.OwnGoal) out += ToUtf8(GoalRangeText(*row.OwnGoal));
    for (const std::optional<TLogCell>& c : row.Cells) {
      out += "\t";
      // An unmeasured day still gets its tab, which keeps the later columns aligned.
      if (!c) continue;
      out += MeanText(c->Mean);
      if (c->Count > 1) out += " (" + std::to_string(c->Count) + ")";
      if (c->Verdict != TVerdict::None) out += std::string(" ") + VerdictWord(c->Verdict);
    }
    out += "\t" + (row.Reached ? DayText(*row.Reached) : std::string()) + "\n";
  }
  return out;
}

}  // namespace tarn2
