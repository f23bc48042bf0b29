/*
 * Draws results over time as a scatter plot with a time axis, a value axis, goal lines and bands,
 * and a legend, and lets the pointer zoom it. Paint lays everything out inside PlotArea for a
 * given size, and every drawing and picking step maps values to pixels through the visible range
 * view_. The zoom calls and the mouse handlers change view_ and ask for a repaint. A press, drag
 * and release share pressedAt_, which is (-1, -1) while no left drag is under way. SetSeries must
 * run before bitmap painting, since it makes the per-series markers that painting uses.
 */
#include "app/ResultPlot.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tarn2 {

namespace {

constexpr int kCell = 2;       // pixels per side of a cell that gets one marker at most
constexpr int kValueGap = 40;  // pixels wanted between value ticks at least
// Time units in milliseconds, the unit of the x values.
constexpr qint64 kSec = 1000, kMin = 60 * kSec, kHour = 60 * kMin, kDay = 24 * kHour;
constexpr double kMinSpanX = 1000;  // a second: zoom stops there
// The smallest value span a zoom may reach; a zoom that would go below it is refused whole.
constexpr double kMinSpanY = 1e-3;

// The first eight series take these colours in order; Colour derives the rest.
const QColor kPalette[] = {QColor(0x20, 0x9f, 0xdf), QColor(0xe0, 0x6c, 0x1f), QColor(0x4c, 0xa8, 0x3c),
                           QColor(0x8e, 0x4f, 0xc4), QColor(0xd6, 0x2f, 0x4b), QColor(0x7a, 0x5c, 0x3c),
                           QColor(0x2f, 0xb8, 0xa6), QColor(0xc4, 0xa4, 0x00)};
constexpr size_t kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

// A step of the time axis: fixed msecs up to a week, then months.
struct TTimeStep {
  // A fixed step in msecs, or 0 when the step is counted in months.
  qint64 ms;
  int months;
  const char* format;  // the tick's text; the date goes under it where it changes
  // Whether a tick carries a date line where its day changes; only the sub-day steps do.
  bool dateLine;
};
// The steps must stay ascending: TimeTicks takes the first one long enough, counting a month as
// 30.4 days.
const TTimeStep kTimeSteps[] = {
    {kSec, 0, "hh:mm:ss", true},      {2 * kSec, 0, "hh:mm:ss", true},  {5 * kSec, 0, "hh:mm:ss", true},
    {10 * kSec, 0, "hh:mm:ss", true}, {15 * kSec, 0, "hh:mm:ss", true}, {30 * kSec, 0, "hh:mm:ss", true},
    {kMin, 0, "hh:mm", true},         {2 * kMin, 0, "hh:mm", true},     {5 * kMin, 0, "hh:mm", true},
    {10 * kMin, 0, "hh:mm", true},    {15 * kMin, 0, "hh:mm", true},    {30 * kMin, 0, "hh:mm", true},
    {kHour, 0, "hh:mm", true},        {2 * kHour, 0, "hh:mm", true},    {3 * kHour, 0, "hh:mm", true},
    {6 * kHour, 0, "hh:mm", true},    {12 * kHour, 0, "hh:mm", true},   {kDay, 0, "dd.MM.yy", false},
    {2 * kDay, 0, "dd.MM.yy", false}, {7 * kDay, 0, "dd.MM.yy", false}, {0, 1, "MM.yyyy", false},
    {0, 2, "MM.yyyy", false},         {0, 3, "MM.yyyy", false},         {0, 6, "MM.yyyy", false},
    {0, 12, "yyyy", false},           {0, 24, "yyyy", false},           {0, 60, "yyyy", false},
    {0, 120, "yyyy", false},
};

// The first tick at or after a moment: whole steps of local time.
QDateTime FirstTick(const QDateTime& from, const TTimeStep& s) {
  // Rounds the month index down to a multiple of the step. For a 3-month step, May (month 4
  // counting from 0, plus a multiple of 12 for the year) rounds down to month 3, April, so ticks
  // fall in January, April, July and October.
  if (s.months > 0) {
    const QDate d = from.date();
    const int month = (d.year() * 12 + d.month() - 1) / s.months * s.months;
    QDateTime t(QDate(month / 12, month % 12 + 1, 1), QTime(0, 0));
    while (t < from) t = t.addMonths(s.months);
    return t;
  }
  // Day and week steps start at local midnight of the first day; a 2-day step counts on from that
  // day.
  if (s.ms >= kDay) {
    QDateTime t(from.date(), QTime(0, 0));
    if (s.ms == 7 * kDay) t = t.addDays(1 - from.date().dayOfWeek());  // weeks start on Monday
    while (t < from) t = t.addMSecs(s.ms);
    return t;
  }
  // Sub-day steps are rounded in local msecs, with the UTC offset added, so that hours fall on
  // whole local hours; the offset is then taken off again.
  const qint64 offset = qint64(from.offsetFromUtc()) * 1000;
  const qint64 local = from.toMSecsSinceEpoch() + offset;
  // This is a ceiling division. For negative local times the division truncates toward zero, so
  // one step is taken off to land at or before the tick, and the loop below steps forward to the
  // first tick at or after from.
  const qint64 first = (local + s.ms - 1) / s.ms * s.ms - (local < 0 ? s.ms : 0);
  QDateTime t = QDateTime::fromMSecsSinceEpoch(first - offset);
  while (t < from) t = t.addMSecs(s.ms);
  return t;
}

// addDays keeps the local time of day, so day and week ticks stay on midnight.
QDateTime NextTick(const QDateTime& t, const TTimeStep& s) {
  if (s.months > 0) return t.addMonths(s.months);
  if (s.ms >= kDay) return t.addDays(s.ms / kDay);
  return t.addMSecs(s.ms);
}

// Rounds span/ticks up to 1, 2 or 5 times a power of ten. For example, a span of 37 over 5 ticks
// gives a raw step of 7.4, which becomes 10; a span of 0.37 over 4 gives 0.0925, which becomes
// 0.1. The span must be positive for the logarithm to be finite.
double NiceStep(double span, int ticks) {
  const double raw = span / std::max(ticks, 1);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / mag;
  return (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * mag;
}

}  // namespace

// Mouse tracking lets moves with no button pressed reach onHover; the widget is opaque because
// Paint fills all of it with the base colour.
TResultPlot::TResultPlot(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 200);
}

