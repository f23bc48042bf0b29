#include <windows.h>

#include "archive/XlsxLibrary.h"
#include "base/WinText.h"

namespace tarn2 {

// Only from the program's folder and the system's: a DLL of that name in
// the current folder (beside a document the user opened) is never loaded.
void* TXlsxLibrary::Open(const char* file) {
  HMODULE module = LoadLibraryExW(WideText(file).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module) error_ = std::string(file) + ": " + WinErrorText(GetLastError());
  return module;
}

void* TXlsxLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void TXlsxLibrary::Close() { FreeLibrary(static_cast<HMODULE>(handle_)); }

}  // namespace tarn2
