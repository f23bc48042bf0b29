/*
 * Tests ComputeStats, which groups the given store indices of one kind into a row per material
 * with count, mean, minimum, maximum, sample standard deviation and newest time, and StatsTsv,
 * which writes those rows as text. Each input value is the value the table shows (ShownValue), so
 * the statistics agree with what the user reads.
 */
#include "archive/ResultStats.h"

#include <gtest/gtest.h>

#include <numeric>

#include "archive/ResultMaker.h"

namespace tarn2 {
namespace {

constexpr uint32_t k17May2024_1345 = 769268730;  // 17.05.2024 13:45:30

// test::MakeValued gives sensor 0 and one measurement.
TArchResult Result(int grad, int16_t data, const char* cp1251Name, uint32_t when = k17May2024_1345) {
  return test::MakeValued(grad, data, cp1251Name, when);
}

// Every store index, in store order.
std::vector<size_t> AllOf(const std::vector<TArchResult>& store) {
  std::vector<size_t> rows(store.size());
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

TEST(ResultStats, ValuesAreRoundedAsTheTableShowsThem) {
  const struct {
    int grad;
    int16_t data;
    double value;
  } cases[] = {
      {0, 123, 12.3},     {0, -15, -1.5},    {0, 1234, 123.0}, {0, 1235, 124.0}, {0, -1235, -124.0},
      {0, 32767, 3280.0}, {1, 32767, 327.7}, {1, -250, -2.5},  {1, 9999, 99.99},
  };
  // Moisture counts tenths and graduation hundredths. 1235 tenths is 123.5, which shows as 124.0,
  // and -1235 goes to -124.0, so halves round away from zero. 32767 hundredths becomes 327.7.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Result(c.grad, c.data, "").data.ShownValue(), c.value) << c.data;
}

// The deviation divides by n - 1. For -1.5, 0.5 and 2.5 the mean is 0.5 and the squares sum to 8,
// so sqrt(8 / 2) = 2.0. A single result has no deviation, and Newest is the largest time, not the
// last in store order.
TEST(ResultStats, AgreeWithHandComputedValues) {
  const char* oak = "\xC4\xF3\xE1";  // "Дуб"
  const struct {
    const char* what;
    std::vector<TArchResult> store;
    int grad;
    std::vector<TStatsRow> expected;
  } cases[] = {
      {"one result", {Result(0, 123, oak)}, 0, {{u"Дуб", 1, 12.3, 12.3, 12.3, std::nullopt, k17May2024_1345}}},
      {"equal values",
       {Result(0, 80, oak, 5), Result(0, 80, oak, 9), Result(0, 80, oak, 7)},
       0,
       {{u"Дуб", 3, 8.0, 8.0, 8.0, 0.0, 9}}},
      {"negative values",
       {Result(0, -15, "Ash", 3), Result(0, 5, "Ash", 2), Result(0, 25, "Ash", 1)},
       0,
       {{u"Ash", 3, 0.5, -1.5, 2.5, 2.0, 3}}},
      {"materials sorted by their text, graduation left out",
       {Result(0, 100, oak, 1), Result(1, 700, oak, 8), Result(0, 200, "Birch", 2), Result(0, 300, oak, 4)},
       0,
       {{u"Birch", 1, 20.0, 20.0, 20.0, std::nullopt, 2}, {u"Дуб", 2, 20.0, 10.0, 30.0, 14.142135623730951, 4}}},
      {"graduation in one row",
       {Result(1, 100, "", 1), Result(0, 50, oak, 9), Result(1, 200, "x", 3), Result(1, 400, "", 2)},
       1,
       {{u"-", 3, 7.0 / 3, 1.0, 4.0, 1.5275252316519468, 3}}},
      {"no results of the kind", {Result(0, 100, oak)}, 1, {}},
      {"no results at all", {}, 0, {}},
  };
  for (const auto& c : cases) {
    const std::vector<TStatsRow> got = ComputeStats(c.store, AllOf(c.store), c.grad);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      const TStatsRow &g = got[i], &e = c.expected[i];
      EXPECT_EQ(g.Material, e.Material) << c.what;
      EXPECT_EQ(g.Count, e.Count) << c.what;
      EXPECT_NEAR(g.Mean, e.Mean, 1e-9) << c.what;
      EXPECT_DOUBLE_EQ(g.Min, e.Min) << c.what;
      EXPECT_DOUBLE_EQ(g.Max, e.Max) << c.what;
      // ASSERT stops the case before an empty optional is read.
      ASSERT_EQ(g.StdDev.has_value(), e.StdDev.has_value()) << c.what;
      if (e.StdDev) {
        EXPECT_NEAR(*g.StdDev, *e.StdDev, 1e-9) << c.what;
      }
      EXPECT_EQ(g.Newest, e.Newest) << c.what;
    }
  }
}

// Only the given rows count: a material whose results are all left out has no row.
TEST(ResultStats, OnlyTheGivenRowsCount) {
  const std::vector<TArchResult> store = {Result(0, 100, "Ash", 1), Result(0, 200, "Birch", 2),
                                          Result(0, 300, "Ash", 3)};
  // Indices may come in any order, and Birch, left out, gets no row.
  const std::vector<TStatsRow> got = ComputeStats(store, {2, 0}, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Material, u"Ash");
  EXPECT_EQ(got[0].Count, 2u);
  EXPECT_EQ(got[0].Newest, 3u);
}

TEST(ResultStats, TsvHasThreeDecimalsAPointAndTheTableDate) {
  std::vector<TStatsRow> rows = {
      {u"Дуб", 1, 12.3, 12.3, 12.3, std::nullopt, k17May2024_1345},
      {u"a\tb", 2, -0.0001, -1.25, 1.0, 1.6666666, 0},
      {u"-", 3, 2.0 / 3, 0.0, 1.0, 0.5773502, 86399},
  };
  // -0.0001 prints as 0.000 without a sign. A tab in a name becomes \t, a missing deviation leaves
  // an empty cell, and the newest time drops its seconds, so 86399 reads 23:59.
  EXPECT_EQ(StatsTsv(rows),
            "material\tcount\tmean\tmin\tmax\tstddev\tnewest\n"
            "Дуб\t1\t12.300\t12.300\t12.300\t\t17.05.2024 13:45\n"
            "a\\tb\t2\t0.000\t-1.250\t1.000\t1.667\t01.01.2000 00:00\n"
            "-\t3\t0.667\t0.000\t1.000\t0.577\t01.01.2000 23:59\n");
  EXPECT_EQ(StatsTsv({}), "material\tcount\tmean\tmin\tmax\tstddev\tnewest\n");
}

}  // namespace
}  // namespace tarn2
