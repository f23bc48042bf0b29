#pragma once
// The drying goals edited as a small grid: a material (typed or picked from
// those offered), the lowest and the highest moisture of its goal. OK takes
// the grid only when every row is a goal, and otherwise names the first row
// that is not and why.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "archive/DryingGoals.h"
#include "i18n/Lang.h"

class QTableWidget;

namespace tarn2 {

class IDialogs;

class TGoalsDialog : public QDialog {
  Q_OBJECT
 public:
  // materials: offered in each row's list; problems: rows of the goals file
  // that were refused when it was read, shown so that none goes unnoticed.
  TGoalsDialog(const TDryingGoals& goals, const std::vector<std::u16string>& materials,
               const std::vector<TGoalProblem>& problems, IDialogs& dialogs, TLang lang, QWidget* parent);

  // The goals of the grid, once accepted.
  const TDryingGoals& Goals() const { return goals_; }

  // The grid as goals; the texts of its bad rows, one a line, when there
  // are any (the good rows are read all the same).
  // Rows left wholly empty are no goals. A comma is taken for the decimal
  // point, as the user's locale may write it.
  std::optional<std::u16string> Read(TDryingGoals& goals) const;

  QTableWidget* Grid() const { return grid_; }
  void AddRow(const QString& material = {}, const QString& from = {}, const QString& to = {});

  void accept() override;

 private:
  QString CellText(int row, int col) const;

  IDialogs& dialogs_;
  TLang lang_;
  std::vector<std::u16string> materials_;
  QTableWidget* grid_;
  TDryingGoals goals_;
};

}  // namespace tarn2