QColor TResultPlot::Colour(size_t i) const {
  if (i < kPaletteSize) return kPalette[i];
  // For example, i = 8 gives a hue of 1096 % 360 = 16.
  return QColor::fromHsv(int((i * 137) % 360), 200, 200);  // golden-angle hues beyond the palette
}

// The given range becomes both the whole and the view, the rubber band is dropped, and the markers
// are drawn again, one per new series.
void TResultPlot::SetSeries(std::vector<TSeries> series, TRange whole) {
  series_ = std::move(series);
  whole_ = view_ = whole;
  band_ = {};
  MakeMarkers();
  update();
}

void TResultPlot::SetSeriesName(size_t i, const QString& name) {
  // An index past the series is ignored.
  if (i >= series_.size()) return;
  series_[i].name = name;
  update();
}

void TResultPlot::SetTitles(const QString& time, const QString& value) {
  timeTitle_ = time;
  valueTitle_ = value;
  update();
}

// Markers are drawn at the device pixel ratio so that they stay sharp. The extra pixel leaves room
// for the pen of an ellipse set half a pixel in.
void TResultPlot::MakeMarkers() {
  markers_.clear();
  const qreal dpr = devicePixelRatioF();
  for (size_t i = 0; i < series_.size(); ++i) {
    QPixmap pm(QSize(kMarkerSize + 1, kMarkerSize + 1) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Colour(i).darker(130));
    p.setBrush(Colour(i));
    p.drawEllipse(QRectF(0.5, 0.5, kMarkerSize, kMarkerSize));
    markers_.push_back(pm);
  }
}

// Has to wrap exactly as PaintLegend does. An entry is a 14 px swatch and gap, its name, and 16 px
// of space; a new row begins once a row that is not empty would pass width - 20. No series gives a
// height of 0.
int TResultPlot::LegendHeight(int width) const {
  const QFontMetrics fm(font());
  int rows = 1, x = 0;
  for (const TSeries& s : series_) {
    const int w = 14 + fm.horizontalAdvance(s.name) + 16;
    if (x > 0 && x + w > width - 20) ++rows, x = 0;
    x += w;
  }
  return series_.empty() ? 0 : rows * (fm.height() + 4) + 6;
}

