/*
 * Appends single fields to CSV or tab-separated text and tells which cells need a guard against
 * being read as a formula. AppendCsvField quotes only when a field needs it. AppendTsvField
 * escapes instead of quoting. NeedsFormulaGuard lets signed plain numbers through, so negative
 * values stay numbers.
 */
#include "archive/CsvField.h"

namespace tarn2 {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A sign, digits and at most one decimal point or comma between digits.
bool IsPlainNumber(std::string_view f) {
  if (!f.empty() && (f.front() == '+' || f.front() == '-')) f.remove_prefix(1);
  // Only the first point or comma splits the text; a second one lands in frac and fails the digit
  // test, so "1.2.3" is not plain.
  const size_t point = f.find_first_of(".,");
  const std::string_view whole = f.substr(0, point);
  const std::string_view frac = point == std::string_view::npos ? std::string_view() : f.substr(point + 1);
  const auto digits = [](std::string_view d) {
    return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return digits(whole) && (point == std::string_view::npos || digits(frac));
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view f, char separator, bool blankEnds) {
  const char special[] = {separator, '"', '\r', '\n', 0};
  // With blankEnds, " a" or "b\t" is quoted, which keeps blanks that a trimming reader would drop.
  const bool quote = f.find_first_of(special) != std::string_view::npos ||
                     (blankEnds && !f.empty() && (IsBlank(f.front()) || IsBlank(f.back())));
  if (!quote) {
    out += f;
    return;
  }
  out += '"';
  for (char c : f) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendTsvField(std::string& out, std::string_view f) {
  for (char c : f) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

bool NeedsFormulaGuard(std::string_view cell) {
  // A cell starting with any other character never needs a guard. "-20.0" starts with '-' but
  // passes IsPlainNumber, so it gives false, while "-x" gives true.
  if (cell.empty() || std::string_view("=+-@\t\r").find(cell.front()) == std::string_view::npos) return false;
  return !IsPlainNumber(cell);
}

}  // namespace tarn2
