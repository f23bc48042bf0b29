#pragma once
// A plot of results over time drawn with QPainter: a date axis, a value axis,
// one marker series per name with a legend, rubber-band and wheel zoom, and
// the pointer's rest and clicks handed on. A repaint draws at most one
// marker per small cell of the plot per series, so its cost follows the
// widget's size, not the number of points.
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace tarn2 {

class TResultPlot : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kWheelStep = 1.25;
  static constexpr int kMarkerSize = 5;
  static constexpr int kTickGap = 110;  // pixels wanted between time ticks at least

  struct TSeries {
    QString name;
    std::vector<QPointF> points;  // x: msecs since the epoch, ascending
    std::vector<size_t> places;   // parallel to points: what each point stands for
    // A goal drawn behind the points: its bounds as dashed lines in the
    // series' colour, and between two bounds a band (see GoalBands).
    std::optional<double> goalMin, goalMax;
  };
  // The visible part of the plot in values: x in msecs since the epoch.
  struct TRange {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    bool operator==(const TRange&) const = default;
  };

  // A goal as drawn: each distinct pair of bounds once, with the series that
  // have it, so that materials sharing a goal do not stack their bands.
  struct TGoalBand {
    std::optional<double> min, max;
    std::vector<size_t> series;  // in the order of the series
  };

  // A tick of the time axis: where, its text, and the date under it where
  // the day changes (empty otherwise).
  struct TTimeTick {
    double x = 0;
    QString text, date;
  };

  explicit TResultPlot(QWidget* parent);

  // The ticks over a span of local time drawn a given number of pixels wide:
  // whole seconds, minutes, hours, days, weeks, months or years, at least
  // kTickGap pixels apart.
  static std::vector<TTimeTick> TimeTicks(double x0, double x1, int width);

  // New series: the zoom goes back to the whole of them.
  void SetSeries(std::vector<TSeries> series, TRange whole);
  void SetSeriesName(size_t i, const QString& name);
  void SetTitles(const QString& time, const QString& value);

  const std::vector<TSeries>& Series() const { return series_; }
  std::vector<TGoalBand> GoalBands() const;
  QColor Colour(size_t i) const;
  TRange Range() const { return view_; }
  TRange Whole() const { return whole_; }
  QString TimeTitle() const { return timeTitle_; }
  QString ValueTitle() const { return valueTitle_; }
  // Where the points are drawn, in the widget.
  QRect PlotArea() const { return PlotArea(size()); }
  QPointF ToPixel(QPointF value) const;
  QPointF ToValue(QPointF pixel) const;
  // The nearest point within a marker's size of a place in the widget:
  // {series, index}; series -1 when none is that near.
  std::pair<int, size_t> PointAt(QPoint at) const;

  // One wheel step in (steps > 0) or out about a place in the widget; the
  // value under it stays where it is.
  void ZoomAbout(QPointF at, int steps);
  void ZoomTo(QRect pixels);
  void ResetZoom();

  // The whole picture in a given size, for the screen and for files alike.
  void Paint(QPainter& p, QSize size, bool vector) const;

  std::function<void(QPoint at)> onHover;
  std::function<void(QPoint at)> onClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;

 private:
  QRect PlotArea(QSize size) const;
  int LegendHeight(int width) const;
  void PaintTimeAxis(QPainter& p, QRect plot) const;
  void PaintValueAxis(QPainter& p, QRect plot) const;
  void PaintPoints(QPainter& p, QRect plot, bool vector) const;
  void PaintGoals(QPainter& p, QRect plot) const;
  void PaintLegend(QPainter& p, QSize size) const;
  void MakeMarkers();

  std::vector<TSeries> series_;
  std::vector<QPixmap> markers_;  // one pre-drawn marker per series
  TRange whole_, view_;
  QString timeTitle_, valueTitle_;
  QPoint pressedAt_{-1, -1};
  QRect band_;  // the rubber band being dragged
};

}  // namespace tarn2
