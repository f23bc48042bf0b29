#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "archive/ResultMaker.h"
#include "archive/ResultOrder.h"

namespace tarn2 {
namespace {

using test::MakeResult;

// ---- Duplicate removal ------------------------------------------------------

// Results carry their input position in CRC; a survivor must be one of the
// listed inputs, whole.
struct DupCase {
  const char* name;
  std::vector<TArchResult> in;
  int32_t last_readed;
  std::vector<std::set<uint32_t>> survivors;  // per output position: acceptable inputs
  TArchDupStat stat;
};

std::vector<TArchResult> Numbered(std::vector<TArchResult> v) {
  for (size_t i = 0; i < v.size(); ++i) v[i].data.CRC = uint32_t(i);
  return v;
}

const DupCase kDupCases[] = {
    {"EmptyStore", {}, 7, {}, {0, 0, 0}},
    {"CommentedCopySurvives", Numbered({MakeResult(100, 1), MakeResult(100, 1, 0, u"abc")}), 2, {{1}}, {1, 1, 1}},
    {"CommentedCopySurvivesWhenFirst",
     Numbered({MakeResult(100, 1, 0, u"abc"), MakeResult(100, 1)}),
     2,
     {{0}},
     {1, 1, 1}},
    {"OneOfTheLongestOfThreeSurvives",
     Numbered({MakeResult(100, 1, 0, u"hello"), MakeResult(100, 1), MakeResult(100, 1, 0, u"hello")}),
     3,
     {{0, 2}},
     {2, 1, 1}},
    {"CommentLengthCountsCodeUnits",
     Numbered({MakeResult(100, 1, 0, u"abc"), MakeResult(100, 1, 0, u"\U0001D11E\U0001D11E")}),
     2,
     {{1}},
     {1, 1, 1, 1}},
    {"SameSecondHigherNumFirst",
     Numbered({MakeResult(100, 1), MakeResult(100, 3), MakeResult(100, 2), MakeResult(100, 0xFFFF)}),
     4,
     {{3}, {1}, {2}, {0}},
     {0, 4, 4}},
    {"DatetimeComparedUnsigned",
     Numbered({MakeResult(0x7FFFFFFF, 1), MakeResult(0x80000000, 1), MakeResult(0, 9)}),
     3,
     {{1}, {0}, {2}},
     {0, 3, 3}},
    {"NewestFirstWithDuplicatesSpreadOut",
     Numbered({MakeResult(1, 1), MakeResult(3, 1), MakeResult(2, 1), MakeResult(1, 1, 0, u"x"), MakeResult(3, 1)}),
     5,
     {{1, 4}, {2}, {3}},
     {2, 3, 3}},
    {"InOrderAlreadyWithCopiesSideBySide",
     Numbered({MakeResult(3, 1), MakeResult(3, 1, 0, u"x"), MakeResult(2, 1), MakeResult(2, 1), MakeResult(1, 1)}),
     5,
     {{1}, {2, 3}, {4}},
     {2, 3, 3}},
    {"KindDoesNotMatterForIdentity", Numbered({MakeResult(5, 5, 0), MakeResult(5, 5, 1, u"g")}), 1, {{1}}, {1, 1, 0}},
    // New counts against the most recent load only, even when that is short,
    // but never below none: "-1 new results" is no count.
    {"NewNeverNegative", Numbered({MakeResult(5, 5), MakeResult(5, 5)}), 0, {{0, 1}}, {1, 1, 0}},
    {"NewNeverBeyondStored", Numbered({MakeResult(5, 5), MakeResult(6, 5)}), 9, {{1}, {0}}, {0, 2, 2}},
};

class RemoveDuplicatesCase : public ::testing::TestWithParam<DupCase> {};

TEST_P(RemoveDuplicatesCase, KeepsOneOfEachNewestFirst) {
  const DupCase& c = GetParam();
  TResultStore out(c.in);
  EXPECT_EQ(out.RemoveDuplicates(c.last_readed), c.stat);

  ASSERT_EQ(out.size(), c.survivors.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t id = out[i].data.CRC;
    ASSERT_LT(id, c.in.size());
    EXPECT_TRUE(c.survivors[i].count(id)) << "position " << i << " holds input " << id;
    EXPECT_EQ(out[i].data, c.in[id].data) << "survivor changed at position " << i;
    // Its own comment first; the others' texts may follow.
    EXPECT_TRUE(out[i].Comment.starts_with(c.in[id].Comment)) << "position " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Store, RemoveDuplicatesCase, ::testing::ValuesIn(kDupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies of one result with the given comments, in store order: the
// survivor's comment afterwards, and how many were joined to it.
struct JoinCase {
  const char* name;
  std::vector<std::u16string> comments;
  std::u16string survivor;
  int32_t joined;
};

const JoinCase kJoinCases[] = {
    {"SameText", {u"'Comment B'", u"'Comment B'"}, u"'Comment B'", 0},
    {"OneEmpty", {u"", u"abc"}, u"abc", 0},
    {"ShorterContainedInLonger", {u"'Comment B'", u"'Comment B (other copy)'"}, u"'Comment B (other copy)'", 0},
    {"ContainedAsOneOfTheLines", {u"'first line'\rsecond", u"second"}, u"'first line'\rsecond", 0},
    {"DifferentTextsLongestFirst",
     {u"'Comment B (other copy)'", u"'Dried in kiln 3, second batch'"},
     u"'Dried in kiln 3, second batch'\r'Comment B (other copy)'",
     1},
    {"EquallyLongFirstStaysFirst", {u"abc", u"xyz"}, u"abc\rxyz", 1},
    {"ThreeCopiesAllDifferent", {u"one", u"three", u"tw"}, u"three\rone\rtw", 2},
    {"ThreeCopiesOneRepeated", {u"x", u"longer", u"x"}, u"longer\rx", 1},
    {"OnlyBlankLinesAddNothing", {u"abc", u"''"}, u"abc", 0},
};

class JoinCommentsCase : public ::testing::TestWithParam<JoinCase> {};

// A merge must not lose what the user wrote on either copy.
TEST_P(JoinCommentsCase, SurvivorKeepsEveryText) {
  const JoinCase& c = GetParam();
  TResultStore out;
  out.Append(MakeResult(50, 9));  // another result, left alone
  for (const std::u16string& comment : c.comments) out.Append(MakeResult(100, 6459, 0, comment));
  const auto copies = int32_t(c.comments.size());
  EXPECT_EQ(out.RemoveDuplicates(copies), (TArchDupStat{copies - 1, 2, 1, c.joined}));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].data.Num, 6459);
  EXPECT_EQ(out[0].Comment, c.survivor);
  EXPECT_EQ(out[1].Comment, u"");
}

INSTANTIATE_TEST_SUITE_P(Store, JoinCommentsCase, ::testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Duplicate removal against a plain model: each key once, newest first,
// with the first of the longest comments of its copies, followed by the
// others that differ from it (in store order, each whole text once).
// Results carry their input position in CRC.
void ExpectAsModel(const std::vector<TArchResult>& in, const std::string& what) {
  std::map<uint64_t, std::vector<std::u16string>, std::greater<>> copies;  // key -> comments in store order
  for (const TArchResult& r : in) copies[ResultKey(r.data)].push_back(r.Comment);
  int32_t joined = 0;
  std::map<uint64_t, std::u16string, std::greater<>> expected;
  for (const auto& [key, comments] : copies) {
    size_t best = 0;
    for (size_t k = 1; k < comments.size(); ++k)
      if (comments[k].size() > comments[best].size()) best = k;
    std::u16string text = comments[best];
    for (size_t k = 0; k < comments.size(); ++k) {
      // The random comments hold no separators: a line is the text.
      if (k == best || comments[k].empty() || text.find(comments[k]) != std::u16string::npos) continue;
      text += u'\r' + comments[k];
      ++joined;
    }
    expected[key] = text;
  }
  TResultStore out(in);
  const TArchDupStat stat = out.RemoveDuplicates(int32_t(in.size()));

  ASSERT_EQ(out.size(), expected.size()) << what;
  EXPECT_EQ(stat, (TArchDupStat{int32_t(in.size() - out.size()), int32_t(out.size()), int32_t(out.size()), joined}))
      << what;
  size_t i = 0;
  for (const auto& [key, comment] : expected) {
    ASSERT_EQ(ResultKey(out[i].data), key) << what << ", position " << i;
    EXPECT_EQ(out[i].Comment, comment) << what << ", position " << i;
    EXPECT_EQ(out[i].data, in[out[i].data.CRC].data) << what << ", position " << i;
    ++i;
  }
}

TEST(RemoveDuplicates, MatchesModelOnRandomStores) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    const size_t n = 1 + rng() % 3000;
    std::vector<TArchResult> in;
    for (size_t i = 0; i < n; ++i) {
      // Top bits set on purpose: the order is unsigned.
      const uint32_t dt = 0xFFFFFF00u + uint32_t(rng() % 64);
      const auto num = uint16_t(0xFFF0u + rng() % 16);
      in.push_back(MakeResult(dt, num, int(rng() % 2), std::u16string(rng() % 4, u'я'), uint32_t(i)));
    }
    ExpectAsModel(in, "round " + std::to_string(round));
  }
}

// Stores made of a few stretches each newest or oldest first, as saved
// files and downloads are appended, copies within and across them.
TEST(RemoveDuplicates, MatchesModelOnStoresOfSortedStretches) {
  std::mt19937 rng(777);
  for (int round = 0; round < 30; ++round) {
    std::vector<TArchResult> in;
    const int stretches = 1 + int(rng() % 20);
    for (int s = 0; s < stretches; ++s) {
      std::vector<uint64_t> keys(rng() % 2000);
      for (uint64_t& k : keys) k = (uint64_t(0xFFFFF000u + rng() % 4096) << 16) | (rng() % 3);
      std::sort(keys.begin(), keys.end());
      if (rng() % 2) std::reverse(keys.begin(), keys.end());
      for (const uint64_t k : keys)
        in.push_back(
            MakeResult(uint32_t(k >> 16), uint16_t(k), 0, std::u16string(rng() % 3, u'z'), uint32_t(in.size())));
    }
    ExpectAsModel(in, "round " + std::to_string(round));
  }
}

// Downloads and saved files with the meter's repeated records among them:
// copies next to their original and from far back, some with a longer
// comment than the original's, now and then a result out of order, and a
// saved file of the same results appended after a download.
TEST(RemoveDuplicates, MatchesModelOnStoresWithScatteredCopies) {
  struct Shape {
    bool oldestFirst;
    int copiesPerCent;
    int outOfOrderPerMille;
    bool savedAfter;
    bool copiesCommented;  // else a copy keeps its original's comment
  };
  const Shape shapes[] = {{true, 2, 0, false, false},  {false, 2, 0, false, false}, {true, 2, 0, false, true},
                          {true, 30, 0, false, false}, {true, 2, 1, false, false},  {false, 5, 1, false, true},
                          {true, 2, 0, true, false}};
  std::mt19937 rng(4242);
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 6; ++round) {
      std::vector<TArchResult> in;
      const size_t n = 1 + rng() % 3000;
      uint32_t dt = 0xFFFF0000u;
      for (size_t i = 0; i < n; ++i) {
        if (!in.empty() && int(rng() % 100) < shape.copiesPerCent) {
          TArchResult copy = rng() % 2 ? in.back() : in[rng() % in.size()];
          if (shape.copiesCommented) copy.Comment = std::u16string(rng() % 3, u'к');
          copy.data.CRC = uint32_t(in.size());
          in.push_back(copy);
          continue;
        }
        dt += 1 + rng() % 3;
        const uint32_t at = int(rng() % 1000) < shape.outOfOrderPerMille ? dt - 1 - rng() % 50 : dt;
        in.push_back(MakeResult(at, uint16_t(rng() % 2), 0, std::u16string(rng() % 2, u'z'), uint32_t(in.size())));
      }
      if (!shape.oldestFirst) std::reverse(in.begin(), in.end());
      if (shape.savedAfter) {
        std::vector<TArchResult> saved(in.begin(), in.end());
        std::sort(saved.begin(), saved.end(),
                  [](const TArchResult& a, const TArchResult& b) { return ResultKey(a.data) > ResultKey(b.data); });
        for (TArchResult& r : saved) r.Comment = u"seen";
        in.insert(in.end(), saved.begin(), saved.end());
      }
      for (size_t i = 0; i < in.size(); ++i) in[i].data.CRC = uint32_t(i);
      ExpectAsModel(in, "shape " + std::to_string(&shape - shapes) + ", round " + std::to_string(round));
    }
  }
}

