// The report's pages, its data set and its text forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../archive/ResultMaker.h"
#include "archive/DryingGoals.h"
#include "archive/MemoryGrid.h"
#include "archive/ResultFilter.h"
#include "archive/ResultTable.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/Messages.h"
#include "printout/CommentLines.h"
#include "printout/PdfInfo.h"
#include "printout/PrintableText.h"
#include "printout/ReportDataSet.h"
#include "printout/ReportDetails.h"
#include "printout/ReportExport.h"
#include "printout/ReportLayout.h"
#include "support/TestPlatform.h"

namespace tarn2::report {
namespace {

// ---- Page geometry -------------------------------------------------------------

TEST(ReportLayout, BandsAndColumnsStandWhereThePageHasThem) {
  // A layout for 200 records, enough to need later pages.
  const TReportLayout layout(200);
  const TPageBands first = layout.Page(0);
  EXPECT_TRUE(first.title);
  EXPECT_EQ(first.titleBand, (TMmRect{10, 10, 195, 19}));
  EXPECT_EQ(first.header, (TMmRect{10, 29, 195, 15}));  // the 13-high band grows to its 15-high cells
  // dataTop is 44: the header starts at 29, the 10 mm margin plus the 19 mm title band, and 15 mm
  // of header height is added.
  EXPECT_DOUBLE_EQ(first.dataTop, 44);
  EXPECT_EQ(first.footer, (TMmRect{10, 281, 195, 6}));
  const TPageBands later = layout.Page(1);
  EXPECT_FALSE(later.title);
  EXPECT_EQ(later.header, (TMmRect{10, 10, 195, 15}));
  // Later pages have no title. The header sits at the 10 mm margin and data starts at 25, so band
  // 2 starts at 25 + 2 × 5 = 35.
  EXPECT_EQ(TReportLayout::DataBand(later, 2), (TMmRect{10, 35, 195, 5}));
  // Column edges: 20, 14, 13, 63, 30, 27, 28 from the left margin.
  const double edges[] = {10, 30, 44, 57, 120, 150, 177, 205};
  for (int c = 0; c < geometry::kColumns; ++c) {
    const TMmRect cell = TReportLayout::Cell(later.header, c);
    EXPECT_DOUBLE_EQ(cell.x, edges[c]) << c;
    EXPECT_DOUBLE_EQ(cell.Right(), edges[c + 1]) << c;
  }
  // The last data band of a full page ends above the footer.
  EXPECT_LE(TReportLayout::DataBand(first, first.records - 1).Bottom(), first.footer.y);
  EXPECT_GT(TReportLayout::DataBand(first, first.records).Bottom(), first.footer.y);
}

struct TPagesCase {
  int64_t records;
  int pages;
  int lastPageRecords;
};

TEST(ReportLayout, PageCountsAndRecordsPerPage) {
  EXPECT_EQ(TReportLayout::RecordsOnFirstPage(), 47);   // (281 - 44) / 5
  EXPECT_EQ(TReportLayout::RecordsOnLaterPages(), 51);  // (281 - 25) / 5
  // Negative and zero counts give one empty page. 48 puts 1 record on page two, 98 fills both
  // pages and 99 needs a third. For 65535: 65535 − 47 = 65488 = 51 × 1284 + 4, so there are 1 +
  // 1284 + 1 = 1286 pages with 4 records on the last.
  const TPagesCase cases[] = {{-3, 1, 0}, {0, 1, 0},   {1, 1, 1},  {47, 1, 47},
                              {48, 2, 1}, {98, 2, 51}, {99, 3, 1}, {65535, 1286, 65535 - 47 - 51 * 1284}};
  for (const TPagesCase& c : cases) {
    SCOPED_TRACE(c.records);
    const TReportLayout layout(c.records);
    ASSERT_EQ(layout.PageCount(), c.pages);
    EXPECT_EQ(layout.Page(c.pages - 1).records, c.lastPageRecords);
    int64_t total = 0;
    for (int p = 0; p < layout.PageCount(); ++p) {
      // Pages follow on without gaps: each page starts at the sum of the records before it.
      EXPECT_EQ(layout.Page(p).firstRecord, total);
      total += layout.Page(p).records;
    }
    EXPECT_EQ(total, std::max<int64_t>(c.records, 0));
    if (c.records > 0) {
      EXPECT_EQ(layout.PageOfRecord(c.records - 1), c.pages - 1);
    }
  }
  // FooterText takes a zero-based page index and the page count, and shows page numbers from 1.
  EXPECT_EQ(FooterText(0, 1), u"1 / 1");
  EXPECT_EQ(FooterText(1285, 1286), u"1286 / 1286");
}

// ---- The data set ----------------------------------------------------------------

// Moisture results with a graduation result among them, each numbered
// after its place; the second moisture result has a comment.
std::vector<TArchResult> Store() {
  // The five results have times 100 to 104. MakeResult's third argument is 1 only for index 2, the
  // graduation result, which leaves places 0, 1, 3 and 4 for moisture.
  std::vector<TArchResult> store;
  for (uint16_t i = 0; i < 5; ++i) store.push_back(test::MakeResult(100 + i, i, i == 2 ? 1 : 0));
  store[1].Comment = u"second";
  store[3].data.MatName = {'O', 'a', 'k'};
  return store;
}

struct TFieldCase {
  const char16_t* name;
  const char16_t* value;
};

TEST(ReportDataSet, FieldsByName) {
  const std::vector<TArchResult> store = Store();
  const std::vector<size_t> places = {0, 1, 3, 4};  // the moisture results
  // After the places come the kind, the table's language, the report's language, the first table
  // row and the row count. Row 0 of a table holds the titles, so row 2 is the second place,
  // store[1], the result with the comment.
  TReportDataSet data(store, places, 0, enUS, enUS, 2, 2);
  data.First();
  const TFieldCase cases[] = {
      {u"msgReportTitle", u"Measured humidity values"},
      {u"msgReportDate", u"report created on"},
      {u"Title0", u"Date"},
      {u"Title6", u"Count"},
      {u"Title7", u""},  // beyond the table's columns
      {u"Title11", u""},
      {u"TitleComment", u"Comment"},
      {u"xTitleCommentx", u"Unknown field"},
      {u"Data2", u"1"},  // row 2 shows the second result
      {u"Data12", u""},
      {u"DataComment", u"second"},
      {u"Data", u""},
      {u"msgReportTitle ", u"Unknown field"},
      {u"", u"Unknown field"},
      {u"data0", u"Unknown field"},
  };
  // Names must match exactly. A trailing blank, a different case or the empty name is an unknown
  // field. A Title or Data name numbered past the columns, or Data without a number, gives empty
  // text.
  for (const TFieldCase& c : cases) EXPECT_EQ(data.GetValue(c.name), c.value) << ToUtf8(c.name);
  // Next moves to row 3, which is store[3], the result whose material was set to Oak and which has
  // no comment.
  data.Next();
  EXPECT_EQ(data.GetValue(u"Data3"), u"Oak");
  EXPECT_EQ(data.GetValue(u"DataComment"), u"");
  // The fixed texts follow the report's language, the fifth argument, not the table's.
  EXPECT_EQ(TReportDataSet(store, places, 0, enUS, ruRU, 1, 1).GetValue(u"msgReportTitle"),
            u"Измеренные значения влажности");
  // Rows of a table made before the results shrank show nothing.
  const std::vector<size_t> stale = {0, 99};
  // Place 99 lies beyond the five results, so its row shows nothing instead of failing.
  const TReportDataSet gone(store, stale, 0, enUS, enUS, 2, 1);
  EXPECT_EQ(gone.GetValue(u"Data0"), u"");
  EXPECT_EQ(gone.GetValue(u"DataComment"), u"");
}

// The data set yields exactly the block's rows, and a report made of it
// holds them in order under the texts of its language.
TEST(ReportDataSet, PreparedReportHoldsTheBlock) {
  const std::vector<TArchResult> store = Store();
  const std::vector<size_t> places = {0, 1, 3, 4};
  // These are rows 2 to 5 of a table with four places. Rows 2, 3 and 4 are store[1], store[3] and
  // store[4], and row 5 lies past the last place.
  TReportDataSet data(store, places, 0, ruRU, ruRU, 2, 4);
  data.Next();  // the engine starts again at First
  const TPreparedReport r = PrepareReport(data, u"13.12.2026", u"10:15:00");
  EXPECT_EQ(r.title, u"Измеренные значения влажности");
  EXPECT_EQ(r.dateLine, u"( отчет создан 13.12.2026, 10:15:00)");
  EXPECT_EQ(r.titles[3], u"Материал");
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(r.rows[0][2], u"1");
  EXPECT_EQ(r.rows[1][3], u"Oak");
  EXPECT_EQ(r.rows[2][2], u"4");
  EXPECT_EQ(r.rows[3], (std::array<std::u16string, 7>{}));  // past the last result
  EXPECT_TRUE(data.CheckEOF());
  // A count of 0 gives no rows at all.
  TReportDataSet none(store, places, 0, enUS, enUS, 1, 0);
  EXPECT_TRUE(PrepareReport(none, u"d", u"t").rows.empty());
}

// What a report printed when it read the texts of the table on screen:
// row 0 of the grid gives the titles, grid rows the records, and cells
// the grid does not have are empty.
TPreparedReport PrintedFromGrid(const IStringGrid& grid, TLang lang, int first, int count) {
  // Cells outside the grid, whether columns past ColCount or rows out of range, read as empty, as
  // the report read them from the screen.
  const auto cell = [&](int c, int r) {
    return c < grid.ColCount() && r >= 0 && r < grid.RowCount() ? grid.Cell(c, r) : std::u16string();
  };
  TPreparedReport r;
  r.title = msg::ReportTitle[lang];
  r.dateLine = u"( " + std::u16string(msg::ReportDate[lang]) + u" d, t)";
  for (int c = 0; c < 7; ++c) r.titles[size_t(c)] = cell(c, 0);
  for (int k = 0; k < count; ++k) {
    auto& row = r.rows.emplace_back();
    for (int c = 0; c < 7; ++c) row[size_t(c)] = cell(c, first + k);
  }
  return r;
}

struct TSameCase {
  const char* name;
  int grad;
  bool filtered;    // every other result of the kind, as a filter shows them
  TLang tableLang;  // the table was made in it; the report speaks the other
  int first, count;
};

// A report made from the results prints what the same report printed when
// it read the table on screen, whichever rows, kind, filter and languages.
TEST(ReportDataSet, FromTheResultsAsFromTheTableOnScreen) {
  std::vector<TArchResult> store;
  for (uint16_t i = 0; i < 120; ++i) {
    // The 120 results are 3671 s apart, an hour and 71 s, starting after 400 days. i % 5 == 3
    // makes every fifth one a graduation result, 24 in all, which leaves 96 moisture results.
    TArchResult r = test::MakeResult(86400u * 400 + 3671u * i, i, i % 5 == 3 ? 1 : 0);
    // Bit 0 is kept, bits 1 and 2 take i % 4, and the bits from 3 up take i % 9. The largest
    // value, 8 << 3 = 64, keeps the byte in range.
    r.data.flags = uint8_t((r.data.flags & 1) | ((i % 4) << 1) | ((i % 9) << 3));  // sensors and counts
    // Values start at -900 and rise by 37, so both negative and positive humidities appear.
    r.data.data = int16_t(i * 37 - 900);
    if (i % 7 == 0) r.data.MatName = {0xC1, 0xE5, 0xF0, 0xE5, 0xE7, 0xE0};  // "Береза" in the ANSI code page
    store.push_back(r);
  }
  // In the filtered cases, halving the 96 moisture results leaves 48, so past_the_end's rows 45 to
  // 50 end with two empty rows. the_title_row starts at row 0, the row of titles.
  const TSameCase cases[] = {
      {"whole_table", 0, false, ruRU, 1, 96},  {"a_block", 0, false, enUS, 10, 5},
      {"filtered", 0, true, ruRU, 3, 40},      {"graduation", 1, false, enUS, 1, 24},
      {"the_title_row", 0, false, ruRU, 0, 2}, {"past_the_end", 0, true, enUS, 45, 6},
  };
  for (const TSameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> places;
    // k counts only results of the kind, and only when filtering. This keeps every other one of
    // them: the 1st, the 3rd, the 5th and so on.
    for (size_t p = 0, k = 0; p < store.size(); ++p)
      if (store[p].data.Grad() == c.grad && (!c.filtered || k++ % 2 == 0)) places.push_back(p);
    // The window fills an unfiltered table through the link, a filtered one
    // from the places.
    TMemoryGrid grid;
    test::LinkHolder h;
    h.link->Store() = store;
    h.link->SetLang(c.tableLang);
    if (c.filtered)
      FillResultGrid(store, c.grad, places, c.tableLang, grid);
    else
      h.link->UpdateResultGrid(c.grad, grid);
    // The report speaks the other language, yet PrintedFromGrid takes the column titles from the
    // grid. The made report must therefore keep the table's column titles and translate only its
    // title and date line.
    const TLang lang = c.tableLang == ruRU ? enUS : ruRU;
    TReportDataSet data(store, places, c.grad, c.tableLang, lang, c.first, c.count);
    const TPreparedReport made = PrepareReport(data, u"d", u"t");
    const TPreparedReport printed = PrintedFromGrid(grid, lang, c.first, c.count);
    EXPECT_EQ(made.title, printed.title);
    EXPECT_EQ(made.dateLine, printed.dateLine);
    EXPECT_EQ(made.titles, printed.titles);
    ASSERT_EQ(made.rows.size(), printed.rows.size());
    for (size_t k = 0; k < made.rows.size(); ++k) EXPECT_EQ(made.rows[k], printed.rows[k]) << k;
  }
}

// ---- Text and HTML -----------------------------------------------------------------

TPreparedReport Prepared(int rows) {
  TPreparedReport r;
  r.title = u"Measured humidity values";
  r.dateLine = u"( report created on 13.12.2026, 10:15:00)";
  r.titles = {u"Date", u"Time", u"№", u"Material", u"Humidity, %", u"Sensor", u"Count"};
  // Times cycle from 10:00 to 10:09, the material is empty, and the other cells are the same in
  // every row.
  for (int i = 0; i < rows; ++i)
    r.rows.push_back({u"13.12.2026", u"10:0" + FromAscii(std::to_string(i % 10)), FromAscii(std::to_string(i)), u"",
                      u"12.5", u"Зондовый", u"3"});
  return r;
}

TEST(ReportText, EveryPageWithoutFramesEmptyLinesOrEmptyColumns) {
  TPreparedReport r = Prepared(60);
  // With its title cleared as well as every cell empty, the material column is left out of the
  // text.
  r.titles[3].clear();  // the material column is empty throughout
  const TReportLayout layout(60);
  const std::string text = ReportText(r, layout);
  std::vector<std::string> lines;
  for (size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\n', at);
    lines.push_back(text.substr(at, next - at));
  }
  // Title, date, header, 47 rows, footer; header, 13 rows, footer.
  ASSERT_EQ(lines.size(), 3u + 47 + 1 + 1 + 13 + 1);
  EXPECT_NE(lines[0].find("Measured humidity values"), std::string::npos);
  EXPECT_NE(lines[1].find("( report created on 13.12.2026, 10:15:00)"), std::string::npos);
  // Each column as wide as its widest text, the texts centred.
  EXPECT_EQ(lines[2], "   Date    Time  №  Humidity, %  Sensor  Count");
  EXPECT_EQ(lines[3], "13.12.2026 10:00 0     12.5     Зондовый   3");
  EXPECT_NE(lines[50].find("1 / 2"), std::string::npos);
  EXPECT_EQ(lines[51], lines[2]);
  EXPECT_NE(lines.back().find("2 / 2"), std::string::npos);
  for (const std::string& l : lines) {
    EXPECT_FALSE(l.empty());
    EXPECT_EQ(l.find('|'), std::string::npos);
    // No line ends in a blank, and none carries a frame bar.
    EXPECT_NE(l.back(), ' ');
  }
  // Stopped after the first page: nothing.
  EXPECT_TRUE(ReportText(r, layout, [](int done, int) { return done < 1; }).empty());
}

TEST(ReportHtml, OneFixedWidthPagePerReportPageWithEscapedTexts) {
  TPreparedReport r = Prepared(50);
  r.rows[0][3] = u"Дуб <\"сухой\"> & Co";
  // 50 records need two pages, each a block of class page. Texts are HTML-escaped, the page is 210
  // mm wide, and it carries no background.
  const std::string html = ReportHtml(r, TReportLayout(50));
  size_t pages = 0;
  for (size_t at = 0; (at = html.find("class=\"page\"", at)) != std::string::npos; ++at) ++pages;
  EXPECT_EQ(pages, 2u);
  EXPECT_NE(html.find("Дуб &lt;&quot;сухой&quot;&gt; &amp; Co"), std::string::npos);
  EXPECT_NE(html.find("width:210mm"), std::string::npos);
  EXPECT_EQ(html.find("background"), std::string::npos);
  EXPECT_NE(html.find(">1 / 2<"), std::string::npos);
  EXPECT_NE(html.find(">2 / 2<"), std::string::npos);
}

// Each frame line is drawn once, by one cell, and every cell edge is drawn.
TEST(ReportHtml, FramesAreSingleLinesAndPagesPrintOneASheet) {
  for (const TLang lang : {ruRU, enUS}) {
    TPreparedReport r = Prepared(3);
    r.lang = lang;
    const std::string html = ReportHtml(r, TReportLayout(3));
    EXPECT_NE(html.find(lang == enUS ? "<html lang=\"en\">" : "<html lang=\"ru\">"), std::string::npos);
    EXPECT_NE(html.find("@media print"), std::string::npos);
    EXPECT_NE(html.find("break-after:page"), std::string::npos);
    // The framed cells: classes and rectangle.
    std::map<std::array<long, 4>, int> drawn;  // a line (x1, y1, x2, y2 in 1/100 mm) and how often
    std::set<std::array<long, 4>> edges;
    // Captures a cell's classes and its left, top, width and height in mm. Only cells whose
    // classes hold f are framed.
    const std::regex cellRe(R"re(class="c ([^"]*)" style="left:([\d.]+)mm;top:([\d.]+)mm;width:([\d.]+)mm;height:([\d.]+)mm")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cellRe); it != std::sregex_iterator(); ++it) {
      const std::string classes = (*it)[1];
      if (classes.find('f') == std::string::npos) continue;
      // Positions become whole hundredths of a mm, so an edge written by two neighbouring cells
      // compares equal.
      const auto mm = [&](int i) { return std::lround(std::stod((*it)[size_t(i)]) * 100); };
      const long x = mm(2), y = mm(3), w = mm(4), h = mm(5);
      const std::array<long, 4> top{x, y, x + w, y}, bottom{x, y + h, x + w, y + h}, left{x, y, x, y + h},
          right{x + w, y, x + w, y + h};
      for (const auto& e : {top, bottom, left, right}) edges.insert(e);
      // Each framed cell draws its right and bottom edges, its left edge only with class l, and
      // its top edge only with class h. Every edge must be drawn exactly once.
      ++drawn[right];
      ++drawn[bottom];
      if (classes.find('l') != std::string::npos) ++drawn[left];
      if (classes.find('h') != std::string::npos) ++drawn[top];
    }
    // The header plus three rows make four rows of seven cells, 112 cell edges. Of these, 21
    // horizontal and 24 vertical edges are shared, leaving 67 distinct edges.
    ASSERT_EQ(edges.size(), 4u * 7u * 4u - 3u * 7u - 4u * 6u);  // four rows of seven cells, shared edges once
    for (const auto& e : edges) EXPECT_EQ(drawn[e], 1) << e[0] << "," << e[1] << " " << e[2] << "," << e[3];
  }
}

// ---- Details, the comments column and the goal summary ---------------------------

TEST(ReportLayout, WithoutAdditionsThePagesAreTheTemplates) {
  for (int64_t records : {0, 47, 48, 200}) {
    // A layout given an empty TReportExtras must match the plain layout page for page.
    const TReportLayout plain(records), none(records, TReportExtras{});
    ASSERT_EQ(none.PageCount(), plain.PageCount()) << records;
    EXPECT_EQ(none.Columns(), geometry::kColumns);
    EXPECT_EQ(none.FirstPageRecords(), TReportLayout::RecordsOnFirstPage());
    for (int p = 0; p < plain.PageCount(); ++p) {
      EXPECT_TRUE(none.Page(p).headerShown);
      EXPECT_FALSE(none.Page(p).summary);
      EXPECT_EQ(none.Page(p).records, plain.Page(p).records);
      EXPECT_EQ(none.Page(p).header, plain.Page(p).header);
    }
  }
}

TEST(ReportLayout, DetailsGrowTheTitleBandAndTheCommentsTakeAColumn) {
  const struct {
    int lines;
    double titleBand;
    int firstPage;
  } cases[] = {{0, 19, 47}, {1, 23.5, 46}, {4, 37, 43}, {16, 91, 33}};
  for (const auto& c : cases) {
    TReportExtras e;
    e.detailLines = c.lines;
    const TReportLayout layout(200, e);
    const TPageBands first = layout.Page(0);
    EXPECT_DOUBLE_EQ(first.titleBand.h, c.titleBand) << c.lines;
    EXPECT_DOUBLE_EQ(first.header.y, 10 + c.titleBand) << c.lines;
    EXPECT_EQ(first.records, c.firstPage) << c.lines;
    EXPECT_EQ(layout.Page(1).firstRecord, c.firstPage) << c.lines;
    // The last detail line ends above the column titles.
    if (c.lines) {
      EXPECT_LE(DetailBand(first, c.lines - 1).Bottom(), first.header.y) << c.lines;
    }
  }
  TReportExtras comments;
  // The comments column makes eight columns that still span 10 to 205 mm, each starting where the
  // one before ends.
  comments.comments = true;
  const TReportLayout layout(10, comments);
  ASSERT_EQ(layout.Columns(), 8);
  const TPageBands p = layout.Page(0);
  EXPECT_DOUBLE_EQ(layout.ColumnCell(p.header, 0).x, 10);
  EXPECT_DOUBLE_EQ(layout.ColumnCell(p.header, 7).Right(), 205);
  for (int c = 1; c < 8; ++c)
    EXPECT_DOUBLE_EQ(layout.ColumnCell(p.header, c).x, layout.ColumnCell(p.header, c - 1).Right()) << c;
}

TEST(ReportLayout, TheSummaryFollowsTheLastRecordAndGoesOnToNewPages) {
  const struct {
    const char* what;
    int64_t records;
    int summaryRows;
    int pages;
    int summaryFirstPage;
    bool ownPage;  // the summary starts on a page without records
  } cases[] = {
      {"under a few records", 5, 3, 1, 0, false},
      {"without rows", 5, 0, 1, 0, false},
      {"no records", 0, 2, 1, 0, false},
      {"a full first page leaves no room", 47, 2, 2, 1, true},
      {"room for the title but not a row", 44, 2, 2, 1, true},
      {"many rows run on", 40, 120, 4, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TReportExtras e;
    e.summary = true;
    e.summaryRows = c.summaryRows;
    // With 44 records, data ends at 44 + 44 × 5 = 264 mm, leaving 17 mm before the footer. That is
    // room for the summary title but not a row, so the summary moves to page two. With 47 records
    // no room is left at all.
    const TReportLayout layout(c.records, e);
    ASSERT_EQ(layout.PageCount(), c.pages);
    int64_t rows = 0, records = 0;
    bool titled = false;
    for (int page = 0; page < layout.PageCount(); ++page) {
      const TPageBands p = layout.Page(page);
      records += p.records;
      // Only the first page and pages with records show the column titles. A page holding only
      // summary rows shows none.
      EXPECT_EQ(p.headerShown, p.records > 0 || page == 0);
      if (page < c.summaryFirstPage) {
        EXPECT_FALSE(p.summary);
        continue;
      }
      ASSERT_TRUE(p.summary);
      EXPECT_EQ(p.summaryTitle.h > 0, page == c.summaryFirstPage);
      titled |= p.summaryTitle.h > 0;
      if (page == c.summaryFirstPage && !c.ownPage) {
        // On a page shared with records, the summary title starts no higher than the band after
        // the last record.
        EXPECT_GE(p.summaryTitle.y, TReportLayout::DataBand(p, p.records).y);
      }
      if (c.ownPage && page == c.summaryFirstPage) {
        EXPECT_EQ(p.records, 0);
        EXPECT_DOUBLE_EQ(p.summaryTitle.y, geometry::kMarginTop);
      }
      // Summary rows go on across pages without gaps, each page starting at the rows counted
      // before it.
      EXPECT_EQ(p.firstSummaryRow, rows);
      rows += p.summaryRows;
      if (p.summaryRows > 0) {
        EXPECT_LE(TReportLayout::SummaryRow(p, p.summaryRows - 1).Bottom(), p.footer.y);
      }
    }
    EXPECT_TRUE(titled);
    EXPECT_EQ(rows, c.summaryRows);
    EXPECT_EQ(records, c.records);
  }
}

TEST(ReportDetails, LinesUnderTheTitle) {
  TReportDetails d;
  EXPECT_TRUE(d.Blank());
  // Blank details give no lines at all.
  EXPECT_TRUE(DetailLines(d, ruRU).empty());
  d.Object = u"  Склад №2, ул. Лесная 5 ";
  d.Operator = u"Иванов";
  d.Notes = u"Стяжка после прогрева\n\n  второй этаж  \n";
  EXPECT_FALSE(d.Blank());
  // Values are trimmed and labelled. Notes split at their line breaks: an empty line is kept as
  // empty, a later line keeps its leading blanks but loses its trailing ones, and the final break
  // adds no line.
  EXPECT_EQ(DetailLines(d, ruRU), (std::vector<std::u16string>{u"Объект: Склад №2, ул. Лесная 5", u"Исполнитель: Иванов",
                                                                u"Примечания: Стяжка после прогрева", u"",
                                                                u"  второй этаж"}));
  // Labels follow the language, and the value stays as written.
  EXPECT_EQ(DetailLines(d, enUS)[0], u"Object: Склад №2, ул. Лесная 5");
  // Long texts break between words; notes stop at their limit.
  TReportDetails longer;
  longer.Customer = std::u16string(70, u'a') + u" " + std::u16string(300, u'c');
  std::u16string notes;
  for (int i = 0; i < 30; ++i) notes += u"line\n";
  longer.Notes = notes;
  const std::vector<std::u16string> lines = DetailLines(longer, enUS);
  // The customer takes two lines. The 70 a's fit after the label, and the 300-c word is cut to one
  // line with an ellipsis instead of running on. The 30 note lines stop at kNotesLinesMax, and the
  // last ends in an ellipsis.
  ASSERT_EQ(lines.size(), 2 + kNotesLinesMax);
  EXPECT_EQ(lines[0], u"Customer: " + std::u16string(70, u'a'));
  EXPECT_EQ(lines[1], std::u16string(kDetailLineChars, u'c') + u"…");  // a word longer than a line is cut
  EXPECT_EQ(lines.back(), u"line…");
  // The limit allows one unit over kDetailLineChars, for the ellipsis.
  for (const std::u16string& l : lines) EXPECT_LE(l.size(), kDetailLineChars + 1);
  TReportDetails commentsOnly;
  commentsOnly.Comments = true;
  // Asking for the comments column alone makes the details not blank.
  EXPECT_FALSE(commentsOnly.Blank());
}

// Lines that start a wrapped line with odd halves of surrogate pairs: the
// wrapper must always move on, and never part a real pair.
TEST(ReportDetails, WrappingAlwaysMovesOnAndKeepsPairsWhole) {
  const std::u16string a(kDetailLineChars - 10, u'a');
  const std::u16string pair = u"\U0001F600";
  const struct {
    const char* what;
    std::u16string notes;
  } cases[] = {
      {"a lone high half and a blank start the text", std::u16string(1, char16_t(0xD800)) + u" " + a + a},
      {"a lone high half and a blank start a wrapped line",
       a + u" " + std::u16string(1, char16_t(0xD83D)) + u" " + a + a + u" end"},
      {"lone high halves and blanks throughout", [] {
         std::u16string s;
         for (int i = 0; i < 200; ++i) s += std::u16string(1, char16_t(0xDBFF)) + u" ";
         return s + u"x";
       }()},
      {"a pair across the cut", std::u16string(kDetailLineChars - 1 - 7, u'b') + pair + u"rest"},
      {"pairs only", [&] {
         std::u16string s;
         for (int i = 0; i < 150; ++i) s += pair;
         return s;
       }()},
  };
  // In the pair case the b's bring the pair right up to the line limit, so a cut by count alone
  // would part it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TReportDetails d;
    d.Notes = c.notes;
    const std::vector<std::u16string> lines = DetailLines(d, enUS);
    ASSERT_FALSE(lines.empty());
    // However odd the input, wrapping ends within the notes' line limit.
    EXPECT_LE(lines.size(), kNotesLinesMax);
    for (const std::u16string& l : lines) {
      // Each line stays within one unit of the limit, room for an ellipsis. Low halves run from
      // 0xDC00 to 0xDFFF, which the next check looks for at a line's start.
      EXPECT_LE(l.size(), kDetailLineChars + 1);
      // A real pair is never parted: no line starts with its low half.
      EXPECT_FALSE(!l.empty() && l.front() >= 0xDC00 && l.front() < 0xE000) << ToUtf8(l);
    }
  }
}

TEST(ReportDetails, KeptInAFileThatNeverStopsAReport) {
  // The folder is named with the process id, so concurrent test processes do not share it.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarn2-details-" + std::to_string(::tarn2::test::ProcessId()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / kReportDetailsFileName;
  TReportDetails d;
  // Equals signs, backslashes, a written \n, quotes, semicolons and real line breaks must all come
  // back from the file unchanged.
  d.Object = u"Дом = \\\\сервер\\n";
  d.Customer = u"ООО \"Ромашка\"; отдел";
  d.Operator = u"Petrov";
  d.Notes = u"first\nsecond \\ third\n\nfourth";
  d.Comments = true;
  d.GoalSummary = false;
  SaveReportDetails(file, d);
  EXPECT_EQ(LoadReportDetails(file), d);
  // Missing, a folder, not text at all, too large: empty details.
  EXPECT_EQ(LoadReportDetails(dir / "missing.ini"), TReportDetails());
  EXPECT_EQ(LoadReportDetails(dir), TReportDetails());
  // 18 bytes: a NUL and two high bytes, then a section header cut short.
  WriteWholeFile(dir / "garbage.ini", std::string("\0\xFF\xFE[Report\nObject", 18));
  EXPECT_EQ(LoadReportDetails(dir / "garbage.ini"), TReportDetails());
  // size_t(2) << 20 is 2,097,152 semicolons. That makes the file too large, so it is read as empty
  // details.
  WriteWholeFile(dir / "huge.ini", "[Report]\nObject=x\n" + std::string(size_t(2) << 20, ';'));
  EXPECT_EQ(LoadReportDetails(dir / "huge.ini"), TReportDetails());
  std::filesystem::remove_all(dir);
}

// Results of three materials, one without a goal, a graduation result, a
// comment of two lines; goals below and above.
std::vector<TArchResult> GoalStore() {
  std::vector<TArchResult> s;
  // Each result gets time 1000 plus its position in the store.
  const auto add = [&](int grad, int16_t data, const char* name, std::u16string comment = {}) {
    TArchResult a = ::tarn2::test::MakeValued(grad, data, name, 1000 + uint32_t(s.size()));
    a.Comment = std::move(comment);
    s.push_back(a);
  };
  add(0, 80, "Oak", u"'first line' 'second'");
  add(0, 130, "Oak");
  add(0, 70, "Oak");
  add(1, 500, "Oak");
  add(0, 25, "Screed");
  add(0, 15, "Screed");
  add(0, 300, "Pine");
  add(0, 90, "");
  return s;
}

TEST(ReportDataSet, DetailsCommentsAndTheGoalSummary) {
  const std::vector<TArchResult> store = GoalStore();
  // FilteredRows with an empty filter takes the seven moisture results and leaves out the
  // graduation result.
  const std::vector<size_t> places = FilteredRows(store, 0, TResultFilter{});
  TDryingGoals goals;
  goals.Set({u"Oak", 8, 12});
  goals.Set({u"Screed", {}, 2});
  TReportDetails details;
  details.Object = u"Site";
  details.Comments = true;

  const struct {
    const char* what;
    int first, count;
    const TReportDetails* details;
    const TDryingGoals* goals;
    size_t detailLines;
    bool comments;
    std::vector<std::array<std::u16string, 6>> summary;  // none: no summary
  } cases[] = {
      {"nothing added", 1, 7, nullptr, nullptr, 0, false, {}},
      {"details, all rows, goals",
       1,
       7,
       &details,
       &goals,
       1,
       true,
       {{u"(no name)", u"1", u"", u"", u"", u"no goal"},
        {u"Oak", u"3", u"1", u"1", u"1", u"8 – 12"},
        {u"Pine", u"1", u"", u"", u"", u"no goal"},
        {u"Screed", u"2", u"1", u"0", u"1", u"≤ 2"}}},
      {"a block of rows counts its own results", 2, 2, nullptr, &goals, 0, false,
       {{u"Oak", u"2", u"0", u"1", u"1", u"8 – 12"}}},
  };
  // The counts read the data in tenths. Oak's 80, 130 and 70 lie within, above and below 8 – 12.
  // Screed's 25 lies above its limit of 2 and its 15 within. Pine and the unnamed result have no
  // goal. Rows 2 and 3 are 130 and 70: one above, one below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TReportDataSet data(store, places, 0, enUS, enUS, c.first, c.count);
    TReportAdditions add;
    add.details = c.details;
    add.goals = c.goals;
    const TPreparedReport r = PrepareReport(data, u"d", u"t", add);
    EXPECT_EQ(r.details.size(), c.detailLines);
    EXPECT_EQ(r.commentTitle.has_value(), c.comments);
    // There is one comment per printed row when the column is on, and none otherwise.
    EXPECT_EQ(r.comments.size(), c.comments ? r.rows.size() : 0u);
    ASSERT_EQ(r.summary.has_value(), c.goals != nullptr);
    if (r.summary) {
      EXPECT_EQ(r.summary->rows, c.summary);
      EXPECT_EQ(r.summary->titles[5], u"Range");
    }
    // The layout's additions are read back from the prepared report: its detail lines, the
    // comments column and the summary row count.
    const TReportExtras e = ExtrasOf(r);
    EXPECT_EQ(e.detailLines, int(c.detailLines));
    EXPECT_EQ(e.comments, c.comments);
    EXPECT_EQ(e.summaryRows, int(c.summary.size()));
  }
  // Newest first is the store's order here: row 1 is the first result, its
  // comment on one line in the comments column.
  TReportDataSet data(store, places, 0, enUS, enUS, 1, 7);
  const TPreparedReport r = PrepareReport(data, u"d", u"t", {&details, &goals});
  // The comment's two quoted parts become one cell, joined by a slash.
  EXPECT_EQ(CellText(r, 0, 7), u"first line / second");
  EXPECT_EQ(TitleText(r, 7), u"Comment");
  EXPECT_EQ(CellText(r, 0, 3), u"Oak");
  // A row past the last gives an empty cell.
  EXPECT_EQ(CellText(r, 99, 3), u"");
  // The details turn the summary off; goals without any goal add none.
  details.GoalSummary = false;
  TReportDataSet again(store, places, 0, enUS, enUS, 1, 7);
  EXPECT_FALSE(PrepareReport(again, u"d", u"t", {&details, &goals}).summary);
  const TDryingGoals noGoals;
  TReportDataSet third(store, places, 0, enUS, enUS, 1, 7);
  EXPECT_FALSE(PrepareReport(third, u"d", u"t", {nullptr, &noGoals}).summary);
}

TEST(ReportText, DetailsCommentsAndSummaryInTheirPlaces) {
  TPreparedReport r = Prepared(3);
  r.details = {u"Object: Site", u"Notes: dry"};
  r.commentTitle = u"Comment";
  r.comments = {u"wet", u"", u"a / b"};
  r.summary.emplace();
  r.summary->title = u"Drying goal summary";
  r.summary->titles = {u"Material", u"Results", u"Within", u"Below", u"Above", u"Range"};
  r.summary->rows = {{u"Oak", u"3", u"1", u"1", u"1", u"8 – 12"}};
  // The material column stays here although its cells are empty, because its title is set. In the
  // earlier text test the column went because its title was cleared too.
  const std::string text = ReportText(r, LayoutOf(r));
  EXPECT_EQ(text,
            "                   Measured humidity values\n"
            "          ( report created on 13.12.2026, 10:15:00)\n"
            "Object: Site\n"
            "Notes: dry\n"
            "   Date    Time  № Material Humidity, %  Sensor  Count Comment\n"
            "13.12.2026 10:00 0             12.5     Зондовый   3     wet\n"
            "13.12.2026 10:01 1             12.5     Зондовый   3\n"
            "13.12.2026 10:02 2             12.5     Зондовый   3    a / b\n"
            "Drying goal summary\n"
            "Material Results Within Below Above Range\n"
            "  Oak       3      1      1     1   8 – 12\n"
            "                            1 / 1\n");
  // The HTML carries each addition as element text.
  const std::string html = ReportHtml(r, LayoutOf(r));
  for (const char* part : {">Object: Site<", ">Comment<", ">a / b<", ">Drying goal summary<", ">8 – 12<"})
    EXPECT_NE(html.find(part), std::string::npos) << part;
}

// Characters that drive a terminal, squeeze printed lines together or
// reverse them: as text, as they may come in a comment, a name or details.
TEST(PrintableText, BreaksBecomeBlanksControlsAndOverridesGo) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"plain текст \U0001F600", u"plain текст \U0001F600"},
      {u"a\x1B[31mred\x07\x08!", u"a[31mred!"},
      {u"one\rtwo\nthree\tfour", u"one two three four"},
      {u"line\u2028next\u2029para\u0085nel", u"line next para nel"},
      {u"abc\u202Edef\u202Cghi\u2066x\u2069\u202A\u202B\u202D", u"abcdefghix"},
      {u"\x7F\u0080\u009Bdel", u"del"},
      {std::u16string(u"lone ") + char16_t(0xD800) + u" " + char16_t(0xDC00), u"lone \uFFFD \uFFFD"},
  };
  // Escape, bell, backspace, delete and the C1 controls go. Carriage return, line feed, tab and
  // the Unicode line, paragraph and next-line breaks become blanks. Direction overrides and
  // isolates go, a real pair stays, and a lone half becomes U+FFFD.
  for (const auto& c : cases) {
    EXPECT_EQ(PrintableText(c.in), c.out) << ToUtf8(c.in);
    std::u16string inPlace = c.in;
    MakePrintable(inPlace);
    // MakePrintable in place must give the same result as PrintableText.
    EXPECT_EQ(inPlace, c.out);
  }
}

