/*
 * Computes per-material statistics over chosen store indices, tallies goal verdicts per statistics
 * row, and writes both as tab-separated text. ComputeStats feeds each result of the asked kind
 * into an accumulator: one accumulator for graduation results, or one per material for moisture
 * results, grouped by raw name bytes. ComputeGoalCounts finds each result's row again by material
 * text, so it relies on the rows of one ComputeStats call. StatsTsv writes the rows, plus the
 * optional counts matched by row index.
 */
#include "archive/ResultStats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "archive/CsvField.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"

namespace tarn2 {
namespace {

// Running sums by Welford's method: equal values give a spread of exactly 0.
struct TAccumulator {
  size_t n = 0;
  double mean = 0, m2 = 0, min = 0, max = 0;
  uint32_t newest = 0;

  // The first value seeds min, max and newest through n == 0. The running mean update uses d,
  // taken before the mean moves. For example, adding 2 then 4 gives mean 3 and m2 = 2*(4-3) = 2,
  // so the variance is 2/(2-1) = 2.
  void Add(double x, uint32_t when) {
    if (n == 0 || x < min) min = x;
    if (n == 0 || x > max) max = x;
    if (n == 0 || when > newest) newest = when;
    ++n;
    const double d = x - mean;
    mean += d / double(n);
    m2 += d * (x - mean);
  }

  TStatsRow Row(std::u16string material) const {
    TStatsRow row;
    row.Material = std::move(material);
    row.Count = n;
    row.Mean = mean;
    row.Min = min;
    row.Max = max;
    // Rounding can push m2 slightly below zero, so it is clamped before the square root. A single
    // result leaves StdDev empty.
    if (n > 1) row.StdDev = std::sqrt(std::max(0.0, m2 / double(n - 1)));
    row.Newest = newest;
    return row;
  }
};

// Whatever the C library's locale says.
void AppendFixed3(std::string& out, double v, char decimal) {
  char b[48];
  // to_chars ignores the locale and always writes '.', which is then swapped for the wanted
  // separator.
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 3);
  std::string text(b, size_t(r.ptr - b));
  // A tiny negative mean must not read "-0.000".
  if (text == "-0.000") text.erase(0, 1);
  std::replace(text.begin(), text.end(), '.', decimal);
  out += text;
}

}  // namespace

std::vector<TStatsRow> ComputeStats(const std::vector<TArchResult>& store, const std::vector<size_t>& rows, int grad) {
  std::vector<TStatsRow> out;
  if (grad != 0) {
    TAccumulator acc;
    for (size_t i : rows)
      if (i < store.size() && store[i].data.Grad() == grad) acc.Add(store[i].data.ShownValue(), store[i].data.datetime);
    if (acc.n) out.push_back(acc.Row(u"-"));
    return out;
  }
  // Grouped by the raw name bytes; their texts sort afterwards.
  std::map<std::string, TAccumulator> groups;
  for (size_t i : rows) {
    // Indices past the store are skipped, as are graduation results.
    if (i >= store.size() || store[i].data.Grad() != 0) continue;
    const TBaseResult& r = store[i].data;
    groups[std::string(r.MaterialBytes())].Add(r.ShownValue(), r.datetime);
  }
  for (const auto& [key, acc] : groups) out.push_back(acc.Row(FromCp1251(key)));
  // The byte order of the map need not match the order of the converted texts, so the rows are
  // sorted again by UTF-16 code units.
  std::sort(out.begin(), out.end(), [](const TStatsRow& a, const TStatsRow& b) { return a.Material < b.Material; });
  return out;
}

std::vector<std::optional<TGoalCounts>> ComputeGoalCounts(const std::vector<TArchResult>& store,
                                                          const std::vector<size_t>& rows, int grad,
                                                          const std::vector<TStatsRow>& stats,
                                                          const TDryingGoals& goals) {
  std::vector<std::optional<TGoalCounts>> out(stats.size());
  if (grad != 0) return out;
  // Stats rows by material; graduation rows ("-") have no material.
  std::map<std::u16string_view, size_t, std::less<>> rowOf;
  for (size_t i = 0; i < stats.size(); ++i)
    if (goals.Find(stats[i].Material)) rowOf.emplace(stats[i].Material, i);
  if (rowOf.empty()) return out;
  for (size_t i : rows) {
    if (i >= store.size() || store[i].data.Grad() != 0) continue;
    const TBaseResult& r = store[i].data;
    char16_t name[TBaseResult::kNameSize];
    // The view points into name, so it is valid only within this iteration.
    const std::u16string_view material = r.MaterialName(name);
    const auto it = rowOf.find(material);
    if (it == rowOf.end()) continue;
    std::optional<TGoalCounts>& counts = out[it->second];
    // The counts are engaged before judging. A material with a goal therefore shows zeros rather
    // than blanks even when every verdict is None.
    if (!counts) counts.emplace();
    switch (goals.Judge(material, r.ShownValue())) {
      case TVerdict::Within: ++counts->Within; break;
      case TVerdict::Below: ++counts->Below; break;
      case TVerdict::Above: ++counts->Above; break;
      case TVerdict::None: break;
    }
  }
  return out;
}

std::string StatsTsv(const std::vector<TStatsRow>& rows, char decimal,
                     const std::vector<std::optional<TGoalCounts>>* goals) {
  std::string out = "material\tcount\tmean\tmin\tmax\tstddev\tnewest";
  out += goals ? "\twithin\tbelow\tabove\n" : "\n";
  for (size_t row = 0; row < rows.size(); ++row) {
    const TStatsRow& r = rows[row];
    AppendTsvField(out, ToUtf8(r.Material));
    out += '\t';
    out += std::to_string(r.Count);
    for (double v : {r.Mean, r.Min, r.Max}) {
      out += '\t';
      AppendFixed3(out, v, decimal);
    }
    out += '\t';
    if (r.StdDev) AppendFixed3(out, *r.StdDev, decimal);
    out += '\t';
    const TDevDateTime t = DevSecsToDevDateTime(r.Newest);
    out += DevDateToStr(t);
    out += ' ';
    out += DevTimeToStr(t);
    if (goals) {
      // A row with no matching goals entry is treated as having no goal. Its three tabs are still
      // written so the column count stays fixed.
      const std::optional<TGoalCounts> g = row < goals->size() ? (*goals)[row] : std::nullopt;
      for (size_t n : {g ? g->Within : 0, g ? g->Below : 0, g ? g->Above : 0}) {
        out += '\t';
        if (g) out += std::to_string(n);
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace tarn2
