// The drying log of a site: days, means and counts, the goal a cell is
// judged by, and the day a point reached its goal and stayed there.
#include <gtest/gtest.h>

#include "library/DryingLog.h"

namespace tarn2::test {
namespace {

// Readings carry their times in seconds, so each day of the log starts at a multiple of this.
constexpr uint32_t kDay = 86400;

// Builds one reading of a point, in tenths. The material's characters are copied without a
// terminator over the start of MatName. Flag bit 0 stays clear, so the reading is not a graduation
// result.
TLogReading Reading(int64_t point, uint32_t when, int16_t tenths, const char* material = "Brick") {
  TLogReading r;
  r.Point = point;
  r.Result.datetime = when;
  r.Result.data = tenths;
  r.Result.flags = 1 << 3;
  std::copy(material, material + std::char_traits<char>::length(material), r.Result.MatName.begin());
  return r;
}

// A goal for Brick alone, with no lower bound and an upper bound of 5.0. Points without a goal of
// their own are judged by it.
TDryingGoals BrickGoal() {
  TDryingGoals goals;
  goals.Set({u"Brick", std::nullopt, 5.0});
  return goals;
}

TEST(DryingLog, CellsAreTheDaysMeansJudgedByThePointsGoalOverTheMaterials) {
  TSiteReadings site;
  // Point 2 has a goal of its own that the material's (<= 5) would fail.
  site.Points = {{1, "комн. 3, стена С", {}, {}}, {2, "подвал", {}, 9.0}};
  // The readings are not in time order, and day 10's readings are split by point 2's reading
  // between them.
  site.Readings = {Reading(1, 10 * kDay + 3600, 80), Reading(1, 10 * kDay + 7200, 62),  // day 10: 7.1 of two
                   Reading(2, 10 * kDay + 100, 85),
                   Reading(1, 12 * kDay, 50),  // day 12: on the bound
                   Reading(2, 12 * kDay + 5, 95)};
  const TDryingLog log = BuildDryingLog(site, BrickGoal());
  // Only days with some reading become columns, so day 11 is absent.
  EXPECT_EQ(log.Days, (std::vector<uint32_t>{10 * kDay, 12 * kDay}));
  ASSERT_EQ(log.Rows.size(), 2u);
  const TLogRow& wall = log.Rows[0];
  ASSERT_TRUE(wall.Cells[0] && wall.Cells[1]);
  EXPECT_DOUBLE_EQ(wall.Cells[0]->Mean, 7.1);
  EXPECT_EQ(wall.Cells[0]->Count, 2u);
  EXPECT_EQ(wall.Cells[0]->Verdict, TVerdict::Above);
  EXPECT_EQ(wall.Cells[1]->Verdict, TVerdict::Within);
  EXPECT_EQ(wall.Reached, 12 * kDay);
  const TLogRow& cellar = log.Rows[1];
  EXPECT_EQ(cellar.Cells[0]->Verdict, TVerdict::Within);
  EXPECT_EQ(cellar.Cells[1]->Verdict, TVerdict::Above);
  EXPECT_EQ(cellar.Reached, std::nullopt);

  // The goal column is empty where the material's goal applies. A cell shows its count in
  // parentheses only beside a mean of more than one reading. The last column is the reached day
  // and is empty when there is none.
  EXPECT_EQ(DryingLogTsv(log, enUS),
            "Point\tGoal\t2000-01-11\t2000-01-13\tGoal reached\n"
            "комн. 3, стена С\t\t7.1 (2) above\t5.0 within\t2000-01-13\n"
            "подвал\t≤ 9\t8.5 within\t9.5 above\t\n");
}

// With the goal of at most 5: 90, 40, 30 goes within on day 1 and stays there. 40, 90, 30, 20
// breaks on day 1, so its run starts on day 2. 40, 30, 90 ends out, so nothing is reached.
TEST(DryingLog, ReachedIsTheFirstDayOfTheLastUnbrokenRunWithin) {
  struct TCase {
    const char* name;
    std::vector<int16_t> days;  // tenths per day, 0: not measured
    std::optional<uint32_t> reached;
  };
  const TCase cases[] = {
      {"never within", {90, 80, 70}, std::nullopt},
      {"within from the second day", {90, 40, 30}, 1 * kDay},
      {"within, out again, within", {40, 90, 30, 20}, 2 * kDay},
      {"within then out at the end", {40, 30, 90}, std::nullopt},
      {"a day without a reading does not break the run", {90, 40, 0, 30}, 1 * kDay},
  };
  for (const TCase& c : cases) {
    TSiteReadings site;
    site.Points = {{1, "p", {}, {}}, {2, "other", {}, {}}};
    for (size_t d = 0; d < c.days.size(); ++d) {
      // Point 2 reads 1.0 every day, so each day is a column even where point 1 has no reading.
      site.Readings.push_back(Reading(2, uint32_t(d) * kDay, 10));  // keeps every day in the log
      if (c.days[d]) site.Readings.push_back(Reading(1, uint32_t(d) * kDay + 60, c.days[d]));
    }
    // Rows follow the order of site.Points, so row 0 is point 1.
    EXPECT_EQ(BuildDryingLog(site, BrickGoal()).Rows[0].Reached, c.reached) << c.name;
  }
}

// Point 1 mixes Brick and Oak on one day, so no single goal judges it. Point 2 reads Oak, which
// has no goal. Both cells stay unjudged, and no day is reached.
TEST(DryingLog, WhatCannotBeJudgedIsShownUnjudged) {
  TSiteReadings site;
  site.Points = {{1, "mixed", {}, {}}, {2, "no goal", {}, {}}};
  site.Readings = {Reading(1, 0, 40, "Brick"), Reading(1, 10, 40, "Oak"), Reading(2, 0, 40, "Oak")};
  // At 99.9 this reading would lift the mean far above the goal if it were counted. Setting flag
  // bit 0 marks it as a graduation result.
  TLogReading grad = Reading(1, 20, 999);
  grad.Result.flags |= 1;
  site.Readings.push_back(grad);
  const TDryingLog log = BuildDryingLog(site, BrickGoal());
  EXPECT_EQ(log.Rows[0].Cells[0]->Count, 2u);  // the graduation result stays out
  EXPECT_EQ(log.Rows[0].Cells[0]->Verdict, TVerdict::None);
  EXPECT_EQ(log.Rows[1].Cells[0]->Verdict, TVerdict::None);
  EXPECT_EQ(log.Rows[0].Reached, std::nullopt);
}

}  // namespace
}  // namespace tarn2::test