// A full meter archive merged with itself: the size the main window meets.
TEST(RemoveDuplicates, FullArchiveMergedTwice) {
  constexpr int kFull = 65535;
  TResultStore a;
  for (int i = 0; i < kFull; ++i) a.Append(MakeResult(uint32_t(700000000 + i / 3), uint16_t(i)));
  for (int i = kFull - 1; i >= 0; --i) a.Append(MakeResult(uint32_t(700000000 + i / 3), uint16_t(i), 0, u"seen"));
  EXPECT_EQ(a.RemoveDuplicates(kFull), (TArchDupStat{kFull, kFull, 0}));
  ASSERT_EQ(a.size(), size_t(kFull));
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Comment, u"seen");
    if (i > 0) {
      ASSERT_TRUE(ResultBefore(a[i - 1].data, a[i].data)) << "at " << i;
    }
  }
}

// ---- Local deletion ---------------------------------------------------------

struct RemoveCase {
  const char* name;
  const char* kinds;  // kind of each result, in store order
  int32_t grad, start, count;
  const char* kept;  // positions left, in order
  bool counted;      // cnt_at_end set to the new count
};

const RemoveCase kRemoveCases[] = {
    {"RunFromSecondOfKind", "01000", 0, 1, 2, "014", true},
    {"OtherKindInsideRunStays", "10101", 1, 0, 2, "134", true},
    {"CountBeyondKindStopsAtEnd", "10101", 1, 1, 5, "013", true},
    {"SkipCountsOnlyTheKind", "0110", 0, 1, 1, "012", true},
    {"NegativeStartSkipsNothing", "01000", 0, -3, 2, "134", true},
    {"StartPastKindButInsideStore", "01000", 0, 4, 1, "01234", true},
    {"ZeroCount", "01000", 0, 0, 0, "01234", true},
    {"NegativeCount", "01000", 0, 1, -1, "01234", true},
    {"KindTwoSelectsNothing", "01000", 2, 0, 5, "01234", true},
    {"NegativeKindSelectsNothing", "01000", -1, 0, 5, "01234", true},
    {"StartEqualToStoreSize", "01000", 0, 5, 1, "01234", false},
    {"StartBeyondStoreSize", "01000", 0, INT32_MAX, 1, "01234", false},
    {"EmptyStore", "", 0, 0, 1, "", false},
    {"EmptyStoreNegativeStart", "", 0, -1, 1, "", true},
    {"WholeKindAtOnce", "0101010101", 0, 0, INT32_MAX, "13579", true},
};

