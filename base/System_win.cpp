/*
 * The Windows forms, through the wide Win32 and CRT calls, so that paths keep every character.
 */
#include <windows.h>

#include <string>

#include "base/System.h"

namespace tarn2 {

std::filesystem::path ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0) return {};
    // A count equal to the buffer size means the name was cut off, so the loop doubles from
    // MAX_PATH until a shorter count comes back.
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);  // a long path was cut off
  }
}

bool LocalTime(std::time_t t, std::tm& out) { return localtime_s(&out, &t) == 0; }

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
  std::wstring wmode;
  for (const char* m = mode; *m; ++m) wmode += wchar_t(*m);
  return _wfopen(path.c_str(), wmode.c_str());
}

}  // namespace tarn2
