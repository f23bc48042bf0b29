#pragma once
// Windows-1251, the single-byte code page of the meter's 8-bit texts
// (material names in results and in the names table).
//
// Every byte value decodes to one UTF-16 code unit. 0x98 has no character in
// the code page; it decodes to U+0098 and U+0098 encodes back to 0x98, so any
// byte sequence survives a round trip. Characters without a single-byte form
// encode as '?', one per character (a surrogate pair gives one '?').
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn2 {

constexpr char kCp1251Replacement = '?';

char16_t Cp1251ToChar(uint8_t byte);
// The byte of a character, or kCp1251Replacement when it has none.
uint8_t CharToCp1251(char16_t ch);

std::u16string FromCp1251(std::string_view bytes);
std::string ToCp1251(std::u16string_view text);

// Decodes n bytes into out, which has room for n code units; returns n.
size_t FromCp1251(const uint8_t* bytes, size_t n, char16_t* out);

// Length of an 8-bit text field: up to its first NUL byte, or the whole field.
size_t FieldTextLength(const uint8_t* field, size_t size);
// The text of an 8-bit text field (see FieldTextLength).
std::u16string FromCp1251Field(const uint8_t* field, size_t size);

}  // namespace tarn2
