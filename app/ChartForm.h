#pragma once
// The chart window: the results the table shows, over time, one series per
// material (or the graduation results on their own axis), with rubber-band
// and wheel zoom, a hover text per point, a click that picks the row, PNG
// and SVG pictures, and the statistics panel beside it.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "i18n/Lang.h"
#include "i18n/trans.h"

class QPushButton;
class QSplitter;

namespace tarn2 {

class IDialogs;
class TDryingGoals;
class TResultPlot;
class TStatsPanel;
class TResultStore;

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

  // The results to draw: those of kind grad at the given places of the store
  // (the table's rows); none without a store. The chart keeps the store
  // alive while it shows it.
  void SetResults(std::shared_ptr<const TResultStore> store, int grad, std::vector<size_t> places);
  // The rows selected in the table: with more than one, the statistics are
  // taken over them.
  void SetSelection(std::vector<size_t> places);
  // Each material's goal is drawn as a band, and the statistics count the
  // verdicts on its results. None: no goals.
  void SetGoals(std::shared_ptr<const TDryingGoals> goals);
  void SetLanguage(int32_t lang);
  int32_t Language() const { return lang_; }

  // What the pointer resting on the result at a store place shows.
  QString PointText(size_t place) const;
  // The store place of the point nearest to a place in the view, within the
  // size of a marker; -1 when none is that near.
  int64_t PlaceAt(QPoint at) const;
  // The pointer resting at a place of the view: the point's text shows.
  void HoverAt(QPoint at);
  // PNG or SVG by the name's suffix. Throws EInOutError when it cannot be written.
  void SavePicture(const QString& file);
  void ResetZoom();

  TResultPlot* View() const { return view_; }
  TStatsPanel* Stats() const { return stats_; }
  size_t Points() const { return points_; }

 private:
  void Rebuild();
  void UpdateStats();
  void FitStats();
  void UpdateTexts();
  void SaveAs(bool svg);

  TEnv env_;
  int32_t lang_ = ruRU;
  std::shared_ptr<const TResultStore> store_;
  int grad_ = 0;
  std::vector<size_t> places_;
  std::vector<size_t> selected_;
  std::shared_ptr<const TDryingGoals> goals_;
  size_t points_ = 0;
  TResultPlot* view_ = nullptr;
  TStatsPanel* stats_ = nullptr;
  static constexpr int kStatsRows = 4;  // materials shown at first without scrolling
  bool statsFitted_ = false;
  QSplitter* split_ = nullptr;
  QPushButton* resetZoom_ = nullptr;
  QPushButton* savePng_ = nullptr;
  QPushButton* saveSvg_ = nullptr;
};

}  // namespace tarn2
