/*
 * Writes a prepared report page by page, as the layout splits it, either as UTF-8 text or as HTML.
 * Both walk TReportLayout's pages and read texts through the report's fields, TitleText and
 * CellText. The text form ignores the layout's millimetres and follows only which bands a page
 * holds. The HTML form places each cell as an absolutely positioned block at the layout's
 * rectangle. After each page both call progress, and they give up with an empty string when it
 * returns false.
 */
#include "printout/ReportExport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "base/Utf.h"

namespace tarn2::report {

using namespace geometry;

namespace {

// Display width in characters: one per code point (surrogate pairs count once).
size_t Width(const std::u16string& s) {
  // Low surrogate halves are not counted, so a pair counts once: a letter followed by one pair
  // gives 2.
  return size_t(std::count_if(s.begin(), s.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

void Centred(std::string& out, const std::u16string& text, size_t width) {
  const size_t w = Width(text);
  // The odd blank goes to the right: a text of width 2 in a width of 5 gets 1 blank on the left
  // and 2 on the right. A text wider than its column is not cut and gets no padding.
  const size_t left = w < width ? (width - w) / 2 : 0;
  out.append(left, ' ');
  out += ToUtf8(text);
  out.append(w < width ? width - w - left : 0, ' ');
}

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

// Works byte by byte on UTF-8; the bytes of multi-byte sequences are all 0x80 or above and never
// match these ASCII cases.
std::string Escaped(const std::u16string& text) {
  std::string out;
  for (char c : ToUtf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Mm(double v) {
  char buf[32];
  // 12.5 becomes "12.50mm", a CSS length.
  std::snprintf(buf, sizeof buf, "%.2fmm", v);
  return buf;
}

}  // namespace

std::string ReportText(const TPreparedReport& report, const TReportLayout& layout, const TPageProgress& progress) {
  // Each column as wide as its widest text; columns empty throughout go.
  const int columns = layout.Columns();
  // Widths come from the titles and every record, not from one page, so columns line up on all
  // pages; a width of 0 means the column is empty everywhere.
  std::vector<size_t> widths(size_t(columns), 0);
  for (int c = 0; c < columns; ++c) widths[size_t(c)] = Width(TitleText(report, c));
  for (int64_t k = 0; k < int64_t(report.rows.size()); ++k)
    for (int c = 0; c < columns; ++c) widths[size_t(c)] = std::max(widths[size_t(c)], Width(CellText(report, k, c)));
  std::vector<size_t> summaryWidths(kSummaryColumns, 0);
  if (report.summary) {
    for (int c = 0; c < kSummaryColumns; ++c) summaryWidths[size_t(c)] = Width(report.summary->titles[size_t(c)]);
    for (const auto& row : report.summary->rows)
      for (int c = 0; c < kSummaryColumns; ++c)
        summaryWidths[size_t(c)] = std::max(summaryWidths[size_t(c)], Width(row[size_t(c)]));
  }
  size_t total = 0, shown = 0;
  for (size_t w : widths)
    if (w > 0) total += w, ++shown;
  // One blank goes between shown columns: widths 3, 0 and 5 give 3 + 5 + 1 = 9.
  total += shown > 0 ? shown - 1 : 0;

  std::string out;
  const auto line = [&](const std::vector<size_t>& w, const auto& cell) {
    std::string l;
    bool first = true;
    for (size_t c = 0; c < w.size(); ++c) {
      // A column of width 0 is left out together with its separating blank.
      if (w[c] == 0) continue;
      if (!first) l += ' ';
      first = false;
      Centred(l, cell(int(c)), w[c]);
    }
    TrimRight(l);
    // Trailing blanks are cut and a line left empty is not written, so the text has no empty
    // lines.
    if (!l.empty()) out += l + '\n';
  };
  const auto centredLine = [&](const std::u16string& text) {
    std::string l;
    // Centred over the table's width, or over the text itself when the text is wider.
    Centred(l, text, std::max(total, Width(text)));
    TrimRight(l);
    if (!l.empty()) out += l + '\n';
  };
  const auto leftLine = [&](const std::u16string& text) {
    std::string l = ToUtf8(text);
    TrimRight(l);
    if (!l.empty()) out += l + '\n';
  };
  for (int page = 0; page < layout.PageCount(); ++page) {
    const TPageBands p = layout.Page(page);
    if (p.title) {
      centredLine(report.title);
      centredLine(report.dateLine);
      for (const std::u16string& d : report.details) leftLine(d);
    }
    if (p.headerShown) line(widths, [&](int c) -> const std::u16string& { return TitleText(report, c); });
    for (int i = 0; i < p.records; ++i)
      line(widths, [&](int c) -> const std::u16string& { return CellText(report, p.firstRecord + i, c); });
    if (p.summary && report.summary) {
      const TReportSummary& s = *report.summary;
      // Only the slice that starts the summary has a title; later slices repeat just the column
      // titles.
      if (p.summaryTitle.h > 0) leftLine(s.title);
      line(summaryWidths, [&](int c) -> const std::u16string& { return s.titles[size_t(c)]; });
      for (int i = 0; i < p.summaryRows; ++i)
        line(summaryWidths, [&](int c) -> const std::u16string& { return s.rows[size_t(p.firstSummaryRow + i)][size_t(c)]; });
    }
    centredLine(FooterText(page, layout.PageCount()));
    // Called after the page is written; false drops all output so far.
    if (progress && !progress(page + 1, layout.PageCount())) return {};
  }
  return out;
}

std::string ReportHtml(const TPreparedReport& report, const TReportLayout& layout, const TPageProgress& progress) {
  // Printed, each page block is one A4 sheet: no margins of the browser's
  // own, no dashed line between the blocks, a break after each. Frames are
  // drawn once where cells meet: each cell has its right and bottom edge,
  // the first column its left, the header its top.
  std::string out = std::string("<!DOCTYPE html>\n<html lang=\"") + (report.lang == enUS ? "en" : "ru") +
                    "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" + Escaped(report.title) +
                    "</title>\n<style>\n"
                    "body{margin:0}\n"
                    ".page{position:relative;box-sizing:border-box;width:210mm;height:297mm;overflow:hidden;"
                    "border-bottom:1px dashed #999;"
                    "font-family:Arial,'Liberation Sans','DejaVu Sans',sans-serif}\n"
                    ".c{position:absolute;box-sizing:border-box;display:flex;align-items:center;justify-content:center;"
                    "white-space:nowrap;overflow:hidden;font-size:9pt}\n"
                    ".f{border-right:1px solid #000;border-bottom:1px solid #000}\n.l{border-left:1px solid #000}\n"
                    ".h{font-weight:bold;border-top:1px solid #000}\n.t{font-size:14pt;font-weight:bold}\n"
                    ".d{justify-content:flex-start;padding-left:1mm;text-overflow:ellipsis}\n"
                    ".s{justify-content:flex-start;font-size:11pt;font-weight:bold}\n"
                    "@page{size:A4 portrait;margin:0}\n"
                    "@media print{.page{border-bottom:none;break-after:page;page-break-after:always}"
                    ".page:last-child{break-after:auto;page-break-after:auto}}\n"
                    "</style>\n</head>\n<body>\n";
  // Every cell is a div placed by its rectangle in millimetres; the page block's position:relative
  // makes the page its origin.
  const auto htmlCell = [&](const TMmRect& r, const std::string& html, const char* classes) {
    out += "<div class=\"c " + std::string(classes) + "\" style=\"left:" + Mm(r.x) + ";top:" + Mm(r.y) +
           ";width:" + Mm(r.w) + ";height:" + Mm(r.h) + "\">" + html + "</div>\n";
  };
  const auto cell = [&](const TMmRect& r, const std::u16string& text, const char* classes) {
    htmlCell(r, Escaped(text), classes);
  };
  // A comment of several lines: one block, line under line.
  const auto lines = [](const std::vector<std::u16string>& text) {
    std::string html = "<span>";
    for (size_t i = 0; i < text.size(); ++i) html += (i ? "<br/>" : "") + Escaped(text[i]);
    return html + "</span>";
  };
  for (int page = 0; page < layout.PageCount(); ++page) {
    const TPageBands p = layout.Page(page);
    out += "<div class=\"page\">\n";
    if (p.title) {
      cell({p.titleBand.x, p.titleBand.y, p.titleBand.w, kTitleLine}, report.title, "t");
      // The date line sits kDateLineTop below the title line, inside the title band.
      cell({p.titleBand.x, p.titleBand.y + kDateLineTop, p.titleBand.w, kDateLine}, report.dateLine, "");
      for (size_t i = 0; i < report.details.size(); ++i) cell(DetailBand(p, int(i)), report.details[i], "d");
    }
    const int columns = layout.Columns();
    if (p.headerShown)
      for (int c = 0; c < columns; ++c)
        cell(layout.ColumnCell(p.header, c), TitleText(report, c), c == 0 ? "f h l" : "f h");
    for (int i = 0; i < p.records; ++i) {
      const TMmRect band = TReportLayout::DataBand(p, i);
      // Looked up by the record's number in the whole report, as commentLines keys it.
      const auto wrapped = report.commentLines.find(size_t(p.firstRecord + i));
      for (int c = 0; c < columns; ++c) {
        // A wrapped comment is written as lines under each other; an unwrapped one stays on one
        // line.
        if (c == kColumns && wrapped != report.commentLines.end())
          htmlCell(layout.ColumnCell(band, c), lines(wrapped->second), "f d");
        else
          cell(layout.ColumnCell(band, c), CellText(report, p.firstRecord + i, c),
               c == 0 ? "f l" : c == kColumns ? "f d" : "f");
      }
    }
    if (p.summary && report.summary) {
      const TReportSummary& s = *report.summary;
      if (p.summaryTitle.h > 0) cell(p.summaryTitle, s.title, "s");
      for (int c = 0; c < kSummaryColumns; ++c)
        cell(TReportLayout::SummaryCell(p.summaryHeader, c), s.titles[size_t(c)], c == 0 ? "f h l" : "f h");
      for (int i = 0; i < p.summaryRows; ++i) {
        const TMmRect band = TReportLayout::SummaryRow(p, i);
        for (int c = 0; c < kSummaryColumns; ++c)
          cell(TReportLayout::SummaryCell(band, c), s.rows[size_t(p.firstSummaryRow + i)][size_t(c)],
               c == 0 ? "f l" : "f");
      }
    }
    // The footer is drawn on every page, summary-only pages included.
    cell(p.footer, FooterText(page, layout.PageCount()), "");
    out += "</div>\n";
    if (progress && !progress(page + 1, layout.PageCount())) return {};
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace tarn2::report
