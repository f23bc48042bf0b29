#pragma once
// File -> Import into library...: archive files go into the results
// library one after another, each file whole or not at all, with the
// status bar's progress and Cancel; the window stays usable meanwhile. A
// file that cannot be read is said at the end; the others still go in.
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "app/WindowParts.h"

namespace tarn2 {

class TImportCommands : public QObject {
  Q_OBJECT
 public:
  TImportCommands(const TWindowParts& parts, QObject* parent);

  // Asks for the files, then imports them.
  void Import(const QString& title);
  // Starts importing; the status bar says how it ended.
  void ImportFiles(const QStringList& files);
  bool Running() const { return next_ < files_.size(); }
  // Stops before the next file; the files already in stay in.
  void Cancel();

 signals:
  void Finished();

 private:
  void ImportNext();
  void Finish(bool cancelled);

  const TWindowParts& parts_;
  QStringList files_;
  qsizetype next_ = 0;
  int done_ = 0;
  int64_t fresh_ = 0, known_ = 0;
  QStringList failures_;
};

}  // namespace tarn2