// The left margin holds tick text as wide as "-0000.00" plus the rotated title. The bottom holds
// three text lines (tick text, date, time title) and the legend. The plot keeps at least 10 px
// each way.
QRect TResultPlot::PlotArea(QSize size) const {
  const QFontMetrics fm(font());
  const int left = fm.horizontalAdvance(QStringLiteral("-0000.00")) + fm.height() + 14;
  const int bottom = 3 * fm.height() + 12 + LegendHeight(size.width());
  return QRect(left, fm.height() / 2 + 8, std::max(size.width() - left - 20, 10),
               std::max(size.height() - bottom - fm.height() / 2 - 8, 10));
}

// A linear map onto the widget's own PlotArea, with y flipped because pixel rows grow downward.
QPointF TResultPlot::ToPixel(QPointF v) const {
  const QRectF r = PlotArea();
  return {r.left() + (v.x() - view_.x0) / (view_.x1 - view_.x0) * r.width(),
          r.top() + (view_.y1 - v.y()) / (view_.y1 - view_.y0) * r.height()};
}

QPointF TResultPlot::ToValue(QPointF px) const {
  const QRectF r = PlotArea();
  return {view_.x0 + (px.x() - r.left()) / r.width() * (view_.x1 - view_.x0),
          view_.y1 - (px.y() - r.top()) / r.height() * (view_.y1 - view_.y0)};
}

// Only points within kMarkerSize pixels count, first along x, through the value window lo..hi,
// then by squared pixel distance. With <=, a later point or series wins a tie.
std::pair<int, size_t> TResultPlot::PointAt(QPoint at) const {
  const QRect plot = PlotArea();
  const int reach = kMarkerSize;
  if (!plot.adjusted(-reach, -reach, reach, reach).contains(at)) return {-1, 0};
  const double lo = ToValue(QPointF(at.x() - reach, 0)).x(), hi = ToValue(QPointF(at.x() + reach, 0)).x();
  std::pair<int, size_t> best{-1, 0};
  double bestDist = reach * reach;
  for (size_t i = 0; i < series_.size(); ++i) {
    // Points are sorted by time: only those within reach along x are looked at.
    const auto& pts = series_[i].points;
    // Relies on each series' points being ascending in x.
    auto it = std::lower_bound(pts.begin(), pts.end(), lo, [](const QPointF& p, double x) { return p.x() < x; });
    for (; it != pts.end() && it->x() <= hi; ++it) {
      const QPointF d = ToPixel(*it) - QPointF(at);
      const double dist = d.x() * d.x() + d.y() * d.y();
      if (dist <= bestDist) best = {int(i), size_t(it - pts.begin())}, bestDist = dist;
    }
  }
  return best;
}

// Each edge's distance from c is divided by f = 1.25^steps, so c stays put. For example, with x
// over 0..1000000 and c at 200000, one step gives 40000..840000, a span of 1000000/1.25. A place
// outside the plot zooms about its centre.
void TResultPlot::ZoomAbout(QPointF at, int steps) {
  if (steps == 0) return;
  const double f = std::pow(kWheelStep, steps);
  const QRectF plot = PlotArea();
  const QPointF c = ToValue(plot.contains(at) ? at : plot.center());
  TRange r{c.x() - (c.x() - view_.x0) / f, c.x() + (view_.x1 - c.x()) / f, c.y() - (c.y() - view_.y0) / f,
           c.y() + (view_.y1 - c.y()) / f};
  if (r.x1 - r.x0 < kMinSpanX || r.y1 - r.y0 < kMinSpanY) return;
  view_ = r;
  update();
}

// The pixels are clipped to the plot. A rectangle thinner than 2 px does nothing.
void TResultPlot::ZoomTo(QRect pixels) {
  const QRect r = pixels.normalized() & PlotArea();
  if (r.width() < 2 || r.height() < 2) return;
  // QRect's bottomRight lies one pixel inside, hence +1. The top pixel row gives the larger value,
  // y1.
  const QPointF a = ToValue(r.topLeft()), b = ToValue(r.bottomRight() + QPoint(1, 1));
  const TRange next{a.x(), b.x(), b.y(), a.y()};
  if (next.x1 - next.x0 < kMinSpanX || next.y1 - next.y0 < kMinSpanY) return;
  view_ = next;
  update();
}

void TResultPlot::ResetZoom() {
  view_ = whole_;
  update();
}

// The rubber band is drawn here rather than in Paint, so pictures made for files never show it.
void TResultPlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p, size(), false);
  if (!band_.isEmpty()) {
    QColor fill = palette().highlight().color();
    fill.setAlpha(50);
    p.setPen(palette().highlight().color());
    p.setBrush(fill);
    p.drawRect(band_);
  }
}