class RemoveResultsCase : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveResultsCase, RemovesTheRunOfTheKind) {
  const RemoveCase& c = GetParam();
  for (bool from_device : {false, true}) {
    test::LinkHolder h;
    const std::string kinds = c.kinds;
    for (size_t i = 0; i < kinds.size(); ++i) {
      h.link->Store().Append(MakeResult(uint32_t(100 - i), uint16_t(i), kinds[i] - '0',
                                        u"c" + std::u16string(1, char16_t(u'0' + i)), uint32_t(i)));
    }
    const auto before = h.link->Store().Results();

    h.link->RemoveResults(c.grad, c.start, c.count, from_device);

    std::string kept;
    for (const auto& r : h.link->Store()) {
      kept += char('0' + r.data.CRC);
      EXPECT_EQ(r, before[r.data.CRC]) << "a kept result changed";
    }
    EXPECT_EQ(kept, c.kept) << "FromDevice " << from_device;
    EXPECT_EQ(h.link->LoadCtl().cnt_at_end, c.counted ? int32_t(kept.size()) : 0) << "FromDevice " << from_device;
  }
}

// Undoing a deletion puts every removed result back in its place.
TEST_P(RemoveResultsCase, CutThenRestoreGivesTheStoreBack) {
  const RemoveCase& c = GetParam();
  test::LinkHolder h;
  const std::string kinds = c.kinds;
  for (size_t i = 0; i < kinds.size(); ++i)
    h.link->Store().Append(MakeResult(uint32_t(100 - i), uint16_t(i), kinds[i] - '0', u"c", uint32_t(i)));
  const auto before = h.link->Store().Results();

  TRemovedResults removed = h.link->Store().Cut(c.grad, c.start, c.count);
  EXPECT_EQ(removed.entries.size(), before.size() - std::string(c.kept).size());
  ASSERT_TRUE(h.link->RestoreResults(std::move(removed)));
  EXPECT_EQ(h.link->Store(), before);
  EXPECT_EQ(h.link->LoadCtl().cnt_at_end, int32_t(before.size()));
}

