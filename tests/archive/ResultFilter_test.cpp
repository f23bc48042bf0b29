/*
 * Tests the archive's result filtering: FilterMatches with each criterion alone and combined, the
 * case folding behind its text search, the store indices FilteredRows returns compared with the
 * grid the link fills, the material list MaterialsPresent gathers, and the day bounds from
 * DayStart and DayEnd. Each result is built by test::MakeResult and then has its flags and
 * material rewritten, so every case sets its own kind, sensor and name. Times count seconds from
 * the first second of 2000, as DayStart(2000, 1, 1) returning zero shows.
 */
#include "archive/ResultFilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "archive/MemoryGrid.h"
#include "archive/ResultMaker.h"
#include "base/Cp1251.h"
#include "base/Utf.h"

namespace tarn2 {
namespace {

// 769268730 - 769219200 = 49530 seconds, which is 13 h 45 min 30 s into the same day.
constexpr uint32_t k17May2024_1345 = 769268730;  // 17.05.2024 13:45:30
constexpr uint32_t k17May2024Start = 769219200;  // 17.05.2024 00:00:00

// Flags put the kind in bit 0, the sensor from bit 1 and a count of one from bit 3. The name's
// bytes are copied without their NUL into a field cleared just before, so that clearing ends the
// name.
TArchResult Result(uint16_t num, int grad, int sensor, uint32_t when, const char* cp1251Name,
                   std::u16string comment = {}) {
  TArchResult a = test::MakeResult(when, num, grad, std::move(comment));
  a.data.flags = uint8_t((grad & 1) | (sensor << 1) | (1 << 3));
  a.data.MatName = {};
  std::memcpy(a.data.MatName.data(), cp1251Name, std::strlen(cp1251Name));
  return a;
}

TEST(ResultFilter, MatchesEachCriterionAndTheirCombination) {
  // "Дуб" and "Сосна" in Windows-1251.
  const TArchResult oak = Result(1, 0, 1, k17May2024_1345, "\xC4\xF3\xE1", u"Сырая ДОСКА");
  // A day (86400 s) before the others. Its "\r" splits the comment into two lines, which the case
  // "text within one line" relies on.
  const TArchResult pine = Result(2, 0, 2, k17May2024_1345 - 86400, "\xD1\xEE\xF1\xED\xE0", u"Wet\rBoard");
  // The comment is in its stored quoted form. The case "a line as the comment box shows it" finds
  // it with IT'S DRY, so the search runs on the shown lines.
  const TArchResult grad = Result(3, 1, 1, k17May2024_1345, "\xC4\xF3\xE1", u"'it''s dry'");
  const TArchResult yo = Result(4, 0, 1, k17May2024_1345, "\xC4\xF3\xE1", u"ёлка");
  const auto text = [](std::u16string t) {
    TResultFilter f;
    f.Text = std::move(t);
    return f;
  };
  // Either bound may be left unset. The cases show both bounds are inclusive.
  const auto span = [](std::optional<uint32_t> from, std::optional<uint32_t> to) {
    TResultFilter f;
    f.From = from;
    f.To = to;
    return f;
  };
  TResultFilter oakPlanar;
  oakPlanar.Material = u"Дуб";
  oakPlanar.Sensor = 1;
  TResultFilter oakPlanarBoard = oakPlanar;
  oakPlanarBoard.Text = u"доска";
  TResultFilter oakVolumetric = oakPlanar;
  oakVolumetric.Sensor = 2;
  TResultFilter prefixOnly;
  // A prefix of the name, so a match needs the whole material name.
  prefixOnly.Material = u"Ду";

  const struct {
    const char* what;
    TResultFilter filter;
    const TArchResult& result;
    bool matches;
  } cases[] = {
      {"empty filter", {}, oak, true},
      {"material", oakPlanar, oak, true},
      {"other material", oakPlanar, pine, false},
      {"material is the whole name", prefixOnly, oak, false},
      {"graduation has no material", oakPlanar, grad, true},
      {"other sensor", oakVolumetric, oak, false},
      {"from is inclusive", span(k17May2024_1345, {}), oak, true},
      {"after from", span(k17May2024_1345 + 1, {}), oak, false},
      {"to is inclusive", span({}, k17May2024_1345), oak, true},
      {"before to", span({}, k17May2024_1345 - 1), oak, false},
      {"one day", span(DayStart(2024, 5, 17), DayEnd(2024, 5, 17)), oak, true},
      {"the day before", span(DayStart(2024, 5, 17), DayEnd(2024, 5, 17)), pine, false},
      {"Cyrillic in any case", text(u"доска"), oak, true},
      {"Cyrillic upper", text(u"СЫРАЯ"), oak, true},
      {"yo in any case", text(u"ЁЛ"), yo, true},
      {"Latin in any case", text(u"wET"), pine, true},
      {"text within one line", text(u"wet board"), pine, false},
      {"a line as the comment box shows it", text(u"IT'S DRY"), grad, true},
      {"no comment", text(u"x"), Result(5, 0, 0, 0, ""), false},
      {"all criteria", oakPlanarBoard, oak, true},
      {"all criteria but the text", oakPlanarBoard, yo, false},
  };
  // The message names the failing case.
  for (const auto& c : cases) EXPECT_EQ(FilterMatches(c.filter, c.result), c.matches) << c.what;
  EXPECT_TRUE(TResultFilter{}.Empty());
  EXPECT_FALSE(text(u"a").Empty());
  // A bound of zero still counts as set.
  EXPECT_FALSE(span({}, 0).Empty());
}

TEST(ResultFilter, FoldsLatinAndCyrillicLettersOnly) {
  EXPECT_EQ(FoldCase(u'Q'), u'q');
  EXPECT_EQ(FoldCase(u'Я'), u'я');
  EXPECT_EQ(FoldCase(u'Ё'), u'ё');
  // Folding reaches letters beyond basic Latin, while the sign × and the bracket are left
  // unchanged.
  EXPECT_EQ(FoldCase(u'Ä'), u'ä');
  EXPECT_EQ(FoldCase(u'×'), u'×');
  EXPECT_EQ(FoldCase(u'['), u'[');
  EXPECT_EQ(FoldCase(u'я'), u'я');
  // An empty needle is found in any text, and a needle longer than the text is found in none.
  EXPECT_TRUE(ContainsFolded(u"abc", u""));
  EXPECT_FALSE(ContainsFolded(u"ab", u"abc"));
}

// Row k + 1 of the table must be the result rows[k] names: comments and
// deletions of a view land on the store index it gives.
TEST(ResultFilter, RowsFollowTheTableOrder) {
  test::LinkHolder h;
  TResultStore& store = h.link->Store();
  // Forty results an hour apart: every third is a graduation, sensors alternate between 0 and 1,
  // and every fifth has the comment "mark".
  for (uint16_t i = 0; i < 40; ++i)
    store.Append(Result(uint16_t(100 + i), i % 3 == 0, i % 2, k17May2024_1345 - 3600u * i,
                        i % 4 ? "\xC4\xF3\xE1" : "Pine", i % 5 ? u"" : u"mark"));
  for (int grad : {0, 1}) {
    TMemoryGrid grid;
    h.link->UpdateResultGrid(grad, grid);
    // The grid has one header row, so it holds one row more than the indices. Column 2 holds the
    // result number.
    const std::vector<size_t> all = FilteredRows(store.Results(), grad, {});
    ASSERT_EQ(all.size() + 1, size_t(grid.RowCount())) << grad;
    for (size_t k = 0; k < all.size(); ++k)
      EXPECT_EQ(grid.Cell(2, int(k + 1)), FromAscii(std::to_string(store[all[k]].data.Num))) << grad << " " << k;

    TResultFilter f;
    f.Sensor = 1;
    f.Text = u"MARK";
    // Sensor 1 and a text that matches "mark" only after case folding.
    const std::vector<size_t> some = FilteredRows(store.Results(), grad, f);
    ASSERT_FALSE(some.empty());
    // A subsequence of the table's rows, holding every match.
    size_t j = 0;
    // Walks the full table order. j advances only when the next filtered index turns up, so a
    // result counts as a match exactly when it was the last one taken.
    for (size_t i : all) {
      if (j < some.size() && some[j] == i) ++j;
      EXPECT_EQ(FilterMatches(f, store[i]), j > 0 && some[j - 1] == i) << i;
    }
    // All filtered indices were taken in table order, so none is missing and none is out of order.
    EXPECT_EQ(j, some.size());
  }
}

TEST(ResultFilter, MaterialsPresentAreTheMoistureNamesSortedOnce) {
  std::vector<TArchResult> store = {
      Result(1, 0, 0, 1, "\xD1\xEE\xF1\xED\xE0"), Result(2, 0, 0, 1, "\xC4\xF3\xE1"), Result(3, 1, 0, 1, "Graduated"),
      Result(4, 0, 0, 1, "\xC4\xF3\xE1"),         Result(5, 0, 0, 1, "Birch"),
  };
  // Bytes after the NUL are not part of the name.
  store[3].data.MatName[10] = 'x';
  // The graduation name is left out, the duplicate shows once, and Latin sorts before Cyrillic.
  EXPECT_EQ(MaterialsPresent(store), (std::vector<std::u16string>{u"Birch", u"Дуб", u"Сосна"}));
  EXPECT_TRUE(MaterialsPresent({}).empty());
}

// Many results over names that share their first bytes, with other bytes
// after the NUL: the names are those of the fields, each once.
TEST(ResultFilter, MaterialsPresentOfManyResultsAreThoseOfTheirFields) {
  std::vector<std::string> pool = {"",
                                   "Pine",
                                   "Pine board 40mm",
                                   "ABCDEFGHIJKLMNOPQRSTUVWXY",
                                   "\xCF\xE8\xEB\xEE\xEC\xE0\xF2\xE5\xF0\xE8\xE0\xEB \xB9"
                                   "12",  // "Пиломатериал №12"
                                   "\xCF\xE8\xEB\xEE\xEC\xE0\xF2\xE5\xF0\xE8\xE0\xEB \xB9"
                                   "123"};
  // The pool grows to 156 names.
  for (int i = 0; i < 150; ++i) pool.push_back("Pine board " + std::to_string(i));  // more names than are kept
  // A fixed seed makes every run build the same store.
  std::mt19937 random(7);
  std::vector<TArchResult> store;
  std::set<std::u16string> expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string& name = pool[random() % pool.size()];
    TArchResult a = Result(uint16_t(i), int(random() % 5 == 0), 0, 1, name.c_str());
    // Only for names shorter than the field: a letter in the last byte lies after the NUL. A
    // 25-byte name has no NUL, so its last byte is part of the name.
    if (name.size() < a.data.MatName.size() && random() % 3 == 0) a.data.MatName.back() = uint8_t('a' + random() % 3);
    // Expected names come from decoding the whole field, and only for moisture results.
    if (a.data.Grad() == 0) expected.insert(FromCp1251Field(a.data.MatName.data(), a.data.MatName.size()));
    store.push_back(a);
  }
  EXPECT_EQ(MaterialsPresent(store), std::vector<std::u16string>(expected.begin(), expected.end()));
}

TEST(ResultFilter, DaysAreHeldToTheMeterClock) {
  EXPECT_EQ(DayStart(2024, 5, 17), k17May2024Start);
  EXPECT_EQ(DayEnd(2024, 5, 17), k17May2024Start + 86399);
  EXPECT_EQ(DayStart(2000, 1, 1), 0u);
  EXPECT_EQ(DayStart(1999, 12, 31), 0u);
  EXPECT_EQ(DayEnd(1999, 12, 31), 0u);
  // Days past what a 32-bit count of seconds reaches are held at its largest value.
  EXPECT_EQ(DayEnd(2200, 1, 1), UINT32_MAX);
}

}  // namespace
}  // namespace tarn2
