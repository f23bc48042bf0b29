#pragma once
// The report's data set: records are rows of the result table, fields are
// named as the report asks for them ("Title3", "Data0", "msgReportTitle",
// ...). The texts are made from the results the table shows, as the table
// makes them. The report is prepared once from it, as a report engine does,
// so the pages hold the texts of the moment the report was made.
#include <array>
#include <cstddef>
#include <map>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/DryingGoals.h"
#include "archive/Tarn2Records.h"
#include "i18n/Lang.h"
#include "printout/ReportDetails.h"
#include "printout/ReportLayout.h"

namespace tarn2::report {

class TReportDataSet {
 public:
  // Rows firstLine .. firstLine + linesTotal - 1 of the result table of
  // kind grad: row 0 holds its column titles, and data row k + 1 the
  // result at store place places[k]. The table speaks tableLang (titles,
  // sensor names) as it was made; lang gives the report's fixed texts.
  TReportDataSet(std::span<const TArchResult> store, std::span<const size_t> places, int32_t grad, TLang tableLang,
                 TLang lang, int32_t firstLine, int32_t linesTotal);

  // The engine's steps: back to record 0, the end test, the next record.
  void First() { record_ = 0; }
  bool CheckEOF() const { return record_ >= linesTotal_; }
  void Next() { ++record_; }
  int64_t Record() const { return record_; }
  // The language of the report's fixed texts, its date included.
  TLang Lang() const { return lang_; }

  // A field of the current record; "Unknown field" for a name that is none.
  std::u16string GetValue(std::u16string_view name) const;
  // The result of record k (from 0); none past the results.
  const TArchResult* ResultOfRecord(int64_t k) const { return ResultOfRow(int64_t(firstLine_) + k); }

 private:
  // The result of a table row; none for the title row and rows past the
  // results.
  const TArchResult* ResultOfRow(int64_t row) const;
  // The text of table cell (column, row); empty outside the table.
  std::u16string Cell(int column, int64_t row) const;

  std::span<const TArchResult> store_;
  std::span<const size_t> places_;
  int32_t grad_;
  TLang tableLang_;
  TLang lang_;
  int32_t firstLine_;
  int32_t linesTotal_;
  int64_t record_ = 0;
};

// The goal summary: per material of the report's results, how many there
// are and how many lie within, below and above the goal, and its range.
struct TReportSummary {
  std::u16string title;
  std::array<std::u16string, geometry::kSummaryColumns> titles;
  std::vector<std::array<std::u16string, geometry::kSummaryColumns>> rows;
};

// A report made: the texts every page shows, and each record's cells.
struct TPreparedReport {
  TLang lang = ruRU;        // of the fixed texts
  std::u16string title;     // msgReportTitle
  std::u16string dateLine;  // "( report created on 13.12.2026, 10:15:00)"
  std::array<std::u16string, geometry::kColumns> titles;
  std::vector<std::array<std::u16string, geometry::kColumns>> rows;
  // What report details add; nothing by default.
  std::vector<std::u16string> details;         // lines under the date line
  std::optional<std::u16string> commentTitle;  // set: the comments column is printed
  std::vector<std::u16string> comments;        // per record, its lines on one line
  // Comments wider than their cell on a page: record, the lines it prints
  // in (WrapComments); text forms keep the one line.
  std::map<size_t, std::vector<std::u16string>> commentLines;
  std::optional<TReportSummary> summary;
};

// Every text of the report as it may be printed (PrintableText): a comment
// or a name never drives a terminal or reorders a printed line.
void MakePrintable(TPreparedReport& report);

// The title of column c and the text of record k's cell, the comments
// column (7) included when printed.
const std::u16string& TitleText(const TPreparedReport& report, int column);
const std::u16string& CellText(const TPreparedReport& report, int64_t record, int column);

// The pages of a report made.
TReportExtras ExtrasOf(const TPreparedReport& report);
TReportLayout LayoutOf(const TPreparedReport& report);

// What goes into a report besides its records.
struct TReportAdditions {
  const TReportDetails* details = nullptr;  // page 1's details, the comments column
  // With goals the report ends in their summary, unless the details turn
  // it off.
  const TDryingGoals* goals = nullptr;
};

// Runs the data set from First to its end as the template reads it: the
// title, the date caption, "Title0".."Title6" and, per record,
// "Data0".."Data6" ("DataComment" too for the comments column). date and
// time are the moment's texts.
TPreparedReport PrepareReport(TReportDataSet& data, std::u16string_view date, std::u16string_view time,
                              const TReportAdditions& additions = {});

// "1 / 3": the footer of page (from 0) of pages.
std::u16string FooterText(int page, int pages);

}  // namespace tarn2::report
