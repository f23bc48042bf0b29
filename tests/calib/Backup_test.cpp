/*
 * Checks calibration backups: encoding and decoding images of names or coefficients, file names,
 * writing to and listing a backup folder, and refusing spoilt or impossible files. EncodeBackup
 * turns a TCalibBackup into a fixed-size image, and DecodeBackup either rebuilds it or throws
 * EInOutError with a reason. WriteBackup, ReadBackup and ListBackups put the same images into
 * files under BackupFolder(data). A fixture gives each folder test its own temporary data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "calib/CalibBackup.h"

namespace tarn2 {
namespace {

namespace fs = std::filesystem;

// Fills every field with values that differ from each other, so a field that is lost or moved
// shows in the comparison. The second argument changes Taken, which lets listing tests order
// backups by time.
TCalibBackup Sample(TCalibKind kind, int second = 15) {
  TCalibBackup b;
  b.Kind = kind;
  b.Taken = {2026, 12, 12, 14, 30, second, 0};
  b.Info.SerialNumber = 0x0805;
  b.Info.FirmwareCRC = 0xDEADBEEF;
  b.Info.HardVersion[29] = 0x7F;
  // i * 7 wraps in uint8_t, which gives varied byte values across the whole names block.
  for (size_t i = 0; i < b.Names.Bytes.size(); ++i) b.Names.Bytes[i] = uint8_t(i * 7);
  for (int g = 0; g < kCoeffGroups; ++g) {
    // The counts are 20, 17, 14, 11 and 8, all at or under the limit of 20 that decoding enforces.
    // Each coefficient depends on its group and index.
    b.Coeffs[size_t(g)].count = 20 - 3 * g;
    for (size_t i = 0; i < b.Coeffs[size_t(g)].coeffs.size(); ++i)
      b.Coeffs[size_t(g)].coeffs[i] = float(g) - 0.001f * float(i);
  }
  // Material 19 of group 0 is held because that group's count is 20.
  b.Coeffs[0].At(19, 3, 3) = -0.0f;  // sign and all: the images travel bit for bit
  return b;
}

// Comparing the encoded images covers every field that the image stores. Taken is compared only
// through its text form.
void ExpectSame(const TCalibBackup& a, const TCalibBackup& b) {
  EXPECT_EQ(EncodeBackup(a), EncodeBackup(b));
  EXPECT_EQ(a.Info, b.Info);
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(BackupTimeText(a.Taken), BackupTimeText(b.Taken));
}

// A file written whole, check sum and all, may still hold what no meter
// can: it is refused before anything could reach a meter.
TEST(Backup, ImpossibleContentsAreRefusedDespiteAGoodCheck) {
  struct Case {
    const char* name;
    std::function<void(TCalibBackup&)> spoil;
    // The "NaN past the count" case must decode, because group 4 holds 8 materials and material 19
    // lies beyond them.
    const char* reason;  // empty: read
  } cases[] = {
      {"99 materials", [](auto& b) { b.Coeffs[2].count = 99; },
       "Bricks, material count: 99 (a group holds at most 20)"},
      {"a negative count", [](auto& b) { b.Coeffs[0].count = -1; }, "material count: -1"},
      {"NaN in a held material", [](auto& b) { b.Coeffs[1].At(3, 2, 1) = NAN; }, "A1: not a finite number: nan"},
      {"infinity in a held material", [](auto& b) { b.Coeffs[0].At(0, 0, 0) = -INFINITY; }, "-inf"},
      {"NaN past the count", [](auto& b) { b.Coeffs[4].At(19, 0, 0) = NAN; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCalibBackup b = Sample(TCalibKind::Coeffs);
    c.spoil(b);
    // EncodeBackup does not check the contents, so an impossible backup still gets a valid image
    // and check sum. Only DecodeBackup can refuse it.
    const std::vector<uint8_t> image = EncodeBackup(b);
    try {
      DecodeBackup(image.data(), image.size());
      // This line is reached only when decoding succeeded, so it passes only for a case with an
      // empty reason.
      EXPECT_STREQ(c.reason, "") << "read";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(c.reason), "") << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

class BackupFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and different tests out of each other's
    // folders. remove_all clears anything left over from an earlier run.
    data = fs::temp_directory_path() / ("tarn2-calib-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
  }
  void TearDown() override { fs::remove_all(data); }
  fs::path data;
};

TEST(Backup, EachKindReadsBackAsWritten) {
  for (const auto& [kind, size] :
       {std::pair{TCalibKind::Names, kNamesBackupSize}, {TCalibKind::Coeffs, kCoeffsBackupSize}}) {
    SCOPED_TRACE(KindWord(kind));
    const TCalibBackup b = Sample(kind);
    const std::vector<uint8_t> image = EncodeBackup(b);
    // Each kind has one fixed image size.
    ASSERT_EQ(image.size(), size);
    const TCalibBackup back = DecodeBackup(image.data(), image.size());
    ExpectSame(back, b);
    if (kind == TCalibKind::Names)
      EXPECT_EQ(back.Names, b.Names);
    else
      EXPECT_EQ(back.Coeffs, b.Coeffs);
  }
}

TEST(Backup, NamesTellSerialKindAndLocalTime) {
  const TDateTime t{2026, 12, 12, 14, 30, 15, 0};
  // The serial is written as four upper-case hex digits, followed by the kind word and the time
  // without separators. The optional last argument adds a "-N" suffix.
  EXPECT_EQ(BackupFileName(0x0805, TCalibKind::Coeffs, t), "0805-coeffs-2026-12-12T143015.tarn2cal");
  EXPECT_EQ(BackupFileName(0xA00F, TCalibKind::Names, t, 2), "A00F-names-2026-12-12T143015-2.tarn2cal");
}

// Whatever spoils a file makes it refused with a reason, never read as values.
TEST(Backup, SpoiltImagesAreRefused) {
  // The good image is 6500 bytes: the cases cut it to 6496 and grow it to 6501. Byte 8 holds the
  // layout number and byte 10 holds the kind.
  const std::vector<uint8_t> good = EncodeBackup(Sample(TCalibKind::Coeffs));
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* reason;
  } cases[] = {
      {"empty", [](auto& v) { v.clear(); }, "not a TARN-2 backup"},
      {"other mark", [](auto& v) { v[0] = 'X'; }, "not a TARN-2 backup"},
      {"later layout", [](auto& v) { v[8] = 2; }, "layout 2"},
      {"unknown kind", [](auto& v) { v[10] = 3; }, "kind 3"},
      {"cut short", [](auto& v) { v.resize(v.size() - 4); }, "6496 bytes"},
      {"one byte more", [](auto& v) { v.push_back(0); }, "6501 bytes"},
      {"names kind on coefficient bytes", [](auto& v) { v[10] = 1; }, "6500 bytes where a backup of names"},
      {"a coefficient changed", [](auto& v) { v[200] ^= 0x10; }, "check sum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    c.spoil(bad);
    try {
      DecodeBackup(bad.data(), bad.size());
      ADD_FAILURE() << "read";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(BackupFolderTest, BackupsOfTheSameSecondNeverReplaceEachOther) {
  const TCalibBackup first = Sample(TCalibKind::Names);
  TCalibBackup second = first;
  second.Names.Bytes[0] = 'x';
  const fs::path a = WriteBackup(data, first);
  // Both backups share a kind, serial and second, so the second write gets the "-2" name instead
  // of replacing the first.
  const fs::path b = WriteBackup(data, second);
  EXPECT_EQ(a, BackupFolder(data) / "0805-names-2026-12-12T143015.tarn2cal");
  EXPECT_EQ(b, BackupFolder(data) / "0805-names-2026-12-12T143015-2.tarn2cal");
  EXPECT_EQ(ReadBackup(a).Names, first.Names);
  EXPECT_EQ(ReadBackup(b).Names, second.Names);
  // The file holds exactly the image, with nothing added.
  EXPECT_EQ(fs::file_size(a), kNamesBackupSize);
}

TEST_F(BackupFolderTest, ListIsNewestFirstWithUnreadableFilesLast) {
  const fs::path older = WriteBackup(data, Sample(TCalibKind::Coeffs, 10));
  const fs::path newest1 = WriteBackup(data, Sample(TCalibKind::Names, 20));
  // newest1 and newest2 share second 20, and newest2, the later write with the "-2" suffix, is
  // listed first.
  const fs::path newest2 = WriteBackup(data, Sample(TCalibKind::Names, 20));
  std::ofstream(BackupFolder(data) / "broken.tarn2cal") << "not a backup";
  std::ofstream(BackupFolder(data) / "notes.txt") << "ignored";
  // notes.txt is skipped, so only the three backups and the broken .tarn2cal file are listed,
  // which makes 4 entries. An unreadable file carries its Error and comes last.
  const std::vector<TBackupEntry> list = ListBackups(data);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].File, newest2);
  EXPECT_EQ(list[1].File, newest1);
  EXPECT_EQ(list[2].File, older);
  EXPECT_EQ(list[2].Backup.Kind, TCalibKind::Coeffs);
  EXPECT_EQ(list[3].File.filename(), "broken.tarn2cal");
  EXPECT_NE(list[3].Error.find("not a TARN-2 backup"), std::string::npos) << list[3].Error;
}

TEST_F(BackupFolderTest, NoFolderMeansNoBackupsAndAnUnwritableOneFails) {
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(ListBackups(data).empty());
  fs::create_directories(data);
  // A plain file named backups blocks the folder that WriteBackup needs, so the write throws.
  std::ofstream(data / "backups") << "a file where the folder should be";
  EXPECT_THROW(WriteBackup(data, Sample(TCalibKind::Names)), EInOutError);
  EXPECT_THROW(ReadBackup(data / "missing.tarn2cal"), EInOutError);
}

// A backup that cannot be read says which file and what kind of failure:
// what the user can mend (a wrong name, a folder) apart from a spoilt file.
TEST_F(BackupFolderTest, AnUnreadableBackupNamesItsFileAndKind) {
  // A directory with a backup's name must be reported as NotAFile, not as a missing or damaged
  // file.
  fs::create_directories(data / "folder.tarn2cal");
  std::ofstream(data / "broken.tarn2cal") << "not a backup";
  const struct {
    const char* file;
    TFailure kind;
    const char* said;
  } cases[] = {
      {"missing.tarn2cal", TFailure::NotFound, "Cannot read backup"},
      {"folder.tarn2cal", TFailure::NotAFile, "not a regular file"},
      {"broken.tarn2cal", TFailure::Damaged, "not a TARN-2 backup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ReadBackup(data / c.file);
      ADD_FAILURE() << "read";
    } catch (const EInOutError& e) {
      // Kind separates failures the user can mend from spoilt files, and Where holds the path as
      // PathText gives it.
      EXPECT_EQ(e.Error.Kind, c.kind);
      EXPECT_EQ(e.Error.Where, PathText(data / c.file));
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tarn2
