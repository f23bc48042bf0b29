#pragma once
// The window's commands on the rows of the table: remove, undo the removal,
// and copy the table or the selected rows to the clipboard.
#include <QObject>

#include "app/WindowParts.h"

namespace tarn2 {

class TResultCommands : public QObject {
  Q_OBJECT
 public:
  TResultCommands(const TWindowParts& parts, QObject* parent);

  void Remove();
  void UndoDelete();
  void CopyTable();
  void CopySelected();

 private:
  void CopyGridRows(int first, int count);

  const TWindowParts& parts_;
};

}  // namespace tarn2
