#pragma once
// The names editor: the 20 user material names the link has just read,
// edited in place, reset to the default names, written to the meter, or
// replaced by a backup's.
#include <string>
#include <vector>

#include "editors/EditorForm.h"

class QLabel;

namespace tarn2 {

class TStringGridView;
struct TNameFit;

class TTextsForm : public TEditorForm {
  Q_OBJECT
 public:
  explicit TTextsForm(TEditorEnv env, QWidget* parent = nullptr);

 protected:
  void FormShow() override;
  bool WriteChanges() override;
  void ActionDefaultExecute() override;
  void SetCellsEditable(bool on) override;
  void BackupLoaded(const TDateTime& taken) override;
  bool HasEdits() const override;
  std::optional<std::string> EditsFileText() override;
  const TTextPair& EditsFileFilter() const override;
  const char* EditsFileSuffix() const override { return ".txt"; }
  void ClearOwnTexts() override;

 private:
  void FitHeight();
  std::vector<std::u16string> Names() const;
  // An edit lost something: the line under the grid says what and why.
  void ShowFitNote(const TNameFit& fit);

  TStringGridView* ObjectsGrid = nullptr;
  QLabel* NoteLabel = nullptr;
  std::vector<std::u16string> shown_;  // the names as the window showed them
};

}  // namespace tarn2
