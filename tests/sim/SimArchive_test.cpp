/*
 * Checks the simulated archive generator and the archive file format. GenerateArchive must be
 * fixed by its seed, clamp its size to 65535 and number records upward from DefaultFirstIdx with
 * 16-bit wrap. The generated records and meter tables must hold the mix counted below. The file
 * tests build byte images by hand with FileBytes: a 60-byte header with an int32 count at offset
 * 56, then per record 48 bytes (40 encoded, four reserved, an int32 comment length at 44) and
 * 2*len comment bytes. ReadArchiveFile and WriteArchiveFile must agree with that layout.
 */
#include "sim/SimArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/ByteIO.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"

namespace tarn2 {
namespace {

TEST(SimArchive, SameSeedSameArchive) {
  EXPECT_EQ(GenerateArchive(500, 7), GenerateArchive(500, 7));
  EXPECT_NE(GenerateArchive(500, 7), GenerateArchive(500, 8));
  // Zero records give an empty archive, and a request for 70000 is clamped to 65535.
  EXPECT_EQ(GenerateArchive(0, 7).size(), 0u);
  EXPECT_EQ(GenerateArchive(70000, 7).size(), 65535u);
}

TEST(SimArchive, IdxCountsOnFromTheFirstAcrossTheWrap) {
  for (size_t n : {size_t(1), size_t(2), size_t(1000), size_t(65535)}) {
    const std::vector<TBaseResult> a = GenerateArchive(n, 3);
    const uint16_t first = DefaultFirstIdx(n);
    // The cast wraps: were first 65530, position 10 would expect Idx 4.
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(a[i].Idx, uint16_t(first + i)) << n << " records, position " << i;
    EXPECT_TRUE(HasUniqueIdx(a));
    if (n >= 2) {
      // For n = 2 this can only hold if the first Idx is 65535, so DefaultFirstIdx puts the start
      // close enough to the top that each size of two or more crosses it.
      EXPECT_LT(a.back().Idx, a.front().Idx) << "the numbering should wrap past 65535";
    }
  }
}

// What the archive must contain for the desktop's tables and duplicate
// removal to be exercised.
TEST(SimArchive, MixOfEverythingTheMeterStores) {
  const std::vector<TBaseResult> a = GenerateArchive(5000, 11);
  std::set<int> kinds, sensors, counts;
  bool negative = false, cyrillic = false, fullName = false, emptyName = false;
  bool sameSecondOtherNum = false, exactDuplicate = false;
  // Each (datetime, Num) pair seen so far; a failed insert marks an exact repeat of a record key.
  std::set<std::pair<uint32_t, uint16_t>> keys;
  uint32_t lo = UINT32_MAX, hi = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const TBaseResult& r = a[i];
    kinds.insert(r.Grad());
    sensors.insert(r.Sensor());
    counts.insert(r.Count());
    negative |= r.data < 0;
    cyrillic |= std::any_of(r.MatName.begin(), r.MatName.end(), [](uint8_t b) { return b >= 0xC0; });
    fullName |= std::none_of(r.MatName.begin(), r.MatName.end(), [](uint8_t b) { return b == 0; });
    emptyName |= r.MatName[0] == 0;
    // Neighbours stamped with the same second but a different Num, as opposed to the exact repeats
    // caught on the next line.
    if (i > 0 && r.datetime == a[i - 1].datetime && r.Num != a[i - 1].Num) sameSecondOtherNum = true;
    exactDuplicate |= !keys.insert({r.datetime, r.Num}).second;
    lo = std::min(lo, r.datetime);
    hi = std::max(hi, r.datetime);
  }
  EXPECT_EQ(kinds.size(), 2u);
  EXPECT_EQ(sensors.size(), 4u);
  EXPECT_EQ(counts.size(), 32u);
  EXPECT_TRUE(negative);
  EXPECT_TRUE(cyrillic);
  EXPECT_TRUE(fullName);
  EXPECT_TRUE(emptyName);
  EXPECT_TRUE(sameSecondOtherNum);
  EXPECT_TRUE(exactDuplicate);
  // More than two years of timestamps: 2 * 365 * 86400 = 63,072,000 seconds.
  EXPECT_GT(hi - lo, 2 * 365 * 86400u);
  const TDevDateTime first = DevSecsToDevDateTime(lo);
  EXPECT_GE(first.Year, 21);
}

TEST(SimArchive, MeterTablesHaveTheirShape) {
  const TMatCoeffs c = SimMatCoeffs();
  // Materials filled per coefficient group; every slot past a group's count must be zero for both
  // inner indices 0 to 3.
  const int counts[kCoeffGroups] = {15, 13, 3, 14, 20};
  for (int g = 0; g < kCoeffGroups; ++g) {
    EXPECT_EQ(c[g].count, counts[g]);
    EXPECT_NE(c[g].At(0, 0, 1), 0.0f);
    for (int m = counts[g]; m < TCoeffGroup::kMaterials; ++m)
      for (int s = 0; s < 4; ++s)
        for (int j = 0; j < 4; ++j) ASSERT_EQ(c[g].At(m, s, j), 0.0f) << g << " " << m;
  }
  const TMatNames n = SimMatNames();
  EXPECT_EQ(n.EntryText(0), ToCp1251(u"Береза"));
  // No name text is longer than 24 bytes.
  for (int i = 0; i < TMatNames::kEntries; ++i) EXPECT_LE(n.EntryText(i).size(), 24u) << i;
  EXPECT_EQ(SimDeviceInfo(0x0805).SerialNumber, 0x0805);
}

class SimArchiveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gtest random seed and the test name give each test its own file, which TearDown removes.
    path_ = std::filesystem::temp_directory_path() /
            ("tarn2_sim_archive_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tarn2");
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // An archive file: identity, count, entries with comments of the given
  // lengths and non-zero reserved bytes.
  static std::vector<uint8_t> FileBytes(const TDeviceInfo& info, const std::vector<TBaseResult>& rs,
                                        const std::vector<int32_t>& commentLengths, int32_t count) {
    // The header is 60 zero bytes that info.Encode fills; the count at offset 56 is set apart from
    // rs, so a test can announce more or fewer entries than it writes.
    std::vector<uint8_t> b(60);
    info.Encode(b.data());
    PutI32(&b[56], count);
    for (size_t i = 0; i < rs.size(); ++i) {
      const size_t at = b.size();
      const int32_t len = commentLengths[i];
      // Each entry grows the image by 48 bytes plus two per comment character, new bytes set to
      // 0x41; a zero or negative length adds nothing, so lengths {3, 0, -4} give 54, 48 and 48
      // bytes.
      b.resize(at + 48 + (len > 0 ? 2 * size_t(len) : 0), 0x41);
      rs[i].Encode(&b[at]);
      // Reserved bytes are non-zero so the reader is seen to ignore them.
      PutU32(&b[at + 40], 0xDEADBEEF);
      PutI32(&b[at + 44], len);
    }
    return b;
  }
  void Write(const std::vector<uint8_t>& b) {
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }

  std::filesystem::path path_;
};

TEST_F(SimArchiveFile, ReadsResultsInFileOrderAndSkipsComments) {
  const std::vector<TBaseResult> rs = GenerateArchive(3, 5, 9);
  const TDeviceInfo info = SimDeviceInfo(0x0A0B);
  // The reader must skip six comment bytes after the first entry, none after the second, and treat
  // the negative length as no comment.
  Write(FileBytes(info, rs, {3, 0, -4}, 3));
  TArchiveFileContents got;
  std::string error;
  ASSERT_TRUE(ReadArchiveFile(path_, got, error)) << error;
  EXPECT_EQ(got.Info, info);
  EXPECT_EQ(got.Results, rs);
}

TEST_F(SimArchiveFile, WrittenFileReadsBack) {
  for (size_t n : {size_t(0), size_t(3), size_t(1000)}) {
    const std::vector<TBaseResult> rs = GenerateArchive(n, 6);
    std::string error;
    ASSERT_TRUE(WriteArchiveFile(path_, SimDeviceInfo(0x0805), rs, error)) << error;
    // The writer adds no comments, so each record takes exactly 48 bytes after the 60-byte header.
    EXPECT_EQ(std::filesystem::file_size(path_), 60 + 48 * n);
    TArchiveFileContents got;
    ASSERT_TRUE(ReadArchiveFile(path_, got, error)) << error;
    EXPECT_EQ(got.Info, SimDeviceInfo(0x0805));
    EXPECT_EQ(got.Results, rs);
  }
  std::string error;
  // After the loop path_ is a regular file, so nothing can be created beneath it and the write
  // must fail with a message.
  EXPECT_FALSE(WriteArchiveFile(path_ / "sub", SimDeviceInfo(1), {}, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SimArchiveFile, CountOfZeroOrLessReadsNothing) {
  for (int32_t count : {0, -1}) {
    Write(FileBytes(SimDeviceInfo(1), {}, {}, count));
    TArchiveFileContents got;
    // Stale entries, so the test shows the reader clears Results rather than appending to them.
    got.Results.resize(2);
    std::string error;
    EXPECT_TRUE(ReadArchiveFile(path_, got, error)) << count;
    EXPECT_TRUE(got.Results.empty());
  }
}

TEST_F(SimArchiveFile, RefusesFilesThatEndTooSoon) {
  const std::vector<TBaseResult> rs = GenerateArchive(3, 5, 9);
  const std::vector<uint8_t> whole = FileBytes(SimDeviceInfo(1), rs, {3, 1, 2}, 3);
  std::vector<uint8_t> hugeComment = whole;
  // The first entry spans 48 + 2*3 = 54 bytes, so the second starts at 114 and its comment length
  // sits at 158; it is set to INT32_MAX.
  PutI32(&hugeComment[60 + 54 + 44], 0x7FFFFFFF);
  // The whole image is 60 + 54 + 50 + 52 = 216 bytes; the third entry's 48 bytes run from 164 to
  // 212, so dropping the last ten ends inside it.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"inside the header", {whole.begin(), whole.begin() + 30}},
      {"inside the count", {whole.begin(), whole.begin() + 58}},
      {"inside the third entry", {whole.begin(), whole.end() - 10}},
      {"inside the last comment", {whole.begin(), whole.end() - 1}},
      {"a comment longer than the file", hugeComment},
      {"more entries announced than held", FileBytes(SimDeviceInfo(1), rs, {3, 1, 2}, 1000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    TArchiveFileContents got;
    std::string error;
    EXPECT_FALSE(ReadArchiveFile(path_, got, error));
    EXPECT_FALSE(error.empty());
  }
  TArchiveFileContents got;
  std::string error;
  // A file that does not exist must fail too.
  EXPECT_FALSE(ReadArchiveFile(path_.string() + ".missing", got, error));
}

}  // namespace
}  // namespace tarn2