// The axes draw their grid lines first, so that the frame, the goals and the points lie over them.
// vector picks antialiased ellipses over the pixmap markers.
void TResultPlot::Paint(QPainter& p, QSize size, bool vector) const {
  p.setFont(font());
  p.fillRect(QRect(QPoint(0, 0), size), palette().base());
  const QRect plot = PlotArea(size);
  PaintValueAxis(p, plot);
  PaintTimeAxis(p, plot);
  p.setPen(palette().text().color());
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot.adjusted(0, 0, -1, -1));
  PaintGoals(p, plot);
  PaintPoints(p, plot, vector);
  PaintLegend(p, size);
}

void TResultPlot::PaintValueAxis(QPainter& p, QRect plot) const {
  const QFontMetrics fm(font());
  const double span = view_.y1 - view_.y0;
  // About one tick per kValueGap pixels, and never fewer than 2 asked for.
  const double step = NiceStep(span, std::max(plot.height() / kValueGap, 2));
  // Decimals follow the step: 0.05 gives floor(-1.30) = -2, so 2 decimals, and 10 gives 0. The
  // 1e-9 keeps a step such as 0.1 from flooring one place too far.
  const int decimals = std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 6);
  const QColor grid = palette().mid().color().lighter(130);
  // Starts at the first multiple of step at or above y0; the tolerances keep a tick on an edge
  // from being lost to rounding.
  for (double v = std::ceil(view_.y0 / step - 1e-9) * step; v <= view_.y1 + step * 1e-9; v += step) {
    const int y = plot.top() + int(std::lround((view_.y1 - v) / span * plot.height()));
    p.setPen(grid);
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(palette().text().color());
    p.drawLine(plot.left() - 4, y, plot.left(), y);
    // A value next to zero is printed as plain 0, not as a tiny signed number.
    const QString text = QString::number(std::abs(v) < step * 1e-6 ? 0.0 : v, 'f', decimals);
    p.drawText(QRect(0, y - fm.height() / 2, plot.left() - 7, fm.height()), Qt::AlignRight | Qt::AlignVCenter, text);
  }
  // The title runs up the left side.
  p.save();
  // After turning by -90 degrees, x runs up the widget, so a rectangle centred on 0 along it is
  // centred on the plot.
  p.translate(2, plot.center().y());
  p.rotate(-90);
  p.drawText(QRect(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter, valueTitle_);
  p.restore();
}

std::vector<TResultPlot::TTimeTick> TResultPlot::TimeTicks(double x0, double x1, int width) {
  std::vector<TTimeTick> out;
  const double span = x1 - x0;
  if (!(span > 0) || width <= 0) return out;
  // The msecs that kTickGap pixels cover. For example, an hour (3600000 ms) over 550 px gives
  // 720000 ms, 12 minutes, so the 15-minute step is taken. If no step is long enough, the last one
  // is used.
  const double wanted = span * kTickGap / width;
  const TTimeStep* step = &kTimeSteps[std::size(kTimeSteps) - 1];
  for (const TTimeStep& s : kTimeSteps)
    if ((s.ms > 0 ? double(s.ms) : s.months * 30.4 * kDay) >= wanted) {
      step = &s;
      break;
    }
  const QString format = QString::fromLatin1(step->format);
  // The start is rounded up and the end down, so every tick lies inside the range; at most 200
  // ticks are made.
  const QDateTime end = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(x1)));
  QDate lastDate;
  for (QDateTime t = FirstTick(QDateTime::fromMSecsSinceEpoch(qint64(std::ceil(x0))), *step);
       t <= end && out.size() < 200; t = NextTick(t, *step)) {
    TTimeTick& tick = out.emplace_back();
    tick.x = double(t.toMSecsSinceEpoch());
    tick.text = t.toString(format);
    // Times of day carry their date where it changes, and on the first tick.
    if (step->dateLine && t.date() != lastDate) tick.date = t.toString(QStringLiteral("dd.MM.yy"));
    lastDate = t.date();
  }
  return out;
}

void TResultPlot::PaintTimeAxis(QPainter& p, QRect plot) const {
  const QFontMetrics fm(font());
  const double span = view_.x1 - view_.x0;
  const QColor grid = palette().mid().color().lighter(130);
  for (const TTimeTick& t : TimeTicks(view_.x0, view_.x1, plot.width())) {
    // The same mapping as ToPixel, but with the given plot rectangle, so that painting at another
    // size lines up.
    const int x = plot.left() + int(std::lround((t.x - view_.x0) / span * plot.width()));
    p.setPen(grid);
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(palette().text().color());
    p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
    const QRect line(x - kTickGap / 2, plot.bottom() + 6, kTickGap, fm.height());
    p.drawText(line, Qt::AlignCenter, t.text);
    if (!t.date.isEmpty()) p.drawText(line.translated(0, fm.height()), Qt::AlignCenter, t.date);
  }
  p.drawText(QRect(plot.left(), plot.bottom() + 8 + 2 * fm.height(), plot.width(), fm.height()), Qt::AlignCenter,
             timeTitle_);
}

