// The version and build date as the build wrote them into the program.
#include "app/AboutBox.h"
#include "base/BuildInfo.h"

namespace tarn2 {

QString ReadFileVersion() { return QString::fromUtf8(kBuildVersion); }

QDate ReadBuildDate() { return QDate::fromString(QString::fromLatin1(kBuildDate), Qt::ISODate); }

}  // namespace tarn2