TEST(PrintableText, NoFormatCarriesControlCharacters) {
  std::vector<TArchResult> store;
  TArchResult a = ::tarn2::test::MakeValued(0, 80, "Oak\x1B[2J", 1000);
  a.Comment = u"wet\x1B]0;title\x07 \u202Ereversed\r\nnext\u2028line";
  store.push_back(a);
  const std::vector<size_t> places = FilteredRows(store, 0, TResultFilter{});
  TReportDetails details;
  details.Object = u"Site\x1B[5m\u202E";
  details.Notes = u"first\x08\x08\nsecond\u2029third";
  details.Comments = true;
  TReportDataSet data(store, places, 0, enUS, enUS, 1, 1);
  const TPreparedReport r = PrepareReport(data, u"d", u"t", {&details, nullptr});
  // The comment cell, the material and the object line keep only printable characters.
  EXPECT_EQ(CellText(r, 0, 7), u"wet / ]0;title / reversed / next line");
  EXPECT_EQ(CellText(r, 0, 3), u"Oak[2J");
  EXPECT_EQ(r.details.front(), u"Object: Site[5m");
  const auto clean = [](const std::string& out) {
    // Every byte below 0x20 except the newline fails, tabs included. So do the UTF-8 forms of the
    // line and paragraph separators, the direction characters, and U+0085 and U+009B.
    for (unsigned char ch : out)
      if (ch < 0x20 && ch != '\n') return false;
    for (const char* bad : {"\u2028", "\u2029", "\u202E", "\u202A", "\u2066", "\xC2\x85", "\xC2\x9B"})
      if (out.find(bad) != std::string::npos) return false;
    return true;
  };
  const TReportLayout layout = LayoutOf(r);
  EXPECT_TRUE(clean(ReportText(r, layout)));
  EXPECT_TRUE(clean(ReportHtml(r, layout)));
}

