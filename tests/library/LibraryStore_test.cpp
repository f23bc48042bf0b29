// The library's store over each engine: what an import adds and what it
// knows already, comments and their history, sites and points, searches,
// and imports that fail whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/Library.h"
#include "library/LibraryEngines.h"

namespace tarn2::test {
namespace {

// Serials carry a series in the bits from 11 up and a number below them; Meters reports series 1
// as "A". These two serials differ only in series, and both are numbered 5.
constexpr uint16_t kA005 = (1 << 11) | 5;
constexpr uint16_t kB005 = (2 << 11) | 5;

// Idx is num plus 1000 and CRC ends in num, so these fields differ per result and a field lost in
// a round trip shows up. The material is copied without a terminator.
TArchResult Result(uint32_t datetime, uint16_t num, std::u16string comment = {}, const char* material = "Pine",
                   int16_t tenths = 120) {
  TArchResult r;
  r.data.Num = num;
  r.data.Idx = uint16_t(num + 1000);
  r.data.datetime = datetime;
  r.data.data = tenths;
  r.data.flags = uint8_t((2 << 1) | (1 << 3));
  std::copy(material, material + std::char_traits<char>::length(material), r.data.MatName.begin());
  r.data.CRC = 0xC0DE0000u + num;
  r.Comment = std::move(comment);
  return r;
}

// An import source from a type-1 meter. Its time becomes the download's time and the time of any
// comment the import brings.
TImportSource From(uint16_t serial, int64_t when) {
  TImportSource s;
  s.Identity.DevType = 1;
  s.Identity.SerialNumber = serial;
  s.When = when;
  s.Host = "bench";
  s.Source = "test";
  return s;
}

class LibraryStore : public testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override { RequireEngine(GetParam()); }
  // Each call opens the library in the fixture's one scratch folder, so two calls reach the same
  // library.
  std::unique_ptr<TLibrary> Make() { return std::make_unique<TLibrary>(GetParam().Fresh(scratch_.Path())); }
  TScratch scratch_;
};

// One import of a meter's results and what it must count.
struct TStep {
  uint16_t Serial;
  std::vector<TArchResult> Results;
  // By these cases the first count is of new results and the second of known ones. The third rises
  // by one for each comment that replaces a held one.
  TImportCounts Expected;  // DownloadId left out of the comparison
};
struct TImportCase {
  const char* Name;
  std::vector<TStep> Steps;
  size_t Held;                       // results in the library after all steps
  std::u16string Comment;            // of the result (A005, 100, 1) at the end
  std::vector<std::u16string> History;  // its comments, oldest first
};

// A result is identified by meter, second and number: (100, 1) and (101, 1) are different results,
// and B005 keeps its own (100, 1) beside A005's. A result repeated within one import is new the
// first time and known after, and a later comment on it counts as a change.
const TImportCase kImportCases[] = {
    {"NewResultsAreAdded", {{kA005, {Result(100, 1), Result(100, 2, u"wet")}, {2, 0, 0, 0}}}, 2, u"", {}},
    {"TheSameMeterReadAgainAddsOnlyWhatIsNew",
     {{kA005, {Result(100, 1), Result(200, 1)}, {2, 0, 0, 0}},
      {kA005, {Result(100, 1), Result(200, 1), Result(300, 1)}, {1, 2, 0, 0}}},
     3, u"", {}},
    {"AChangedCommentIsTakenAndKeptInTheHistory",
     {{kA005, {Result(100, 1, u"first")}, {1, 0, 0, 0}}, {kA005, {Result(100, 1, u"second")}, {0, 1, 1, 0}}},
     1, u"second", {u"first", u"second"}},
    {"AnOldCommentReadAgainDoesNotComeBack",
     {{kA005, {Result(100, 1, u"first")}, {1, 0, 0, 0}},
      {kA005, {Result(100, 1, u"second")}, {0, 1, 1, 0}},
      {kA005, {Result(100, 1, u"first")}, {0, 1, 0, 0}}},
     1, u"second", {u"first", u"second"}},
    {"AnEmptyCommentKeepsTheOneHeld",
     {{kA005, {Result(100, 1, u"комн. 3")}, {1, 0, 0, 0}}, {kA005, {Result(100, 1)}, {0, 1, 0, 0}}},
     1, u"комн. 3", {u"комн. 3"}},
    {"TwoMetersWithTheSameResultNumbersKeepBoth",
     {{kA005, {Result(100, 1, u"a")}, {1, 0, 0, 0}}, {kB005, {Result(100, 1, u"b")}, {1, 0, 0, 0}}},
     2, u"a", {u"a"}},
    {"AResultTwiceInOneImportIsNewOnceThenKnown",
     {{kA005, {Result(100, 1, u"first"), Result(200, 1), Result(100, 1, u"second")}, {2, 1, 1, 0}},
      {kA005, {Result(100, 1), Result(100, 1)}, {0, 2, 0, 0}}},
     2, u"second", {u"first", u"second"}},
    {"TheSameSecondWithAnotherNumberIsAnotherResult",
     {{kA005, {Result(100, 1), Result(100, 2), Result(101, 1)}, {3, 0, 0, 0}}}, 3, u"", {}},
};

// Each case builds its own library in a fresh folder, so no case sees another's results.
TEST_P(LibraryStore, ImportsCountNewAndKnownAndKeepComments) {
  for (const TImportCase& c : kImportCases) {
    SCOPED_TRACE(c.Name);
    TScratch scratch;
    TLibrary lib(GetParam().Fresh(scratch.Path()));
    // Each step imports 60 seconds after the one before, so every download has a later time.
    int64_t when = 1700000000;
    for (const TStep& s : c.Steps) {
      TImportCounts got = lib.Import(From(s.Serial, when += 60), s.Results);
      EXPECT_GT(got.DownloadId, 0);
      // The id depends on the engine, so it is only checked to be positive and then left out of
      // the comparison.
      got.DownloadId = 0;
      EXPECT_EQ(got, s.Expected);
    }
    const std::vector<TLibraryResult> all = lib.Query({});
    EXPECT_EQ(all.size(), c.Held);
    TLibraryQuery one;
    one.Serial = kA005;
    for (const TLibraryResult& r : lib.Query(one)) {
      // Only A005's result read at 100 with number 1 is checked against the case's comment and
      // history.
      if (r.Result.data.datetime != 100 || r.Result.data.Num != 1) continue;
      EXPECT_EQ(r.Result.Comment, c.Comment);
      std::vector<std::u16string> history;
      for (const TCommentChange& h : lib.CommentHistory(r.Id)) history.push_back(h.Text);
      EXPECT_EQ(history, c.History);
    }
    EXPECT_EQ(lib.Check(enUS), std::vector<std::u16string>{});
  }
}

// The second import of the same result counts it only as known. The result keeps the first
// download's id, while the meter's last sighting moves to the second import.
TEST_P(LibraryStore, KeepsEveryFieldOfTheFileAndTheDownloadThatBroughtIt) {
  auto lib = Make();
  TArchResult r = Result(123456, 77, u"line 1\nline 2\tC:\\N\\x\r", "\xC1\xE5\xF2\xEE\xED");  // "Бетон"
  // 1 | 6 | 248 sets every bit of the flags byte, and a negative value follows, so no bit may be
  // lost on the way through.
  r.data.flags = uint8_t(1 | (3 << 1) | (31 << 3));
  r.data.data = -1234;
  const TImportCounts first = lib->Import(From(kA005, 1700000000), {r});
  lib->Import(From(kA005, 1700009999), {r});
  const std::vector<TLibraryResult> rows = lib->Query({});
  ASSERT_EQ(rows.size(), 1u);
  // The whole result, comment bytes and material bytes included, must come back equal.
  EXPECT_EQ(rows[0].Result, r);
  EXPECT_EQ(rows[0].Serial, kA005);
  EXPECT_EQ(rows[0].DownloadId, first.DownloadId);

  const std::vector<TMeterRow> meters = lib->Meters();
  ASSERT_EQ(meters.size(), 1u);
  EXPECT_EQ(meters[0].Series, "A");
  EXPECT_EQ(meters[0].FirstSeen, 1700000000);
  EXPECT_EQ(meters[0].LastSeen, 1700009999);
  EXPECT_EQ(meters[0].Results, 1);
  const std::vector<TDownloadRow> downloads = lib->Downloads();
  ASSERT_EQ(downloads.size(), 2u);
  EXPECT_EQ(downloads[0].New, 0);  // newest first
  EXPECT_EQ(downloads[0].Known, 1);
  EXPECT_EQ(downloads[1].New, 1);
}

TEST_P(LibraryStore, SearchesByEachField) {
  auto lib = Make();
  lib->Import(From(kA005, 1700000000), {Result(86400 * 10, 1, u"Комната 3, стена С"), Result(86400 * 11, 2, {}, "Oak"),
                                        Result(86400 * 12, 3)});
  // A graduation result with a material's bytes: no search by material finds it.
  TArchResult grad = Result(86400 * 13, 4, {}, "Oak");
  grad.data.flags |= 1;
  lib->Import(From(kB005, 1700000100), {Result(86400 * 12, 3, u"угол"), grad});
  const std::vector<TLibraryResult> all = lib->Query({});
  ASSERT_EQ(all.size(), 5u);
  // Newest first, all[3] and all[4] are A005's results of days 11 and 10, which go to the site's
  // point.
  lib->Assign("Дом на Лесной", "комн. 3, стена С", {all[3].Id, all[4].Id});

  struct TCase {
    const char* name;
    TLibraryQuery q;
    size_t found;
  };
  TLibraryQuery site, point, meter, material, from, to, text, none;
  site.Site = "Дом на Лесной";
  point.Point = "комн. 3, стена С";
  meter.Serial = kB005;
  material.Material = u"Oak";
  from.From = 86400 * 11;
  to.To = 86400 * 11 - 1;
  text.Text = u"КОМНАТА";
  none.Site = "nowhere";
  // Oak finds only day 11, because the graduation result is left out. From at day 11 takes the
  // result read at that day's first second, giving 4. To one second before day 11 leaves only day
  // 10. Text matching ignores case, so КОМНАТА finds Комната.
  const TCase cases[] = {{"all", {}, 5},      {"site", site, 2}, {"point", point, 2}, {"meter", meter, 2},
                         {"material", material, 1}, {"from", from, 4}, {"to", to, 1},  {"text in any case", text, 1},
                         {"no such site", none, 0}};
  for (const TCase& c : cases) EXPECT_EQ(lib->Query(c.q).size(), c.found) << c.name;
  // Newest first, the higher number first within a second.
  EXPECT_EQ(all[0].Result.data.datetime, 86400u * 13);
  EXPECT_EQ(all[4].Result.data.datetime, 86400u * 10);
}

// A long search is read in chunks: each tells the rows read of those the
// search covers (counted first with the same conditions), the chunks
// together are the whole answer, and a stop is final.
TEST_P(LibraryStore, ASearchReadInChunksTellsItsProgressAndStops) {
  auto lib = Make();
  std::vector<TArchResult> a005, b005;
  // A005 gets 700 results a minute apart, every tenth commented wet, so 70 carry the comment.
  for (uint16_t i = 0; i < 700; ++i) a005.push_back(Result(86400 + i * 60u, i, i % 10 == 0 ? u"wet" : u""));
  for (uint16_t i = 0; i < 300; ++i) b005.push_back(Result(86400 + i * 60u, i, {}, "Oak"));
  lib->Import(From(kA005, 1700000000), a005);
  lib->Import(From(kB005, 1700000100), b005);
  std::vector<int64_t> placed;
  for (const TLibraryResult& r : lib->Query({}))
    if (r.Serial == kB005 && placed.size() < 130) placed.push_back(r.Id);
  lib->Assign("Лесная", "подвал", placed);

  struct TCase {
    const char* name;
    TLibraryQuery q;
    int64_t covered;  // rows the search reads
    size_t found;     // of them, those the comment text lets through
  };
  TLibraryQuery meter, site, text, material, none;
  meter.Serial = kB005;
  site.Site = "Лесная";
  text.Text = u"WET";
  material.Material = u"Oak";
  none.Site = "nowhere";
  // Comment text is tested on rows already read, so that search covers all 1000 rows while letting
  // 70 through. Every other condition narrows the rows read themselves.
  const TCase cases[] = {{"all", {}, 1000, 1000},         {"meter", meter, 300, 300},
                         {"site", site, 130, 130},        {"comment text", text, 1000, 70},
                         {"material", material, 300, 300}, {"nothing", none, 0, 0}};
  constexpr size_t kChunk = 64;
  for (const TCase& c : cases) {
    std::vector<int64_t> ids;
    std::vector<TQueryProgress> told;
    // The callback gets each chunk and the progress after it. Returning true asks for the next
    // chunk.
    const bool whole = lib->Query(c.q, kChunk, [&](std::vector<TLibraryResult>& chunk, const TQueryProgress& p) {
      for (const TLibraryResult& r : chunk) ids.push_back(r.Id);
      told.push_back(p);
      return true;
    });
    EXPECT_TRUE(whole) << c.name;
    std::vector<int64_t> expected;
    // The chunked answer must equal the plain Query's answer, in the same order.
    for (const TLibraryResult& r : lib->Query(c.q)) expected.push_back(r.Id);
    EXPECT_EQ(ids, expected) << c.name;
    EXPECT_EQ(ids.size(), c.found) << c.name;
    // There is one note per chunk of the rows covered, rounded up, and one even when none are
    // covered. 1000 rows give 16 notes, 960 rows after fifteen and 40 in the last; 0 rows give 1.
    ASSERT_EQ(told.size(), std::max<size_t>(1, (size_t(c.covered) + kChunk - 1) / kChunk)) << c.name;
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].Expected, c.covered) << c.name << " note " << i;
      // Read after chunk i is (i + 1) × 64, capped at the rows covered, so the last note of 1000
      // rows reads 1000.
      EXPECT_EQ(told[i].Read, std::min<int64_t>(c.covered, int64_t((i + 1) * kChunk))) << c.name << " note " << i;
    }
  }

  // Stopped after the second chunk: no more are read.
  int calls = 0;
  // The callback returns true on its first call and false on its second, so Query reports an
  // unfinished answer and reads no third chunk.
  EXPECT_FALSE(lib->Query({}, kChunk, [&](std::vector<TLibraryResult>&, const TQueryProgress&) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// An assignment naming one unknown id among known ones fails whole. It reports that id, the known
// result gets no point, and no site is made.
TEST_P(LibraryStore, AnUnknownIdAssignsNothing) {
  auto lib = Make();
  lib->Import(From(kA005, 1), {Result(100, 1)});
  const int64_t id = lib->Query({})[0].Id;
  try {
    lib->Assign("site", "p1", {id, id + 1000});
    FAIL() << "an unknown id was taken";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(e.Fault, TLibraryFault::UnknownResult);
    EXPECT_EQ(e.Detail, std::to_string(id + 1000));
  }
  EXPECT_EQ(lib->Query({})[0].Point, "");
  EXPECT_TRUE(lib->Sites().empty());
  // With only known ids the assignment goes through and returns 1 for its one result.
  EXPECT_EQ(lib->Assign("site", "p1", {id}), 1);
  EXPECT_EQ(lib->Query({})[0].Site, "site");
  // The point's id comes from the engine, so it is read back; both goals are empty.
  EXPECT_EQ(lib->Points("site"), (std::vector<TPointRow>{{lib->Points("site")[0].Id, "p1", {}, {}}}));
}

// The imported comment keeps the import's time 1000 and the edit its own time 2000. An id without
// a result is refused.
TEST_P(LibraryStore, ACommentEditedLaterIsKeptWithItsTime) {
  auto lib = Make();
  lib->Import(From(kA005, 1000), {Result(100, 1, u"сухо")});
  const int64_t id = lib->Query({})[0].Id;
  lib->SetComment(id, u"сыро", 2000);
  EXPECT_EQ(lib->Query({})[0].Result.Comment, u"сыро");
  EXPECT_EQ(lib->CommentHistory(id), (std::vector<TCommentChange>{{1000, u"сухо"}, {2000, u"сыро"}}));
  EXPECT_THROW(lib->SetComment(id + 1, u"x", 3000), ELibraryError);
  EXPECT_EQ(lib->Check(enUS), std::vector<std::u16string>{});
}

// Setting the goal of the same point again replaces the first setting. The site keeps one point,
// whose upper goal is now 12.5. Asking for the points or details of an unknown site throws.
TEST_P(LibraryStore, SitesAndPointGoalsAreKept) {
  auto lib = Make();
  lib->SetSite({"Дом", "ул. Лесная, 1", "ООО Ромашка", "после протечки"});
  lib->SetPointGoal("Дом", "комн. 1", 8.0, std::nullopt);
  lib->SetPointGoal("Дом", "комн. 1", 8.0, 12.5);
  const std::vector<TSiteRow> sites = lib->Sites();
  ASSERT_EQ(sites.size(), 1u);
  EXPECT_EQ(sites[0].Site, (TSite{"Дом", "ул. Лесная, 1", "ООО Ромашка", "после протечки"}));
  EXPECT_EQ(sites[0].Points, 1);
  const std::vector<TPointRow> points = lib->Points("Дом");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].GoalMin, 8.0);
  EXPECT_EQ(points[0].GoalMax, 12.5);
  EXPECT_THROW(lib->Points("nowhere"), ELibraryError);
  EXPECT_EQ(lib->SiteDetails("Дом"), sites[0].Site);
  EXPECT_THROW(lib->SiteDetails("nowhere"), ELibraryError);
}

