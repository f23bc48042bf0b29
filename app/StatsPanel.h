#pragma once
// Statistics of the results the chart window draws, per material: count,
// mean, minimum, maximum, standard deviation and the newest result; copied
// as tab-separated text.
#include <QGroupBox>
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
  // over all rows shown; results: how many they cover.
  void Show(std::vector<TStatsRow> rows, bool selected, size_t results);
  void SetLanguage(TLang lang);
  // Empties the panel's own texts before the language walk, which finds no
  // twin for them; SetLanguage writes them again.
  void ClearOwnTexts();
  // What Copy puts on the clipboard, with the locale's decimal separator.
  std::string Text() const;
  void Copy() const;

 private:
  void ShowScope();
  void FitColumns();

  TLang lang_ = ruRU;
  std::vector<TStatsRow> rows_;
  bool selected_ = false;
  size_t results_ = 0;
  QLabel* scope_;
  QTableWidget* table_;
  QPushButton* copy_;
};

}  // namespace tarn2
