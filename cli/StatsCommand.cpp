/*
 * Prints statistics for each material in one archive file, as a JSON object or as tab-separated
 * text. A goals file, when given, is loaded before the archive, so a refused one stops the command
 * before anything is read. Rows come from ComputeStats over the results that the kind and filter
 * leave. ComputeGoalCounts gives within, below and above counts, and counts[i] goes with rows[i].
 */
#include "archive/ResultFilter.h"
#include "archive/ResultStats.h"
#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/FileAccess.h"
#include "cli/JsonWriter.h"
#include "base/MCU_utils.h"

namespace tarn2::cli {

void RunStats(const TCliOptions& o) {
  std::optional<TDryingGoals> goals;
  if (!o.goalsFile.empty()) goals = LoadGoalsFile(o.goalsFile, o.lang);
  auto link = MakeOfflineLink(o.lang);
  LoadArchive(*link, o.files.front(), o.lang);
  const std::vector<TArchResult>& store = link->Store().Results();
  const std::vector<size_t> shown = FilteredRows(store, o.kind, o.filter);
  const std::vector<TStatsRow> rows = ComputeStats(store, shown, o.kind);
  std::vector<std::optional<TGoalCounts>> counts;
  if (goals) counts = ComputeGoalCounts(store, shown, o.kind, rows, *goals);
  if (o.json) {
    TJsonWriter json;
    // The top level is { "kind": n, "rows": [...] }, with one object per row.
    json.BeginObject().Key("kind").Number(int64_t(o.kind)).Key("rows").BeginArray();
    for (size_t i = 0; i < rows.size(); ++i) {
      const TStatsRow& r = rows[i];
      // Newest is in device seconds, and its Year is an offset from 2000 (see the "newest" key).
      const TDevDateTime t = DevSecsToDevDateTime(r.Newest);
      json.BeginObject()
          .Key("material")
          .String(ToUtf8(r.Material))
          .Key("count")
          .Number(int64_t(r.Count))
          .Key("mean")
          .Number(r.Mean, 3)
          .Key("min")
          .Number(r.Min, 3)
          .Key("max")
          .Number(r.Max, 3)
          .Key("stddev");
      // A row without a standard deviation gets JSON null, not 0.
      if (r.StdDev)
        json.Number(*r.StdDev, 3);
      else
        json.Null();
      json.Key("newest").String(IsoDateTime(2000 + t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second));
      if (goals) {
        const std::optional<TGoalCounts>& g = counts[i];
        // With goals, every row gets all three keys. A row whose counts are absent gets null for
        // each, so the 0 placeholders are never printed.
        for (const auto& [key, n] : {std::pair{"within", g ? g->Within : 0}, std::pair{"below", g ? g->Below : 0},
                                     std::pair{"above", g ? g->Above : 0}}) {
          json.Key(key);
          if (g)
            json.Number(int64_t(n));
          else
            json.Null();
        }
      }
      json.EndObject();
    }
    json.EndArray().EndObject();
    PrintLine(std::string_view(json.Text()));
    return;
  }
  // A null counts pointer leaves out the goal columns.
  std::string text = StatsTsv(rows, o.decimalComma ? ',' : '.', goals ? &counts : nullptr);
  text.pop_back();  // PrintLine ends the last line
  PrintLine(std::string_view(text));
}

}  // namespace tarn2::cli
