/*
 * Tests the archive file format end to end by building files byte by byte through Image, writing
 * them into a fresh folder for each test, and loading them through the link that test::LinkHolder
 * provides. After each load the tests check the store, the device identity and the load counters.
 * Loads of damaged files must fail and leave all three as they were, without a large allocation,
 * and must report a failure kind and a message. Saves are checked for byte layout and round trips,
 * and failed saves must leave the old file and the folder listing untouched.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "archive/AllocationProbe.h"
#include "archive/ResultMaker.h"
#include "base/AtomicFile.h"
#include "base/ByteIO.h"
#include "base/Errors.h"
#include "i18n/Messages.h"
#include "support/TestPlatform.h"

namespace tarn2 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using test::MakeResult;

// A fixed identity with no field left at zero, so a field that is dropped or moved shows up in a
// comparison; the serial parameter lets tests tell the identity before a load from the one after
// it.
TDeviceInfo SomeDevice(uint16_t serial = 0x0805) {
  TDeviceInfo d;
  d.StructVersion = 0x01020304;
  d.DevType = 2;
  d.DevVersion = dev2;
  d.SerialNumber = serial;
  d.FabricationYear = 24;
  d.FabricationWeek = 17;
  d.FirmwareCRC = 0xCAFEBABE;
  d.SoftVersion = {'v', '1', '.', '2'};
  d.HardVersion = {'r', 'e', 'v', ' ', 'B'};
  return d;
}

// An archive file built by hand, field by field.
struct Image {
  Bytes b;
  // The identity is encoded at 60 bytes before the end, so this relies on TDeviceInfo::kSize being
  // 56: that makes a 60-byte header whose last 4 bytes hold the record count, the size
  // EmptyStoreIsSixtyBytesAndLoadsNothing checks.
  Image& Header(const TDeviceInfo& d, int32_t count) {
    b.resize(b.size() + TDeviceInfo::kSize + 4);
    d.Encode(b.data() + b.size() - 60);
    PutI32(b.data() + b.size() - 4, count);
    return *this;
  }
  // Each entry is a 48-byte head (40 bytes of encoded result, a reserved word, then a signed
  // length in code units) followed by 2 bytes per UTF-16 code unit. Passing length writes a value
  // that disagrees with the comment actually written, e.g. u"ab" normally gives 48 + 4 = 52 bytes
  // with length 2.
  Image& Entry(const TBaseResult& r, const std::u16string& comment, uint32_t reserved = 0,
               std::optional<int32_t> length = {}) {
    const size_t at = b.size();
    b.resize(at + 48 + 2 * comment.size());
    r.Encode(b.data() + at);
    PutU32(b.data() + at + 40, reserved);
    PutI32(b.data() + at + 44, length.value_or(int32_t(comment.size())));
    for (size_t i = 0; i < comment.size(); ++i) PutU16(b.data() + at + 48 + 2 * i, comment[i]);
    return *this;
  }
  // Appends bytes as they are, for trailing junk or filler that is not a well-formed entry.
  Image& Raw(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

class ArchiveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep concurrent test processes and separate tests from
    // sharing a folder; remove_all clears anything left by an earlier run.
    dir_ = fs::temp_directory_path() / ("tarn2-archive-" + std::to_string(test::ProcessId()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // Write permission is added back first because ReadOnlyFolderKeepsTheOldFile removes it, and
    // remove_all cannot delete files from a read-only folder. The error_code overloads keep
    // teardown from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path Path(const char* name) const { return dir_ / name; }

  // The link holds the results and the identity as a loaded file leaves
  // them, with the counts of that load.
  void LoadInto(test::LinkHolder& h, std::vector<TArchResult> results, const TDeviceInfo& identity) {
    // A fresh link loading the file starts from an empty store, so the counts become cnt_at_start
    // 0, and cnt_at_end and last_readed equal the number of results.
    TResultStore(std::move(results)).Save(Path("held.tarn2"), identity);
    ASSERT_TRUE(h.link->LoadFromFile(Path("held.tarn2")));
  }

  static Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing file opens as a failed stream and yields an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const fs::path& p, const Bytes& b) {
    // trunc matters because the loops rewrite the same path with images that can be shorter than
    // the one before.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // Compared before and after a save, this shows that a failed save left no temporary file behind.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

// ---- Layout -----------------------------------------------------------------

TEST_F(ArchiveFile, EmptyStoreIsSixtyBytesAndLoadsNothing) {
  TResultStore().Save(Path("empty.tarn2"), SomeDevice());

  // A value-initialised vector of 60 bytes leaves the count bytes at zero, so an empty store is
  // the identity followed by a count of 0.
  Bytes want(60);
  SomeDevice().Encode(want.data());
  EXPECT_EQ(Read(Path("empty.tarn2")), want);

  test::LinkHolder r;
  r.link->Store().Append(MakeResult(1, 1));
  EXPECT_TRUE(r.link->LoadFromFile(Path("empty.tarn2")));
  EXPECT_EQ(r.link->Store().size(), 1u);
  EXPECT_EQ(r.link->DevInfo(), SomeDevice());
  // The load appends to the result already held, so cnt_at_start is the store size before the load
  // (1) and stays 1 at the end.
  EXPECT_EQ(r.link->LoadCtl().cnt_at_start, 1);
  EXPECT_EQ(r.link->LoadCtl().cnt_at_end, 1);
  EXPECT_EQ(r.link->LoadCtl().last_readed, 0);
}

TEST_F(ArchiveFile, EntryFieldsSitAtTheirOffsets) {
  test::LinkHolder w;
  TArchResult r;
  r.data.Num = 0x0102;
  r.data.Idx = 0x0304;
  r.data.datetime = 0x05060708;
  r.data.data = -2;
  r.data.flags = 0x1B;
  r.data.MatName = {'O', 'a', 'k'};
  r.data.CRC = 0x0A0B0C0D;
  // 'a' and 'Ж' take one code unit each and the emoji takes two, so there are 4 units: 8 bytes of
  // text plus a 48-byte head gives 56.
  r.Comment = u"aЖ\U0001F600";  // one Latin, one Cyrillic, one surrogate pair
  w.link->Store().Append(r);
  w.link->SaveToFile(Path("one.tarn2"));

  const Bytes f = Read(Path("one.tarn2"));
  ASSERT_EQ(f.size(), 60u + 56u);  // 40 + 4 + 4 + 2 * 4 code units
  // Starting at byte 56 takes in the last 4 header bytes, which is why the expected bytes open
  // with the record count.
  const Bytes entry(f.begin() + 56, f.end());
  // The result's 40 bytes, traced: Num 2 + Idx 2 + datetime 4 + data 2 (-2 is FE FF) + flags 1 +
  // MatName 25 + CRC 4 = 40, all little-endian.
  const Bytes want = {
      1,    0,    0,    0,                                                     // record count
      0x02, 0x01, 0x04, 0x03, 0x08, 0x07, 0x06, 0x05,                          // Num, Idx, datetime
      0xFE, 0xFF, 0x1B, 'O',  'a',  'k',  0,    0,    0, 0, 0, 0,              // data, flags, MatName...
      0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  // ...25 bytes in all
      0x0D, 0x0C, 0x0B, 0x0A,                                                  // CRC
      0,    0,    0,    0,                                                     // reserved
      4,    0,    0,    0,                                                     // comment length
      'a',  0,    0x16, 0x04, 0x3D, 0xD8, 0x00, 0xDE,                          // UTF-16LE
  };
  EXPECT_EQ(entry, want);
}

TEST_F(ArchiveFile, RoundTripKeepsEveryFieldAndComment) {
  TResultStore a;
  // All-ones datetime and Idx check that the widest unsigned values survive the round trip.
  a.Append(MakeResult(0xFFFFFFFF, 0xFFFF, 1));
  a.Append(MakeResult(769268730, 7, 0, u"Проба №1 — сосна, 12%"));
  a.Append(MakeResult(5184000, 8, 1, u"\U0001D11E clef, \U0001F600 face"));
  a.Append(MakeResult(1, 9, 0, u"lone \xD800 half"));            // code units travel as they are
  // 700000 units make 1,400,000 bytes of comment, so a single comment is read across several
  // blocks.
  a.Append(MakeResult(2, 10, 0, std::u16string(700000, u'ё')));  // longer than one I/O block
  a.Save(Path("trip.tarn2"), SomeDevice(0xFFFF));

  test::LinkHolder r;
  ASSERT_TRUE(r.link->LoadFromFile(Path("trip.tarn2")));
  EXPECT_EQ(r.link->Store(), a);
  EXPECT_EQ(r.link->DevInfo(), SomeDevice(0xFFFF));
  EXPECT_EQ(r.link->LoadCtl().cnt_at_start, 0);
  EXPECT_EQ(r.link->LoadCtl().cnt_at_end, 5);
  EXPECT_EQ(r.link->LoadCtl().last_readed, 5);

  r.link->SaveToFile(Path("again.tarn2"));
  // Saving what was loaded gives the same bytes back, identity included, so the load dropped
  // nothing the writer needs.
  EXPECT_EQ(Read(Path("again.tarn2")), Read(Path("trip.tarn2")));
}

// Junk where the format allows it changes nothing.
TEST_F(ArchiveFile, ReservedWordsAndNegativeLengthsAreIgnored) {
  const auto r0 = MakeResult(10, 1, 0, u"ab"), r1 = MakeResult(11, 2, 1), r2 = MakeResult(12, 3, 0, u"c");
  const Bytes file = Image{}
                         .Header(SomeDevice(), 3)
                         .Entry(r0.data, u"ab", 0xDEADBEEF)
                         .Entry(r1.data, u"", 0xFFFFFFFF, -5)
                         .Entry(r2.data, u"c", 0x80000000)
                         .b;
  Write(Path("junk.tarn2"), file);

  test::LinkHolder h;
  ASSERT_TRUE(h.link->LoadFromFile(Path("junk.tarn2")));
  EXPECT_EQ(h.link->Store(), (std::vector<TArchResult>{r0, r1, r2}));
  EXPECT_EQ(h.link->LoadCtl().last_readed, 3);
}

// A count is trusted only when the file ends with its last result: a count
// short of the results held would lose the rest unseen, so such a file is
// refused whole, like a negative count, and changes nothing.
TEST_F(ArchiveFile, CountThatDisagreesWithTheFileIsRefused) {
  const std::vector<TArchResult> three = {MakeResult(1, 1, 0, u"a"), MakeResult(2, 2), MakeResult(3, 3, 1, u"bc")};
  // Builds a header with any count, the same three entries, and optional trailing bytes.
  const auto file = [&](int32_t count, const Bytes& after = {}) {
    Image img;
    img.Header(SomeDevice(), count);
    for (const auto& r : three) img.Entry(r.data, r.Comment);
    return img.Raw(after).b;
  };
  const struct {
    int32_t count;
    Bytes after;
    std::optional<TFailure> why;
  } cases[] = {
      {3, {}, std::nullopt},        {2, {}, TFailure::Overlong},  {1, {}, TFailure::Overlong},
      {0, {}, TFailure::Overlong},  {3, {0}, TFailure::Overlong}, {3, Bytes(47, 0), TFailure::Overlong},
      {4, {}, TFailure::Truncated}, {-1, {}, TFailure::Damaged},  {INT32_MIN, {}, TFailure::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", " + std::to_string(c.after.size()) + " bytes after");
    Write(Path("count.tarn2"), file(c.count, c.after));
    test::LinkHolder h;
    // Preloading one result and identity SomeDevice(7) makes a refused load visible as store size
    // 1, last_readed 1 and the old identity; success gives 1 + 3 = 4.
    LoadInto(h, {MakeResult(9, 9)}, SomeDevice(7));
    const std::optional<TError> why = h.link->LoadResults(Path("count.tarn2"));
    EXPECT_EQ(why ? std::optional(why->Kind) : std::nullopt, c.why);
    EXPECT_EQ(h.link->Store().size(), c.why ? 1u : 4u);
    EXPECT_EQ(h.link->LoadCtl().last_readed, c.why ? 1 : 3);
    EXPECT_EQ(h.link->DevInfo(), c.why ? SomeDevice(7) : SomeDevice());
  }
}

// ---- Damaged files ----------------------------------------------------------

// Every prefix of a good file fails and changes nothing: no entry before the
// cut, no identity, no counts.
TEST_F(ArchiveFile, EveryCutChangesNothing) {
  const std::vector<TArchResult> entries = {MakeResult(30, 1), MakeResult(31, 2, 1, u"тр\U0001F600"),
                                            MakeResult(32, 3, 0, u"ab")};
  Image img;
  img.Header(SomeDevice(), 3);
  for (const auto& e : entries) img.Entry(e.data, e.Comment);
  const Bytes full = img.b;
  // Header 60, the first entry with no comment 48, "тр😀" 4 units gives 56, "ab" gives 52: 216
  // bytes in all.
  ASSERT_EQ(full.size(), 60u + 48 + 56 + 52);

  const TArchResult old = MakeResult(1, 1, 0, u"old");
  const TDeviceInfo before = SomeDevice(42);
  // Tries all 217 lengths from 0 to 216 inclusive; only the full length may load.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Write(Path("cut.tarn2"), Bytes(full.begin(), full.begin() + std::ptrdiff_t(cut)));
    test::LinkHolder h;
    LoadInto(h, {old}, before);

    const bool whole = cut == full.size();
    EXPECT_EQ(h.link->LoadFromFile(Path("cut.tarn2")), whole);

    std::vector<TArchResult> want = {old};
    if (whole) want.insert(want.end(), entries.begin(), entries.end());
    EXPECT_EQ(h.link->Store(), want);
    EXPECT_EQ(h.link->DevInfo(), whole ? SomeDevice() : before);
    // On failure the counts are still the ones LoadInto's load set (0, 1, 1), so a failed load
    // does not even reset them.
    EXPECT_EQ(h.link->LoadCtl().cnt_at_start, whole ? 1 : 0);
    EXPECT_EQ(h.link->LoadCtl().cnt_at_end, whole ? 4 : 1);
    EXPECT_EQ(h.link->LoadCtl().last_readed, whole ? 3 : 1);
  }
}

// Counts that the file cannot hold fail the load without a large allocation.
TEST_F(ArchiveFile, ImpossibleCountsAllocateNothingLarge) {
  const TBaseResult rec = MakeResult(5, 5).data;
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"HugeRecordCount", Image{}.Header(SomeDevice(), INT32_MAX).Raw(Bytes(40, 0xAB)).b},
      {"HugeRecordCountAfterGoodEntries", Image{}.Header(SomeDevice(), INT32_MAX).Entry(rec, u"ok").Entry(rec, u"").b},
      {"HugeCommentLength", Image{}.Header(SomeDevice(), 1).Entry(rec, u"", 0, INT32_MAX).Raw(Bytes(4, 0)).b},
      {"CommentLengthOverflowingTwice", Image{}.Header(SomeDevice(), 1).Entry(rec, u"", 0, 0x40000000).b},
      {"CommentLongerThanRestByOne", Image{}.Header(SomeDevice(), 2).Entry(rec, u"ok").Entry(rec, u"abc", 0, 4).b},
      // Room for 1,250 entry heads (in a file that the reader takes in one
      // block below the bound), none for the count.
      {"HugeRecordCountInSixtyKilobytes", Image{}.Header(SomeDevice(), INT32_MAX).Raw(Bytes(60000, 0)).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Path("huge.tarn2"), c.file);
    test::LinkHolder h;
    size_t largest = 0;
    {
      // The probe's scope covers only the load, so Largest() is the biggest single allocation the
      // load made.
      test::AllocationProbe probe;
      EXPECT_FALSE(h.link->LoadFromFile(Path("huge.tarn2")));
      largest = probe.Largest();
    }
    EXPECT_TRUE(h.link->Store().empty());
    // A capacity of 2 or less shows the store never reserved room from the file's count.
    EXPECT_LE(h.link->Store().Capacity(), 2u);
    EXPECT_LT(largest, 64u * 1024) << "a count from the file was trusted";
  }
}

TEST_F(ArchiveFile, UnreadablePathFailsAndKeepsTheStore) {
  fs::create_directory(Path("folder.tarn2"));
  std::vector<const char*> names = {"missing.tarn2", "folder.tarn2"};
  // Where no pipe can be made, only the missing path and the folder are tried.
  if (test::MakeFifo(Path("pipe.tarn2"))) names.push_back("pipe.tarn2");  // opening it must not wait for a writer
  for (const char* name : names) {
    SCOPED_TRACE(name);
    test::LinkHolder h;
    LoadInto(h, {MakeResult(1, 1)}, SomeDevice(7));
    EXPECT_FALSE(h.link->LoadFromFile(Path(name)));
    EXPECT_EQ(h.link->Store().size(), 1u);
    EXPECT_EQ(h.link->DevInfo(), SomeDevice(7));
    EXPECT_EQ(h.link->LoadCtl().cnt_at_start, 0);
    EXPECT_EQ(h.link->LoadCtl().cnt_at_end, 1);
    EXPECT_EQ(h.link->LoadCtl().last_readed, 1);
  }
}

// A refused file says why, by kind, and names the file.
TEST_F(ArchiveFile, RefusalTellsWhy) {
  fs::create_directory(Path("folder.tarn2"));
  const bool fifo = test::MakeFifo(Path("pipe.tarn2"));
  const TBaseResult rec = MakeResult(5, 5).data;
  // 30 bytes is shorter than the 60-byte header.
  Write(Path("short.tarn2"), Bytes(30, 0));
  Write(Path("negative.tarn2"), Image{}.Header(SomeDevice(), -1).b);
  // The count promises two entries but the file holds one.
  Write(Path("cut.tarn2"), Image{}.Header(SomeDevice(), 2).Entry(rec, u"ok").b);
  // The length promises 1000 code units, 2000 bytes, and none follow the head.
  Write(Path("comment.tarn2"), Image{}.Header(SomeDevice(), 1).Entry(rec, u"", 0, 1000).b);
  Write(Path("empty.tarn2"), {});
  const std::string text = "Material;Humidity\r\nOak;12.5\r\nPine;14\r\n" + std::string(100, 'x');
  Write(Path("text.tarn2"), Bytes(text.begin(), text.end()));
  Write(Path("word.tarn2"), Bytes{'n', 'o', 't', 'e', 's'});
  Write(Path("zeros.tarn2"), Bytes(60, 0));
  Write(Path("more_zeros.tarn2"), Bytes(60 + 48 * 300, 0));
  // The count is 1 and a second whole entry follows, the case reported as Overlong.
  Write(Path("longer.tarn2"), Image{}.Header(SomeDevice(), 1).Entry(rec, u"ok").Entry(rec, u"").b);
  const struct {
    const char* name;
    TFailure kind;
    const char16_t* english = nullptr;  // the reason a user reads, where it matters
  } cases[] = {
      {"missing.tarn2", TFailure::NotFound},
      {"folder.tarn2", TFailure::NotAFile},
      {"pipe.tarn2", TFailure::NotAFile},
      {"short.tarn2", TFailure::Truncated, u"The file ends before its records do."},
      {"cut.tarn2", TFailure::Truncated},
      {"comment.tarn2", TFailure::Truncated},
      {"negative.tarn2", TFailure::Damaged},
      {"empty.tarn2", TFailure::Empty, u"The file is empty: it holds no bytes."},
      {"text.tarn2", TFailure::Damaged, u"The file is not a TARN-2 archive."},
      {"word.tarn2", TFailure::Damaged, u"The file is not a TARN-2 archive."},
      {"zeros.tarn2", TFailure::Damaged},
      {"more_zeros.tarn2", TFailure::Damaged},
      {"longer.tarn2", TFailure::Overlong, u"The file is damaged: more data follow its last record."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pipe case is skipped only when the pipe could not be created.
    if (!fifo && c.name == std::string("pipe.tarn2")) continue;
    test::LinkHolder h;
    const std::optional<TError> why = h.link->LoadResults(Path(c.name));
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->Kind, c.kind);
    EXPECT_EQ(why->Where, PathText(Path(c.name)));
    // Every kind needs a non-empty Russian text; the English one is compared only where the table
    // gives it.
    EXPECT_FALSE(FileErrorText(*why, ruRU).empty());
    if (c.english) {
      EXPECT_EQ(FileErrorText(*why, enUS), c.english);
    }
  }
  TResultStore().Save(Path("good.tarn2"), SomeDevice());
  test::LinkHolder h;
  // A good file yields no error at all.
  EXPECT_FALSE(h.link->LoadResults(Path("good.tarn2")).has_value());
}

// ---- Merging ----------------------------------------------------------------

TEST_F(ArchiveFile, MergeCountsOnlyNewResults) {
  // Twelve results in a file, ten of which the meter has delivered already.
  test::LinkHolder w;
  // datetime runs from 1000 to 1011; the third argument alternates 0 and 1.
  for (int i = 0; i < 12; ++i) w.link->Store().Append(MakeResult(uint32_t(1000 + i), uint16_t(i), i % 2));
  w.link->SaveToFile(Path("twelve.tarn2"));

  test::LinkHolder h;
  std::vector<TArchResult> ten;
  for (int i = 2; i < 12; ++i) ten.push_back(MakeResult(uint32_t(1000 + i), uint16_t(i), i % 2));
  // The link already holds the ten with datetime 1002 to 1011.
  LoadInto(h, ten, SomeDevice());
  ASSERT_TRUE(h.link->LoadFromFile(Path("twelve.tarn2")));
  EXPECT_EQ(h.link->LoadCtl().cnt_at_start, 10);
  EXPECT_EQ(h.link->LoadCtl().cnt_at_end, 22);
  // 10 results before, 12 after dropping the ten repeats, 2 of them new: 10 + 12 loaded = 22, less
  // 10 duplicates.
  EXPECT_EQ(h.link->RemoveDuplicates(), (TArchDupStat{10, 12, 2}));

  // The same file again brings nothing new.
  ASSERT_TRUE(h.link->LoadFromFile(Path("twelve.tarn2")));
  // A second load of the same file leaves 12 after dedup with 0 new.
  EXPECT_EQ(h.link->RemoveDuplicates(), (TArchDupStat{12, 12, 0}));

  // Saved in store order: newest first.
  h.link->SaveToFile(Path("merged.tarn2"));
  test::LinkHolder r;
  ASSERT_TRUE(r.link->LoadFromFile(Path("merged.tarn2")));
  ASSERT_EQ(r.link->Store().size(), 12u);
  // Newest first means index 0 holds 1011 and index 11 holds 1000.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r.link->Store()[size_t(i)].data.datetime, uint32_t(1011 - i));
}

// ---- Failed and replacing saves ---------------------------------------------

struct SaveFailure {
  const char* name;
  // Receives the test folder, so each case builds its scene inside it.
  std::function<fs::path(const fs::path& dir)> make_target;  // sets the scene, returns the target
  int err;
};

TEST_F(ArchiveFile, FailedSaveThrowsWithReasonAndLeavesNothingBehind) {
  const SaveFailure cases[] = {
      {"ParentIsAFile",
       [](const fs::path& d) {
         Write(d / "plain.txt", {1, 2, 3});
         return d / "plain.txt" / "x.tarn2";
       },
       test::kParentIsAFileErrno},
      {"ParentMissing", [](const fs::path& d) { return d / "nowhere" / "x.tarn2"; }, ENOENT},
      {"TargetIsAFolder",
       [](const fs::path& d) {
         fs::create_directory(d / "x.tarn2");
         Write(d / "x.tarn2" / "inside", {9});
         return d / "x.tarn2";
       },
       EISDIR},
  };
  for (const SaveFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = c.make_target(dir_);
    // The listing is taken after the scene is set, so it shows only what the save itself leaves.
    const auto listing = Listing();
    test::LinkHolder h;
    h.link->Store().Append(MakeResult(1, 1, 0, u"data"));
    try {
      h.link->SaveToFile(target);
      ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("x.tarn2"), std::string::npos) << what;
      // The message must name the file and carry the system text for the errno the case expects.
      EXPECT_NE(what.find(std::strerror(c.err)), std::string::npos) << what;
    }
    EXPECT_EQ(Listing(), listing);
  }
  // The folder standing at the target keeps its contents.
  EXPECT_EQ(Read(dir_ / "x.tarn2" / "inside"), Bytes{9});
}

class ArchiveFileOldCopy : public ArchiveFile {
 protected:
  // An old archive is in place; the save of a bigger store must fail.
  void SaveOld() {
    test::LinkHolder w;
    w.link->Store() = {MakeResult(1, 1, 0, u"old one"), MakeResult(2, 2, 1, u"old two")};
    w.link->SaveToFile(Path("keep.tarn2"));
    old_ = Read(Path("keep.tarn2"));
  }
  void ExpectSaveFailsKeepingOld() {
    test::LinkHolder h;
    // 5000 entries of 48 + 6 bytes make 270,060 bytes with the header, far past any limit these
    // tests set.
    for (int i = 0; i < 5000; ++i) h.link->Store().Append(MakeResult(uint32_t(i), 1, 0, u"new"));
    EXPECT_THROW(h.link->SaveToFile(Path("keep.tarn2")), EInOutError);
    EXPECT_EQ(Read(Path("keep.tarn2")), old_);
    EXPECT_EQ(Listing(), std::set<std::string>{"keep.tarn2"});
  }
  Bytes old_;
};

// The disk fills up half-way: modelled by a file size limit, which holds for
// root too.
TEST_F(ArchiveFileOldCopy, WriteFailingHalfWayKeepsTheOldFile) {
  SaveOld();
  // The old file is 60 + 62 + 62 = 184 bytes ("old one" and "old two" are 7 units each), under the
  // 1000-byte limit; the limit starts only after SaveOld, so only the new save hits it.
  const test::TFileSizeLimit limit(1000);
  if (!limit.Active()) GTEST_SKIP() << "no file size limit on this system";
  ExpectSaveFailsKeepingOld();
}

TEST_F(ArchiveFileOldCopy, ReadOnlyFolderKeepsTheOldFile) {
  // Where a read-only folder still takes new files (as for a privileged user), this scene cannot
  // make the save fail.
  if (test::WritesIntoReadOnlyFolders()) GTEST_SKIP() << "read-only folders take files here";
  SaveOld();
  // Without write permission on the folder no file can be created beside the target, yet the
  // target itself stays as it was.
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ExpectSaveFailsKeepingOld();
}

TEST_F(ArchiveFile, SaveReplacesLongerFileKeepingPermissionsAndLinks) {
  Write(Path("real.tarn2"), Bytes(1000, 0x55));
  fs::permissions(Path("real.tarn2"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::error_code ec;
  // A relative link target resolves inside the test folder.
  fs::create_symlink("real.tarn2", Path("link.tarn2"), ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();

  TResultStore().Save(Path("link.tarn2"), SomeDevice());

  EXPECT_TRUE(fs::is_symlink(Path("link.tarn2")));
  // Only 60 bytes remain, so none of the 1000 old bytes linger past the new end, and the write
  // went through the link into the real file.
  EXPECT_EQ(Read(Path("real.tarn2")).size(), 60u);
  EXPECT_EQ(fs::status(Path("real.tarn2")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(), (std::set<std::string>{"link.tarn2", "real.tarn2"}));
}

}  // namespace
}  // namespace tarn2
