#pragma once
// The comment text form: how the lines of the comment box become one comment
// text and back. Archive files store and reports print comments in this form.
#include <string>
#include <string_view>
#include <vector>

namespace tarn2 {

// Lines to one comment. A line holding a character from U+0000 to U+0020 or
// an apostrophe is put in apostrophes, its apostrophes doubled; any other line
// is written as it is. Lines are joined by CR (U+000D), none after the last.
// A single empty line gives two apostrophes; no lines give an empty text.
std::u16string CommentFromLines(const std::vector<std::u16string>& lines);

// A comment to lines. Separators (U+0001..U+0020, and NUL) between tokens are
// skipped; each token is one line. A token opened by an apostrophe runs to
// the next single apostrophe, a doubled one standing for one apostrophe, or
// to the end of the text; any other token runs up to the next character from
// U+0000 to U+0020. Empty lines between other lines are therefore not kept.
std::vector<std::u16string> LinesFromComment(std::u16string_view comment);

// The comment's lines joined by lineBreak: the comment as people read it.
std::u16string JoinedCommentLines(std::u16string_view comment, std::u16string_view lineBreak);

}  // namespace tarn2
