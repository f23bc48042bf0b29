#pragma once
// Text at the edge of the Win32 calls, for the Windows files only: UTF-16
// strings from and to our UTF-8, and the system's words for an error code.
#include <string>
#include <string_view>

namespace tarn2 {

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);
// FormatMessage's text for a GetLastError code, without the line break.
std::string WinErrorText(unsigned long code);

}  // namespace tarn2
