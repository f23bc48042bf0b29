/*
 * Writes text as raw UTF-8 bytes: UTF-16 text is converted first, and only the PrintLine and
 * PrintError forms add a newline.
 */
#include "cli/CliOutput.h"

#include <cstdio>

#include "base/Utf.h"

namespace tarn2::cli {

void Print(std::u16string_view text) {
  const std::string s = ToUtf8(text);
  std::fwrite(s.data(), 1, s.size(), stdout);
}

void PrintLine(std::u16string_view text) {
  Print(text);
  std::fputc('\n', stdout);
}

void PrintLine(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
}

// The converted string lives to the end of the call, so the view stays valid while it is written.
void PrintError(std::u16string_view text) { PrintError(std::string_view(ToUtf8(text))); }

void PrintError(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace tarn2::cli
