#pragma once
// The names editor: the 20 user material names the link has just read,
// edited in place, reset to the default names, written to the meter, or
// replaced by a backup's.
#include "editors/EditorForm.h"

namespace tarn2 {

class TStringGridView;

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

 private:
  void FitHeight();

  TStringGridView* ObjectsGrid = nullptr;
};

}  // namespace tarn2
