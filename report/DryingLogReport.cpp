/*
 * Paints a site's drying log onto a paged Qt device and can export it as a landscape A4 PDF. A
 * TFlow keeps a running y position in dots on the current page, draws each page's number in the
 * footer and starts a new page when a block does not fit. PaintDryingLog sends the title block,
 * then PaintTable, then the chart through that one flow in that order. The table splits the days
 * into parts as wide as the page allows, and the chart fits goal bands, grid, day labels, a line
 * per point and a legend into one rectangle. The export paints into memory, adds the document info
 * through WithPdfInfo and writes the whole file in one go.
 */
#include "report/DryingLogReport.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/MCU_utils.h"
#include "i18n/DryingLogTexts.h"
#include "i18n/GoalWindowTexts.h"
#include "library/LibraryTexts.h"
#include "printout/PdfInfo.h"
#include "qt/QtText.h"
#include "report/ReportPainter.h"
#include "report/VerdictColours.h"

namespace tarn2::report {
namespace {

// All sizes here are in millimetres; TFlow::Mm and the chart's mm lambda turn them into dots at
// the device's resolution.
constexpr double kMarginMm = 12;
constexpr double kRowMm = 6;
// Column widths of the table: point label, goal, reached day and each day. The page's width less
// the first three decides how many day columns fit in one part.
constexpr double kLabelMm = 48, kGoalMm = 22, kReachedMm = 26, kDayMm = 21;
constexpr double kChartMm = 95;  // the chart's height, legend included

// The colours of the points' lines, told apart on paper and on screen.
const QColor kLineColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
                               QColor(0x94, 0x67, 0xbd), QColor(0xff, 0x7f, 0x0e), QColor(0x8c, 0x56, 0x4b),
                               QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                               QColor(0x17, 0xbe, 0xcf)};

// Points beyond the table's length reuse its colours from the start, so the eleventh point gets
// the first point's colour.
QColor LineColour(size_t i) { return kLineColours[i % std::size(kLineColours)]; }

QString GoalText(const std::optional<TDryingGoal>& goal, TLang lang) {
  if (!goal) return {};
  // The goal's range is written with the first character of the report locale's decimal point. No
  // goal gives an empty string and so an empty cell.
  return ToQString(GoalRangeText(*goal, ReportLocale(lang).decimalPoint().at(0).unicode()));
}

// Lays out the pages top down in dots, starting a new page when a block
// does not fit below what is there.
class TFlow {
 public:
  TFlow(QPainter& p, QPagedPaintDevice& device, double dpi, TLang lang)
      : p_(p), device_(device), dpi_(dpi), lang_(lang) {
    // Fills the whole sheet, because the PDF writer is given zero page margins, and the margins
    // below are the flow's own.
    const QRectF full = device.pageLayout().fullRectPixels(int(dpi));
    // The bottom margin is 5 mm deeper than the others, which leaves the strip between
    // page_.bottom() and footerY_ for the page number.
    page_ = full.adjusted(Mm(kMarginMm), Mm(kMarginMm), -Mm(kMarginMm), -Mm(kMarginMm + 5));
    footerY_ = full.bottom() - Mm(kMarginMm);
    y_ = page_.top();
    // Page one's footer is drawn here and every later page's footer is drawn in NewPage, so each
    // page gets exactly one footer.
    Footer();
  }
  double Mm(double mm) const { return mm * dpi_ / 25.4; }
  const QRectF& Page() const { return page_; }
  double Y() const { return y_; }
  int Pages() const { return pages_; }
  bool Fits(double height) const { return y_ + height <= page_.bottom(); }
  void NewPage() {
    device_.newPage();
    ++pages_;
    y_ = page_.top();
    Footer();
  }
  // Room for a block of this height, on a new page when needed; returns its top.
  double Take(double height) {
    // On a page still empty, no new page is started, even for a block taller than the page. That
    // block is placed where it is instead of producing blank pages one after another.
    if (!Fits(height) && y_ > page_.top()) NewPage();
    const double top = y_;
    y_ += height;
    return top;
  }
  void Line(const QString& text, double points, bool bold) {
    p_.setFont(ReportFont(points, bold));
    const QFontMetricsF fm(p_.font(), &device_);
    // A line of text takes 1.15 times the font's height, and the same height is used for the box
    // the text is centred in.
    const double top = Take(fm.height() * 1.15);
    p_.setPen(Qt::black);
    p_.drawText(QRectF(page_.left(), top, page_.width(), fm.height() * 1.15), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(text, Qt::ElideRight, page_.width()));
  }
  // The gap stops at the page's bottom. The next Take then finds no room and opens a new page,
  // rather than carrying the gap over to it.
  void Gap(double mm) { y_ = std::min(y_ + Mm(mm), page_.bottom()); }

