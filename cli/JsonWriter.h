#pragma once
// One JSON document built in order, on one line: what --json prints. Texts
// become valid UTF-8 (broken bytes turn into U+FFFD), numbers never depend
// on the locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn2::cli {

class TJsonWriter {
 public:
  TJsonWriter& BeginObject() { return Open('{'); }
  TJsonWriter& EndObject() { return Close('}'); }
  TJsonWriter& BeginArray() { return Open('['); }
  TJsonWriter& EndArray() { return Close(']'); }
  // The name of the next member of an object.
  TJsonWriter& Key(std::string_view name);
  TJsonWriter& String(std::string_view utf8);
  TJsonWriter& Number(int64_t v);
  // With the given decimals, as a fixed-point number; null when not finite.
  TJsonWriter& Number(double v, int decimals);
  TJsonWriter& Null();

  const std::string& Text() const { return out_; }

 private:
  TJsonWriter& Open(char c);
  TJsonWriter& Close(char c);
  void Value();  // a comma before every value but the first of its parent

  std::string out_;
  std::vector<bool> empty_;  // per open object or array: nothing in it yet
  bool afterKey_ = false;
};

// ISO 8601 without a zone: "2024-05-17T13:45:30".
std::string IsoDateTime(int year, int month, int day, int hour, int minute, int second);

// A JSON string literal of the text, quotes included.
std::string JsonQuoted(std::string_view utf8);

}  // namespace tarn2::cli
