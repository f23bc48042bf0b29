#pragma once
// Statistics of the results the chart window draws, per material: count,
// mean, minimum, maximum, standard deviation and the newest result; copied
// as tab-separated text.
#include <QGroupBox>
#include <optional>
#include <string>
#include <vector>

#include "archive/ResultStats.h"
#include "i18n/Lang.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarn2 {

class TStatsPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit TStatsPanel(QWidget* parent = nullptr);

  // rows: the statistics; selected: taken over selected rows rather than
  // over all rows shown; results: how many they cover; goals: per row the
  // verdicts on its results (empty where its material has no goal), or none
  // at all without goals: the columns within, below, above and the share
  // within are shown only with them.
  void Show(std::vector<TStatsRow> rows, bool selected, size_t results,
            std::vector<std::optional<TGoalCounts>> goals = {});
  void SetLanguage(TLang lang);
  // Empties the panel's own texts before the language walk, which finds no
  // twin for them; SetLanguage writes them again.
  void ClearOwnTexts();
  // The panel's size that shows every column, and up to rows rows, without
  // scrolling; the panel must have been laid out once.
  QSize Wanted(int rows) const;
  // What Copy puts on the clipboard, with the locale's decimal separator.
  std::string Text() const;
  void Copy() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void ShowScope();
  void FitColumns();
  void FillWidth();

  TLang lang_ = ruRU;
  int Columns() const;
  void SetHeaders();

  std::vector<TStatsRow> rows_;
  std::vector<std::optional<TGoalCounts>> goals_;
  bool selected_ = false;
  size_t results_ = 0;
  int lastWidth_ = 0;  // the last column's width for its texts
  QLabel* scope_;
  QTableWidget* table_;
  QPushButton* copy_;
};

}  // namespace tarn2
