#pragma once
// The coefficient editor: the coefficients the link has just read, one
// sensor and material group at a time, edited in place, reset to the
// factory values, written back, or replaced by a backup's.
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "editors/EditorForm.h"

class QLabel;
class QTabBar;

namespace tarn2 {

class TStringGridView;
class TSideTabBar;

class TViewForm : public TEditorForm {
  Q_OBJECT
 public:
  explicit TViewForm(TEditorEnv env, QWidget* parent = nullptr);

  // The table the grid shows.
  int32_t OldSensor() const { return fOldSensor; }
  int32_t OldGroup() const { return fOldGroup; }

 protected:
  void FormShow() override;
  bool WriteChanges() override;
  void ActionDefaultExecute() override;
  void SetCellsEditable(bool on) override;
  void BackupLoaded(const TDateTime& taken) override;
  void OwnLanguageSteps() override;
  void ClearOwnTexts() override;
  bool HasEdits() const override;
  std::optional<std::string> EditsFileText() override;
  const TTextPair& EditsFileFilter() const override;
  const char* EditsFileSuffix() const override { return ".csv"; }
  void KeepEdits(ITarn2& link) override;
  void GiveBackEdits(ITarn2& link) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void sTabSensorsChange();
  // Both tab controls on their first tab, without running the change.
  void SelectFirstTabs();
  void ShowTable(int32_t sensor, int32_t group);
  void ShowNote();
  // Says when the table shown takes no input, and why.
  void ShowLock();
  // The error box for a cell that is no number, in the window's language.
  void TellBadCell(const EConvertError& e);
  // What is wrong with a cell of the table on screen that differs from what
  // was shown (its row and column named as the grid shows them), or nothing.
  std::optional<std::u16string> CellProblem(int col, int row) const;
  // Every bad cell of the table on screen, one line each.
  std::vector<std::u16string> BadCells() const;
  // A cell just left: told at once when it holds no number the meter takes.
  void CheckLeftCell();
  // A comma typed where the locale has a point is taken as the point.
  void TakeCommas();
  void WidenToTables();
  void RememberShown();
  // ApplyCoeffsGrid for the table on screen; throws EConvertError.
  void ApplyTable(ITarn2& link);

  int32_t fOldSensor = 0;
  int32_t fOldGroup = 0;
  // What the line under the grid tells: nothing, a partial factory reset, a
  // loaded backup. Built again in the window's language.
  enum class TNote { None, Factory, Backup } note_ = TNote::None;
  int factoryKnown_ = 0;
  TDateTime backupTaken_{};

  QTabBar* sTabSensors = nullptr;
  TSideTabBar* sTabGroups = nullptr;
  TStringGridView* CoeffsGrid = nullptr;
  QLabel* NoteLabel = nullptr;
  QLabel* LockLabel = nullptr;
  QWidget* area_ = nullptr;            // below the tool bar
  std::vector<std::u16string> shown_;  // the coefficient cells as shown, row by row
  TMatCoeffs opened_{};                // the link's values when the window was shown
  std::optional<TMatCoeffs> kept_;     // the link's values when the meter went
};

}  // namespace tarn2
