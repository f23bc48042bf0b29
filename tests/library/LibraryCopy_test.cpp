// A library copied into another, for each pair of engines: everything the
// target lacks arrives with its history, places and downloads; what it
// holds stays; a second copy adds nothing.
#include <gtest/gtest.h>

#include "library/Library.h"
#include "library/LibraryCopy.h"
#include "library/LibraryEngines.h"

namespace tarn2::test {
namespace {

// Builds an Oak result whose Num and Idx both equal num and whose value is 100 plus num, with an
// optional comment.
TArchResult Result(uint32_t datetime, uint16_t num, std::u16string comment = {}) {
  TArchResult r;
  r.data.Num = num;
  r.data.Idx = num;
  r.data.datetime = datetime;
  r.data.data = int16_t(100 + num);
  r.data.flags = uint8_t(2 << 1);
  r.data.MatName = {'O', 'a', 'k'};
  r.Comment = std::move(comment);
  return r;
}

// An import source for a type-1 meter read at the given time. That time becomes the download's
// time and the time of any comment the import brings.
TImportSource Meter(uint16_t serial, int64_t when) {
  TImportSource s;
  s.Identity.DevType = 1;
  s.Identity.SerialNumber = serial;
  s.When = when;
  s.Host = "pc-1";
  s.Source = "COM3";
  return s;
}

struct TPair {
  const TEngine* From;
  const TEngine* To;
};

void PrintTo(const TPair& pair, std::ostream* os) { *os << pair.From->Name << " to " << pair.To->Name; }

// Both engines must be usable before a pair runs. Each side has its own scratch folder, so a pair
// of the same engine still holds two libraries. Each call of From or To opens that side's library
// again.
class LibraryCopy : public testing::TestWithParam<TPair> {
 protected:
  void SetUp() override {
    RequireEngine(*GetParam().From);
    RequireEngine(*GetParam().To);
  }
  std::unique_ptr<ISqlConnection> From() { return GetParam().From->Fresh(from_.Path()); }
  std::unique_ptr<ISqlConnection> To() { return GetParam().To->Fresh(to_.Path()); }
  TScratch from_, to_;
};

// The source holds four results over two downloads, one of them commented at import and edited
// later, plus a site and a point with goals. The target already holds the (7, 300, 3) result.
TEST_P(LibraryCopy, AddsWhatTheTargetLacksOnce) {
  {
    TLibrary lib(From());
    lib.Import(Meter(7, 1000), {Result(100, 1, u"сыро"), Result(200, 2), Result(300, 3)});
    lib.Import(Meter(9, 2000), {Result(100, 1)});
    TLibraryQuery first;
    first.Serial = 7;
    first.To = 100;
    // Serial 7 with an upper time of 100 finds the result read at 100, so the To bound includes
    // its own second.
    const int64_t id = lib.Query(first).at(0).Id;
    lib.SetComment(id, u"сухо", 3000);
    lib.SetSite({"Дом", "ул. Лесная, 1", "", ""});
    lib.SetPointGoal("Дом", "комн. 1", 8.0, 12.5);
    lib.Assign("Дом", "комн. 1", {id});
  }
  {
    // The target knows one of the results already, with its own comment.
    TLibrary lib(To());
    // This download at 500 is earlier than any in the source, so it must stay the meter's first
    // sighting after the copy.
    lib.Import(Meter(7, 500), {Result(300, 3, u"своё")});
  }
  {
    auto from = From();
    auto to = To();
    // The counts fit four results seen, three of them new, and two downloads brought. A second
    // pass still sees four but brings nothing, so results the target holds are matched, not added
    // again.
    const TCopyCounts first = CopyLibrary(*from, *to);
    EXPECT_EQ(first, (TCopyCounts{4, 3, 2}));
    EXPECT_EQ(CopyLibrary(*from, *to), (TCopyCounts{4, 0, 0}));
  }
  TLibrary lib(To());
  EXPECT_EQ(lib.Check(enUS), std::vector<std::u16string>{});
  const std::vector<TLibraryResult> rows = lib.Query({});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Result.Comment, u"своё");  // (7, 300, 3): the target's
  const TLibraryResult& placed = rows[2];  // (7, 100, 1) before (9, 100, 1)
  EXPECT_EQ(placed.Result.data.datetime, 100u);
  EXPECT_EQ(placed.Serial, 7);
  EXPECT_EQ(placed.Result.Comment, u"сухо");
  EXPECT_EQ(placed.Site, "Дом");
  EXPECT_EQ(placed.Point, "комн. 1");
  // The history keeps the import's time 1000 for the first comment and 3000 for the edit, so both
  // steps travel with the result.
  EXPECT_EQ(lib.CommentHistory(placed.Id), (std::vector<TCommentChange>{{1000, u"сыро"}, {3000, u"сухо"}}));
  EXPECT_EQ(lib.Points("Дом")[0].GoalMax, 12.5);
  EXPECT_EQ(lib.Sites()[0].Site.Address, "ул. Лесная, 1");
  const std::vector<TDownloadRow> downloads = lib.Downloads();
  ASSERT_EQ(downloads.size(), 3u);
  EXPECT_EQ(downloads[0].New, 1);  // meter 9's, at 2000
  EXPECT_EQ(downloads[1].New, 2);  // meter 7's, at 1000: one of its three the target held
  EXPECT_EQ(downloads[1].Known, 1);
  EXPECT_EQ(downloads[1].Host, "pc-1");
  const std::vector<TMeterRow> meters = lib.Meters();
  ASSERT_EQ(meters.size(), 2u);
  // FirstSeen comes from the target's own download at 500 and LastSeen from the copied one at
  // 1000.
  EXPECT_EQ(meters[0].FirstSeen, 500);
  EXPECT_EQ(meters[0].LastSeen, 1000);
}

TEST_P(LibraryCopy, ACopyThatFailsLeavesTheTargetAsItWas) {
  {
    TLibrary lib(From());
    lib.Import(Meter(7, 1000), {Result(100, 1), Result(200, 2, u"сыро")});
  }
  { TLibrary lib(To()); }
  {
    auto from = From();
    auto to = To();
    // The second result's history has nowhere to go.
    to->Exec("DROP TABLE comment_history");
    // The copy must fail whole: the target, opened again, holds no result at all, not even the
    // uncommented first one.
    EXPECT_THROW(CopyLibrary(*from, *to), EInOutError);
    EXPECT_TRUE(TLibrary(To()).Query({}).empty());
  }
}

// Two connections to one folder reach one library, and copying it onto itself is refused. lib
// makes the library exist before the two connections open it.
TEST_P(LibraryCopy, ALibraryIsNotCopiedIntoItself) {
  TLibrary lib(From());
  auto a = From();
  auto b = From();
  EXPECT_THROW(CopyLibrary(*a, *b), ELibraryError);
}

// Every ordered pair of the two engines, including each engine into itself across two folders.
const TPair kPairs[] = {{&kEngines[0], &kEngines[1]}, {&kEngines[1], &kEngines[0]}, {&kEngines[0], &kEngines[0]},
                        {&kEngines[1], &kEngines[1]}};

// Instances are named by the source engine, then To, then the target engine, as in
// SQLiteToPostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, LibraryCopy, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<TPair>& p) {
                           return std::string(p.param.From->Name) + "To" + p.param.To->Name;
                         });

}  // namespace
}  // namespace tarn2::test
