// The report's pages, its data set and its text forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../archive/ResultMaker.h"
#include "archive/MemoryGrid.h"
#include "archive/ResultTable.h"
#include "base/Utf.h"
#include "i18n/Messages.h"
#include "printout/PdfInfo.h"
#include "printout/ReportDataSet.h"
#include "printout/ReportExport.h"
#include "printout/ReportLayout.h"

namespace tarn2::report {
namespace {

// ---- Page geometry -------------------------------------------------------------

TEST(ReportLayout, BandsAndColumnsStandWhereThePageHasThem) {
  const TReportLayout layout(200);
  const TPageBands first = layout.Page(0);
  EXPECT_TRUE(first.title);
  EXPECT_EQ(first.titleBand, (TMmRect{10, 10, 195, 19}));
  EXPECT_EQ(first.header, (TMmRect{10, 29, 195, 15}));  // the 13-high band grows to its 15-high cells
  EXPECT_DOUBLE_EQ(first.dataTop, 44);
  EXPECT_EQ(first.footer, (TMmRect{10, 281, 195, 6}));
  const TPageBands later = layout.Page(1);
  EXPECT_FALSE(later.title);
  EXPECT_EQ(later.header, (TMmRect{10, 10, 195, 15}));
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
  const TPagesCase cases[] = {{-3, 1, 0}, {0, 1, 0},   {1, 1, 1},  {47, 1, 47},
                              {48, 2, 1}, {98, 2, 51}, {99, 3, 1}, {65535, 1286, 65535 - 47 - 51 * 1284}};
  for (const TPagesCase& c : cases) {
    SCOPED_TRACE(c.records);
    const TReportLayout layout(c.records);
    ASSERT_EQ(layout.PageCount(), c.pages);
    EXPECT_EQ(layout.Page(c.pages - 1).records, c.lastPageRecords);
    int64_t total = 0;
    for (int p = 0; p < layout.PageCount(); ++p) {
      EXPECT_EQ(layout.Page(p).firstRecord, total);
      total += layout.Page(p).records;
    }
    EXPECT_EQ(total, std::max<int64_t>(c.records, 0));
    if (c.records > 0) {
      EXPECT_EQ(layout.PageOfRecord(c.records - 1), c.pages - 1);
    }
  }
  EXPECT_EQ(FooterText(0, 1), u"1 / 1");
  EXPECT_EQ(FooterText(1285, 1286), u"1286 / 1286");
}

// ---- The data set ----------------------------------------------------------------

// Moisture results with a graduation result among them, each numbered
// after its place; the second moisture result has a comment.
std::vector<TArchResult> Store() {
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
  for (const TFieldCase& c : cases) EXPECT_EQ(data.GetValue(c.name), c.value) << ToUtf8(c.name);
  data.Next();
  EXPECT_EQ(data.GetValue(u"Data3"), u"Oak");
  EXPECT_EQ(data.GetValue(u"DataComment"), u"");
  EXPECT_EQ(TReportDataSet(store, places, 0, enUS, ruRU, 1, 1).GetValue(u"msgReportTitle"),
            u"Измеренные значения влажности");
  // Rows of a table made before the results shrank show nothing.
  const std::vector<size_t> stale = {0, 99};
  const TReportDataSet gone(store, stale, 0, enUS, enUS, 2, 1);
  EXPECT_EQ(gone.GetValue(u"Data0"), u"");
  EXPECT_EQ(gone.GetValue(u"DataComment"), u"");
}

// The data set yields exactly the block's rows, and a report made of it
// holds them in order under the texts of its language.
TEST(ReportDataSet, PreparedReportHoldsTheBlock) {
  const std::vector<TArchResult> store = Store();
  const std::vector<size_t> places = {0, 1, 3, 4};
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
  TReportDataSet none(store, places, 0, enUS, enUS, 1, 0);
  EXPECT_TRUE(PrepareReport(none, u"d", u"t").rows.empty());
}

// What a report printed when it read the texts of the table on screen:
// row 0 of the grid gives the titles, grid rows the records, and cells
// the grid does not have are empty.
TPreparedReport PrintedFromGrid(const IStringGrid& grid, TLang lang, int first, int count) {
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
    TArchResult r = test::MakeResult(86400u * 400 + 3671u * i, i, i % 5 == 3 ? 1 : 0);
    r.data.flags = uint8_t((r.data.flags & 1) | ((i % 4) << 1) | ((i % 9) << 3));  // sensors and counts
    r.data.data = int16_t(i * 37 - 900);
    if (i % 7 == 0) r.data.MatName = {0xC1, 0xE5, 0xF0, 0xE5, 0xE7, 0xE0};  // "Береза" in the ANSI code page
    store.push_back(r);
  }
  const TSameCase cases[] = {
      {"whole_table", 0, false, ruRU, 1, 96},  {"a_block", 0, false, enUS, 10, 5},
      {"filtered", 0, true, ruRU, 3, 40},      {"graduation", 1, false, enUS, 1, 24},
      {"the_title_row", 0, false, ruRU, 0, 2}, {"past_the_end", 0, true, enUS, 45, 6},
  };
  for (const TSameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> places;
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
  for (int i = 0; i < rows; ++i)
    r.rows.push_back({u"13.12.2026", u"10:0" + FromAscii(std::to_string(i % 10)), FromAscii(std::to_string(i)), u"",
                      u"12.5", u"Зондовый", u"3"});
  return r;
}

TEST(ReportText, EveryPageWithoutFramesEmptyLinesOrEmptyColumns) {
  TPreparedReport r = Prepared(60);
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
    EXPECT_NE(l.back(), ' ');
  }
  // Stopped after the first page: nothing.
  EXPECT_TRUE(ReportText(r, layout, [](int done, int) { return done < 1; }).empty());
}

TEST(ReportHtml, OneFixedWidthPagePerReportPageWithEscapedTexts) {
  TPreparedReport r = Prepared(50);
  r.rows[0][3] = u"Дуб <\"сухой\"> & Co";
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
    const std::regex cellRe(R"re(class="c ([^"]*)" style="left:([\d.]+)mm;top:([\d.]+)mm;width:([\d.]+)mm;height:([\d.]+)mm")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cellRe); it != std::sregex_iterator(); ++it) {
      const std::string classes = (*it)[1];
      if (classes.find('f') == std::string::npos) continue;
      const auto mm = [&](int i) { return std::lround(std::stod((*it)[size_t(i)]) * 100); };
      const long x = mm(2), y = mm(3), w = mm(4), h = mm(5);
      const std::array<long, 4> top{x, y, x + w, y}, bottom{x, y + h, x + w, y + h}, left{x, y, x, y + h},
          right{x + w, y, x + w, y + h};
      for (const auto& e : {top, bottom, left, right}) edges.insert(e);
      ++drawn[right];
      ++drawn[bottom];
      if (classes.find('l') != std::string::npos) ++drawn[left];
      if (classes.find('h') != std::string::npos) ++drawn[top];
    }
    ASSERT_EQ(edges.size(), 4u * 7u * 4u - 3u * 7u - 4u * 6u);  // four rows of seven cells, shared edges once
    for (const auto& e : edges) EXPECT_EQ(drawn[e], 1) << e[0] << "," << e[1] << " " << e[2] << "," << e[3];
  }
}