 private:
  void Footer() {
    p_.setFont(ReportFont(8, false));
    p_.setPen(Qt::black);
    // The number shown is pages_, which NewPage raises before calling Footer, so it is the number
    // of the page being started.
    p_.drawText(QRectF(page_.left(), footerY_ - Mm(5), page_.width(), Mm(5)), Qt::AlignRight | Qt::AlignBottom,
                ToQString(msg::LogPage[lang_]) + QString::number(pages_));
  }

  QPainter& p_;
  QPagedPaintDevice& device_;
  double dpi_;
  TLang lang_;
  QRectF page_;
  double footerY_ = 0;
  double y_ = 0;
  int pages_ = 1;
};

void Cell(QPainter& p, const QRectF& r, const QString& text, Qt::Alignment align, const QColor& back = {},
          const QColor& fore = Qt::black) {
  if (back.isValid()) p.fillRect(r, back);
  p.setPen(QPen(Qt::black, 0));
  p.drawRect(r);
  p.setPen(fore);
  const double pad = r.height() * 0.15;
  p.drawText(r.adjusted(pad, 0, -pad, 0), align | Qt::AlignVCenter, text);
}

// The table in parts of as many days as the page's width holds, each part
// with the points and their goals again.
void PaintTable(QPainter& p, TFlow& flow, const TDryingLogReport& r) {
  const TLang lang = r.Lang;
  const TDryingLog& log = r.Log;
  // Worked example on landscape A4 with 12 mm margins (273 mm of width): the fixed columns take 48
  // + 22 + 26 = 96 mm, and (273 − 96) / 21 = 8.4, so each part holds 8 days.
  const double fixed = flow.Mm(kLabelMm + kGoalMm + kReachedMm);
  const size_t perPart =
      std::max<size_t>(1, size_t(std::floor((flow.Page().width() - fixed) / flow.Mm(kDayMm))));
  const double row = flow.Mm(kRowMm);
  const size_t days = log.Days.size();
  // With no days at all the loop still runs once, so the header and every point's row, goal and
  // reached day are printed with no day columns.
  for (size_t first = 0; first < std::max<size_t>(days, 1); first += perPart) {
    const size_t last = std::min(days, first + perPart);
    const auto header = [&] {
      p.setFont(ReportFont(8, true));
      const double top = flow.Take(row);
      double x = flow.Page().left();
      const auto head = [&](double mm, const QString& text) {
        Cell(p, QRectF(x, top, flow.Mm(mm), row), text, Qt::AlignHCenter, QColor(0xee, 0xee, 0xee));
        x += flow.Mm(mm);
      };
      head(kLabelMm, ToQString(msg::LogPoint[lang]));
      head(kGoalMm, ToQString(msg::LogGoal[lang]));
      // Each part's header names only the days from first up to last, and the reached column
      // always comes after them.
      for (size_t d = first; d < last; ++d) head(kDayMm, LogDayText(log.Days[d]));
      head(kReachedMm, ToQString(msg::LogReached[lang]));
    };
    // Demands room for the header and at least one row, so a header is never left alone at the
    // bottom of a page.
    if (!flow.Fits(2 * row)) flow.NewPage();
    header();
    for (const TLogRow& lr : log.Rows) {
      // A new page repeats the header.
      if (!flow.Fits(row)) {
        flow.NewPage();
        header();
      }
      const double top = flow.Take(row);
      p.setFont(ReportFont(8, false));
      double x = flow.Page().left();
      Cell(p, QRectF(x, top, flow.Mm(kLabelMm), row), QString::fromStdString(lr.Label), Qt::AlignLeft);
      x += flow.Mm(kLabelMm);
      Cell(p, QRectF(x, top, flow.Mm(kGoalMm), row), GoalText(RowGoal(lr, r.Goals), lang), Qt::AlignHCenter);
      x += flow.Mm(kGoalMm);
      for (size_t d = first; d < last; ++d) {
        const QRectF box(x, top, flow.Mm(kDayMm), row);
        // A row's Cells are indexed by the same day index as log.Days, so each row needs a cell
        // slot for every day.
        if (const std::optional<TLogCell>& c = lr.Cells[d]) {
          const TVerdictColours colours = VerdictColours(c->Verdict);
          Cell(p, box, LogCellText(*c, lang), Qt::AlignHCenter, colours.background,
               colours.foreground.isValid() ? colours.foreground : QColor(Qt::black));
        } else {
          Cell(p, box, {}, Qt::AlignHCenter);
        }
        x += flow.Mm(kDayMm);
      }
      Cell(p, QRectF(x, top, flow.Mm(kReachedMm), row),
           lr.Reached ? LogDayText(*lr.Reached) : ToQString(msg::LogNotReached[lang]), Qt::AlignHCenter);
    }
    // Puts 4 mm between one part of the table and the next, and also below the last part before
    // the legend line.
    flow.Gap(4);
  }
}

}  // namespace