INSTANTIATE_TEST_SUITE_P(Store, RemoveResultsCase, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Places that no longer fit the store are refused, and nothing changes.
TEST(Store, RestoreRefusesPlacesTheStoreCannotHave) {
  test::LinkHolder h;
  for (uint32_t i = 0; i < 3; ++i) h.link->Store().Append(MakeResult(100 - i, uint16_t(i)));
  const auto before = h.link->Store().Results();
  const TArchResult extra = MakeResult(5, 9);
  for (const std::vector<size_t>& places : std::vector<std::vector<size_t>>{{4}, {1, 1}, {2, 0}}) {
    TRemovedResults r;
    for (size_t p : places) r.entries.emplace_back(p, extra);
    EXPECT_FALSE(h.link->RestoreResults(std::move(r)));
    EXPECT_EQ(h.link->Store(), before);
  }
}

// ---- Comments ---------------------------------------------------------------

struct CommentCase {
  int32_t grad, index;
  int expected;  // store position addressed, or -1 for none
};

// Store kinds 0,1,0,0,1: moisture at 0,2,3 and graduation at 1,4.
const CommentCase kCommentCases[] = {
    {0, 0, 0},   {0, 1, 2},  {0, 2, 3},   {1, 0, 1},          {1, 1, 4},
    {1, 2, -1},  {0, 3, -1}, {0, 4, -1},  {0, 5, -1},         {0, INT32_MAX, -1},
    {0, -1, -1}, {2, 0, -1}, {-1, 0, -1}, {INT32_MIN, 0, -1}, {INT32_MAX, 0, -1},
};

class CommentAddressing : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentAddressing, ReachesTheIndexthResultOfTheKind) {
  const CommentCase& c = GetParam();
  test::LinkHolder h;
  const int kinds[] = {0, 1, 0, 0, 1};
  for (int i = 0; i < 5; ++i) {
    h.link->Store().Append(
        MakeResult(uint32_t(50 - i), uint16_t(i), kinds[i], u"комм" + std::u16string(1, char16_t(u'0' + i))));
  }
  const auto before = h.link->Store().Results();