// ---- PDF information -------------------------------------------------------------

TEST(PdfInfo, AnIncrementalUpdateSetsTheAuthorAndKeepsThePages) {
  const std::string pdf =
      "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\nxref\n0 3\n0000000000 65535 f \n"
      "trailer\n<<\n/Size 5\n/Info 4 0 R\n/Root 1 0 R\n>>\nstartxref\n52\n%%EOF\n";
  const auto out = WithPdfInfo(pdf, {u"Отчет", u"TARN-2.Connect", u"S", u"TARN-2.Connect"});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->substr(0, pdf.size()), pdf);
  const std::string tail = out->substr(pdf.size());
  EXPECT_NE(tail.find("5 0 obj"), std::string::npos);
  EXPECT_NE(tail.find("/Author <FEFF005400410052004E002D0032002E0043006F006E006E006500630074>"), std::string::npos);
  EXPECT_NE(tail.find("/Title <FEFF041E0442044704350442>"), std::string::npos);
  EXPECT_NE(tail.find("/Size 6\n/Root 1 0 R\n/Info 5 0 R\n/Prev 52"), std::string::npos);
  // The new cross-reference entry points at the new object.
  const size_t object = out->find("5 0 obj");
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object);
  EXPECT_NE(tail.find(std::string("xref\n5 1\n") + entry), std::string::npos);
  const size_t xref = out->rfind("xref\n5 1");
  EXPECT_NE(tail.find("startxref\n" + std::to_string(xref) + "\n%%EOF"), std::string::npos);
  EXPECT_FALSE(WithPdfInfo("not a pdf", {}));
}

}  // namespace
}  // namespace tarn2::report
