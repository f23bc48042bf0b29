/*
 * Splits a report's records and goal summary over A4 pages and gives each band's rectangle in
 * millimetres. The constructor counts records per page. It uses a uniform capacity, or, when some
 * records are tall, walks record heights into pageFirst_. PlaceSummary then adds summary slices
 * after the last data page. Page rebuilds a page's bands from those counts on every call, and the
 * exporters place cells with DataBand, ColumnCell and the summary helpers.
 */
#include "printout/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace tarn2::report {

using namespace geometry;

namespace {

constexpr double kFooterTop = kPageHeight - kMarginBottom - kFooterBand;
// A band starts on a page only if it ends above the footer; the small
// tolerance keeps a band that ends exactly there from rounding out.
constexpr double kEpsilon = 1e-6;

// Counts how many rows of height row fit from top down to the footer, never negative: with 100 mm
// left and rows of 6 mm, floor(100 / 6) = 16.
int RowsBetween(double top, double row) { return std::max(0, int(std::floor((kFooterTop - top + kEpsilon) / row))); }
int DataRowsBetween(double top) { return RowsBetween(top, kDataBand); }

// The title band grows to hold the details under the date line.
double TitleBandOf(int detailLines) {
  // The details' own height wins only when it exceeds the plain title band.
  return detailLines > 0 ? std::max(kTitleBand, kDetailsTop + kDetailLine * detailLines + kDetailsBottomGap)
                         : kTitleBand;
}

double HeaderTop(bool title, int detailLines = 0) { return kMarginTop + (title ? TitleBandOf(detailLines) : 0); }

TMmRect CellOf(const TMmRect& band, int column, const double* widths, int columns) {
  // Out-of-range columns are clamped to the first or last column rather than rejected.
  column = std::clamp(column, 0, columns - 1);
  double x = band.x;
  for (int c = 0; c < column; ++c) x += widths[c];
  return {x, band.y, widths[column], band.h};
}

}  // namespace

int TReportLayout::RecordsOnFirstPage() { return DataRowsBetween(HeaderTop(true) + kHeaderCell); }
int TReportLayout::RecordsOnLaterPages() { return DataRowsBetween(HeaderTop(false) + kHeaderCell); }

TReportLayout::TReportLayout(int64_t records, const TReportExtras& extras)
    : records_(std::max<int64_t>(records, 0)), extras_(extras) {
  extras_.detailLines = std::max(extras_.detailLines, 0);
  extras_.summaryRows = extras_.summary ? std::max(extras_.summaryRows, 0) : 0;
  firstPage_ = DataRowsBetween(HeaderTop(true, extras_.detailLines) + kHeaderCell);
  if (!extras_.tallRecords.empty()) {
    // Rows of different heights: each page takes what fits, and at least
    // one record, so that a report always comes to an end.
    pageFirst_.push_back(0);
    double top = HeaderTop(true, extras_.detailLines) + kHeaderCell;
    for (int64_t k = 0; k < records_; ++k) {
      const double h = RecordHeight(k);
      // The test pageFirst_.back() < k keeps at least one record on each page, even a record
      // taller than a whole page.
      if (top + h > kFooterTop + kEpsilon && pageFirst_.back() < k) {
        pageFirst_.push_back(k);
        top = HeaderTop(false) + kHeaderCell;
      }
      top += h;
    }
    // The closing entry records_ lets page i run from pageFirst_[i] to pageFirst_[i + 1]. With no
    // records pageFirst_ is {0, 0}, which gives one empty page.
    pageFirst_.push_back(records_);
    firstPage_ = int(pageFirst_[1] - pageFirst_[0]);
    pages_ = int64_t(pageFirst_.size()) - 1;
  } else {
    const int64_t first = firstPage_, later = RecordsOnLaterPages();
    // A rounded-up division of the rest: with 30 records on page 1, 40 on later pages and 75
    // records, 1 + (45 + 39) / 40 = 3 pages. Zero records still give one page.
    pages_ = records_ <= first ? 1 : 1 + (records_ - first + later - 1) / later;
  }
  // The data pages are kept apart because the summary may add pages after them.
  dataPages_ = pages_;
  if (extras_.summary) PlaceSummary();
}

void TReportLayout::PlaceSummary() {
  // It starts under the last record, or on a page of its own when its
  // title, column titles and first row do not fit there.
  const TPageBands last = Page(int(dataPages_ - 1));
  double top = DataBottom(last);
  int page = int(dataPages_ - 1);
  const double head = kSummaryGap + kSummaryTitle + kSummaryHeader;
  const double first = extras_.summaryRows > 0 ? kSummaryRow : 0;
  if (top + head + first > kFooterTop + kEpsilon) {
    ++page;
    // Moved up by the gap so that adding kSummaryGap below lands on the top margin.
    top = kMarginTop - kSummaryGap;
  }
  int64_t row = 0;
  TSummarySlice slice{page, top + kSummaryGap, true, 0, 0};
  for (;;) {
    const double rowsTop = slice.top + (slice.title ? kSummaryTitle : 0) + kSummaryHeader;
    slice.firstRow = row;
    // Each slice takes the rows that fit under its title and header, but no more than are left.
    slice.rows = int(std::min<int64_t>(RowsBetween(rowsTop, kSummaryRow), extras_.summaryRows - row));
    summary_.push_back(slice);
    row += slice.rows;
    if (row >= extras_.summaryRows) break;
    slice = {slice.page + 1, kMarginTop, false, 0, 0};
  }
  pages_ = std::max<int64_t>(pages_, summary_.back().page + 1);
}

