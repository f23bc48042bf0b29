#pragma once
// The report's pages: an A4 portrait page in millimetres with a title band
// on the first page, a header of column titles and a footer on every page
// and one data band per record in between. Page breaks come from the band
// heights alone, so a report of any length is laid out at once without
// painting, and any page can be painted on its own.
#include <array>
#include <cstdint>
#include <vector>

namespace tarn2::report {

// A rectangle in millimetres from the page's top left corner.
struct TMmRect {
  double x = 0, y = 0, w = 0, h = 0;
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  bool operator==(const TMmRect&) const = default;
};

namespace geometry {
inline constexpr double kPageWidth = 210, kPageHeight = 297;
inline constexpr double kMarginLeft = 10, kMarginRight = 5, kMarginTop = 10, kMarginBottom = 10;
inline constexpr double kPrintableWidth = kPageWidth - kMarginLeft - kMarginRight;  // 195
// The title band's two lines: the title at its top, the date line 9 below.
inline constexpr double kTitleBand = 19, kTitleLine = 5, kDateLineTop = 9, kDateLine = 5;
// The header band is 13 high but grows to hold its 15-high cells.
inline constexpr double kHeaderBand = 13, kHeaderCell = 15;
inline constexpr double kDataBand = 5;
inline constexpr double kFooterBand = 6;
inline constexpr int kColumns = 7;
// Date, time, number, material, humidity, sensor, count: the number holds
// five digits and the material a name of 25 letters with room to spare.
inline constexpr std::array<double, kColumns> kColumnWidths = {20, 14, 13, 63, 30, 27, 28};
// Point sizes: the title, then the cells.
inline constexpr double kTitlePoints = 14, kCellPoints = 9;
}  // namespace geometry

// Where a page's bands stand, and which records it holds.
struct TPageBands {
  bool title = false;       // the report title band (first page only)
  TMmRect titleBand;        // valid when title
  TMmRect header;           // the column titles
  int64_t firstRecord = 0;  // records [firstRecord, firstRecord + records)
  int records = 0;
  double dataTop = 0;  // top of the first data band
  TMmRect footer;
};

class TReportLayout {
 public:
  // A report of the given number of records (negative counts as none).
  explicit TReportLayout(int64_t records);

  int64_t Records() const { return records_; }
  // Never less than one: a report without records still has its title,
  // header and footer.
  int PageCount() const { return int(pages_); }
  TPageBands Page(int page) const;  // pages from 0; out of range is clamped
  // The page that holds a record (from 0).
  int PageOfRecord(int64_t record) const;

  // The data band of the i-th record on a page (from 0).
  static TMmRect DataBand(const TPageBands& p, int i);
  // Column c (0..6) of a band: its left edge plus the widths before it.
  static TMmRect Cell(const TMmRect& band, int column);

  static int RecordsOnFirstPage();
  static int RecordsOnLaterPages();

 private:
  int64_t records_ = 0;
  int64_t pages_ = 1;
};

}  // namespace tarn2::report
