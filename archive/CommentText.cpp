#include "archive/CommentText.h"

#include <algorithm>

namespace tarn2 {
namespace {

constexpr char16_t kQuote = u'\'';
constexpr char16_t kLineBreak = u'\r';

// A NUL between tokens is skipped like a blank: a plain token ends at NUL, so
// not skipping it here would read empty tokens at the same place for ever.
bool IsSeparator(char16_t c) { return c <= 32; }

// Whatever ends a bare token must be inside apostrophes, NUL too.
bool NeedsQuotes(std::u16string_view line) {
  return std::any_of(line.begin(), line.end(), [](char16_t c) { return IsSeparator(c) || c == kQuote; });
}

}  // namespace

std::u16string CommentFromLines(const std::vector<std::u16string>& lines) {
  if (lines.size() == 1 && lines.front().empty()) return {kQuote, kQuote};
  std::u16string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += kLineBreak;
    const std::u16string& line = lines[i];
    if (!NeedsQuotes(line)) {
      out += line;
      continue;
    }
    out += kQuote;
    for (char16_t c : line) {
      if (c == kQuote) out += kQuote;
      out += c;
    }
    out += kQuote;
  }
  return out;
}

std::vector<std::u16string> LinesFromComment(std::u16string_view comment) {
  std::vector<std::u16string> lines;
  const size_t n = comment.size();
  size_t i = 0;
  while (i < n && IsSeparator(comment[i])) ++i;
  while (i < n) {
    std::u16string token;
    if (comment[i] == kQuote) {
      ++i;
      while (i < n) {
        if (comment[i] == kQuote) {
          if (i + 1 < n && comment[i + 1] == kQuote) {
            token += kQuote;
            i += 2;
            continue;
          }
          ++i;  // the closing apostrophe
          break;
        }
        token += comment[i++];
      }
    } else {
      const size_t start = i;
      while (i < n && !IsSeparator(comment[i])) ++i;
      token.assign(comment.substr(start, i - start));
    }
    lines.push_back(std::move(token));
    while (i < n && IsSeparator(comment[i])) ++i;
  }
  return lines;
}

std::u16string JoinedCommentLines(std::u16string_view comment, std::u16string_view lineBreak) {
  std::u16string text;
  bool first = true;
  for (const std::u16string& line : LinesFromComment(comment)) {
    if (!first) text += lineBreak;
    text += line;
    first = false;
  }
  return text;
}

}  // namespace tarn2
