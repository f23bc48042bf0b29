/*
 * Loads the workbook library at run time and fills each function pointer member by looking up its
 * symbol name. A failed load or any missing symbol throws; otherwise the handle stays open until
 * the destructor closes it.
 */
#include "archive/XlsxLibrary.h"

#include "base/Errors.h"

namespace tarn2 {
namespace {

template <class F>
bool Find(void* address, const char* name, F& f, std::string& error) {
  f = reinterpret_cast<F>(address);
  // Only the first missing name is kept in error, so the message names one function.
  if (!f && error.empty()) error = std::string("no ") + name + " in the workbook library";
  return f != nullptr;
}

}  // namespace

TXlsxLibrary::TXlsxLibrary() : TXlsxLibrary(TARN2_XLSXWRITER_SONAME) {}

TXlsxLibrary::TXlsxLibrary(const char* file) {
  const auto fail = [&] {
    return EInOutError("Cannot load \"" + std::string(file) + "\": " + error_, TError(TFailure::IoError, file, error_));
  };
  handle_ = Open(file);
  if (!handle_) throw fail();
  // Each function by its own name, into the member of that name.
#define TARN2_FIND(name) all &= Find(Symbol(#name), #name, name, error_)
  // &= does not short-circuit, so every lookup runs even after one fails, and each pointer ends up
  // set or null.
  bool all = true;
  TARN2_FIND(workbook_new_opt), TARN2_FIND(workbook_add_worksheet), TARN2_FIND(workbook_add_format);
  TARN2_FIND(workbook_close), TARN2_FIND(format_set_bold), TARN2_FIND(format_set_num_format);
  TARN2_FIND(worksheet_write_string), TARN2_FIND(worksheet_write_number), TARN2_FIND(worksheet_write_datetime);
  TARN2_FIND(worksheet_set_column), TARN2_FIND(worksheet_freeze_panes), TARN2_FIND(lxw_strerror);
#undef TARN2_FIND
  if (!all) {
    Close();  // the destructor does not run for a throwing constructor
    throw fail();
  }
}

TXlsxLibrary::~TXlsxLibrary() {
  if (handle_) Close();
}

}  // namespace tarn2
