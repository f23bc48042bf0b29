#pragma once
// Conversions between the UTF-16 texts of the user interface and UTF-8.
#include <string>
#include <string_view>

namespace tarn2 {

std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);
// Widens a text of ASCII characters (digits, separators) code unit by code unit.
std::u16string FromAscii(std::string_view s);

}  // namespace tarn2
