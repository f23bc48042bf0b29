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

// Texts of the tool itself, where the program has no pair of its own.
namespace climsg {
inline constexpr TTextPair FileExists{u"Файл существует (замена: --force): ", u"The file exists (use --force to replace it): "};
inline constexpr TTextPair OutputIsInput{u"Файл результата совпадает с исходным: ", u"The output is one of the input files: "};
inline constexpr TTextPair CannotWrite{u"Не удалось записать файл: ", u"Cannot write the file: "};
inline constexpr TTextPair NoMeters{u"Приборы не найдены", u"No meters found"};
}  // namespace climsg

}  // namespace tarn2::cli
