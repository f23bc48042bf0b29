#pragma once
// The chart window: the results the table shows, over time, one series per
// material (or the graduation results on their own axis), with rubber-band
// and wheel zoom, a hover text per point, a click that picks the row, PNG
// and SVG pictures, and the statistics panel beside it.
#include <QChartView>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "i18n/Lang.h"
#include "i18n/trans.h"

class QChart;
class QDateTimeAxis;
class QPushButton;
class QSplitter;
class QValueAxis;
class QXYSeries;

namespace tarn2 {

class IDialogs;
class TStatsPanel;
class TTarn2Base;

// The chart view with the wheel zooming about the pointer, and the pointer's
// rest and clicks on the plot handed on (a click is a press and release in
// one place; a drag is the rubber band's).
class TZoomChartView : public QChartView {
  Q_OBJECT
 public:
  using QChartView::QChartView;
  static constexpr double kWheelStep = 1.25;
  // One wheel step in (steps > 0) or out about a point of the view.
  void ZoomAbout(QPointF at, int steps);

  std::function<void(QPoint at)> onHover;
  std::function<void(QPoint at)> onClick;

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QPoint pressedAt_{-1, -1};
};

class TChartForm : public QWidget {
  Q_OBJECT
 public:
  struct TEnv {
    IDialogs* dialogs = nullptr;
    TTranslateSink translateSink;
    std::function<QString()> folder;               // where the file dialogs open
    std::function<void(const QString&)> remember;  // a file written: its folder is the next start
    std::function<void(size_t place)> pick;        // a point clicked: the row of that result
  };
  TChartForm(TEnv env, QWidget* parent);
  ~TChartForm() override;

  // The results to draw: those of kind grad at the given store places of the
  // link (the table's rows); none without a link.
  void SetResults(std::shared_ptr<TTarn2Base> link, int grad, std::vector<size_t> places);
  // The rows selected in the table: with more than one, the statistics are
  // taken over them.
  void SetSelection(std::vector<size_t> places);
  void SetLanguage(int32_t lang);
  int32_t Language() const { return lang_; }

  // What the pointer resting on the result at a store place shows.
  QString PointText(size_t place) const;
  // The store place of a series' point; -1 when the point is none of them.
  int64_t PlaceOf(const QXYSeries* series, QPointF point) const;
  // The store place of the point nearest to a place in the view, within the
  // size of a marker; -1 when none is that near.
  int64_t PlaceAt(QPoint at) const;
  // The pointer resting at a place of the view: the point's text shows.
  void HoverAt(QPoint at);
  bool SavePicture(const QString& file);  // PNG or SVG by the name's suffix; false after an error box
  void ResetZoom();

  QChart* Chart() const { return chart_; }
  TZoomChartView* View() const { return view_; }
  TStatsPanel* Stats() const { return stats_; }
  size_t Points() const { return points_; }

 private:
  struct TSeriesPlaces;
  void MakeAxes();
  void Rebuild();
  void UpdateStats();
  void UpdateTexts();
  void SaveAs(bool svg);

  TEnv env_;
  int32_t lang_ = ruRU;
  std::shared_ptr<TTarn2Base> link_;
  int grad_ = 0;
  std::vector<size_t> places_;
  std::vector<size_t> selected_;
  std::vector<TSeriesPlaces> series_;
  size_t points_ = 0;
  QChart* chart_ = nullptr;
  QDateTimeAxis* timeAxis_ = nullptr;
  QValueAxis* valueAxis_ = nullptr;
  TZoomChartView* view_ = nullptr;
  TStatsPanel* stats_ = nullptr;
  QSplitter* split_ = nullptr;
  QPushButton* resetZoom_ = nullptr;
  QPushButton* savePng_ = nullptr;
  QPushButton* saveSvg_ = nullptr;
};

}  // namespace tarn2
