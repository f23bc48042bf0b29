#pragma once
// The drying goals the window judges moisture results by: read from
// goals.csv in the data folder, edited in their dialog and saved back.
#include <QObject>
#include <memory>
#include <vector>

#include "app/WindowParts.h"
#include "archive/DryingGoals.h"

namespace tarn2 {

class TGoalCommands : public QObject {
  Q_OBJECT
 public:
  TGoalCommands(const TWindowParts& parts, QObject* parent);

  // Reads the goals file; rows it refuses are said in status panel 0 and
  // listed in the dialog. No file: no goals.
  void Load();
  // The dialog; the goals it gives are saved, then judged by.
  void Edit();
  // Null while there are none.
  const std::shared_ptr<const TDryingGoals>& Goals() const { return goals_; }

 signals:
  void GoalsChanged();

 private:
  std::filesystem::path File() const;
  void Take(TDryingGoals goals);

  const TWindowParts& parts_;
  std::shared_ptr<const TDryingGoals> goals_;
  std::vector<TGoalProblem> problems_;  // of the file as last read
};

}  // namespace tarn2
