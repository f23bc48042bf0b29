/*
 * Makes a UTF-16 text printable in one pass: surrogate pairs stay whole, lone halves become
 * U+FFFD, breaks become blanks and IsDropped characters vanish. MakePrintable scans first and
 * copies only when a suspect character appears.
 */
#include "printout/PrintableText.h"

namespace tarn2::report {
namespace {

bool IsBreak(char16_t c) {
  return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

bool IsDropped(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string PrintableText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A high half pairs only with a low half directly after it.
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
      out += c;
      out += text[++i];
    } else if (IsHigh(c) || IsLow(c)) {
      out += u'\uFFFD';
    } else if (IsBreak(c)) {
      out += u' ';
    } else if (!IsDropped(c)) {
      out += c;
    }
  }
  return out;
}

void MakePrintable(std::u16string& text) {
  // Most texts are plain: look before copying.
  for (const char16_t c : text)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x2028 && c <= 0x2069) || (c >= 0xD800 && c <= 0xDFFF)) {
      text = PrintableText(text);
      return;
    }
}

}  // namespace tarn2::report
