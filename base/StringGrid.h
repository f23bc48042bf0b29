#pragma once
// The table control through which the link renders and reads tables.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarn2 {

struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

// Rows whose texts are made when they are read, from data the rows keep.
// They never change, and may be read from several threads at once.
class IGridRows {
 public:
  static constexpr size_t kTextMax = 32;  // units of the longest cell text
  using TBuf = std::array<char16_t, kTextMax>;
  virtual ~IGridRows() = default;
  virtual int Cols() const = 0;
  virtual int Count() const = 0;
  // The text of a cell of the rows, row from 0: in buf, or in storage that
  // lives as long as the rows.
  virtual std::u16string_view Text(int col, int row, char16_t* buf) const = 0;
  // The texts of a row's first `cols` columns, each in its own buffer.
  virtual void RowTexts(int row, int cols, TBuf* bufs, std::u16string_view* texts) const {
    for (int c = 0; c < cols; ++c) texts[c] = Text(c, row, bufs[c].data());
  }
  // Keys of a row's first `cols` cells, so that a measure of a large table
  // need not read every text: two cells of a column with equal keys hold
  // the same text, or texts of one length that differ only in which decimal
  // digits stand where. kNoKey: the cell has to be read. False: the rows
  // have no keys.
  static constexpr uint64_t kNoKey = ~uint64_t(0);
  virtual bool RowKeys(int /*row*/, int /*cols*/, uint64_t* /*keys*/) const { return false; }
};

class IStringGrid {
 public:
  virtual ~IStringGrid() = default;

  virtual int ColCount() const = 0;
  virtual void SetColCount(int n) = 0;
  virtual int RowCount() const = 0;
  // A row count of no more than the fixed rows lowers the fixed-row count,
  // so a table without data rows shows its header alone.
  virtual void SetRowCount(int n) = 0;
  virtual int FixedCols() const = 0;
  virtual void SetFixedCols(int n) = 0;
  virtual int FixedRows() const = 0;
  virtual void SetFixedRows(int n) = 0;

  virtual std::u16string Cell(int col, int row) const = 0;
  virtual void SetCell(int col, int row, std::u16string_view text) = 0;

  virtual int ColWidth(int col) const = 0;
  virtual void SetColWidth(int col, int width) = 0;
  virtual int ClientWidth() const = 0;
  // Width of a text in the grid's font, in pixels.
  virtual int TextWidth(std::u16string_view text) const = 0;
  // Width of the widest text of a column, header rows included; 0 when all
  // are empty. Grids that keep their cells remember it until the column's
  // cells change, so that fitting a large table again costs nothing.
  virtual int WidestText(int col) const {
    int widest = 0;
    for (int r = 0, rows = RowCount(); r < rows; ++r) {
      const std::u16string text = Cell(col, r);
      if (!text.empty()) widest = std::max(widest, TextWidth(text));
    }
    return widest;
  }

  // A grid that takes rows ends with them: rows [first, first +
  // rows->Count()) show them as if their cells had been set (their first
  // rows->Cols() columns hold the rows' texts, the others nothing), and the
  // rows that were there go. Filling a large table so costs nothing per
  // cell. Other grids take cells.
  virtual bool TakesRows() const { return false; }
  virtual void SetRows(int /*first*/, std::shared_ptr<const IGridRows> /*rows*/) {}

  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;

  virtual TGridRect Selection() const = 0;
  virtual void SetSelection(const TGridRect& r) = 0;

  // Repainting is suspended between these and resumed with one full repaint.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

}  // namespace tarn2
