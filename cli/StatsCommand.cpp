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
  auto link = MakeOfflineLink(o.lang);
  LoadArchive(*link, o.files.front(), o.lang);
  const std::vector<TArchResult>& store = link->Store().Results();
  const std::vector<TStatsRow> rows = ComputeStats(store, FilteredRows(store, o.kind, o.filter), o.kind);
  if (o.json) {
    TJsonWriter json;
    json.BeginObject().Key("kind").Number(int64_t(o.kind)).Key("rows").BeginArray();
    for (const TStatsRow& r : rows) {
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
      if (r.StdDev)
        json.Number(*r.StdDev, 3);
      else
        json.Null();
      json.Key("newest").String(IsoDateTime(2000 + t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second)).EndObject();
    }
    json.EndArray().EndObject();
    PrintLine(std::string_view(json.Text()));
    return;
  }
  std::string text = StatsTsv(rows, o.decimalComma ? ',' : '.');
  text.pop_back();  // PrintLine ends the last line
  PrintLine(std::string_view(text));
}

}  // namespace tarn2::cli
