// The plausible archive: readings a user could meet, and goals that judge
// them every way.
#include "sim/DemoMaterials.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "archive/DryingGoals.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "sim/SimArchive.h"

namespace tarn2 {
namespace {

std::string NameOf(const TBaseResult& r) { return ToUtf8(FromCp1251Field(r.MatName.data(), r.MatName.size())); }

std::optional<TMaterialKind> KindOf(const std::string& name) {
  for (const TDemoMaterial& m : DemoMaterials())
    if (ToUtf8(m.Name) == name) return m.Kind;
  return std::nullopt;
}

// The goals file as the window reads it: every row taken.
TDryingGoals DemoGoals() {
  TGoalsRead read = ParseGoals(DemoGoalsCsv());
  for (const TGoalProblem& p : read.Problems) ADD_FAILURE() << ToUtf8(GoalProblemText(p, enUS));
  return read.Goals;
}

// Each kind stays where such readings lie on site, whatever the seed.
TEST(DemoMaterials, EveryReadingLiesInItsKindsRange) {
  const struct {
    TMaterialKind kind;
    const char* what;
    double low, high;  // percent
  } kinds[] = {
      {TMaterialKind::Wood, "wood", 5, 35},
      {TMaterialKind::Concrete, "concrete and screed", 0.5, 8},
      {TMaterialKind::Brick, "brick", 0.3, 8},
      {TMaterialKind::Bulk, "sand and bulk", 0.5, 15},
  };
  for (uint64_t seed : {1, 11, 12345}) {
    std::map<TMaterialKind, int> seen;
    for (const TBaseResult& r : GenerateArchive(5000, seed, TSimValues::Plausible)) {
      if (r.Grad()) {
        EXPECT_GT(r.data, 0);
        continue;
      }
      const std::string name = NameOf(r);
      const std::optional<TMaterialKind> kind = KindOf(name);
      ASSERT_TRUE(kind) << "a name of no kind: \"" << name << "\"";
      ++seen[*kind];
      for (const auto& k : kinds) {
        if (k.kind != *kind) continue;
        EXPECT_GE(r.data / 10.0, k.low) << k.what << " " << name;
        EXPECT_LE(r.data / 10.0, k.high) << k.what << " " << name;
      }
      EXPECT_GE(r.Count(), 1) << name;
    }
    for (const auto& k : kinds) EXPECT_GT(seen[k.kind], 100) << k.what << ", seed " << seed;
  }
}

// Judged by the demonstration's own goals, the first screen of the demo
// (500 results, seed 1) holds results within, below and above in every
// kind, some on a bound, and a material without a goal; the goal rows name
// materials as the table shows them.
TEST(DemoMaterials, DemoGoalsGiveEveryVerdict) {
  const TDryingGoals goals = DemoGoals();
  ASSERT_FALSE(goals.Empty());
  std::map<TMaterialKind, std::map<TVerdict, int>> verdicts;
  std::set<TMaterialKind> withMin;
  std::set<std::u16string> shown;
  int onBound = 0;
  for (const TBaseResult& r : GenerateArchive(500, 1, TSimValues::Plausible)) {
    if (r.Grad()) continue;
    const std::u16string name = FromCp1251Field(r.MatName.data(), r.MatName.size());
    shown.insert(name);
    const TMaterialKind kind = KindOf(ToUtf8(name)).value();
    ++verdicts[kind][goals.Judge(r)];
    const TDryingGoal* goal = goals.Find(name);
    if (!goal) continue;
    if (goal->Min) withMin.insert(kind);
    const double v = r.data / 10.0;
    onBound += v == goal->Min || v == goal->Max;
  }
  EXPECT_GT(onBound, 0);
  int unjudged = 0;
  for (TMaterialKind kind : {TMaterialKind::Wood, TMaterialKind::Concrete, TMaterialKind::Brick, TMaterialKind::Bulk}) {
    SCOPED_TRACE(int(kind));
    EXPECT_GT(verdicts[kind][TVerdict::Within], 0);
    EXPECT_GT(verdicts[kind][TVerdict::Above], 0);
    EXPECT_EQ(verdicts[kind][TVerdict::Below] > 0, withMin.count(kind) > 0);
    unjudged += verdicts[kind][TVerdict::None];
  }
  EXPECT_GT(unjudged, 0);
  EXPECT_FALSE(withMin.empty());
  for (const TDryingGoal& g : goals.All()) EXPECT_TRUE(shown.count(g.Material)) << ToUtf8(g.Material);
}

// The manual's sample goals are read whole, as the demo's are.
TEST(DemoMaterials, ManualSampleGoalsAreRead) {
  for (const char* lang : {"ru", "en"}) {
    const TGoalsRead read = LoadGoals(std::filesystem::path(TARN2_SOURCE_DIR) / "manual" / lang / "goals-example.csv");
    for (const TGoalProblem& p : read.Problems) ADD_FAILURE() << lang << ": " << ToUtf8(GoalProblemText(p, enUS));
    EXPECT_GE(read.Goals.Size(), 5u) << lang;
  }
}

// --full-range gives the archives of before, byte for byte: the tests that
// want extreme values keep them.
TEST(DemoMaterials, FullRangeKeepsItsArchives) {
  const struct {
    size_t count;
    uint64_t seed;
    uint32_t check;
  } cases[] = {{500, 7, 0x0F734C29}, {3000, 7, 0xD8DA8957}, {400, 5, 0x26999C6C}};
  for (const auto& c : cases) {
    const std::vector<TBaseResult> a = GenerateArchive(c.count, c.seed, TSimValues::FullRange);
    std::vector<uint8_t> image(a.size() * TBaseResult::kSize);
    int16_t highest = INT16_MIN;
    for (size_t i = 0; i < a.size(); ++i) {
      a[i].Encode(&image[i * TBaseResult::kSize]);
      if (!a[i].Grad()) highest = std::max(highest, a[i].data);
    }
    EXPECT_EQ(CRC32Words(image.data(), image.size() / 4), c.check) << c.count << " results, seed " << c.seed;
    EXPECT_EQ(highest, 32767);
    EXPECT_EQ(a, GenerateArchive(c.count, c.seed));
  }
  EXPECT_NE(GenerateArchive(500, 7, TSimValues::Plausible), GenerateArchive(500, 7));
  EXPECT_EQ(GenerateArchive(500, 7, TSimValues::Plausible), GenerateArchive(500, 7, TSimValues::Plausible));
}

}  // namespace
}  // namespace tarn2