// ---- Comments over several lines ------------------------------------------------

// A font of 2 mm per code unit: a cell of the comments column holds 11.
double TwoMm(std::u16string_view s) { return 2.0 * double(s.size()); }

TEST(CommentLines, BrokenBetweenWordsWithinAWordOnlyWhenItIsWider) {
  const std::u16string pair = u"\U0001F600";
  const struct {
    const char* what;
    std::u16string text;
    size_t max;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"fits", u"short one", 40, {u"short one"}},
      {"between words", u"Комментарий 1: стяжка у окна / вторая строка", 40,
       {u"Комментари", u"й 1:", u"стяжка у", u"окна /", u"вторая", u"строка"}},
      {"blanks between and around go", u"  a   b  ", 40, {u"a b"}},
      {"a long word is cut", u"abcdefghijklmnopqrstuvwxyz", 40, {u"abcdefghij", u"klmnopqrst", u"uvwxyz"}},
      {"at most max, the last with an ellipsis", u"aa bb cc dd ee ff gg hh", 2, {u"aa bb cc", u"dd ee ff…"}},
      {"pairs stay whole", u"abcdefghi" + pair + u"z", 40, {u"abcdefghi", pair + u"z"}},
      {"nothing", u"", 40, {u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // At 2 mm a unit, 20.5 mm holds 10 units. Комментарий has 11 and is cut after 10. aa bb cc is
    // 8 units, and adding dd would make 11. abcdefghi plus the 2-unit pair is 11, so the pair
    // moves whole to the next line.
    EXPECT_EQ(WrappedLines(c.text, 20.5, TwoMm, c.max), c.lines);
  }
}

// A report with these comments, wrapped in the 22 mm of the comments cell.
TPreparedReport WithComments(const std::vector<std::u16string>& comments) {
  TPreparedReport r = Prepared(int(comments.size()));
  r.commentTitle = u"Comment";
  r.comments = comments;
  // WrapComments measures with the same 2 mm font.
  WrapComments(r, TwoMm);
  return r;
}

TEST(CommentLines, RowsGrowAndPagesBreakBetweenThem) {
  std::vector<std::u16string> comments(60);
  comments[0] = u"Комментарий 1: стяжка у окна / вторая строка";
  comments[5] = u"one two three four five six seven";
  comments[30] = std::u16string(2000, u'x');  // more than a row may hold
  const TPreparedReport r = WithComments(comments);
  // Sixty comments give three entries, so the empty comments get none.
  ASSERT_EQ(r.commentLines.size(), 3u);
  // In the 22 mm cell, the 11 units of Комментарий fit whole, and so do the 11 of 1: стяжка у.
  EXPECT_EQ(r.commentLines.at(0), (std::vector<std::u16string>{u"Комментарий", u"1: стяжка у", u"окна /", u"вторая", u"строка"}));
  EXPECT_EQ(r.commentLines.at(30).size(), geometry::kCommentLinesMax);
  EXPECT_EQ(r.commentLines.at(30).back().back(), u'…');
  const TReportLayout layout = LayoutOf(r);
  // Every record on exactly one page, in order; each band as high as its
  // lines, one under the other and above the footer.
  int64_t next = 0;
  for (int page = 0; page < layout.PageCount(); ++page) {
    const TPageBands p = layout.Page(page);
    EXPECT_EQ(p.firstRecord, next);
    EXPECT_GT(p.records, 0) << page;
    double top = p.dataTop;
    for (int i = 0; i < p.records; ++i) {
      const int64_t k = p.firstRecord + i;
      const TMmRect band = TReportLayout::DataBand(p, i);
      EXPECT_DOUBLE_EQ(band.y, top);
      const size_t lines = CommentLineCount(r, k);
      // A band is one data band high, plus one comment line for each line past the first.
      EXPECT_DOUBLE_EQ(band.h, geometry::kDataBand + geometry::kCommentLine * double(lines - 1)) << k;
      EXPECT_LE(band.Bottom(), p.footer.y + 1e-9) << k;
      EXPECT_EQ(layout.PageOfRecord(k), page);
      top = band.Bottom();
    }
    next += p.records;
  }
  EXPECT_EQ(next, 60);
  TReportExtras oneLine;
  oneLine.comments = true;
  // Wrapped comments need more pages than the same comments kept on one line each.
  EXPECT_GT(layout.PageCount(), TReportLayout(60, oneLine).PageCount());
  // Without the comments column nothing grows.
  TPreparedReport plain = r;
  plain.commentTitle.reset();
  // Without the comments column the wrapped lines are ignored, and the page count and band height
  // are the plain ones.
  EXPECT_EQ(LayoutOf(plain).PageCount(), TReportLayout(60).PageCount());
  EXPECT_EQ(TReportLayout::DataBand(LayoutOf(plain).Page(0), 0).h, geometry::kDataBand);
}

TEST(CommentLines, TheHtmlPrintsEveryLineAndTheTextKeepsOne) {
  const TPreparedReport r = WithComments({u"Комментарий 1: стяжка у окна / вторая строка", u"short"});
  const TReportLayout layout = LayoutOf(r);
  const std::string html = ReportHtml(r, layout);
  // The HTML prints every wrapped line, joined by line breaks, while the plain text keeps the
  // comment on one line.
  EXPECT_NE(html.find("<span>Комментарий<br/>1: стяжка у<br/>окна /<br/>вторая<br/>строка</span>"),
            std::string::npos);
  EXPECT_NE(html.find(">short<"), std::string::npos);
  EXPECT_NE(ReportText(r, layout).find("Комментарий 1: стяжка у окна / вторая строка"), std::string::npos);
}

// ---- PDF information -------------------------------------------------------------

TEST(PdfInfo, AnIncrementalUpdateSetsTheAuthorAndKeepsThePages) {
  // A minimal PDF whose trailer says /Size 5 and whose cross-reference starts at byte 52.
  const std::string pdf =
      "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\nxref\n0 3\n0000000000 65535 f \n"
      "trailer\n<<\n/Size 5\n/Info 4 0 R\n/Root 1 0 R\n>>\nstartxref\n52\n%%EOF\n";
  const auto out = WithPdfInfo(pdf, {u"Отчет", u"TARN-2.Connect", u"S", u"TARN-2.Connect"});
  ASSERT_TRUE(out);
  // The update is incremental: the original bytes stay as they are and everything new follows
  // them.
  EXPECT_EQ(out->substr(0, pdf.size()), pdf);
  const std::string tail = out->substr(pdf.size());
  EXPECT_NE(tail.find("5 0 obj"), std::string::npos);
  EXPECT_NE(tail.find("/Author <FEFF005400410052004E002D0032002E0043006F006E006E006500630074>"), std::string::npos);
  EXPECT_NE(tail.find("/Title <FEFF041E0442044704350442>"), std::string::npos);
  // The new information object takes number 5, the old /Size, so /Size becomes 6. /Prev points
  // back at the old cross-reference at 52.
  EXPECT_NE(tail.find("/Size 6\n/Root 1 0 R\n/Info 5 0 R\n/Prev 52"), std::string::npos);
  // The new cross-reference entry points at the new object.
  const size_t object = out->find("5 0 obj");
  char entry[32];
  // The entry is the object's byte offset in ten digits, generation 0, and n for an object in use.
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object);
  EXPECT_NE(tail.find(std::string("xref\n5 1\n") + entry), std::string::npos);
  const size_t xref = out->rfind("xref\n5 1");
  // startxref must give the offset of the new cross-reference section.
  EXPECT_NE(tail.find("startxref\n" + std::to_string(xref) + "\n%%EOF"), std::string::npos);
  // Input that is not a PDF gives no result.
  EXPECT_FALSE(WithPdfInfo("not a pdf", {}));
}

}  // namespace
}  // namespace tarn2::report
