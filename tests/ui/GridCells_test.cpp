#include "ui/GridCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tarn2 {
namespace {

// Texts of every way the cells keep them: packed into the reference, 8-bit,
// 16-bit, shared, and too long for a block.
std::vector<std::u16string> Texts() {
  return {u"",
          u"5",
          u"12.3",
          u"1234",
          u"12345",
          std::u16string(u"a\0b", 3),
          u"\x7F\x7F",
          u"\x80",
          u"Müller ÿ",
          u"Зондовый",
          u"Ёлка ё\u0301",
          u"木材 12",
          u"\U0001F332 pine",
          u"01.02.2024",
          std::u16string(9000, u'x'),
          std::u16string(5000, u'Ж'),
          std::u16string(200, u'q')};
}

TEST(GridCells, EveryTextReadsBackAsItWasSet) {
  const std::vector<std::u16string> texts = Texts();
  TGridCells cells;
  cells.Reshape(3, int(texts.size()));
  for (int r = 0; r < int(texts.size()); ++r)
    for (int c = 0; c < 3; ++c) cells.Set(c, r, texts[size_t(r)]);
  TCellScratch scratch;
  for (int r = 0; r < int(texts.size()); ++r) {
    const std::u16string& t = texts[size_t(r)];
    SCOPED_TRACE(r);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(cells.Get(c, r), t);
      const TCellText view = cells.Text(c, r, scratch);
      EXPECT_TRUE(view == t);
      EXPECT_EQ(view.size, t.size());
    }
    // Texts of Latin-1 units are read as bytes, which measures them cheaply.
    const bool latin1 = std::all_of(t.begin(), t.end(), [](char16_t ch) { return ch < 0x100; });
    if (!t.empty() && latin1 && t.size() < 1000) {
      EXPECT_NE(cells.Text(0, r, scratch).narrow, nullptr);
    }
  }
  // Outside the grid: empty, and writes go nowhere.
  for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, int(texts.size())}}) {
    cells.Set(c, r, u"x");
    EXPECT_EQ(cells.Get(c, r), u"");
  }
}

// Random writes and reshapes against a plain table of strings: whatever is
// packed, shared or freed, every cell reads what was last written to it.
TEST(GridCells, FollowsAPlainTableThroughWritesAndReshapes) {
  std::vector<std::u16string> pool = Texts();
  for (const char16_t* s : {u"Зондовый", u"Планарный", u"Sonde", u"Дата", u"12:34", u"12:35"}) pool.push_back(s);
  std::mt19937 rnd(14);
  TGridCells cells;
  std::vector<std::vector<std::u16string>> plain;  // [row][col]
  int cols = 0, rows = 0;
  const auto reshape = [&](int c, int r) {
    cells.Reshape(c, r);
    plain.resize(size_t(r));
    for (auto& row : plain) row.resize(size_t(c));
    cols = c;
    rows = r;
  };
  reshape(4, 50);
  for (int step = 0; step < 20000; ++step) {
    const unsigned what = rnd() % 1000;
    if (what < 3) {
      reshape(int(rnd() % 7), int(rnd() % 80));
    } else if (cols > 0 && rows > 0) {
      // Mostly few distinct texts per column, so that sharing comes and goes.
      const int c = int(rnd() % unsigned(cols)), r = int(rnd() % unsigned(rows));
      const std::u16string& t = pool[rnd() % (what < 500 ? 3u + unsigned(c) : unsigned(pool.size()))];
      cells.Set(c, r, t);
      plain[size_t(r)][size_t(c)] = t;
    }
    if (step % 997 == 0 || what < 3) {
      ASSERT_EQ(cells.Cols(), cols);
      ASSERT_EQ(cells.Rows(), rows);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) ASSERT_EQ(cells.Get(c, r), plain[size_t(r)][size_t(c)]) << step;
    }
  }
}

// A table filled again and again (a tab switched back and forth) reuses the
// room of the texts it replaces.
TEST(GridCells, RefillingReusesTheRoomOfReplacedTexts) {
  TGridCells cells;
  const auto fill = [&](int pass) {
    cells.Reshape(7, 20000);
    for (int r = 0; r < 20000; ++r)
      for (int c = 0; c < 7; ++c)
        cells.Set(c, r,
                  u"Текст " + std::u16string(1, char16_t(u'a' + (r * 7 + c + pass) % 26)) + u" " +
                      std::u16string(size_t(r % 9), u'z'));
  };
  fill(0);
  const size_t once = cells.MemoryUse();
  for (int pass = 1; pass < 6; ++pass) fill(pass);
  EXPECT_LE(cells.MemoryUse(), once + once / 8);
  EXPECT_EQ(cells.Get(3, 19999), u"Текст " + std::u16string(1, char16_t(u'a' + (19999 * 7 + 3 + 5) % 26)) + u" " +
                                     std::u16string(size_t(19999 % 9), u'z'));
  cells.Reshape(0, 0);
  cells.Reshape(2, 2);
  EXPECT_EQ(cells.Get(1, 1), u"");
}

}  // namespace
}  // namespace tarn2
