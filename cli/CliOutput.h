#pragma once
// Output of tarn2ctl: UTF-8 on stdout and stderr, and the failure that ends
// a command with exit status 1.
#include <string>
#include <string_view>

#include "i18n/Lang.h"
#include "i18n/Messages.h"

namespace tarn2::cli {

// A command failed; the text is one line for stderr.
struct TCliFailure {
  std::u16string message;
};

void Print(std::u16string_view text);      // stdout, as is
void PrintLine(std::u16string_view text);  // stdout, with LF
void PrintLine(std::string_view utf8);
void PrintError(std::u16string_view text);  // stderr, with LF
void PrintError(std::string_view utf8);

}  // namespace tarn2::cli
