/*
 * Checks the JSON text helpers and the download progress line. JsonQuoted must escape quotes,
 * backslashes and control bytes, and replace invalid UTF-8 with U+FFFD. TJsonWriter's chained
 * Begin, Key, value and End calls must yield comma-separated nested output with fixed-decimal
 * numbers. TDownloadProgress::Text must keep the received count within the announced total.
 */
#include "cli/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cli/DownloadProgress.h"

namespace tarn2::cli {
namespace {

TEST(JsonWriter, TextsAreValidJsonStrings) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"Дуб", "\"Дуб\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"two\r\nlines\tand a tab", "\"two\\r\\nlines\\tand a tab\""},
      {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
      {"broken \xD0 byte", "\"broken \xEF\xBF\xBD byte\""},  // U+FFFD
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(JsonQuoted(text), quoted) << quoted;
}

TEST(JsonWriter, NestsWithCommasAndKeepsNumbersAsNumbers) {
  TJsonWriter json;
  json.BeginObject().Key("rows").BeginArray();
  // Number with a digit count rounds to that many decimals: 102.6586 at 3 prints 102.659.
  json.BeginObject().Key("n").Number(int64_t(-3)).Key("v").Number(102.6586, 3).EndObject();
  // -0.0001 rounded to three decimals prints 0.000 with no minus sign, and NaN has no JSON form,
  // so it prints null.
  json.BeginObject().Key("v").Number(-0.0001, 3).Key("nan").Number(std::nan(""), 3).EndObject();
  json.EndArray().Key("empty").BeginArray().EndArray().Key("none").Null().EndObject();
  EXPECT_EQ(json.Text(), R"({"rows":[{"n":-3,"v":102.659},{"v":0.000,"nan":null}],"empty":[],"none":null})");
  EXPECT_EQ(IsoDateTime(2024, 5, 7, 3, 4, 5), "2024-05-07T03:04:05");
}

TEST(DownloadProgress, CountsOfAnnouncedWithPercent) {
  // 1200 of 65535 is about 1.83 percent, and the expected 1% shows that the percent is cut down,
  // not rounded.
  EXPECT_EQ(TDownloadProgress::Text({65535, 1200}, enUS), "Downloading: 1200 of 65535 results (1%)");
  EXPECT_EQ(TDownloadProgress::Text({100, 100}, ruRU), "Загрузка архива: 100 из 100 результатов (100%)");
  // A meter that sends more than it announced never shows more than all.
  EXPECT_EQ(TDownloadProgress::Text({10, 25}, enUS), "Downloading: 10 of 10 results (100%)");
}

}  // namespace
}  // namespace tarn2::cli
