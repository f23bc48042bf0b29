#include "archive/ResultExport.h"

#include <cstdio>

#include "archive/ResultTable.h"
#include "base/Cp1251.h"
#include "base/Utf.h"
#include "device/MCU_utils.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

constexpr const char* kHeader[] = {"datetime", "number", "kind", "material", "value", "sensor", "count", "comment"};

void AppendTsvField(std::string& out, const std::string& f) {
  for (char c : f) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

std::string IsoTime(uint32_t secs) {
  const TDevDateTime t = DevSecsToDevDateTime(secs);
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", 2000 + t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second);
  return b;
}

// The exact value with a point: tenths of a percent or hundredths of a microsecond.
std::string Value(const TBaseResult& r) {
  const int scale = r.Grad() ? 100 : 10;
  const int v = r.data < 0 ? -int(r.data) : int(r.data);
  char b[24];
  std::snprintf(b, sizeof b, r.Grad() ? "%s%d.%02d" : "%s%d.%01d", r.data < 0 ? "-" : "", v / scale, v % scale);
  return b;
}

}  // namespace

void AppendCsvField(std::string& out, const std::string& f) {
  if (f.find_first_of(",\"\r\n") == std::string::npos) {
    out += f;
    return;
  }
  out += '"';
  for (char c : f) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string ExportResults(const std::vector<TArchResult>& results, TExportFormat format, TLang lang) {
  const bool csv = format == TExportFormat::Csv;
  const char* eol = csv ? "\r\n" : "\n";
  const char sep = csv ? ',' : '\t';
  std::string out;
  out.reserve(results.size() * 96 + 128);
  const auto row = [&](const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) out += sep;
      csv ? AppendCsvField(out, fields[i]) : AppendTsvField(out, fields[i]);
    }
    out += eol;
  };
  row(std::vector<std::string>(std::begin(kHeader), std::end(kHeader)));
  for (const TArchResult& a : results) {
    const TBaseResult& r = a.data;
    const std::string material = r.Grad() ? std::string() : ToUtf8(FromCp1251Field(r.MatName.data(), r.MatName.size()));
    row({IsoTime(r.datetime), std::to_string(r.Num), ToUtf8(msg::KindNames[r.Grad()][lang]), material, Value(r),
         ToUtf8(SensorName(r.Sensor(), lang)), std::to_string(r.Count()), ToUtf8(a.Comment)});
  }
  return out;
}

}  // namespace tarn2
