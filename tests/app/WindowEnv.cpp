#include "WindowEnv.h"

#include <QDir>
#include <QFile>

namespace tarn2::test {

void TWindowEnv::WriteConfig(const QByteArray& text) {
  const QString folder = documents.path() + QStringLiteral("/Quorvel/TARN2");
  QDir().mkpath(folder);
  QFile f(folder + QStringLiteral("/TARN5.ini"));
  if (f.open(QIODevice::WriteOnly)) f.write(text);
}

QByteArray TWindowEnv::ReadConfig() const {
  QFile f(documents.path() + QStringLiteral("/Quorvel/TARN2/TARN5.ini"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace tarn2::test
