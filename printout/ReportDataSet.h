#pragma once
// The report's data set: records are rows of the result table, fields are
// named as the report asks for them ("Title3", "Data0", "msgReportTitle",
// ...). The report is prepared once from it, as a report engine does, so
// the pages hold the texts of the moment the report was made.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/Lang.h"
#include "printout/ReportLayout.h"

namespace tarn2 {
class IStringGrid;
class ITarn2;
}  // namespace tarn2

namespace tarn2::report {

class TReportDataSet {
 public:
  // Rows firstLine .. firstLine + linesTotal - 1 of the grid, which shows
  // results of kind grad held by link (for comments); lang gives the
  // report's fixed texts.
  TReportDataSet(const IStringGrid& grid, ITarn2* link, int32_t grad, TLang lang, int32_t firstLine,
                 int32_t linesTotal);

  // The engine's steps: back to record 0, the end test, the next record.
  void First() { record_ = 0; }
  bool CheckEOF() const { return record_ >= linesTotal_; }
  void Next() { ++record_; }
  int64_t Record() const { return record_; }

  // A field of the current record; "Unknown field" for a name that is none.
  std::u16string GetValue(std::u16string_view name) const;

  // For a grid that shows some of the results only: the index among the
  // results of kind grad of the result in each data row (grid row k + 1),
  // for its comment. Without it, row k + 1 is result k.
  void SetRowIndexes(std::vector<int32_t> indexes) { rowIndexes_ = std::move(indexes); }

 private:
  const IStringGrid& grid_;
  ITarn2* link_;
  int32_t grad_;
  TLang lang_;
  int32_t firstLine_;
  int32_t linesTotal_;
  int64_t record_ = 0;
  std::vector<int32_t> rowIndexes_;
};

// A report made: the texts every page shows, and each record's cells.
struct TPreparedReport {
  std::u16string title;     // msgReportTitle
  std::u16string dateLine;  // "( report created on 13.12.2026, 10:15:00)"
  std::array<std::u16string, geometry::kColumns> titles;
  std::vector<std::array<std::u16string, geometry::kColumns>> rows;
};

// Runs the data set from First to its end as the template reads it: the
// title, the date caption, "Title0".."Title6" and, per record,
// "Data0".."Data6". date and time are the moment's texts.
TPreparedReport PrepareReport(TReportDataSet& data, std::u16string_view date, std::u16string_view time);

// "1 / 3": the footer of page (from 0) of pages.
std::u16string FooterText(int page, int pages);

}  // namespace tarn2::report
