#pragma once
// Texts as a report prints them: a comment, a material name or the details
// may hold characters that are no text on paper or on a terminal. Line and
// paragraph breaks and tabs would squeeze lines together or break a cell,
// other control characters (ESC, BEL, BS, ...) would drive a terminal that
// shows the text report, and direction overrides would reverse the rest of
// a line.
#include <string>
#include <string_view>

namespace tarn2::report {

// Breaks and tabs become blanks; other control characters, direction
// embeddings, overrides and isolates go; a lone half of a surrogate pair
// becomes U+FFFD. Everything else stays as it is.
std::u16string PrintableText(std::u16string_view text);
// The same in place; a text with nothing to change is left untouched.
void MakePrintable(std::u16string& text);

}  // namespace tarn2::report
