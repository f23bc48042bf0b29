// Windows: the version from the program file's version resource, the date
// from the link time stamp in its file header (the UTC day of the build).
#include <windows.h>

#include <vector>

#include "app/AboutBox.h"

namespace tarn2 {

QString ReadFileVersion() {
  wchar_t path[MAX_PATH] = {};
  if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return QStringLiteral("No version information found");
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return QStringLiteral("No version information found");
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return {};
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\StringFileInfo\\040904E4\\FileVersion", &value, &length) || length == 0)
    return {};
  return QString::fromWCharArray(static_cast<const wchar_t*>(value));
}

QDate ReadBuildDate() {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  // Day numbers from 1899-12-30, as the stamp's seconds since 1970 / 86400 + 25569.
  return QDate(1899, 12, 30).addDays(qint64(nt->FileHeader.TimeDateStamp / 86400) + 25569);
}

}  // namespace tarn2
