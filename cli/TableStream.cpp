/*
 * Implements the streaming grid. The current row's cells wait as UTF-8 in cells_, and EndRow joins
 * them with tabs into buf_. buf_ goes to the file once it reaches 64 KiB, and again at Finish. A
 * failed fwrite only sets failed_, which Finish reports along with the flush result.
 */
#include "cli/TableStream.h"

#include <algorithm>
#include <stdexcept>

#include "base/Utf.h"

namespace tarn2::cli {
namespace {

// A threshold, not a cap: buf_ can pass it by up to one row before Write runs.
constexpr size_t kWriteBlock = size_t(1) << 16;

// Appends UTF-8; the table's texts are all in the basic plane, anything
// else takes the general conversion.
void AppendUtf8(std::u16string_view s, std::string& out) {
  const size_t at = out.size();
  // Each UTF-16 unit outside the surrogates takes at most three bytes, so this is the worst case,
  // trimmed at the end. For example, U+0416 takes two bytes.
  out.resize(at + 3 * s.size());
  char* p = out.data() + at;
  for (const char16_t c : s) {
    if (c < 0x80) {
      *p++ = char(c);
    } else if (c < 0x800) {
      *p++ = char(0xC0 | (c >> 6));
      *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      *p++ = char(0xE0 | (c >> 12));
      *p++ = char(0x80 | ((c >> 6) & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    } else {
      // A surrogate unit undoes this call's partial output, and ToUtf8 converts the whole string
      // instead.
      out.resize(at);
      out += ToUtf8(s);
      return;
    }
  }
  out.resize(size_t(p - out.data()));
}

}  // namespace

void TTableStream::SetColCount(int n) {
  n = std::max(n, 0);
  if (n == cols_) return;
  // Printed rows already carry the old number of tabs.
  if (row_ > 0) throw std::logic_error("table stream: columns changed after rows were printed");
  cols_ = n;
  cells_.resize(size_t(n));
}

void TTableStream::SetRowCount(int n) {
  n = std::max(n, 0);
  if (n < row_) throw std::logic_error("table stream: rows removed after they were printed");
  // Shrinking the count to the current row drops that row's pending cells.
  if (n == row_)
    for (std::string& c : cells_) c.clear();  // the row being written is gone
  rows_ = n;
}

std::u16string TTableStream::Cell(int col, int row) const {
  // Any row other than the current one reads as empty, printed or not.
  if (row != row_ || col < 0 || col >= cols_) return {};
  return FromUtf8(cells_[size_t(col)]);
}

void TTableStream::SetCell(int col, int row, std::u16string_view text) {
  // Cells outside the grid are ignored, as are rows past the row count.
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  if (row < row_) throw std::logic_error("table stream: a cell of a printed row");
  while (row_ < row) EndRow();
  std::string& cell = cells_[size_t(col)];
  cell.clear();
  AppendUtf8(text, cell);
}

void TTableStream::EndRow() {
  for (size_t c = 0; c < cells_.size(); ++c) {
    if (c) buf_ += '\t';
    buf_ += cells_[c];
    cells_[c].clear();
  }
  buf_ += '\n';
  ++row_;
  if (buf_.size() >= kWriteBlock) Write();
}

void TTableStream::Write() {
  if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size()) failed_ = true;
  buf_.clear();
}

bool TTableStream::Finish() {
  while (row_ < rows_) EndRow();
  Write();
  // Fails if the flush fails or if any earlier fwrite was short.
  return std::fflush(out_) == 0 && !failed_;
}

}  // namespace tarn2::cli
