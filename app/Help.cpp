/*
 * Finds the help to open for a language: a compiled help file beside the program first, then the
 * language's HTML manual in the data folder, else an empty URL.
 */
#include "app/Help.h"

#include <QDir>
#include <QFileInfo>

namespace tarn2 {

QString DataFolderOf(const QString& programDir) {
  // cleanPath folds the "..", so a programDir of /opt/t/bin gives /opt/t/share/tarn2-connect.
  return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral("../share/tarn2-connect")));
}

QUrl HelpUrl(const QString& programDir, TLang lang) {
  const bool en = lang == enUS;
  const QString chm =
      QDir(programDir).filePath(en ? QStringLiteral("Help/Tarn2EngHelp.chm") : QStringLiteral("Help/Tarn2Help.chm"));
  if (QFileInfo(chm).isFile()) return QUrl::fromLocalFile(chm);
  const QString manual =
      QDir(DataFolderOf(programDir))
          .filePath(en ? QStringLiteral("manual/en/index.html") : QStringLiteral("manual/ru/index.html"));
  if (QFileInfo(manual).isFile()) return QUrl::fromLocalFile(manual);
  return {};
}

}  // namespace tarn2
