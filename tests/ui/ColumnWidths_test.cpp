// The widths of texts and the widest text of columns, from cells and from
// rows, small and large, keyed or not, in one font and then another.
#include "ui/ColumnWidths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/StringGrid.h"
#include "ui/GridCells.h"

namespace tarn2 {
namespace {

QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

std::u16string Text(int col, int row) { return QString("c%1r%2").arg(col).arg(row).toStdU16String(); }

QFont Bigger(const QFont& font) {
  QFont big = font;
  big.setPointSize(big.pointSize() * 2);
  return big;
}

// The widest text of each column, every text measured by itself.
std::vector<int> MeasuredOneByOne(const TColumnWidths& m, const TGridCells& cells, const IGridRows* rows,
                                  const std::vector<int>& cols) {
  std::vector<int> widest;
  IGridRows::TBuf buf;
  for (const int c : cols) {
    int w = 0;
    for (int r = 0; r < cells.Rows(); ++r) w = std::max(w, m.TextWidth(cells.Get(c, r)));
    for (int r = 0; rows && r < rows->Count(); ++r) w = std::max(w, m.TextWidth(rows->Text(c, r, buf.data())));
    widest.push_back(w);
  }
  return widest;
}

TEST(ColumnWidths, TextWidthIsNeverNarrowerThanTheTextDrawn) {
  const std::u16string texts[] = {u"",        u"Береза",      u"01.02.2024", u"12:34:56", u"WAVE ffi", u"Ёлка ё\u0301",
                                  u"木材 12", u"Material-20", u"Объёмный"};
  QFont font = QApplication::font();
  TColumnWidths m(font);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {  // the cached advances follow the font
      font = Bigger(font);
      m.SetFont(font);
    }
    const QFontMetrics fm(font);
    for (const std::u16string& t : texts) {
      SCOPED_TRACE(Q(t).toStdString());
      const int drawn = fm.horizontalAdvance(Q(t));
      EXPECT_GE(m.TextWidth(t), drawn);
      EXPECT_LE(m.TextWidth(t), drawn + 1 + int(t.size()) / 4);
    }
  }
}

// Cells of every kind the grid keeps: short and long, Latin-1 and wide,
// shared in their column, shaped, and a column left empty.
TEST(ColumnWidths, WidestOfCellsIsTheWidestTextOfEachColumn) {
  TGridCells cells;
  cells.Reshape(4, 40);
  const std::u16string kinds[] = {u"Зондовый", u"Müller", u"木材 12", u"e\u0301te", u"WWWWWWW", u"12.3", u"שלום", u"5"};
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 3; ++c)
      cells.Set(c, r, r % 4 == 0 ? Text(c, r) : kinds[size_t(r * (c + 3)) % std::size(kinds)]);
  QFont font = QApplication::font();
  TColumnWidths m(font);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    if (pass == 1) m.SetFont(font = Bigger(font));
    const std::vector<int> cols = {0, 1, 2, 3};
    const std::vector<int> widest = m.Widest(cells, nullptr, 0, cols);
    EXPECT_EQ(widest, MeasuredOneByOne(TColumnWidths(font), cells, nullptr, cols));
    EXPECT_EQ(widest[3], 0);
    EXPECT_EQ(m.Widest(cells, nullptr, 0, {2}), std::vector<int>{widest[2]});
  }
}

// Rows of numbers, with a few texts far down: in letters met nowhere above
// them, in a script measured by shaping, and the widest of all. Enough of
// them to be measured on two threads.
class TLargeRows : public IGridRows {
 public:
  int Cols() const override { return 3; }
  int Count() const override { return 40000; }
  std::u16string_view Text(int col, int row, char16_t* buf) const override {
    if (row == 39000 + col) return col == 0 ? u"ΩΩΩΩΩΩΩΩΩΩΩ" : col == 1 ? u"שלום עולם" : u"Ш1Ш";
    const std::u16string t = tarn2::Text(col, row % 1000);
    return {buf, size_t(std::copy(t.begin(), t.end(), buf) - buf)};
  }
};

TEST(ColumnWidths, ALargeTableOfRowsIsMeasuredTextByText) {
  TGridCells header;
  header.Reshape(3, 1);
  for (int c = 0; c < 3; ++c) header.Set(c, 0, Text(c, 0));
  const TLargeRows rows;
  const std::vector<int> cols = {0, 1, 2};
  QFont font = QApplication::font();
  TColumnWidths m(font);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    if (pass == 1) m.SetFont(font = Bigger(font));  // measured again, in other advances
    EXPECT_EQ(m.Widest(header, &rows, rows.Count(), cols), MeasuredOneByOne(TColumnWidths(font), header, &rows, cols));
  }
  // Only the rows asked for count: the texts far down are left out.
  int first1000 = m.TextWidth(u"c1r0");
  IGridRows::TBuf buf;
  for (int r = 0; r < 1000; ++r) first1000 = std::max(first1000, m.TextWidth(rows.Text(1, r, buf.data())));
  EXPECT_EQ(m.Widest(header, &rows, 1000, {1}), std::vector<int>{first1000});
}

// Rows with keys, as the result table has: numbers keyed by their count of
// digits, names by themselves, cells without a key, and shaped texts that
// share a key although their shaping forbids skipping them. The widest of
// each column stands far down, in letters met nowhere above.
class TKeyedRows : public IGridRows {
 public:
  int Cols() const override { return 3; }
  int Count() const override { return 40000; }
  std::u16string_view Text(int col, int row, char16_t* buf) const override {
    ++reads;
    std::u16string t;
    if (col == 0)
      t = row == 39500 ? u"1234567" : QString::number(row * 7919 % 100000).toStdU16String();
    else if (col == 1)
      t = row == 30000 ? u"ЖЖЖЖЖЖЖЖЖ" : row % 7 == 0 ? QString("r%1").arg(row).toStdU16String() : kNames[row % 3];
    else
      t = (row == 35000    ? QString("שלום עולם %1")
           : row % 50 == 0 ? QString("שלום %1")
                           : QString("x%1"))
              .arg(row % 90 + 10)
              .toStdU16String();
    return {buf, size_t(std::copy(t.begin(), t.end(), buf) - buf)};
  }
  bool RowKeys(int row, int cols, uint64_t* keys) const override {
    const auto digits = [](int v) { return uint64_t(QString::number(v).size()); };
    for (int c = 0; c < cols; ++c)
      keys[c] = c == 0         ? (row == 39500 ? 7 : digits(row * 7919 % 100000))
                : c == 2       ? (row == 35000    ? 2
                                  : row % 50 == 0 ? 1
                                                  : 0)
                : row == 30000 ? 3
                : row % 7 == 0 ? kNoKey
                               : uint64_t(row % 3);
    return true;
  }
  mutable std::atomic<int> reads = 0;

 private:
  static inline const std::u16string kNames[] = {u"Oak", u"Береза", u"WWW"};
};

TEST(ColumnWidths, KeyedRowsAreMeasuredAsTheirTexts) {
  TGridCells none;
  none.Reshape(3, 0);
  TKeyedRows rows;
  const std::vector<int> cols = {0, 1, 2};
  QFont font = QApplication::font();
  TColumnWidths m(font);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    if (pass == 1) m.SetFont(font = Bigger(font));
    rows.reads = 0;
    const std::vector<int> widest = m.Widest(none, &rows, rows.Count(), cols);
    EXPECT_LT(rows.reads, 3 * 40000 / 4) << "cells of keys met before are not read";
    EXPECT_EQ(widest, MeasuredOneByOne(TColumnWidths(font), none, &rows, cols));
  }
}

}  // namespace
}  // namespace tarn2
