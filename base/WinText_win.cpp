/*
 * Win32 text helpers built on the portable UTF conversions, with wchar_t taken as UTF-16 code
 * units, plus FormatMessageW error text trimmed to a plain phrase.
 */
#include <windows.h>

#include "base/Utf.h"
#include "base/WinText.h"

namespace tarn2 {

std::wstring WideText(std::string_view utf8) {
  const std::u16string s = FromUtf8(utf8);
  return std::wstring(s.begin(), s.end());
}

std::string Utf8Text(std::wstring_view wide) { return ToUtf8(std::u16string(wide.begin(), wide.end())); }

std::string WinErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // On failure n is 0, so s is empty and the result falls back to "system error" followed by the
  // code.
  std::wstring s(text ? text : L"", n);
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ' || s.back() == L'.')) s.pop_back();
  return s.empty() ? "system error " + std::to_string(code) : Utf8Text(s);
}

}  // namespace tarn2
