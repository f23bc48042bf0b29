#pragma once
// The window's views of the results beyond the table: the count of shown
// results in panel 1, the chart window with its statistics, and the export
// to CSV or .xlsx.
#include <QObject>
#include <memory>

#include "app/WindowParts.h"

class QAction;

namespace tarn2 {

class TChartForm;
class TDryingGoals;

class TAnalysisCommands : public QObject {
  Q_OBJECT
 public:
  // The export's dialog is titled as its action is.
  TAnalysisCommands(const TWindowParts& parts, const QAction* exportAction, QObject* parent);

  // "показано 12 из 40" in panel 1 while a filter holds results back.
  void ShowShownCount();
  void FollowResults();    // the chart window, while open
  void FollowSelection();  // its statistics
  void Chart();
  void Export();
  void SetLanguage(TLang lang);  // the window's language, for the chart
  void SetGoals(std::shared_ptr<const TDryingGoals> goals);  // drawn and counted by the chart

 private:
  const TWindowParts& parts_;
  const QAction* export_;
  TLang lang_ = ruRU;  // the window's, which the chart speaks
  TChartForm* chartForm_ = nullptr;  // made when first asked for
  std::shared_ptr<const TDryingGoals> goals_;
};

}  // namespace tarn2
