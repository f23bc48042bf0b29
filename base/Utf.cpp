/*
 * Converts between UTF-16 and UTF-8 by hand, and turns each ill-formed unit or sequence into
 * U+FFFD instead of failing, so any input yields text.
 */
#include "base/Utf.h"

#include <cstdint>

namespace tarn2 {

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A high surrogate followed by a low one joins into one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    // The encoded length goes by range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
    // otherwise four, so 0x1F600 becomes F0 9F 98 80.
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string FromAscii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = uint8_t(s[i]);
    uint32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;  // F5..FF would lead past U+10FFFF: one broken byte each
    }
    if (len > 1) {
      // A sequence cut off by the end of the text fails here, before any continuation byte is
      // read.
      bool ok = i + len <= s.size();
      // The lead byte keeps its low 7 - len payload bits; for len 3, 0x7F >> 3 = 0x0F.
      uint32_t v = b & (0x7F >> len);
      for (size_t k = 1; ok && k < len; ++k) {
        const uint8_t cb = uint8_t(s[i + k]);
        ok = (cb & 0xC0) == 0x80;
        v = (v << 6) | (cb & 0x3F);
      }
      // Overlong forms, encoded surrogates and values past U+10FFFF are not
      // text either.
      static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = ok && v >= kLeast[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
      if (ok) {
        c = v;
      } else {
        len = 1;  // a broken sequence costs one byte and one replacement character
      }
    }
    i += len;
    // Code points past U+FFFF split into a surrogate pair, the reverse of the join in ToUtf8.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace tarn2
