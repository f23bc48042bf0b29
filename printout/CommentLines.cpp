#include "printout/CommentLines.h"

namespace tarn2::report {

using namespace geometry;

namespace {

bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The longest start of a word that fits, never half a surrogate pair and
// never nothing: a line always takes at least one character.
size_t FittingPart(std::u16string_view word, double width, const TTextWidth& measure) {
  size_t n = 1;
  while (n < word.size() && IsLow(word[n])) ++n;
  size_t fits = n;
  while (fits < word.size()) {
    size_t next = fits + 1;
    while (next < word.size() && IsLow(word[next])) ++next;
    if (measure(word.substr(0, next)) > width) break;
    fits = next;
  }
  return fits;
}

}  // namespace

std::vector<std::u16string> WrappedLines(std::u16string_view text, double width, const TTextWidth& measure,
                                         size_t maxLines) {
  std::vector<std::u16string> lines;
  if (maxLines == 0) return lines;
  std::u16string line;
  bool cut = false;
  while (!text.empty()) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    if (text.empty()) break;
    const size_t end = std::min(text.find(u' '), text.size());
    std::u16string_view word = text.substr(0, end);
    const std::u16string joined = line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
    if (measure(joined) <= width) {
      line = joined;
      text.remove_prefix(end);
      continue;
    }
    if (!line.empty()) {  // the word starts the next line
      lines.push_back(std::move(line));
      line.clear();
    } else {  // a word wider than a line alone: as much of it as fits
      const size_t part = FittingPart(word, width, measure);
      lines.emplace_back(word.substr(0, part));
      text.remove_prefix(part);
    }
    if (lines.size() == maxLines) {
      cut = true;
      break;
    }
  }
  if (!cut && !line.empty()) lines.push_back(std::move(line));
  if (cut) {
    // Room for the ellipsis on the last line kept.
    std::u16string& last = lines.back();
    while (!last.empty() && measure(last + u"…") > width) {
      last.pop_back();
      if (!last.empty() && last.back() >= 0xD800 && last.back() <= 0xDBFF) last.pop_back();
    }
    last += u"…";
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void WrapComments(TPreparedReport& report, const TTextWidth& measure) {
  report.commentLines.clear();
  if (!report.commentTitle) return;
  const double width = kCommentColumnWidths[kColumns] - 2 * kCellPad;
  for (size_t k = 0; k < report.comments.size(); ++k) {
    const std::u16string& c = report.comments[k];
    if (c.empty() || measure(c) <= width) continue;
    std::vector<std::u16string> lines = WrappedLines(c, width, measure, kCommentLinesMax);
    if (lines.size() > 1) report.commentLines[k] = std::move(lines);
  }
}

size_t CommentLineCount(const TPreparedReport& report, int64_t record) {
  const auto it = report.commentLines.find(size_t(record));
  return it == report.commentLines.end() ? 1 : it->second.size();
}

}  // namespace tarn2::report
