#pragma once
// The window's archive file commands: open (or merge), save, save as and
// close, and the question about unsaved changes before results are dropped.
#include <QObject>
#include <QString>
#include <cstdint>

#include "app/WindowParts.h"

class QAction;

namespace tarn2 {

class TFileCommands : public QObject {
  Q_OBJECT
 public:
  // The dialogs are titled as the actions that open them are.
  TFileCommands(const TWindowParts& parts, const QAction* open, const QAction* saveAs, QObject* parent);

  void Open();
  // False after an error box, or when the user cancelled.
  bool OpenArchiveFile(const QString& FileName);
  bool Save();  // true once the file is written
  void SaveAs();
  void CloseFile();
  // Asks whether to save them before they are dropped; false: the user
  // cancelled, or the save failed, and nothing may be dropped.
  bool KeepOrSaveChanges();

  // The extension after the n-th '*' of a "description|*.ext" filter.
  static QString GetFilterExtension(QString filter, int32_t n);

 private:
  bool SaveDialogPath();             // true once the file is written
  bool SaveTo(const QString& name);  // true once written; an error box otherwise

  const TWindowParts& parts_;
  const QAction* open_;
  const QAction* saveAs_;
};

}  // namespace tarn2
