#pragma once
// Poppler's pdfinfo and pdftotext read what the reports write, as other
// programs would; they are Linux programs even when the tests run under wine.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "support/TestPlatform.h"

namespace tarn2::test {

// Runs /usr/bin/<program> with args; arguments ending in ".pdf" are files.
inline QString PopplerOutput(const char* program, const QStringList& args) {
  std::vector<std::string> command = {std::string("/usr/bin/") + program};
  for (const QString& a : args)
    command.push_back(a.endsWith(QLatin1String(".pdf")) ? HostPath(TextPath(a.toStdString())) : a.toStdString());
  return QString::fromStdString(OutputOf(command));
}

}  // namespace tarn2::test
