/*
 * Serves the result table's texts to a report by field name and turns them into a prepared report.
 * TReportDataSet keeps spans over the result store and the table's row-to-place list, plus a
 * record cursor. GetValue maps names such as "Title3" or "Data0" to table cells at row firstLine_
 * + cursor. PrepareReport drives the cursor from First to CheckEOF, copies every text once, adds
 * details, comments and the goal summary, and cleans them with MakePrintable. TitleText, CellText,
 * ExtrasOf and LayoutOf then read only that prepared copy.
 */
#include "printout/ReportDataSet.h"

#include <charconv>
#include <map>
#include <string>

#include "archive/CommentText.h"
#include "archive/NumberText.h"
#include "archive/ResultStats.h"
#include "archive/ResultTable.h"
#include "i18n/AnalysisTexts.h"
#include "i18n/GoalTexts.h"
#include "i18n/Messages.h"
#include "printout/PrintableText.h"

namespace tarn2::report {

namespace {

bool StartsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The column number after a field name's prefix, read as a decimal number
// as far as it goes; none (-1) when no digit follows.
int ColumnOf(std::u16string_view rest) {
  // Digits are gathered only up to the first non-digit, so "3x" gives 3. A number too large for
  // int makes from_chars fail and gives -1, which Cell answers with an empty text.
  std::string digits;
  for (char16_t c : rest) {
    if (c < u'0' || c > u'9') break;
    digits += char(c);
  }
  int n = -1;
  if (digits.empty() || std::from_chars(digits.data(), digits.data() + digits.size(), n).ec != std::errc()) return -1;
  return n;
}

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Per material of the records' moisture results, sorted by material: the
// count and the verdicts on its goal.
TReportSummary Summary(const TReportDataSet& data, int64_t records, const TDryingGoals& goals, TLang lang) {
  struct TCounts {
    size_t results = 0;
    TGoalCounts verdicts;
  };
  std::map<std::u16string, TCounts> byMaterial;
  // Record k stands for table row firstLine_ + k. Records without a result and results whose
  // Grad() is not 0 are not counted.
  for (int64_t k = 0; k < records; ++k) {
    const TArchResult* r = data.ResultOfRecord(k);
    if (!r || r->data.Grad() != 0) continue;
    TCounts& c = byMaterial[r->data.MaterialName()];
    ++c.results;
    switch (goals.Judge(r->data)) {
      case TVerdict::Within: ++c.verdicts.Within; break;
      case TVerdict::Below: ++c.verdicts.Below; break;
      case TVerdict::Above: ++c.verdicts.Above; break;
      case TVerdict::None: break;
    }
  }
  TReportSummary s;
  s.title = msg::GoalSummaryTitle[lang];
  for (int c = 0; c < geometry::kSummaryColumns; ++c) s.titles[size_t(c)] = msg::GoalSummaryHeaders[c][lang];
  const auto number = [](size_t n) { return Ascii(std::to_string(n)); };
  for (const auto& [material, c] : byMaterial) {
    auto& row = s.rows.emplace_back();
    // The map keeps materials sorted and merges equal names; an empty name is a group too, printed
    // as FilterNoName.
    row[0] = material.empty() ? std::u16string(msg::FilterNoName[lang]) : material;
    row[1] = number(c.results);
    // Without a goal the verdict cells stay empty rather than showing 0, and the range cell says
    // GoalNone.
    if (const TDryingGoal* goal = goals.Find(material)) {
      row[2] = number(c.verdicts.Within);
      row[3] = number(c.verdicts.Below);
      row[4] = number(c.verdicts.Above);
      row[5] = GoalRangeText(*goal, DecimalSeparator());
    } else {
      row[5] = msg::GoalNone[lang];
    }
  }
  return s;
}

// A static empty string lets TitleText and CellText return a reference that stays valid after the
// call.
const std::u16string& Nothing() {
  static const std::u16string empty;
  return empty;
}

}  // namespace

TReportDataSet::TReportDataSet(std::span<const TArchResult> store, std::span<const size_t> places, int32_t grad,
                               TLang tableLang, TLang lang, int32_t firstLine, int32_t linesTotal)
    : store_(store),
      places_(places),
      grad_(grad),
      tableLang_(tableLang),
      lang_(lang),
      firstLine_(firstLine),
      linesTotal_(linesTotal) {}

const TArchResult* TReportDataSet::ResultOfRow(int64_t row) const {
  // Data row 1 maps to places_[0]. Row 0 (the titles) and negative rows are rejected before the
  // unsigned cast, which could otherwise wrap.
  if (row < 1 || uint64_t(row - 1) >= places_.size()) return nullptr;
  const size_t place = places_[size_t(row - 1)];
  // Rows of a table made before the results shrank show nothing.
  return place < store_.size() ? &store_[place] : nullptr;
}

std::u16string TReportDataSet::Cell(int column, int64_t row) const {
  if (column < 0 || column >= ResultColumnCount(grad_)) return {};
  if (row == 0) return std::u16string(ResultHeader(grad_, column, tableLang_));
  const TArchResult* r = ResultOfRow(row);
  return r ? ResultText(r->data, grad_, column, tableLang_) : std::u16string();
}

std::u16string TReportDataSet::GetValue(std::u16string_view name) const {
  // The cursor is relative: with firstLine_ 5 and record_ 0, the data fields read table row 5.
  const int64_t row = int64_t(firstLine_) + record_;
  if (name == u"msgReportTitle") return msg::ReportTitle[lang_];
  if (name == u"msgReportDate") return msg::ReportDate[lang_];
  // "Comment" is tested first because "TitleComment" has no digits and would otherwise give column
  // -1 and an empty text. substr(5) skips "Title", so "Title3" is cell (3, 0).
  if (StartsWith(name, u"Title")) {
    if (name.find(u"Comment") != std::u16string_view::npos) return msg::ReportComment[lang_];
    return Cell(ColumnOf(name.substr(5)), 0);
  }
  if (StartsWith(name, u"Data")) {
    if (name.find(u"Comment") != std::u16string_view::npos) {
      const TArchResult* r = ResultOfRow(row);
      return r ? r->Comment : std::u16string();
    }
    return Cell(ColumnOf(name.substr(4)), row);
  }
  return u"Unknown field";
}

TPreparedReport PrepareReport(TReportDataSet& data, std::u16string_view date, std::u16string_view time,
                              const TReportAdditions& additions) {
  TPreparedReport r;
  r.lang = data.Lang();
  // The cursor lives in the data set: without First, a second PrepareReport would start at the end
  // and get no rows.
  data.First();
  r.title = data.GetValue(u"msgReportTitle");
  r.dateLine =
      u"( " + data.GetValue(u"msgReportDate") + u" " + std::u16string(date) + u", " + std::u16string(time) + u")";
  for (int c = 0; c < geometry::kColumns; ++c) r.titles[size_t(c)] = data.GetValue(u"Title" + Ascii(std::to_string(c)));
  static const std::u16string kData[geometry::kColumns] = {u"Data0", u"Data1", u"Data2", u"Data3",
                                                           u"Data4", u"Data5", u"Data6"};
  const bool comments = additions.details && additions.details->Comments;
  if (additions.details) r.details = DetailLines(*additions.details, r.lang);
  if (comments) r.commentTitle = data.GetValue(u"TitleComment");
  // One row per record up to linesTotal_, even past the results; such rows get empty cells rather
  // than being left out.
  for (; !data.CheckEOF(); data.Next()) {
    auto& row = r.rows.emplace_back();
    for (int c = 0; c < geometry::kColumns; ++c) row[size_t(c)] = data.GetValue(kData[c]);
    // A cell is one line: the comment's lines follow each other.
    if (comments) r.comments.push_back(JoinedCommentLines(data.GetValue(u"DataComment"), u" / "));
  }
  const TDryingGoals* goals = additions.goals;
  // Without details the summary follows whenever there are goals; with details, only when
  // GoalSummary is set.
  if (goals && !goals->Empty() && (!additions.details || additions.details->GoalSummary))
    r.summary = Summary(data, int64_t(r.rows.size()), *goals, r.lang);
  // Runs last, so the details and the summary are cleaned too.
  MakePrintable(r);
  return r;
}

void MakePrintable(TPreparedReport& r) {
  const auto all = [](auto& texts) {
    for (std::u16string& t : texts) MakePrintable(t);
  };
  MakePrintable(r.title);
  MakePrintable(r.dateLine);
  all(r.titles);
  for (auto& row : r.rows) all(row);
  all(r.details);
  if (r.commentTitle) MakePrintable(*r.commentTitle);
  all(r.comments);
  if (r.summary) {
    MakePrintable(r.summary->title);
    all(r.summary->titles);
    for (auto& row : r.summary->rows) all(row);
  }
}

const std::u16string& TitleText(const TPreparedReport& report, int column) {
  if (column >= 0 && column < geometry::kColumns) return report.titles[size_t(column)];
  // Column kColumns is the comments column, present only when commentTitle is set.
  if (column == geometry::kColumns && report.commentTitle) return *report.commentTitle;
  return Nothing();
}

const std::u16string& CellText(const TPreparedReport& report, int64_t record, int column) {
  if (record < 0 || uint64_t(record) >= report.rows.size()) return Nothing();
  if (column >= 0 && column < geometry::kColumns) return report.rows[size_t(record)][size_t(column)];
  // comments may be shorter than rows; a record without an entry shows nothing.
  if (column == geometry::kColumns && uint64_t(record) < report.comments.size()) return report.comments[size_t(record)];
  return Nothing();
}

TReportExtras ExtrasOf(const TPreparedReport& report) {
  TReportExtras e;
  e.detailLines = int(report.details.size());
  e.comments = report.commentTitle.has_value();
  e.summary = report.summary.has_value();
  e.summaryRows = report.summary ? int(report.summary->rows.size()) : 0;
  // Each record with wrapped comment lines becomes a tall row with that many lines. Without the
  // comments column, no record is tall.
  if (e.comments)
    for (const auto& [record, lines] : report.commentLines) e.tallRecords[int64_t(record)] = int(lines.size());
  return e;
}

TReportLayout LayoutOf(const TPreparedReport& report) { return TReportLayout(int64_t(report.rows.size()), ExtrasOf(report)); }

std::u16string FooterText(int page, int pages) {
  // page counts from 0 and prints from 1: page 0 of 3 gives "1 / 3".
  return Ascii(std::to_string(page + 1)) + u" / " + Ascii(std::to_string(pages));
}

}  // namespace tarn2::report
