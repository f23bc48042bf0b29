#pragma once
// Conversions between the UTF-16 texts of the user interface and UTF-8.
#include <string>
#include <string_view>

namespace tarn2 {

std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);

}  // namespace tarn2
