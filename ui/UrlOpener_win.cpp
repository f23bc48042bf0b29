/*
 * On Windows, a help file opens through ShellExecuteW with the "open" verb, after its paths are
 * converted to native separators and wide strings.
 */
#include <windows.h>

#include <shellapi.h>

#include <QCoreApplication>
#include <QDir>

#include "ui/UrlOpener.h"

namespace tarn2 {

bool OpenHelpFile(const QString& path) {
  const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
  const std::wstring folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdWString();
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, folder.c_str(), SW_RESTORE));
  return result > 32;  // smaller values are the shell's error codes
}

}  // namespace tarn2