  EXPECT_EQ(h.link->GetComment(c.grad, c.index), c.expected < 0 ? u"" : before[size_t(c.expected)].Comment);

  h.link->SetComment(c.grad, c.index, u"новый \U0001F600");
  for (int i = 0; i < 5; ++i) {
    auto want = before[size_t(i)];
    if (i == c.expected) want.Comment = u"новый \U0001F600";
    EXPECT_EQ(h.link->Store()[size_t(i)], want) << "position " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Store, CommentAddressing, ::testing::ValuesIn(kCommentCases), [](const auto& info) {
  auto num = [](int32_t v) { return (v < 0 ? "m" : "") + std::to_string(v < 0 ? -int64_t(v) : int64_t(v)); };
  return "Grad" + num(info.param.grad) + "Index" + num(info.param.index);
});

TEST(Comments, GraduationOnMoistureOnlyStoreIsNothing) {
  test::LinkHolder h;
  h.link->Store() = {MakeResult(1, 1, 0, u"a"), MakeResult(2, 2, 0, u"b")};
  EXPECT_EQ(h.link->GetComment(1, 0), u"");
  h.link->SetComment(1, 0, u"x");
  EXPECT_EQ(h.link->Store()[0].Comment, u"a");
  EXPECT_EQ(h.link->Store()[1].Comment, u"b");
}

}  // namespace
}  // namespace tarn2
