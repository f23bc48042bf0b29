#pragma once
// Results as CSV (RFC 4180: UTF-8, CR LF, quoted where needed) or TSV (LF,
// with \t \n \r \\ escapes), one line per result, with a header line.
#include <string>
#include <vector>

#include "device/Tarn2Records.h"

namespace tarn2 {

enum class TExportFormat { Csv, Tsv };

// Columns: date and time (ISO 8601, the meter's local time), number, kind,
// material, value (a point as separator), sensor, count, comment. Kind and
// sensor read in the given language.
std::string ExportResults(const std::vector<TArchResult>& results, TExportFormat format, TLang lang);

// Appends one CSV field, quoted when it holds a comma, a quote or a line break.
void AppendCsvField(std::string& out, const std::string& f);

}  // namespace tarn2
