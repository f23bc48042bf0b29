// The plausible archive: readings a user could meet, and goals that judge
// them every way.
#include "sim/DemoMaterials.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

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

struct TGoal {
  std::optional<double> Min, Max;
};

// The goals file as the window reads it: a header, then material,min,max.
std::map<std::string, TGoal> ParseGoals(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "material,min,max");
  std::map<std::string, TGoal> goals;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
    if (line.back() == ',') fields.emplace_back();
    EXPECT_EQ(fields.size(), 3u) << line;
    if (fields.size() != 3) continue;
    TGoal g;
    for (auto [text, bound] : {std::pair{fields[1], &g.Min}, std::pair{fields[2], &g.Max}}) {
      if (text.empty()) continue;
      size_t used = 0;
      *bound = std::stod(text, &used);
      EXPECT_EQ(used, text.size()) << line;
    }
    EXPECT_TRUE(g.Min || g.Max) << line;
    EXPECT_TRUE(goals.emplace(fields[0], g).second) << "twice: " << fields[0];
  }
  return goals;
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
// kind, some on a bound, and a material without a goal.
TEST(DemoMaterials, DemoGoalsGiveEveryVerdict) {
  const std::map<std::string, TGoal> goals = ParseGoals(DemoGoalsCsv());
  ASSERT_FALSE(goals.empty());
  std::map<TMaterialKind, int> within, below, above;
  std::set<TMaterialKind> withMin;
  int onBound = 0, unjudged = 0;
  for (const TBaseResult& r : GenerateArchive(500, 1, TSimValues::Plausible)) {
    if (r.Grad()) continue;
    const std::string name = NameOf(r);
    const auto goal = goals.find(name);
    if (goal == goals.end()) {
      ++unjudged;
      continue;
    }
    const TMaterialKind kind = KindOf(name).value();
    const double v = r.data / 10.0;
    const TGoal& g = goal->second;
    if (g.Min) withMin.insert(kind);
    if (g.Min && v < *g.Min)
      ++below[kind];
    else if (g.Max && v > *g.Max)
      ++above[kind];
    else
      ++within[kind];
    onBound += (g.Min && v == *g.Min) || (g.Max && v == *g.Max);
  }
  EXPECT_GT(unjudged, 0);
  EXPECT_GT(onBound, 0);
  for (TMaterialKind kind : {TMaterialKind::Wood, TMaterialKind::Concrete, TMaterialKind::Brick, TMaterialKind::Bulk}) {
    SCOPED_TRACE(int(kind));
    EXPECT_GT(within[kind], 0);
    EXPECT_GT(above[kind], 0);
    if (withMin.count(kind)) {
      EXPECT_GT(below[kind], 0);
    }
  }
  EXPECT_FALSE(withMin.empty());
}

// Goal rows name materials as the table shows them: what the meter's
// 25-byte field gives back.
TEST(DemoMaterials, GoalNamesAreTheTablesNames) {
  std::set<std::string> shown;
  for (const TBaseResult& r : GenerateArchive(2000, 3, TSimValues::Plausible))
    if (!r.Grad()) shown.insert(NameOf(r));
  for (const auto& [name, goal] : ParseGoals(DemoGoalsCsv())) {
    EXPECT_TRUE(shown.count(name)) << name;
    EXPECT_LE(ToCp1251(FromUtf8(name)).size(), TBaseResult::kNameSize) << name;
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
