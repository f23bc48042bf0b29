#include "base/Utf.h"

#include <gtest/gtest.h>

namespace tarn2 {
namespace {

TEST(Utf, RoundTripsTextAndReplacesWhatIsNoText) {
  const std::u16string text = u"Береза №1 \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  struct Case {
    const char* bytes;
    std::u16string text;
  } cases[] = {
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"a\xE2\x82", u"a\uFFFD\uFFFD"},          // cut short
      // Past U+10FFFF, by value or by lead byte: each byte is broken alone,
      // so the text after them is not swallowed.
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF7\xBF\xBF\xBFz", u"\uFFFD\uFFFD\uFFFD\uFFFDz"},
      {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},  // the last code point is text
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
}

}  // namespace
}  // namespace tarn2
