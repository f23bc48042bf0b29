#pragma once
// A string grid that prints instead of holding: rows go out as UTF-8, cells
// joined by tabs and each row ending in '\n' (the text of
// TMemoryGrid::Dump), as soon as a later row is begun. Memory stays that of
// one row however long the table is. Rows must be written in order; a cell
// of a row already printed throws std::logic_error.
#include <cstdio>
#include <string>
#include <vector>

#include "base/StringGrid.h"

namespace tarn2::cli {

class TTableStream : public IStringGrid {
 public:
  explicit TTableStream(std::FILE* out) : out_(out) {}
  ~TTableStream() override = default;
  TTableStream(const TTableStream&) = delete;
  TTableStream& operator=(const TTableStream&) = delete;

  // Prints the rows not printed yet, up to the row count, and flushes.
  // False when the output failed.
  bool Finish();

  int ColCount() const override { return cols_; }
  void SetColCount(int n) override;
  int RowCount() const override { return rows_; }
  void SetRowCount(int n) override;
  int FixedCols() const override { return fixedCols_; }
  void SetFixedCols(int n) override { fixedCols_ = n; }
  int FixedRows() const override { return fixedRows_; }
  void SetFixedRows(int n) override { fixedRows_ = n; }

  // Only the cells of the row being written are known.
  std::u16string Cell(int col, int row) const override;
  void SetCell(int col, int row, std::u16string_view text) override;

  int ColWidth(int) const override { return 0; }
  void SetColWidth(int, int) override {}
  int ClientWidth() const override { return 0; }
  int TextWidth(std::u16string_view text) const override { return int(text.size()); }
  bool Enabled() const override { return true; }
  void SetEnabled(bool) override {}
  TGridRect Selection() const override { return {}; }
  void SetSelection(const TGridRect&) override {}
  void BeginUpdate() override {}
  void EndUpdate() override {}

 private:
  // Prints the row being written and moves on to the next one.
  void EndRow();
  void Write();

  std::FILE* out_;
  int cols_ = 0;
  int rows_ = 0;
  int fixedCols_ = 0;
  int fixedRows_ = 0;
  int row_ = 0;                     // the row being written; those before are printed
  std::vector<std::string> cells_;  // its cells, UTF-8
  std::string buf_;                 // printed rows not yet handed to the file
  bool failed_ = false;
};

}  // namespace tarn2::cli
