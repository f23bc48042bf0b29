#pragma once
// The report's pages: an A4 portrait page in millimetres with a title band
// on the first page, a header of column titles and a footer on every page
// and one data band per record in between. Page breaks come from the band
// heights alone, so a report of any length is laid out at once without
// painting, and any page can be painted on its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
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
// With a comments column the others give it room: the material keeps a
// name of 25 letters, the headers stay whole.
inline constexpr int kCommentColumns = kColumns + 1;
inline constexpr std::array<double, kCommentColumns> kCommentColumnWidths = {19, 13, 11, 59, 27, 21, 21, 24};
// Room between a frame and text that starts at the left.
inline constexpr double kCellPad = 1;
// A comment of several lines: each further line adds this to its row; a
// row holds at most so many, which fit on any page.
inline constexpr double kCommentLine = 4;
inline constexpr size_t kCommentLinesMax = 40;
// The details under the date line: the title band grows to hold them.
inline constexpr double kDetailsTop = 16, kDetailLine = 4.5, kDetailsBottomGap = 3;
inline constexpr double kDetailPoints = 9;
// The goal summary after the last record: a gap, its title, its column
// titles (again on each page it goes on to) and its rows.
inline constexpr double kSummaryGap = 4, kSummaryTitle = 7, kSummaryHeader = 6, kSummaryRow = 5;
inline constexpr double kSummaryTitlePoints = 11;
inline constexpr int kSummaryColumns = 6;
// Material, results, within, below, above, range.
inline constexpr std::array<double, kSummaryColumns> kSummaryWidths = {61, 24, 22, 22, 22, 44};
}  // namespace geometry

// What a report adds to the template's bands; none by default, which gives
// the template's pages.
struct TReportExtras {
  int detailLines = 0;    // lines under the date line
  bool comments = false;  // a comments column after the others
  bool summary = false;   // the goal summary after the last record
  int summaryRows = 0;
  // Records whose comment takes more than one line: record, lines.
  std::map<int64_t, int> tallRecords;
  bool operator==(const TReportExtras&) const = default;
};

// Where a page's bands stand, and which records it holds.
struct TPageBands {
  bool title = false;       // the report title band (first page only)
  TMmRect titleBand;        // valid when title
  bool headerShown = true;  // false on a page that holds only the goal summary
  TMmRect header;           // the column titles
  int64_t firstRecord = 0;  // records [firstRecord, firstRecord + records)
  int records = 0;
  double dataTop = 0;  // top of the first data band
  // With rows of several lines: the top of each record's band and, last,
  // the bottom of the last; empty where every row is one line.
  std::vector<double> recordTops;
  TMmRect footer;
  // The goal summary's part on this page: its title (on its first page
  // only), its column titles and rows [firstSummaryRow, + summaryRows).
  bool summary = false;
  TMmRect summaryTitle;  // empty height where the title is on an earlier page
  TMmRect summaryHeader;
  int64_t firstSummaryRow = 0;
  int summaryRows = 0;
};

// Line i (from 0) of the details under the date line of the first page.
TMmRect DetailBand(const TPageBands& p, int i);

class TReportLayout {
 public:
  // A report of the given number of records (negative counts as none).
  explicit TReportLayout(int64_t records, const TReportExtras& extras = {});
  const TReportExtras& Extras() const { return extras_; }

  int64_t Records() const { return records_; }
  // Never less than one: a report without records still has its title,
  // header and footer.
  int PageCount() const { return int(pages_); }
  TPageBands Page(int page) const;  // pages from 0; out of range is clamped
  // The page that holds a record (from 0).
  int PageOfRecord(int64_t record) const;

  // The data band of the i-th record on a page (from 0).
  static TMmRect DataBand(const TPageBands& p, int i);
  // The bottom of the page's last data band; its data top without records.
  static double DataBottom(const TPageBands& p);
  // The height of a record's band: one line, or its comment's lines.
  double RecordHeight(int64_t record) const;
  // Column c (0..6) of a band: its left edge plus the widths before it.
  static TMmRect Cell(const TMmRect& band, int column);
  // The columns of this report: 7, or 8 with the comments column.
  int Columns() const { return extras_.comments ? geometry::kCommentColumns : geometry::kColumns; }
  // Column c of a band in this report's columns.
  TMmRect ColumnCell(const TMmRect& band, int column) const;
  // Row i of the summary on a page (from 0), and column c of a summary band.
  static TMmRect SummaryRow(const TPageBands& p, int i);
  static TMmRect SummaryCell(const TMmRect& band, int column);

  // Records on the first page of the template, and on later pages.
  static int RecordsOnFirstPage();
  static int RecordsOnLaterPages();
  // Records on this report's first page: fewer under details.
  int FirstPageRecords() const { return firstPage_; }

 private:
  // Where the summary goes on one page.
  struct TSummarySlice {
    int page = 0;
    double top = 0;  // of its title, or of its column titles without one
    bool title = false;
    int64_t firstRow = 0;
    int rows = 0;
  };
  void PlaceSummary();

  int64_t records_ = 0;
  int64_t pages_ = 1;
  int64_t dataPages_ = 1;  // pages with the column titles
  TReportExtras extras_;
  int firstPage_ = 0;
  // With tall records: the first record of each data page, and one past
  // the last record.
  std::vector<int64_t> pageFirst_;
  std::vector<TSummarySlice> summary_;
};

}  // namespace tarn2::report