// Fails the n-th of the rows an import writes in bulk or their end, as a
// full disk or a killed connection would.
class TFailingConnection final : public ISqlConnection {
 public:
  // left_ counts down across every bulk insert opened on this connection, because each TBulk holds
  // a reference to it.
  TFailingConnection(std::unique_ptr<ISqlConnection> db, int failAt) : db_(std::move(db)), left_(failAt) {}
  void Exec(std::string_view sql) override { db_->Exec(sql); }
  std::unique_ptr<ISqlStatement> Prepare(std::string_view sql) override { return db_->Prepare(sql); }
  std::unique_ptr<ISqlBulkInsert> BulkInsert(std::string_view table, const std::vector<std::string>& columns,
                                             const std::vector<std::string>& key) override {
    return std::make_unique<TBulk>(db_->BulkInsert(table, columns, key), left_);
  }
  int64_t Changes() const override { return db_->Changes(); }
  const TSqlDialect& Dialect() const override { return db_->Dialect(); }
  std::vector<std::string> Tables() override { return db_->Tables(); }
  bool ReadOnly() const override { return db_->ReadOnly(); }
  void CopyTo(const std::filesystem::path& file) override { db_->CopyTo(file); }
  std::vector<std::string> IntegrityProblems() override { return db_->IntegrityProblems(); }
  std::string Where() const override { return db_->Where(); }
  std::string KeepCopy(std::string_view tag) override { return db_->KeepCopy(tag); }
  void AllowConcurrentReaders() override { db_->AllowConcurrentReaders(); }

