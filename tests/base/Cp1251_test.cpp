/*
 * Checks the single-byte code page conversion both ways: whole strings with FromCp1251 and
 * ToCp1251, single bytes with Cp1251ToChar and CharToCp1251, and NUL-ended fixed fields with
 * FieldTextLength and FromCp1251Field. Decoding must be one-to-one over all 256 bytes so that
 * every byte survives a round trip. Encoding turns each character that has no byte into exactly
 * one '?'.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/Cp1251.h"

namespace tarn2 {
namespace {

TEST(Cp1251, EveryByteDecodesToItsOwnCharacterAndEncodesBack) {
  std::string all;
  // All 256 byte values in order, so the decoded text must have 256 distinct characters and encode
  // back to these same bytes.
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  const std::u16string text = FromCp1251(all);
  ASSERT_EQ(text.size(), 256u);
  // A set the size of the text proves that no two bytes decode to the same character, which the
  // round trip below relies on.
  EXPECT_EQ(std::set<char16_t>(text.begin(), text.end()).size(), 256u);
  EXPECT_EQ(ToCp1251(text), all);
}

struct Mapping {
  uint8_t byte;
  char16_t ch;
};

TEST(Cp1251, MapsTheCharactersOfTheCodePage) {
  // Each pair is checked in both directions, so a byte may not decode to a character that encodes
  // to some other byte.
  const Mapping cases[] = {
      {0x00, u'\0'}, {0x41, u'A'}, {0x7F, 0x007F}, {0xC0, u'А'},   {0xDF, u'Я'}, {0xE0, u'а'},
      {0xFF, u'я'},  {0xA8, u'Ё'}, {0xB8, u'ё'},   {0xB9, u'№'},   {0x88, u'€'}, {0x80, u'Ђ'},
      {0xA5, u'Ґ'},  {0xB4, u'ґ'}, {0xB2, u'І'},   {0xA0, 0x00A0}, {0x96, u'–'}, {0x97, u'—'},
      {0xAB, u'«'},  {0xBB, u'»'}, {0x98, 0x0098},  // no character in the code page: kept as its C1 code point
  };
  for (const Mapping& m : cases) {
    // Without the trace a failure would not say which of the table's bytes went wrong.
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(m.byte));
    EXPECT_EQ(Cp1251ToChar(m.byte), m.ch);
    EXPECT_EQ(CharToCp1251(m.ch), m.byte);
  }
}

// Cases with unpaired surrogates or a pair show that the count of '?' follows code points, not
// UTF-16 units. The last case shows that a real '?' stays one '?'.
TEST(Cp1251, CharactersWithoutAByteBecomeOneQuestionMarkEach) {
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"Дуб", "\xC4\xF3\xE1"},
      {u"é", "?"},
      {u"中文", "??"},
      {u"a😀b", "a?b"},  // a surrogate pair is one character
      {u"a\xD800"
       u"b",
       "a?b"},             // a lone high surrogate
      {u"\xDC00", "?"},    // a lone low surrogate
      {u"x\xD83D", "x?"},  // a high surrogate at the end
      {u"?", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToCp1251(c.text), c.bytes);
}

// With the NUL at index 2 the length is 2 and the bytes after it are dropped. A field with no NUL
// uses all 5 bytes, and a NUL at index 0 gives empty text although bytes follow it.
TEST(Cp1251, FieldTextEndsAtTheFirstNulOrTheFieldsEnd) {
  const uint8_t withNul[5] = {0xC4, 0xF3, 0x00, 0xE1, 0x41};
  EXPECT_EQ(FieldTextLength(withNul, 5), 2u);
  EXPECT_EQ(FromCp1251Field(withNul, 5), u"Ду");
  const uint8_t full[5] = {'A', 'B', 'C', 'D', 0xFF};
  EXPECT_EQ(FromCp1251Field(full, 5), u"ABCDя");
  const uint8_t empty[3] = {0, 'x', 'y'};
  EXPECT_EQ(FromCp1251Field(empty, 3), u"");
}

}  // namespace
}  // namespace tarn2