// Series with equal bound pairs share a band; series with neither bound get none. Bands keep the
// order in which their first series appears.
std::vector<TResultPlot::TGoalBand> TResultPlot::GoalBands() const {
  std::vector<TGoalBand> out;
  for (size_t i = 0; i < series_.size(); ++i) {
    const TSeries& s = series_[i];
    if (!s.goalMin && !s.goalMax) continue;
    auto same = std::find_if(out.begin(), out.end(),
                             [&](const TGoalBand& b) { return b.min == s.goalMin && b.max == s.goalMax; });
    if (same == out.end()) same = out.insert(out.end(), TGoalBand{s.goalMin, s.goalMax, {}});
    same->series.push_back(i);
  }
  return out;
}

void TResultPlot::PaintGoals(QPainter& p, QRect plot) const {
  constexpr int kBandAlpha = 40;
  constexpr qreal kDash = 4;
  p.save();
  p.setClipRect(plot.adjusted(1, 1, -1, -1));
  // Fractional, unlike the rounded value axis, so thin bands keep their height.
  const auto y = [&](double v) { return plot.top() + (view_.y1 - v) * plot.height() / (view_.y1 - view_.y0); };
  for (const TGoalBand& b : GoalBands()) {
    const size_t n = b.series.size();
    // A goal with one bound is its line alone: a band to the plot's edge
    // would tint the whole plot. A shared band is tinted once, in the mean
    // of its materials' colours.
    if (b.min && b.max) {
      int red = 0, green = 0, blue = 0;
      for (size_t i : b.series) {
        const QColor c = Colour(i);
        red += c.red(), green += c.green(), blue += c.blue();
      }
      // Every band holds at least one series, so n is never zero here.
      const QColor fill(red / int(n), green / int(n), blue / int(n), kBandAlpha);
      p.fillRect(QRectF(plot.left(), y(*b.max), plot.width(), y(*b.min) - y(*b.max)), fill);
    }
    // The bounds as dashed lines, so a thin band still shows where it is;
    // the materials sharing it take turns along the line.
    for (size_t k = 0; k < n; ++k) {
      QPen pen(Colour(b.series[k]), 1);
      if (n == 1) {
        pen.setStyle(Qt::DashLine);
      } else {
        // Each pen draws kDash and then skips the others' dashes, shifted by its own turn. With n
        // = 3, each pen is on for 4 px and off for 8, at offsets 0, 4 and 8.
        pen.setDashPattern({kDash, kDash * qreal(n - 1)});
        pen.setDashOffset(kDash * qreal(k));
      }
      p.setPen(pen);
      for (const std::optional<double>& bound : {b.min, b.max})
        if (bound) p.drawLine(QPointF(plot.left(), y(*bound)), QPointF(plot.right(), y(*bound)));
    }
  }
  p.restore();
}

void TResultPlot::PaintPoints(QPainter& p, QRect plot, bool vector) const {
  const double sx = plot.width() / (view_.x1 - view_.x0), sy = plot.height() / (view_.y1 - view_.y0);
  const double r = kMarkerSize / 2.0;
  // Cells of kCell pixels, with one spare cell on each side for markers that hang over the plot's
  // edges.
  const int cols = plot.width() / kCell + 3, rows = plot.height() / kCell + 3;
  std::vector<uint8_t> taken(size_t(cols) * size_t(rows));
  p.save();
  p.setClipRect(plot.adjusted(1, 1, -1, -1));
  p.setRenderHint(QPainter::Antialiasing, vector);
  for (size_t i = 0; i < series_.size(); ++i) {
    // Cleared for each series, so each series is thinned on its own; in each cell the earliest
    // point wins.
    std::fill(taken.begin(), taken.end(), uint8_t(0));
    if (vector) {
      p.setPen(Qt::NoPen);
      p.setBrush(Colour(i));
    }
    const auto& pts = series_[i].points;
    // Widened by a marker's radius in values, so markers cut by the edge still show.
    const double from = view_.x0 - r / sx, to = view_.x1 + r / sx;
    auto it = std::lower_bound(pts.begin(), pts.end(), from, [](const QPointF& q, double x) { return q.x() < x; });
    for (; it != pts.end() && it->x() <= to; ++it) {
      const double x = plot.left() + (it->x() - view_.x0) * sx;
      const double y = plot.top() + (view_.y1 - it->y()) * sy;
      if (y < plot.top() - r || y > plot.bottom() + r) continue;
      const int cx = std::clamp(int((x - plot.left()) / kCell) + 1, 0, cols - 1);
      const int cy = std::clamp(int((y - plot.top()) / kCell) + 1, 0, rows - 1);
      uint8_t& cell = taken[size_t(cy) * size_t(cols) + size_t(cx)];
      if (cell) continue;
      cell = 1;
      // In bitmap mode, a series without a pre-drawn marker draws nothing.
      if (vector)
        p.drawEllipse(QPointF(x, y), r, r);
      else if (i < markers_.size())
        p.drawPixmap(QPointF(x - r, y - r), markers_[i]);
    }
  }
  p.restore();
}