// Example: cells of material A, A and one empty day give A's goal; cells of A and B give none; a
// cell with an empty material gives none. A row's own goal always wins.
std::optional<TDryingGoal> RowGoal(const TLogRow& row, const TDryingGoals& goals) {
  if (row.OwnGoal) return row.OwnGoal;
  std::optional<std::u16string> material;
  for (const std::optional<TLogCell>& c : row.Cells) {
    if (!c) continue;
    if (c->Material.empty() || (material && *material != c->Material)) return std::nullopt;
    material = c->Material;
  }
  // A row with no readings at all has no material and therefore no goal.
  if (!material) return std::nullopt;
  if (const TDryingGoal* g = goals.Find(*material)) return *g;
  return std::nullopt;
}

QString LogCellText(const TLogCell& cell, TLang lang) {
  QString text = ReportLocale(lang).toString(cell.Mean, 'f', 1);
  // A count of readings above one is shown in brackets; for a single reading only the mean and the
  // mark are shown.
  if (cell.Count > 1) text += QStringLiteral(" (%1)").arg(cell.Count);
  switch (cell.Verdict) {
    // The index into GoalMarks follows the verdict: 0 within, 1 below, 2 above. TVerdict::None
    // adds no mark.
    case TVerdict::Within: text += QLatin1Char(' ') + ToQString(msg::GoalMarks[0]); break;
    case TVerdict::Below: text += QLatin1Char(' ') + ToQString(msg::GoalMarks[1]); break;
    case TVerdict::Above: text += QLatin1Char(' ') + ToQString(msg::GoalMarks[2]); break;
    case TVerdict::None: break;
  }
  return text;
}

QString LogDayText(uint32_t day) {
  const TDevDateTime t = DevSecsToDevDateTime(day);
  // Day, month and two-digit year, each padded to two digits with zeros, so day 7 of month 3
  // starts "07.03.".
  return QStringLiteral("%1.%2.%3")
      .arg(t.Day, 2, 10, QLatin1Char('0'))
      .arg(t.Month, 2, 10, QLatin1Char('0'))
      .arg(t.Year % 100, 2, 10, QLatin1Char('0'));
}

