/*
 * Places data files under a fixed subfolder of the temporary documents folder, making that folder
 * on write, and reads the configuration back.
 */
#include "WindowEnv.h"

#include <QDir>
#include <QFile>

namespace tarn2::test {

QString TWindowEnv::DataFile(const char* name) const {
  return documents.path() + QStringLiteral("/Quorvel/TARN2/") + QLatin1String(name);
}

bool TWindowEnv::WriteDataFile(const char* name, const QByteArray& text) {
  QDir().mkpath(documents.path() + QStringLiteral("/Quorvel/TARN2"));
  QFile f(DataFile(name));
  // False when the file will not open or the write is short.
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QByteArray TWindowEnv::ReadConfig() const {
  QFile f(DataFile("TARN5.ini"));
  // An empty array when the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace tarn2::test