 private:
  // Throws on the call that brings the count to zero, before the real insert sees that call. Later
  // calls go below zero and do not throw again.
  static void Count(int& left) {
    if (--left == 0) throw EInOutError("disk full", TError(TFailure::TooLarge, "test", "disk full"));
  }
  class TBulk final : public ISqlBulkInsert {
   public:
    TBulk(std::unique_ptr<ISqlBulkInsert> bulk, int& left) : bulk_(std::move(bulk)), left_(left) {}
    void Add(int64_t v) override { bulk_->Add(v); }
    void Add(std::string_view v) override { bulk_->Add(v); }
    void AddBytes(const uint8_t* d, size_t n) override { bulk_->AddBytes(d, n); }
    // The row is counted before it is forwarded, so the failing row is never handed to the real
    // insert.
    void EndRow() override {
      Count(left_);
      bulk_->EndRow();
    }
    // Finish counts as one step too, so a failure can also fall at a table's end.
    std::vector<int64_t> Finish() override {
      Count(left_);
      return bulk_->Finish();
    }

   private:
    std::unique_ptr<ISqlBulkInsert> bulk_;
    int& left_;
  };
  std::unique_ptr<ISqlConnection> db_;
  int left_;
};

// A failure at any of these steps must roll back the whole import. Afterwards the library holds
// only the first import's result, meter and download.
TEST_P(LibraryStore, AnImportThatFailsMidwayLeavesNothing) {
  // Three results, the first with a comment: rows 1-3, their end 4, the
  // history of the comment 5, its end 6.
  const struct {
    const char* Name;
    int FailAt;
  } cases[] = {{"InTheRows", 2}, {"AtTheirEnd", 4}, {"InTheCommentHistory", 5}, {"AtItsEnd", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratch scratch;
    {
      TLibrary lib(GetParam().Fresh(scratch.Path()));
      lib.Import(From(kA005, 1000), {Result(100, 1, u"kept")});
    }
    {
      TLibrary lib(std::make_unique<TFailingConnection>(GetParam().Fresh(scratch.Path()), c.FailAt));
      // The failing import comes from meter B005, so a meter or download left behind would show in
      // the counts below.
      EXPECT_THROW(lib.Import(From(kB005, 2000), {Result(100, 1, u"lost"), Result(200, 1), Result(300, 1)}),
                   EInOutError);
      // The same connection goes on after the rollback.
      EXPECT_EQ(lib.Query({}).size(), 1u);
    }
    TLibrary lib(GetParam().Fresh(scratch.Path()));
    EXPECT_EQ(lib.Query({}).size(), 1u);
    EXPECT_EQ(lib.Meters().size(), 1u);
    EXPECT_EQ(lib.Downloads().size(), 1u);
    EXPECT_EQ(lib.Check(enUS), std::vector<std::u16string>{});
    // All three results are new again, so none of the failed import's rows was kept to be known.
    EXPECT_EQ(lib.Import(From(kB005, 3000), {Result(100, 1, u"lost"), Result(200, 1), Result(300, 1)}).New, 3);
  }
}

TEST_P(LibraryStore, ALibraryOpenedAgainHoldsWhatWasWritten) {
  {
    TLibrary lib(GetParam().Fresh(scratch_.Path()));
    lib.Import(From(kA005, 1000), {Result(100, 1, u"a")});
  }
  TLibrary lib(GetParam().Fresh(scratch_.Path()));
  EXPECT_EQ(lib.MigratedFrom(), 0);
  ASSERT_EQ(lib.Query({}).size(), 1u);
  // The library opened again still recognises the result it wrote, so it imports as known.
  EXPECT_EQ(lib.Import(From(kA005, 2000), {Result(100, 1, u"a")}).Known, 1);
}

// One instance per engine, named by the engine's name.
INSTANTIATE_TEST_SUITE_P(Engines, LibraryStore, testing::ValuesIn(kEngines),
                         [](const testing::TestParamInfo<TEngine>& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace tarn2::test
