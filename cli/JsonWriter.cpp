/*
 * Builds JSON text by appending to one string: every value, key and opening bracket first calls
 * Value, which inserts the comma from a stack of per-container empty flags, while Key sets a flag
 * so the value after it takes no comma.
 */
#include "cli/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Utf.h"

namespace tarn2::cli {

std::string IsoDateTime(int year, int month, int day, int hour, int minute, int second) {
  char b[64];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return b;
}

std::string JsonQuoted(std::string_view utf8) {
  const std::string text = ToUtf8(FromUtf8(utf8));
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (uint8_t(c) < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[uint8_t(c) >> 4];
          out += kHex[uint8_t(c) & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

void TJsonWriter::Value() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!empty_.empty()) {
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
  }
}

TJsonWriter& TJsonWriter::Open(char c) {
  Value();
  out_ += c;
  empty_.push_back(true);
  return *this;
}

// Close adds no comma; the parent's flag was already cleared when Open called Value, so its next
// item gets one.
TJsonWriter& TJsonWriter::Close(char c) {
  out_ += c;
  if (!empty_.empty()) empty_.pop_back();
  return *this;
}

TJsonWriter& TJsonWriter::Key(std::string_view name) {
  Value();
  out_ += JsonQuoted(name);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

TJsonWriter& TJsonWriter::String(std::string_view utf8) {
  Value();
  out_ += JsonQuoted(utf8);
  return *this;
}

TJsonWriter& TJsonWriter::Number(int64_t v) {
  Value();
  out_ += std::to_string(v);
  return *this;
}

TJsonWriter& TJsonWriter::Number(double v, int decimals) {
  // JSON has no NaN or infinity, so those are written as null.
  if (!std::isfinite(v)) return Null();
  Value();
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals);
  std::string_view text(b, size_t(r.ptr - b));
  // "-0.000" is a valid number, but reads as a sign where there is none.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
  out_ += text;
  return *this;
}

TJsonWriter& TJsonWriter::Null() {
  Value();
  out_ += "null";
  return *this;
}

}  // namespace tarn2::cli