TPageBands TReportLayout::Page(int page) const {
  page = std::clamp(page, 0, PageCount() - 1);
  TPageBands p;
  p.title = page == 0;
  if (p.title) p.titleBand = {kMarginLeft, kMarginTop, kPrintableWidth, TitleBandOf(extras_.detailLines)};
  // Pages after the data pages hold only summary slices: no column header and no records.
  p.headerShown = page < dataPages_;
  p.header = {kMarginLeft, HeaderTop(p.title, extras_.detailLines), kPrintableWidth, kHeaderCell};
  p.dataTop = p.header.Bottom();
  if (!pageFirst_.empty()) {
    // Summary-only pages index past the last page start, so at is capped; their record count is 0,
    // so pageFirst_[at + 1] is never read for them.
    const size_t at = size_t(std::min<int64_t>(page, int64_t(pageFirst_.size()) - 1));
    p.firstRecord = pageFirst_[at];
    p.records = p.headerShown ? int(pageFirst_[at + 1] - pageFirst_[at]) : 0;
    double top = p.dataTop;
    for (int i = 0; i < p.records; ++i) {
      p.recordTops.push_back(top);
      top += RecordHeight(p.firstRecord + i);
    }
    // A final entry marks the bottom of the last record, and DataBand and DataBottom read it.
    p.recordTops.push_back(top);
  } else {
    p.firstRecord = page == 0 ? 0 : firstPage_ + int64_t(page - 1) * RecordsOnLaterPages();
    const int capacity = page == 0 ? firstPage_ : RecordsOnLaterPages();
    p.records = int(std::clamp<int64_t>(records_ - p.firstRecord, 0, p.headerShown ? capacity : 0));
  }
  p.footer = {kMarginLeft, kFooterTop, kPrintableWidth, kFooterBand};
  for (const TSummarySlice& s : summary_) {
    if (s.page != page) continue;
    p.summary = true;
    p.summaryTitle = {kMarginLeft, s.top, kPrintableWidth, s.title ? kSummaryTitle : 0};
    p.summaryHeader = {kMarginLeft, p.summaryTitle.Bottom(), kPrintableWidth, kSummaryHeader};
    p.firstSummaryRow = s.firstRow;
    p.summaryRows = s.rows;
  }
  return p;
}

int TReportLayout::PageOfRecord(int64_t record) const {
  record = std::clamp<int64_t>(record, 0, std::max<int64_t>(records_ - 1, 0));
  if (!pageFirst_.empty()) {
    // The closing entry (records_) is left out of the search; the page is the last start not above
    // record.
    const auto it = std::upper_bound(pageFirst_.begin(), pageFirst_.end() - 1, record);
    return int(std::clamp<int64_t>(it - pageFirst_.begin() - 1, 0, dataPages_ - 1));
  }
  if (record < firstPage_) return 0;
  return int(std::min<int64_t>(1 + (record - firstPage_) / RecordsOnLaterPages(), dataPages_ - 1));
}

TMmRect DetailBand(const TPageBands& p, int i) {
  return {p.titleBand.x, p.titleBand.y + kDetailsTop + kDetailLine * i, p.titleBand.w, kDetailLine};
}

TMmRect TReportLayout::DataBand(const TPageBands& p, int i) {
  if (!p.recordTops.empty() && i >= 0 && size_t(i) + 1 < p.recordTops.size())
    return {kMarginLeft, p.recordTops[size_t(i)], kPrintableWidth, p.recordTops[size_t(i) + 1] - p.recordTops[size_t(i)]};
  return {kMarginLeft, p.dataTop + kDataBand * i, kPrintableWidth, kDataBand};
}

double TReportLayout::DataBottom(const TPageBands& p) {
  return p.recordTops.empty() ? p.dataTop + kDataBand * p.records : p.recordTops.back();
}

double TReportLayout::RecordHeight(int64_t record) const {
  const auto it = extras_.tallRecords.find(record);
  // A record of n comment lines is n - 1 comment lines taller than a plain row.
  return it == extras_.tallRecords.end() ? kDataBand : kDataBand + kCommentLine * (it->second - 1);
}

TMmRect TReportLayout::Cell(const TMmRect& band, int column) {
  return CellOf(band, column, kColumnWidths.data(), kColumns);
}

TMmRect TReportLayout::ColumnCell(const TMmRect& band, int column) const {
  // The comments column changes all column widths, so extras_.comments chooses the set of widths.
  return extras_.comments ? CellOf(band, column, kCommentColumnWidths.data(), kCommentColumns) : Cell(band, column);
}

TMmRect TReportLayout::SummaryRow(const TPageBands& p, int i) {
  return {kMarginLeft, p.summaryHeader.Bottom() + kSummaryRow * i, kPrintableWidth, kSummaryRow};
}

TMmRect TReportLayout::SummaryCell(const TMmRect& band, int column) {
  return CellOf(band, column, kSummaryWidths.data(), kSummaryColumns);
}

}  // namespace tarn2::report
