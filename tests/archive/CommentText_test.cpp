#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/CommentText.h"

namespace tarn2 {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::u16string>;

struct RoundTripCase {
  const char* name;
  Lines lines;          // the comment box
  std::u16string text;  // the comment written from it
  Lines back;           // the box after reading the comment back
};

TEST(CommentTextTest, LinesToCommentAndBack) {
  const RoundTripCase cases[] = {
      {"no lines", {}, u"", {}},
      {"one empty line is two apostrophes", {u""}, u"''", {u""}},
      {"plain lines stay bare", {u"abc", u"Сосна"}, u"abc\rСосна", {u"abc", u"Сосна"}},
      {"blank and apostrophe are quoted, apostrophe doubled", {u"a b", u"it's"}, u"'a b'\r'it''s'", {u"a b", u"it's"}},
      {"leading and trailing blanks survive", {u" x ", u"y  "}, u"' x '\r'y  '", {u" x ", u"y  "}},
      {"tab is quoted", {u"a\tb"}, u"'a\tb'", {u"a\tb"}},
      {"line of blanks", {u"   "}, u"'   '", {u"   "}},
      {"line of one apostrophe", {u"'"}, u"''''", {u"'"}},
      {"no separator after the last line", {u"a", u"b c"}, u"a\r'b c'", {u"a", u"b c"}},
      // An empty line among others is written bare and so is lost on reading.
      {"empty line between lines is lost", {u"a", u"", u"b"}, u"a\r\rb", {u"a", u"b"}},
      {"two empty lines read back as none", {u"", u""}, u"\r", {}},
      {"empty first line is lost", {u"", u"a"}, u"\ra", {u"a"}},
      // NUL ends a bare token, so a line holding one is quoted.
      {"NUL is quoted", {u"a\0b"s, u"\0"s}, u"'a\0b'\r'\0'"s, {u"a\0b"s, u"\0"s}},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommentFromLines(c.lines), c.text);
    EXPECT_EQ(LinesFromComment(c.text), c.back);
  }
}

struct ReadCase {
  const char* name;
  std::u16string text;
  Lines lines;
};

TEST(CommentTextTest, CommentToLines) {
  const ReadCase cases[] = {
      {"unclosed apostrophe runs to the end", u"'abc def\rxy", {u"abc def\rxy"}},
      {"doubled apostrophe before the end is one apostrophe", u"'ab''", {u"ab'"}},
      {"blanks, tabs, CR and LF all separate", u"a b\tc\r\nd", {u"a", u"b", u"c", u"d"}},
      {"separators around the tokens are skipped", u" \r\t a \r ", {u"a"}},
      {"only separators give no lines", u" \t\r\n", {}},
      {"quoted token ends at its closing apostrophe", u"'a b'c", {u"a b", u"c"}},
      {"apostrophe inside a bare token is kept", u"it's ok", {u"it's", u"ok"}},
      {"empty quoted token between others", u"a\r''\rb", {u"a", u"", u"b"}},
      {"characters above the blank are kept", u"\u00a0x\u00a0", {u"\u00a0x\u00a0"}},
      // NUL: a bare token stops at it and reading goes on after it.
      {"lone NUL", u"\0"s, {}},
      {"NULs before and after", u"\0\0a\0 \0"s, {u"a"}},
      {"NUL inside quotes is kept", u"'a\0b'"s, {u"a\0b"s}},
      {"NUL after a quoted token", u"'a'\0b"s, {u"a", u"b"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinesFromComment(c.text), c.lines);
  }
}

// A comment from a damaged file may be full of NULs: reading must end, and
// must not make a line per NUL.
TEST(CommentTextTest, LongRunOfNulsEndsWithoutLines) {
  std::u16string text(100000, u'\0');
  text += u"end";
  EXPECT_EQ(LinesFromComment(text), Lines{u"end"});
}

}  // namespace
}  // namespace tarn2
