#pragma once
// The window's archive file commands: open (or merge), save, save as and
// close, and the question about unsaved changes before results are dropped.
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "app/WindowParts.h"
#include "archive/ResultStore.h"

class QAction;

namespace tarn2 {

class TFileCommands : public QObject {
  Q_OBJECT
 public:
  // The dialogs are titled as the actions that open them are.
  TFileCommands(const TWindowParts& parts, const QAction* open, const QAction* saveAs, QObject* parent);

  void Open();
  // True once the file is open. A refused file is said in a box and is
  // false, as is the user's cancel. mergeInto: the file joins the results
  // held without the question.
  bool OpenArchiveFile(const QString& FileName, bool mergeInto = false);
  // Files dropped on the window together: the first opens as above, the
  // others are merged into it. A name Open would refuse refuses them all
  // before anything changes; a file that cannot be read stops the rest,
  // the files before it kept. The counts shown add up over the files.
  bool OpenArchiveFiles(const QStringList& names);
  bool Save();  // true once the file is written
  void SaveAs();
  void CloseFile();
  // Asks whether to save them before they are dropped; false: the user
  // cancelled, or the save failed, and nothing may be dropped.
  bool KeepOrSaveChanges();

  // The extension after the n-th '*' of a "description|*.ext" filter.
  static QString GetFilterExtension(QString filter, int32_t n);
  static bool IsArchiveName(const QString& FileName);  // ends in ".tarn2", in that case

 private:
  bool SaveDialogPath();  // true once the file is written
  // True once written; otherwise the box says why, and false.
  bool SaveToOrSayWhy(const QString& name);

  const TWindowParts& parts_;
  const QAction* open_;
  const QAction* saveAs_;
  TArchDupStat shown_;  // the counts on the status bar after the last open
};

}  // namespace tarn2