void PaintDryingLogChart(QPainter& p, const QRectF& area, double dpi, const TDryingLogReport& r) {
  const auto mm = [dpi](double v) { return v * dpi / 25.4; };
  const TDryingLog& log = r.Log;
  const size_t rows = log.Rows.size();
  // The legend: a line per few points under the chart.
  p.setFont(ReportFont(7, false));
  const QFontMetricsF fm(p.font(), p.device());
  const double entry = mm(45);
  const size_t perLine = std::max<size_t>(1, size_t(area.width() / entry));
  // Example: 273 mm at 45 mm per entry gives 6 entries per line, so 8 points take 2 legend lines.
  // The plot is shrunk by that height.
  const double legendHeight = fm.height() * 1.2 * double((rows + perLine - 1) / perLine);
  const QRectF plot = area.adjusted(mm(14), mm(3), -mm(3), -(mm(9) + legendHeight));
  // An area too small for the axis margins and the legend paints nothing at all.
  if (plot.width() <= 0 || plot.height() <= 0) return;

  // Values: the readings and the goals' bounds, from 0 up.
  double hi = 0;
  std::vector<std::optional<TDryingGoal>> goals;
  for (const TLogRow& row : log.Rows) {
    goals.push_back(RowGoal(row, r.Goals));
    for (const std::optional<TLogCell>& c : row.Cells)
      if (c) hi = std::max(hi, c->Mean);
    if (goals.back())
      for (const std::optional<double>& b : {goals.back()->Min, goals.back()->Max})
        if (b) hi = std::max(hi, *b);
  }
  // The top of the scale is the highest value plus 10 %, rounded up to a multiple of 5. Example:
  // 23 becomes 25.3, which rounds up to 30. With nothing above zero the scale runs to 10.
  hi = hi <= 0 ? 10 : std::ceil(hi * 1.1 / 5) * 5;
  const uint32_t d0 = log.Days.empty() ? 0 : log.Days.front();
  // Days are taken to run ascending, so span is the distance from the first day to the last. A
  // single day gets a placeholder span and X puts it in the middle of the plot.
  const double span = log.Days.size() > 1 ? double(log.Days.back() - d0) : 86400.0;
  const auto X = [&](uint32_t day) {
    return log.Days.size() > 1 ? plot.left() + plot.width() * double(day - d0) / span : plot.center().x();
  };
  // Values are clamped to the plot, so a negative reading sits on the bottom edge.
  const auto Y = [&](double v) { return plot.bottom() - plot.height() * std::clamp(v / hi, 0.0, 1.0); };

  // The goal bands first, each distinct one once, in its first point's colour.
  std::vector<std::pair<double, double>> drawn;
  for (size_t i = 0; i < rows; ++i) {
    if (!goals[i]) continue;
    // A goal without a minimum is filled down to 0, and one without a maximum up to the top of the
    // scale. Goals with the same bounds share a single band.
    const double lo = goals[i]->Min.value_or(0), top = goals[i]->Max.value_or(hi);
    if (std::find(drawn.begin(), drawn.end(), std::make_pair(lo, top)) != drawn.end()) continue;
    drawn.emplace_back(lo, top);
    QColor band = LineColour(i);
    band.setAlpha(40);
    // Y grows downward, so Y(top) is the band's upper edge and Y(lo) its lower edge.
    p.fillRect(QRectF(QPointF(plot.left(), Y(top)), QPointF(plot.right(), Y(lo))), band);
  }
  // Axes and grid.
  p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 0));
  p.setFont(ReportFont(7, false));
  for (int k = 0; k <= 5; ++k) {
    // hi is a multiple of 5, so each of the six grid values hi·k/5 is a whole number and prints
    // with no decimals. Example: for hi = 30 the values are 0, 6, 12 and so on up to 30.
    const double v = hi * k / 5;
    p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 0));
    p.drawLine(QPointF(plot.left(), Y(v)), QPointF(plot.right(), Y(v)));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), Y(v) - mm(3), mm(12), mm(6)), Qt::AlignRight | Qt::AlignVCenter,
               ReportLocale(r.Lang).toString(v, 'f', 0));
  }
  // A day's label where it does not run into the one before it.
  double free = -1e300;
  for (uint32_t day : log.Days) {
    // Each label is 20 mm wide, centred on its day. free is the last drawn label's right edge plus
    // 1 mm, and any label starting left of it is skipped.
    if (X(day) - mm(10) < free) continue;
    p.drawText(QRectF(X(day) - mm(10), plot.bottom() + mm(1), mm(20), mm(5)), Qt::AlignCenter, LogDayText(day));
    free = X(day) + mm(11);
  }
  p.setPen(QPen(Qt::black, 0));
  p.drawRect(plot);
  p.save();
  // The moisture caption is turned to read bottom to top and centred on the plot's height. save
  // and restore keep the rotation to this caption.
  p.translate(area.left() + mm(2), plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, -mm(2), plot.height(), mm(4)), Qt::AlignCenter,
             ToQString(msg::LogMoisture[r.Lang]));
  p.restore();

  // A line per point through the days it was measured.
  p.setRenderHint(QPainter::Antialiasing, true);
  for (size_t i = 0; i < rows; ++i) {
    QPen pen(LineColour(i), mm(0.5));
    p.setPen(pen);
    p.setBrush(LineColour(i));
    QPainterPath path;
    bool started = false;
    // Days with no reading are skipped, so the line runs straight from one measured day to the
    // next. A point's first reading only moves the path's pen there.
    for (size_t d = 0; d < log.Days.size(); ++d) {
      const std::optional<TLogCell>& c = log.Rows[i].Cells[d];
      if (!c) continue;
      const QPointF at(X(log.Days[d]), Y(c->Mean));
      if (started) path.lineTo(at); else path.moveTo(at);
      started = true;
      // The dot is filled with the brush set above. The brush is cleared before drawPath so the
      // path is not filled as a shape.
      p.drawEllipse(at, mm(0.9), mm(0.9));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  // The legend.
  const double legendTop = plot.bottom() + mm(7);
  for (size_t i = 0; i < rows; ++i) {
    // Legend entries fill each line left to right, aligned with the plot's left edge, then wrap to
    // the next line after perLine entries.
    const double x = area.left() + mm(14) + entry * double(i % perLine);
    const double y = legendTop + fm.height() * 1.2 * double(i / perLine);
    p.fillRect(QRectF(x, y + fm.height() * 0.35, mm(5), fm.height() * 0.3), LineColour(i));
    p.setPen(Qt::black);
    p.drawText(QRectF(x + mm(6), y, entry - mm(7), fm.height() * 1.2), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(QString::fromStdString(log.Rows[i].Label), Qt::ElideRight, entry - mm(7)));
  }
}

int PaintDryingLog(QPainter& p, QPagedPaintDevice& device, double dpi, const TDryingLogReport& r) {
  const TLang lang = r.Lang;
  TFlow flow(p, device, dpi, lang);
  flow.Line(ToQString(msg::LogTitle[lang]) + QStringLiteral(": ") + QString::fromStdString(r.Site.Name), 14, true);
  flow.Gap(2);
  // Name, address, customer and notes are printed in that order, each with its label from
  // LogSiteFields at the same index.
  const std::string site[4] = {r.Site.Name, r.Site.Address, r.Site.Customer, r.Site.Notes};
  for (int i = 0; i < 4; ++i) {
    // Notes may run over several lines; each is printed.
    const QStringList lines = QString::fromStdString(site[i]).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < lines.size(); ++k)
      flow.Line((k == 0 ? ToQString(msg::LogSiteFields[i][lang]) : QString()) + lines[k].trimmed(), 9, false);
  }
  for (const std::u16string& line : DetailLines(r.Details, lang)) flow.Line(ToQString(line), 9, false);
  flow.Line(ToQString(msg::LogMade[lang]) + ReportLocale(lang).toString(r.Made, QLocale::ShortFormat), 9, false);
  flow.Gap(3);
  // A log with no points gets a note instead of the table and chart. One page is then the usual
  // count.
  if (r.Log.Rows.empty()) {
    flow.Line(ToQString(msg::LogEmpty[lang]), 9, false);
    return flow.Pages();
  }
  PaintTable(p, flow, r);
  flow.Line(ToQString(msg::LogLegend[lang]), 8, false);
  flow.Gap(3);
  // The chart is one 95 mm block, legend included. It moves whole to a new page when it does not
  // fit under the table.
  const double top = flow.Take(flow.Mm(kChartMm));
  PaintDryingLogChart(p, QRectF(flow.Page().left(), top, flow.Page().width(), flow.Mm(kChartMm)), dpi, r);
  return flow.Pages();
}

void ExportDryingLogPdf(const QString& fileName, const TDryingLogReport& r) {
  const QString title = ToQString(msg::LogTitle[r.Lang]) + QStringLiteral(": ") + QString::fromStdString(r.Site.Name);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer and the painter live only in this scope. The painter, made last, is destroyed
    // first and ends the document, so the buffer holds a finished PDF once the scope ends.
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("TARN-2.Connect"));
    QPainter p(&writer);
    PaintDryingLog(p, writer, writer.resolution(), r);
  }
  const std::u16string t = title.toStdU16String();
  const std::optional<std::string> withInfo =
      WithPdfInfo(buffer.data().toStdString(), {t, u"TARN-2.Connect", t, u"TARN-2.Connect"});
  // If the document info cannot be added, the export throws and no file is written.
  if (!withInfo) throw PdfFailure(fileName);
  WriteWholeFile(std::filesystem::path(fileName.toStdU16String()), *withInfo);
}

}  // namespace tarn2::report
