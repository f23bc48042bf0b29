#pragma once
// The functions of libxlsxwriter that the workbook export calls, looked up
// when a workbook is written. The programs do not link the library: it and
// the libraries it pulls in would be loaded at every start, for a command
// that is rarely used.
#include <xlsxwriter.h>

#include <memory>
#include <string>

namespace tarn2 {

class TXlsxLibrary {
 public:
  // Loads the library the program was built with, or the one named. Throws
  // EInOutError naming the file, with the system's words, when it cannot be
  // loaded or is not the workbook library.
  TXlsxLibrary();
  explicit TXlsxLibrary(const char* file);
  ~TXlsxLibrary();
  TXlsxLibrary(const TXlsxLibrary&) = delete;
  TXlsxLibrary& operator=(const TXlsxLibrary&) = delete;

  decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
  decltype(&::workbook_add_format) workbook_add_format = nullptr;
  decltype(&::workbook_close) workbook_close = nullptr;
  decltype(&::format_set_bold) format_set_bold = nullptr;
  decltype(&::format_set_num_format) format_set_num_format = nullptr;
  decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
  decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
  decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
  decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
  decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
  decltype(&::lxw_strerror) lxw_strerror = nullptr;

 private:
  // The system's part: open by file name (nullptr and error_ set on
  // failure), one symbol's address, close.
  void* Open(const char* file);
  void* Symbol(const char* name) const;
  void Close();

  void* handle_ = nullptr;
  std::string error_;  // why Open failed
};

}  // namespace tarn2
