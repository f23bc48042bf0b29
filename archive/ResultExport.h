#pragma once
// Results as CSV (RFC 4180: UTF-8, CR LF, quoted where needed) or TSV (LF,
// with \t \n \r \\ escapes), one line per result, with a header line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "archive/DryingGoals.h"
#include "archive/Tarn2Records.h"

namespace tarn2 {

enum class TExportFormat { Csv, Tsv };

// Columns: date and time (ISO 8601, the meter's local time), number, kind,
// material, value (a point as separator), sensor, count, comment (its lines
// joined by a line break). Kind and sensor read in the given language;
// material and comment are guarded against formulas (NeedsFormulaGuard in
// CsvField.h).
std::string ExportResults(const std::vector<TArchResult>& results, TExportFormat format, TLang lang);

// How spreadsheet programs of a locale read CSV: where the decimal separator
// is a comma, fields are separated by semicolons. A BOM tells them the text
// is UTF-8.
struct TCsvStyle {
  char Separator = ',';
  char Decimal = '.';
  bool Bom = false;
  // Comments as the comment box shows them, one line under another; false:
  // in the archive's text form.
  bool CommentLines = true;
};
// The style of a locale with the given decimal separator.
TCsvStyle CsvStyleFor(char16_t decimalSeparator, bool bom);

// As ExportResults' CSV, for the given store indices only, in the given
// style; the default style gives ExportResults' bytes. With goals a last
// column "goal" holds each moisture result's verdict (VerdictWord), empty
// where its material has no goal and for graduation results.
std::string ExportCsv(const std::vector<TArchResult>& store, const std::vector<size_t>& rows, TCsvStyle style,
                      TLang lang, const TDryingGoals* goals = nullptr);

// As ExportResults' TSV, for the given store indices only, values with the
// given decimal separator; goals as for ExportCsv.
std::string ExportTsv(const std::vector<TArchResult>& store, const std::vector<size_t>& rows, TLang lang,
                      char decimal = '.', const TDryingGoals* goals = nullptr);

}  // namespace tarn2
