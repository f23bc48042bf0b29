#pragma once
// The comments column of a printed page: a comment longer than its cell
// goes on over as many lines as it needs, and its row grows with it. Widths
// come from the caller, who knows the font.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printout/ReportDataSet.h"

namespace tarn2::report {

// The width of a text in millimetres, as the page prints it.
using TTextWidth = std::function<double(std::u16string_view)>;

// The text in lines of at most width, broken between words where there are
// any, within a word where one alone is wider; at most maxLines, the last
// one kept ending in an ellipsis when text was left out.
std::vector<std::u16string> WrappedLines(std::u16string_view text, double width, const TTextWidth& measure,
                                         size_t maxLines);

// Fills report.commentLines for the comments that need more than one line
// of the comments column; nothing without that column.
void WrapComments(TPreparedReport& report, const TTextWidth& measure);

// The lines of record k's comment on a page: one unless wrapped.
size_t CommentLineCount(const TPreparedReport& report, int64_t record);

}  // namespace tarn2::report
