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

int DataRowsBetween(double top) { return int(std::floor((kFooterTop - top + kEpsilon) / kDataBand)); }

double HeaderTop(bool title) { return kMarginTop + (title ? kTitleBand : 0); }

}  // namespace

int TReportLayout::RecordsOnFirstPage() { return DataRowsBetween(HeaderTop(true) + kHeaderCell); }
int TReportLayout::RecordsOnLaterPages() { return DataRowsBetween(HeaderTop(false) + kHeaderCell); }

TReportLayout::TReportLayout(int64_t records) : records_(std::max<int64_t>(records, 0)) {
  const int64_t first = RecordsOnFirstPage(), later = RecordsOnLaterPages();
  pages_ = records_ <= first ? 1 : 1 + (records_ - first + later - 1) / later;
}

TPageBands TReportLayout::Page(int page) const {
  page = std::clamp(page, 0, PageCount() - 1);
  TPageBands p;
  p.title = page == 0;
  if (p.title) p.titleBand = {kMarginLeft, kMarginTop, kPrintableWidth, kTitleBand};
  p.header = {kMarginLeft, HeaderTop(p.title), kPrintableWidth, kHeaderCell};
  p.dataTop = p.header.Bottom();
  p.firstRecord = page == 0 ? 0 : RecordsOnFirstPage() + int64_t(page - 1) * RecordsOnLaterPages();
  const int capacity = page == 0 ? RecordsOnFirstPage() : RecordsOnLaterPages();
  p.records = int(std::clamp<int64_t>(records_ - p.firstRecord, 0, capacity));
  p.footer = {kMarginLeft, kFooterTop, kPrintableWidth, kFooterBand};
  return p;
}

int TReportLayout::PageOfRecord(int64_t record) const {
  record = std::clamp<int64_t>(record, 0, std::max<int64_t>(records_ - 1, 0));
  if (record < RecordsOnFirstPage()) return 0;
  return int(std::min<int64_t>(1 + (record - RecordsOnFirstPage()) / RecordsOnLaterPages(), pages_ - 1));
}

TMmRect TReportLayout::DataBand(const TPageBands& p, int i) {
  return {kMarginLeft, p.dataTop + kDataBand * i, kPrintableWidth, kDataBand};
}

TMmRect TReportLayout::Cell(const TMmRect& band, int column) {
  column = std::clamp(column, 0, kColumns - 1);
  double x = band.x;
  for (int c = 0; c < column; ++c) x += kColumnWidths[size_t(c)];
  return {x, band.y, kColumnWidths[size_t(column)], band.h};
}

}  // namespace tarn2::report
