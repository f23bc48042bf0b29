/*
 * Tests drying goals, which are moisture bounds per material, from judging one result to their use
 * in statistics and export. TDryingGoals keeps goals keyed by material: Set checks and replaces
 * them, and Judge compares a result's shown value with the bounds. ParseGoals turns CSV text into
 * goals plus one problem per refused row. GoalsCsv writes text that ParseGoals reads back
 * unchanged, and LoadGoals and SaveGoals move that text to and from disk. The last test runs one
 * goal set through FilteredRows, ComputeStats, ComputeGoalCounts and the exporters and checks that
 * they agree.
 */
#include "archive/DryingGoals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "archive/ResultExport.h"
#include "archive/ResultFilter.h"
#include "archive/ResultMaker.h"
#include "archive/ResultStats.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "support/TestPlatform.h"

namespace tarn2 {
namespace {

constexpr uint32_t k17May2024_1345 = 769268730;  // 17.05.2024 13:45:30
constexpr const char* kOak = "\xC4\xF3\xE1";     // "Дуб" in Windows-1251

// A grad of 0 gives a moisture result and 1 a graduation result. For moisture, data is in tenths,
// so 100 reads as 10.0. Small when values export a few seconds apart in order: 2 ends in 00:00:02.
TArchResult Result(int grad, int16_t data, const char* cp1251Name, uint32_t when = k17May2024_1345) {
  return test::MakeValued(grad, data, cp1251Name, when);
}

TDryingGoal Goal(std::u16string material, std::optional<double> min, std::optional<double> max) {
  return {std::move(material), min, max};
}

// Goals that CheckGoal takes.
TDryingGoals Goals(std::initializer_list<TDryingGoal> list) {
  // Set's result is ignored, so a goal that Set refuses is simply left out.
  TDryingGoals goals;
  for (const TDryingGoal& g : list) goals.Set(g);
  return goals;
}

// Wood: 8 to 12; screed: at most 2 (no lower bound); sand: at least 3
// (no upper bound).
const TDryingGoals kGoals = Goals({Goal(u"Дуб", 8, 12), Goal(u"Screed", std::nullopt, 2), Goal(u"Sand", 3, {})});

// Both bounds are inclusive, so 80 and 120 tenths against 8 to 12 are Within, and a missing bound
// never fails. Materials must match exactly, so "sand" finds no goal for "Sand". Graduation
// results, and results with no goal, give None.
TEST(DryingGoals, JudgesTheValueAsTheTableShowsIt) {
  const struct {
    const char* what;
    TArchResult result;
    TVerdict verdict;
  } cases[] = {
      {"both bounds, inside", Result(0, 100, kOak), TVerdict::Within},
      {"both bounds, on the lower", Result(0, 80, kOak), TVerdict::Within},
      {"both bounds, on the upper", Result(0, 120, kOak), TVerdict::Within},
      {"both bounds, just below", Result(0, 79, kOak), TVerdict::Below},
      {"both bounds, just above", Result(0, 121, kOak), TVerdict::Above},
      {"upper bound only, far below", Result(0, -50, "Screed"), TVerdict::Within},
      {"upper bound only, on it", Result(0, 20, "Screed"), TVerdict::Within},
      {"upper bound only, above", Result(0, 21, "Screed"), TVerdict::Above},
      {"lower bound only, far above", Result(0, 32767, "Sand"), TVerdict::Within},
      {"lower bound only, below", Result(0, 29, "Sand"), TVerdict::Below},
      {"no goal for the material", Result(0, 100, "Pine"), TVerdict::None},
      {"a material named as a goal's but in other case", Result(0, 100, "sand"), TVerdict::None},
      {"graduation results are never judged", Result(1, 100, kOak), TVerdict::None},
  };
  for (const auto& c : cases) EXPECT_EQ(kGoals.Judge(c.result.data), c.verdict) << c.what;

  // 123.4 % shows as 123.0 (three significant digits): on a bound of 123.
  const TDryingGoals high = Goals({Goal(u"Brick", 100, 123)});
  // 1234 tenths is 123.4, which shows as 123, on the bound. 1235 is 123.5, which rounds to 124,
  // above it.
  EXPECT_EQ(high.Judge(Result(0, 1234, "Brick").data), TVerdict::Within);
  EXPECT_EQ(high.Judge(Result(0, 1235, "Brick").data), TVerdict::Above);  // shows 124.0
  EXPECT_EQ(TDryingGoals().Judge(Result(0, 100, kOak).data), TVerdict::None);
}

// Each refused Set leaves the goals untouched, as Empty shows after six refusals. A one-value
// range such as 2 to 2 is allowed. Setting Oak again replaces it, so Size is 2. All lists goals by
// material, Ash before Oak, in whatever order they were set.
TEST(DryingGoals, SetRefusesWhatTheFileRefusesAndReplacesByMaterial) {
  TDryingGoals goals;
  EXPECT_EQ(goals.Set(Goal(u"", 1, 2)), TGoalFault::NoMaterial);
  EXPECT_EQ(goals.Set(Goal(u"Oak", {}, {})), TGoalFault::NoBound);
  EXPECT_EQ(goals.Set(Goal(u"Oak", 3, 2)), TGoalFault::MinAboveMax);
  EXPECT_EQ(goals.Set(Goal(u"Oak", std::nan(""), 2)), TGoalFault::NotFinite);
  EXPECT_EQ(goals.Set(Goal(u"Oak", 1, HUGE_VAL)), TGoalFault::NotFinite);
  EXPECT_EQ(goals.Set(Goal(std::u16string(u"O\0ak", 4), 1, 2)), TGoalFault::NulInName);
  EXPECT_TRUE(goals.Empty());
  EXPECT_EQ(goals.Set(Goal(u"Oak", 2, 2)), std::nullopt);
  EXPECT_EQ(goals.Set(Goal(u"Ash", 1, {})), std::nullopt);
  EXPECT_EQ(goals.Set(Goal(u"Oak", 5, 9)), std::nullopt);
  ASSERT_EQ(goals.Size(), 2u);
  EXPECT_EQ(goals.All()[0], Goal(u"Ash", 1, {}));
  EXPECT_EQ(goals.All()[1], Goal(u"Oak", 5, 9));
  EXPECT_TRUE(goals.Remove(u"Ash"));
  EXPECT_FALSE(goals.Remove(u"Ash"));
  EXPECT_EQ(goals.Find(u"Ash"), nullptr);
}

// Accepted: a UTF-8 BOM; LF, CR LF or bare CR line ends; no final line end; a header in any case
// with blanks around its names; blank lines and rows of bare commas. Blanks around unquoted fields
// are trimmed, while blanks inside quotes stay in the name. An empty min or max is an open bound.
TEST(DryingGoals, ReadsTheFileInItsForms) {
  const TDryingGoals wood = Goals({Goal(u"Oak", 8, 12)});
  const struct {
    const char* what;
    std::string text;
    TDryingGoals goals;
  } cases[] = {
      {"plain", "material,min,max\nOak,8,12\n", wood},
      {"BOM, CR LF, no line end at the end", "\xEF\xBB\xBFmaterial,min,max\r\nOak,8,12", wood},
      {"header in capitals with blanks, blank lines and bare commas",
       "\n  MATERIAL , Min ,MAX\n\n,,\r\n  \n Oak , 8 , 12\n\n", wood},
      {"signs, decimals and exponents", "material,min,max\nOak,+8.0,1.2e1\n", wood},
      {"quoted names with commas, quotes and blanks",
       "material,min,max\n\"Board, 40 mm\",1,\n \"say \"\"dry\"\"\" ,,2\n\" Pad \",0,1\n",
       Goals({Goal(u"Board, 40 mm", 1, {}), Goal(u"say \"dry\"", {}, 2), Goal(u" Pad ", 0, 1)})},
      {"Cyrillic and negative bounds", "material,min,max\nБетон М300,-1.5,-0.5\n",
       Goals({Goal(u"Бетон М300", -1.5, -0.5)})},
      {"a header alone", "material,min,max\n", TDryingGoals()},
      {"CR line ends, as old Mac spreadsheets write", "material,min,max\rOak,8,12\r\r", wood},
      // A meter's name may hold a line break: in quotes it is part of the name.
      {"line breaks inside quotes", "material,min,max\r\n\"White\nOak\",1,2\r\n\"a\r\nb\",,3\r\n\"c\rd\",4,\r\n",
       Goals({Goal(u"White\nOak", 1, 2), Goal(u"a\r\nb", {}, 3), Goal(u"c\rd", 4, {})})},
      {"blanks in quotes are a name", "material,min,max\n\" \",1,2\n", Goals({Goal(u" ", 1, 2)})},
  };
  for (const auto& c : cases) {
    const TGoalsRead read = ParseGoals(c.text);
    EXPECT_EQ(read.Problems, std::vector<TGoalProblem>()) << c.what;
    EXPECT_EQ(read.Goals, c.goals) << c.what;
  }
}

// Each problem holds a line, a fault and a detail: the offending text for number faults, the first
// line for Duplicate. A wrong header stops the read with one NoHeader problem. A refused row does
// not claim its name, so a later valid Oak is still taken.
TEST(DryingGoals, BadRowsAreRefusedWithTheirLineAndReason) {
  using F = TGoalFault;
  const struct {
    const char* what;
    std::string text;
    std::vector<TGoalProblem> problems;
    size_t goalsKept;
  } cases[] = {
      {"an empty file", "", {{1, F::NoHeader, u""}}, 0},
      {"blank lines only", "\n\n", {{2, F::NoHeader, u""}}, 0},
      {"no header: the rows are not read", "Oak,8,12\nAsh,1,2\n", {{1, F::NoHeader, u""}}, 0},
      {"a header with semicolons", "material;min;max\nOak;8;12\n", {{1, F::NoHeader, u""}}, 0},
      {"a header of other names", "name,from,to\n", {{1, F::NoHeader, u""}}, 0},
      {"min above max", "material,min,max\nOak,12,8\nAsh,1,2\n", {{2, F::MinAboveMax, u""}}, 1},
      {"no bound", "material,min,max\nOak,,\n", {{2, F::NoBound, u""}}, 0},
      {"no material", "material,min,max\n  ,1,2\n\"\",1,2\n", {{2, F::NoMaterial, u""}, {3, F::NoMaterial, u""}}, 0},
      {"a duplicate names the first line", "material,min,max\nOak,1,2\n\nOak,3,4\n", {{4, F::Duplicate, u"2"}}, 1},
      {"a duplicate of a refused row is taken", "material,min,max\nOak,5,4\nOak,3,4\n", {{2, F::MinAboveMax, u""}}, 1},
      {"a decimal comma, quoted", "material,min,max\nOak,\"8,5\",12\n", {{2, F::NotANumber, u"8,5"}}, 0},
      {"a decimal comma, unquoted", "material,min,max\nOak,8,5,12\n", {{2, F::FieldCount, u""}}, 0},
      {"too few fields", "material,min,max\nOak,8\n", {{2, F::FieldCount, u""}}, 0},
      {"words and stray signs",
       "material,min,max\nA,abc,\nB,,12%\nC,+-1,\nD,0x10,\nE,1e,\n",
       {{2, F::NotANumber, u"abc"},
        {3, F::NotANumber, u"12%"},
        {4, F::NotANumber, u"+-1"},
        {5, F::NotANumber, u"0x10"},
        {6, F::NotANumber, u"1e"}},
       0},
      {"not finite",
       "material,min,max\nA,nan,\nB,,inf\nC,-INF,1\nD,1e999,\n",
       {{2, F::NotFinite, u"nan"}, {3, F::NotFinite, u"inf"}, {4, F::NotFinite, u"-INF"}, {5, F::NotFinite, u"1e999"}},
       0},
      {"a quote left open", "material,min,max\n\"Oak,8,12\n", {{2, F::BadQuote, u""}}, 0},
      {"text after a closing quote", "material,min,max\n\"Oak\"x,8,12\n", {{2, F::BadQuote, u""}}, 0},
      {"Windows-1251 text", "material,min,max\n\xC4\xF3\xE1,8,12\nOak,8,12\n", {{2, F::NotUtf8, u""}}, 1},
      {"a NUL in a name", std::string("material,min,max\nO\0ak,8,12\nOak,8,12\n", 36), {{2, F::NulInName, u""}}, 1},
      // A row's line is where it begins, however many lines a quoted name takes.
      {"lines counted past a name with line breaks",
       "material,min,max\n\"White\nOak\r\n\",1,2\nOak,5,4\n",
       {{5, F::MinAboveMax, u""}},
       1},
      {"lines counted with CR line ends", "material,min,max\rOak,1,2\r\rAsh,5,4\r", {{4, F::MinAboveMax, u""}}, 1},
      {"a quote left open costs its line only", "material,min,max\n\"Oak,8,12\nAsh,1,2\n", {{2, F::BadQuote, u""}}, 1},
  };
  for (const auto& c : cases) {
    const TGoalsRead read = ParseGoals(c.text);
    EXPECT_EQ(read.Problems, c.problems) << c.what;
    EXPECT_EQ(read.Goals.Size(), c.goalsKept) << c.what;
  }
}

TEST(DryingGoals, ProblemsReadInBothLanguages) {
  EXPECT_EQ(GoalProblemText({4, TGoalFault::Duplicate, u"2"}, enUS),
            u"line 4: this material already has a goal on line 2");
  EXPECT_EQ(GoalProblemText({7, TGoalFault::NotANumber, u"8,5"}, ruRU),
            u"строка 7: не число (дробная часть - через точку): 8,5");
  // Walks every fault value from 0 through NulInName and asks for a message longer than 12
  // characters in both languages.
  for (int f = 0; f <= int(TGoalFault::NulInName); ++f)
    for (TLang lang : {ruRU, enUS}) EXPECT_GT(GoalProblemText({1, TGoalFault(f), u""}, lang).size(), 12u) << f;
}

TEST(DryingGoals, TheFileWrittenReadsBackTheSame) {
  const TDryingGoals goals =
      Goals({Goal(u"Board, 40 \"dry\"", 0.1, 12.25), Goal(u"Бетон", {}, 4), Goal(u"Sand", -0.0, {}),
             Goal(u"Tiny", 1e-7, 3e20), Goal(u" Pad ", 1, 2), Goal(u" \"x\"", 1, 2)});
  // Rows come sorted by material. Names holding commas, quotes or edge blanks are quoted. Numbers
  // take their shortest form (0.1, 1e-07, 3e+20), -0.0 is written as 0, and an open bound is
  // written as an empty field.
  const std::string text = GoalsCsv(goals);
  EXPECT_EQ(text,
            "material,min,max\r\n\" \"\"x\"\"\",1,2\r\n\" Pad \",1,2\r\n\"Board, 40 \"\"dry\"\"\",0.1,12.25\r\n"
            "Sand,0,\r\nTiny,1e-07,3e+20\r\nБетон,,4\r\n");
  const TGoalsRead read = ParseGoals(text);
  EXPECT_TRUE(read.Problems.empty());
  EXPECT_EQ(read.Goals, goals);
  // An empty set still writes its header.
  EXPECT_EQ(GoalsCsv(TDryingGoals()), "material,min,max\r\n");
}

// Names as the meter may hold them come back from the file as they were
// set, and no goal comes back that was not set.
TEST(DryingGoals, NamesWithLineBreaksAndQuotesReadBack) {
  // A line break inside quotes is part of the name, never the end of a row.
  const TDryingGoals goals = Goals({Goal(u"White\nOak \"1\"", 8, 12), Goal(u"Pine\r\n", {}, 14), Goal(u"\r", 1, {}),
                                    Goal(u"\"\n\"", 2, 3), Goal(u"Oak", 8, 12)});
  const TGoalsRead read = ParseGoals(GoalsCsv(goals));
  EXPECT_EQ(read.Problems, std::vector<TGoalProblem>());
  EXPECT_EQ(read.Goals, goals);
}

// A large file of names in descending order reads about as fast as one in
// ascending order: the goals are not inserted one by one into their order.
TEST(DryingGoals, ManyGoalsInAnyOrderReadQuickly) {
  constexpr int kNames = 20000;
  std::vector<std::string> rows;
  for (int i = 0; i < kNames; ++i) {
    char name[16];
    // Each row is 11 characters plus the NUL, which fits in 16 for any i below a million.
    std::snprintf(name, sizeof name, "m%06d,1,\n", i);
    rows.push_back(name);
  }
  const auto read = [&](bool descending, double& seconds) {
    std::string text = "material,min,max\n";
    if (descending)
      for (auto it = rows.rbegin(); it != rows.rend(); ++it) text += *it;
    else
      for (const std::string& r : rows) text += r;
    const auto start = std::chrono::steady_clock::now();
    TGoalsRead goals = ParseGoals(text);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(goals.Problems.empty());
    return goals.Goals;
  };
  double up = 0, down = 0;
  const TDryingGoals ascending = read(false, up);
  const TDryingGoals descending = read(true, down);
  EXPECT_EQ(ascending.Size(), size_t(kNames));
  EXPECT_EQ(descending, ascending);
  // The 0.2 s slack keeps timer noise on a quick parse from failing the test.
  EXPECT_LT(down, 3 * up + 0.2) << "ascending " << up << " s, descending " << down << " s";
}

TEST(DryingGoals, RangesForPeople) {
  // A two-sided goal joins its bounds with an en dash and uses the given decimal separator, so
  // 12.5 becomes 12,5. One-sided goals show ≤ or ≥, and the default separator is a point.
  EXPECT_EQ(GoalRangeText(Goal(u"a", 8, 12.5), u','), u"8 – 12,5");
  EXPECT_EQ(GoalRangeText(Goal(u"a", {}, 2)), u"≤ 2");
  EXPECT_EQ(GoalRangeText(Goal(u"a", 0.5, {})), u"≥ 0.5");
}

class GoalsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at once apart, and the first remove_all clears
    // what an interrupted run left.
    dir = std::filesystem::temp_directory_path() / ("tarn2-goals-test-" + std::to_string(test::ProcessId()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(GoalsFileTest, SavedWholeAndLoadedWithReasonsForFailure) {
  const auto file = dir / kGoalsFileName;
  SaveGoals(file, kGoals);
  EXPECT_EQ(LoadGoals(file).Goals, kGoals);
  // A save that cannot be made leaves the old file whole.
  std::filesystem::create_directory(dir / "sub");
  // A directory cannot be saved over, and the earlier file still loads whole.
  EXPECT_THROW(SaveGoals(dir / "sub", kGoals), EInOutError);
  EXPECT_EQ(LoadGoals(file).Goals, kGoals);

  // Returns the kind of failure LoadGoals throws. IoError stands for no throw, which none of the
  // paths below expects.
  const auto failure = [](const std::filesystem::path& p) {
    try {
      LoadGoals(p);
    } catch (const EInOutError& e) {
      return e.Error.Kind;
    }
    return TFailure::IoError;
  };
  EXPECT_EQ(failure(dir / "missing.csv"), TFailure::NotFound);
  EXPECT_EQ(failure(dir / "sub"), TFailure::NotAFile);
  // The header plus kGoalsFileMax line ends is larger than kGoalsFileMax bytes.
  WriteWholeFile(dir / "huge.csv", "material,min,max\n" + std::string(kGoalsFileMax, '\n'));
  EXPECT_EQ(failure(dir / "huge.csv"), TFailure::TooLarge);
  EXPECT_EQ(GoalsFileErrorText(TError(TFailure::TooLarge, "g", ""), enUS),
            u"The file is over 1 MB, more than any goals file.");
  EXPECT_EQ(GoalsFileErrorText(TError(TFailure::NotFound, "g", ""), enUS), u"The file does not exist.");
}

// Statistics, filter and export over the same results, with and without a
// filter in force.
TEST(DryingGoals, CountsFilterAndExportAgree) {
  // Verdicts against kGoals: rows 0 to 4 (Дуб) are below, within, within, above, above; 5 and 6
  // (Screed) are within and above; 7 is Pine, which has no goal; 8 is graduation; 9 (Sand) is
  // below. when runs 1 to 10, so To 5 keeps rows 0 to 4.
  const std::vector<TArchResult> store = {
      Result(0, 79, kOak, 1),   Result(0, 80, kOak, 2),     Result(0, 100, kOak, 3),    Result(0, 121, kOak, 4),
      Result(0, 130, kOak, 5),  Result(0, 20, "Screed", 6), Result(0, 25, "Screed", 7), Result(0, 100, "Pine", 8),
      Result(1, 5000, kOak, 9), Result(0, 10, "Sand", 10),
  };
  TResultFilter outside;
  // Keeps moisture results judged Below or Above, so Pine, which has no goal, drops out with those
  // within.
  outside.OutsideGoal = std::make_shared<const TDryingGoals>(kGoals);
  TResultFilter oakOutside = outside;
  oakOutside.Material = u"Дуб";
  TResultFilter early;
  early.To = 5;
  // Counts read within, below, above: Дуб's five rows give 2, 1, 2. FilteredRows for grad 0 never
  // lists index 8.
  const struct {
    const char* what;
    TResultFilter filter;
    std::vector<size_t> rows;  // moisture rows shown
    // Per material, sorted: Pine, Sand, Screed, Дуб (only those shown).
    std::vector<std::optional<TGoalCounts>> counts;
  } cases[] = {
      {"no filter",
       {},
       {0, 1, 2, 3, 4, 5, 6, 7, 9},
       {std::nullopt, TGoalCounts{0, 1, 0}, TGoalCounts{1, 0, 1}, TGoalCounts{2, 1, 2}}},
      {"outside the goal",
       outside,
       {0, 3, 4, 6, 9},
       {TGoalCounts{0, 1, 0}, TGoalCounts{0, 0, 1}, TGoalCounts{0, 1, 2}}},
      {"outside the goal of one material", oakOutside, {0, 3, 4}, {TGoalCounts{0, 1, 2}}},
      {"a date filter", early, {0, 1, 2, 3, 4}, {TGoalCounts{2, 1, 2}}},
  };
  for (const auto& c : cases) {
    const std::vector<size_t> rows = FilteredRows(store, 0, c.filter);
    EXPECT_EQ(rows, c.rows) << c.what;
    const std::vector<TStatsRow> stats = ComputeStats(store, rows, 0);
    EXPECT_EQ(ComputeGoalCounts(store, rows, 0, stats, kGoals), c.counts) << c.what;
  }
  // Graduation results: the goal's filter does not hold them back, and
  // their statistics have no counts.
  EXPECT_EQ(FilteredRows(store, 1, FilterFor(outside, 1)), std::vector<size_t>{8});
  EXPECT_TRUE(FilterMatches(outside, store[8]));
  EXPECT_FALSE(outside.Empty());
  const std::vector<TStatsRow> gradStats = ComputeStats(store, {8}, 1);
  EXPECT_EQ(ComputeGoalCounts(store, {8}, 1, gradStats, Goals({Goal(u"-", 0, 1)})),
            std::vector<std::optional<TGoalCounts>>{std::nullopt});
  // ShareWithin is within over all judged results: 2 of 5 gives 0.4, and empty counts give 0.
  EXPECT_DOUBLE_EQ((TGoalCounts{2, 1, 2}).ShareWithin(), 0.4);
  EXPECT_DOUBLE_EQ(TGoalCounts().ShareWithin(), 0.0);

  // The statistics' text gains three columns; the export a last one.
  const std::vector<size_t> shown = {1, 3, 7, 8};
  const std::vector<TStatsRow> stats = ComputeStats(store, shown, 0);
  const auto counts = ComputeGoalCounts(store, shown, 0, stats, kGoals);
  // Дуб's 8.0 and 12.1 give a mean of 10.05 and a sample standard deviation of 4.1/√2 ≈ 2.899.
  // Pine, with one value and no goal, leaves stddev and the counts empty. Row 8 adds no moisture
  // row.
  EXPECT_EQ(StatsTsv(stats, '.', &counts),
            "material\tcount\tmean\tmin\tmax\tstddev\tnewest\twithin\tbelow\tabove\n"
            "Pine\t1\t10.000\t10.000\t10.000\t\t01.01.2000 00:00\t\t\t\n"
            "Дуб\t2\t10.050\t8.000\t12.100\t2.899\t01.01.2000 00:00\t1\t0\t1\n");
  // The goal column is empty for Pine and for the graduation row.
  EXPECT_EQ(ExportTsv(store, shown, enUS, '.', &kGoals),
            "datetime\tnumber\tkind\tmaterial\tvalue\tsensor\tcount\tcomment\tgoal\n"
            "2000-01-01T00:00:02\t0\tHumidity\tДуб\t8.0\tSonde\t1\t\twithin\n"
            "2000-01-01T00:00:04\t0\tHumidity\tДуб\t12.1\tSonde\t1\t\tabove\n"
            "2000-01-01T00:00:08\t0\tHumidity\tPine\t10.0\tSonde\t1\t\t\n"
            "2000-01-01T00:00:09\t0\tGraduation\t\t50.00\tSonde\t1\t\t\n");
  // This style gives semicolon-separated fields and decimal commas (7,9). Kind and sensor are
  // translated, while the goal words stay English.
  TCsvStyle russian = CsvStyleFor(u',', false);
  EXPECT_EQ(ExportCsv(store, {0, 6}, russian, ruRU, &kGoals),
            "datetime;number;kind;material;value;sensor;count;comment;goal\r\n"
            "2000-01-01T00:00:01;0;Влажность;Дуб;7,9;Зондовый;1;;below\r\n"
            "2000-01-01T00:00:07;0;Влажность;Screed;2,5;Зондовый;1;;above\r\n");
  // Without goals the export is as it always was.
  EXPECT_EQ(ExportCsv(store, shown, TCsvStyle{}, enUS),
            ExportResults({store[1], store[3], store[7], store[8]}, TExportFormat::Csv, enUS));
}

}  // namespace
}  // namespace tarn2
