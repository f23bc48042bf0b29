#include <windows.h>

#include "archive/XlsxLibrary.h"
#include "base/WinText.h"

namespace tarn2 {
namespace {

template <class F>
bool Find(HMODULE handle, const char* name, F& f, std::string& error) {
  f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
  if (!f && error.empty()) error = std::string("no ") + name + " in the workbook library";
  return f != nullptr;
}

}  // namespace

TXlsxLibrary::TXlsxLibrary() : TXlsxLibrary(TARN2_XLSXWRITER_SONAME) {}

// Only from the program's folder and the system's: a DLL of that name in
// the current folder (beside a document the user opened) is never loaded.
TXlsxLibrary::TXlsxLibrary(const char* file) {
  HMODULE module = LoadLibraryExW(WideText(file).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module) {
    error_ = std::string(file) + ": " + WinErrorText(GetLastError());
    return;
  }
  handle_ = module;
#define TARN2_FIND(name) all &= Find(module, #name, name, error_)
  bool all = true;
  TARN2_FIND(workbook_new_opt), TARN2_FIND(workbook_add_worksheet), TARN2_FIND(workbook_add_format);
  TARN2_FIND(workbook_close), TARN2_FIND(format_set_bold), TARN2_FIND(format_set_num_format);
  TARN2_FIND(worksheet_write_string), TARN2_FIND(worksheet_write_number), TARN2_FIND(worksheet_write_datetime);
  TARN2_FIND(worksheet_set_column), TARN2_FIND(worksheet_freeze_panes), TARN2_FIND(lxw_strerror);
#undef TARN2_FIND
  loaded_ = all;
}

TXlsxLibrary::~TXlsxLibrary() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

}  // namespace tarn2
