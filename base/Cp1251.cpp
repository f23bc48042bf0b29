/*
 * Converts between Windows-1251 bytes and UTF-16 code units. Decoding maps each byte to exactly
 * one unit, so lengths match; encoding handles ASCII and the 0xC0 block by arithmetic and searches
 * the table only for the rest.
 */
#include "base/Cp1251.h"

#include <algorithm>
#include <array>

namespace tarn2 {
namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char16_t Cp1251ToChar(uint8_t byte) {
  if (byte < 0x80) return char16_t(byte);
  // The top block is contiguous, so byte 0xC5 gives 0x0410 + 5 = U+0415 without a table lookup.
  if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
  // Only 0x80..0xBF reach here, so the index runs from 0 to 63.
  return kHigh[byte - 0x80];
}

uint8_t CharToCp1251(char16_t ch) {
  if (ch < 0x80) return uint8_t(ch);
  if (ch >= 0x0410 && ch <= 0x044F) return uint8_t(0xC0 + (ch - 0x0410));
  // A linear search of the 64 entries: a match at index i yields byte 0x80 + i.
  const auto it = std::find(kHigh.begin(), kHigh.end(), ch);
  if (it != kHigh.end()) return uint8_t(0x80 + (it - kHigh.begin()));
  return uint8_t(kCp1251Replacement);
}

size_t FromCp1251(const uint8_t* bytes, size_t n, char16_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = Cp1251ToChar(bytes[i]);
  return n;
}

std::u16string FromCp1251(std::string_view bytes) {
  std::u16string s(bytes.size(), u'\0');
  FromCp1251(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s.data());
  return s;
}

std::string ToCp1251(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A valid pair is taken as one character and gives one replacement; a lone surrogate falls to
    // the next branch instead.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;  // one character outside the BMP: one replacement
      out.push_back(kCp1251Replacement);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      out.push_back(kCp1251Replacement);
    } else {
      out.push_back(char(CharToCp1251(c)));
    }
  }
  return out;
}

size_t FieldTextLength(const uint8_t* field, size_t size) {
  // Without a NUL, find returns field + size and the whole field counts; a NUL at position 0 gives
  // an empty text.
  return size_t(std::find(field, field + size, uint8_t(0)) - field);
}

std::u16string FromCp1251Field(const uint8_t* field, size_t size) {
  const size_t n = FieldTextLength(field, size);
  std::u16string s(n, u'\0');
  FromCp1251(field, n, s.data());
  return s;
}

}  // namespace tarn2