void TResultPlot::PaintLegend(QPainter& p, QSize size) const {
  if (series_.empty()) return;
  const QFontMetrics fm(font());
  const int height = LegendHeight(size.width());
  // Rows of swatches and names, each row centred.
  std::vector<std::vector<size_t>> rows(1);
  std::vector<int> widths(1, 0);
  for (size_t i = 0; i < series_.size(); ++i) {
    const int w = 14 + fm.horizontalAdvance(series_[i].name) + 16;
    // The same wrapping rule as in LegendHeight, which gives the height this starts from at the
    // bottom.
    if (widths.back() > 0 && widths.back() + w > size.width() - 20) rows.emplace_back(), widths.push_back(0);
    rows.back().push_back(i);
    widths.back() += w;
  }
  int y = size.height() - height + 2;
  for (size_t row = 0; row < rows.size(); ++row, y += fm.height() + 4) {
    int x = (size.width() - widths[row]) / 2;
    for (size_t i : rows[row]) {
      p.setPen(Colour(i).darker(130));
      p.setBrush(Colour(i));
      p.drawRect(QRect(x, y + (fm.height() - 10) / 2, 10, 10));
      p.setPen(palette().text().color());
      const int w = fm.horizontalAdvance(series_[i].name);
      p.drawText(QRect(x + 14, y, w + 2, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, series_[i].name);
      x += 14 + w + 16;
    }
  }
}

void TResultPlot::wheelEvent(QWheelEvent* e) {
  // 120 units make one notch. Smaller deltas give 0 steps and go on to QWidget.
  const int steps = e->angleDelta().y() / 120;
  if (steps == 0) return QWidget::wheelEvent(e);
  ZoomAbout(e->position(), steps);
  e->accept();
}

void TResultPlot::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  // With no button held, moves only report the place to onHover.
  if (e->buttons() == Qt::NoButton) {
    if (onHover) onHover(at);
    return;
  }
  // Only a left drag that began inside the plot moves the rubber band, clipped to the plot.
  if ((e->buttons() & Qt::LeftButton) && pressedAt_.x() >= 0) {
    band_ = QRect(pressedAt_, at).normalized() & PlotArea();
    update();
  }
}

void TResultPlot::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  // Only a left press inside the plot starts a drag; any other press leaves the (-1, -1) sentinel.
  pressedAt_ = e->button() == Qt::LeftButton && PlotArea().contains(at) ? at : QPoint(-1, -1);
  band_ = {};
  // The right button zooms out a step.
  if (e->button() == Qt::RightButton) ZoomAbout(at, -1);
}

void TResultPlot::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || pressedAt_.x() < 0) return;
  const QPoint at = e->position().toPoint();
  // A move shorter than the drag distance counts as a click and goes to onClick; anything longer
  // zooms to the band.
  const bool click = (at - pressedAt_).manhattanLength() < QApplication::startDragDistance();
  const QRect band = QRect(pressedAt_, at).normalized();
  pressedAt_ = QPoint(-1, -1);
  band_ = {};
  if (click) {
    update();
    if (onClick) onClick(at);
    return;
  }
  ZoomTo(band);
  update();
}

void TResultPlot::leaveEvent(QEvent*) {
  // (-1, -1) tells onHover that the pointer has left.
  if (onHover) onHover(QPoint(-1, -1));
}

}  // namespace tarn2
