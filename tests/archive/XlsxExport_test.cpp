/*
 * Tests workbook export. Each test builds a small result store with the Result helper and writes
 * it with ExportXlsx into a temporary folder for this process. It then checks the file through an
 * external Python reader, which prints every sheet and typed cell, or the column widths. The
 * failure cases check the returned error's kind, path and English text, and that an existing file
 * is left as it was. The last test checks that the workbook library loader refuses a missing
 * library and one without the workbook entry point.
 */
#include "archive/XlsxExport.h"
#include "archive/XlsxLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/AtomicFile.h"
#include "i18n/Messages.h"
#include "support/TestPlatform.h"

namespace tarn2 {
namespace {

// Num takes the low byte of data, so the number column shows 1000 & 0xFF = 232 and -15 (0xFFF1) &
// 0xFF = 241.
TArchResult Result(uint8_t flags, int16_t data, uint32_t when, const char* cp1251Name, std::u16string comment = {}) {
  TArchResult a;
  a.data.Num = uint16_t(data & 0xFF);
  a.data.datetime = when;
  a.data.flags = flags;
  a.data.data = data;
  // Copies only the name's bytes, without its terminator.
  std::memcpy(a.data.MatName.data(), cp1251Name, std::strlen(cp1251Name));
  a.Comment = std::move(comment);
  return a;
}

// The workbook as openpyxl sees it.
std::string ReadBack(const std::filesystem::path& file) {
  // The output has one "sheet" line per sheet, then one line per row of tab-separated cells, each
  // prefixed with its type (text, num, date or none).
  return test::OutputOf({"/usr/bin/python3", TARN2_XLSX_READER, test::HostPath(file)});
}

class XlsxExportTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id so parallel test processes don't share it. It is removed
    // first to drop leftovers of an earlier run with the same id.
    dir = std::filesystem::temp_directory_path() / ("tarn2-xlsx-test-" + std::to_string(test::ProcessId()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  // 17.05.2024 13:45:30, and a day and an hour before.
  std::vector<TArchResult> store = {
      Result(0x1A, -15, 769268730, "\xC4\xF3\xE1", u"'wet board'\rsecond"),  // "Дуб", planar, 3
      Result(0x07, 1234, 769268730, "ignored"),                              // graduation, built-in
      Result(0x00, 1000, 769178730, "Pine"),                                 // sonde, 0
  };
};

TEST_F(XlsxExportTest, OpensWithNumbersDatesAndTextsOfTheLanguage) {
  const auto file = dir / "out.xlsx";
  // The two lists pick store positions for the moisture and graduation sheets, in sheet order: {2,
  // 0} puts Pine before Дуб. Moisture values appear divided by 10 (-15 gives -1.5) and graduation
  // values by 100 (1234 gives 12.34).
  ASSERT_EQ(ExportXlsx(store, {2, 0}, {1}, ruRU, file), std::nullopt);
  EXPECT_EQ(ReadBack(file),
            "sheet Влажность\n"
            "text:Дата и время\ttext:№\ttext:Материал\ttext:Влажность, %\ttext:Датчик\ttext:Измерений\t"
            "text:Комментарий\n"
            "date:2024-05-16T12:45:30\tnum:232.0\ttext:Pine\tnum:100.0\ttext:Зондовый\tnum:0.0\tnone\n"
            "date:2024-05-17T13:45:30\tnum:241.0\ttext:Дуб\tnum:-1.5\ttext:Планарный\tnum:3.0\t"
            "text:wet board|second\n"
            "sheet Градуировка\n"
            "text:Дата и время\ttext:№\ttext:dT, мкс\ttext:Датчик\ttext:Измерений\ttext:Комментарий\n"
            "date:2024-05-17T13:45:30\tnum:210.0\tnum:12.34\ttext:Встроенный\tnum:0.0\tnone\n");

  // Writing over the same file with both lists empty leaves only the header row on each sheet.
  ASSERT_EQ(ExportXlsx(store, {}, {}, enUS, file), std::nullopt);
  EXPECT_EQ(ReadBack(file),
            "sheet Humidity\n"
            "text:Date and time\ttext:№\ttext:Material\ttext:Humidity, %\ttext:Sensor\ttext:Count\ttext:Comment\n"
            "sheet Graduation\n"
            "text:Date and time\ttext:№\ttext:dT, us\ttext:Sensor\ttext:Count\ttext:Comment\n");
}

// Columns as wide as their texts: a long material name is not cut, the
// number column is no wider than its header, a long comment is capped.
TEST_F(XlsxExportTest, ColumnsAreSizedToTheirTexts) {
  // The name is cleared first so no byte of the old name is left past the 25 copied.
  store[0].data.MatName.fill(0);
  std::memcpy(store[0].data.MatName.data(), "Keramzitobeton M-150 (25)", 25);
  store[0].Comment = std::u16string(300, u'c');
  const auto file = dir / "widths.xlsx";
  ASSERT_EQ(ExportXlsx(store, {0, 2}, {1}, enUS, file), std::nullopt);
  const std::string widths = test::OutputOf({"/usr/bin/python3", TARN2_XLSX_READER, test::HostPath(file), "--widths"});
  // Date and time, №, Material, Humidity %, Sensor, Count, Comment (+2 each).
  EXPECT_EQ(widths,
            "sheet Humidity\nA:21 B:5 C:27 D:13 E:8 F:7 G:60\n"
            "sheet Graduation\nA:21 B:5 C:8 D:10 E:7 F:9\n");
}

// A cell holds 32767 characters; a longer comment must not leave it empty.
TEST_F(XlsxExportTest, LongCommentsAreCutToACell) {
  store[0].Comment = std::u16string(40000, u'x');
  // 32766 code units plus a surrogate pair make 32768. The expected cell holds exactly 32766 y's,
  // so the pair is dropped whole rather than split.
  store[1].Comment = std::u16string(32766, u'y') + u"\U0001F600";
  const auto file = dir / "long.xlsx";
  ASSERT_EQ(ExportXlsx(store, {0}, {1}, enUS, file), std::nullopt);
  const std::string book = ReadBack(file);
  EXPECT_NE(book.find("\ttext:" + std::string(32767, 'x') + "\n"), std::string::npos);
  EXPECT_NE(book.find("\ttext:" + std::string(32766, 'y') + "\n"), std::string::npos);
}

// A refusal names the file and says why; the old file stays as it was.
TEST_F(XlsxExportTest, FailuresLeaveTheOldFileAndSayWhy) {
  const auto old = dir / "old.xlsx";
  std::ofstream(old) << "old";
  std::filesystem::create_directory(dir / "folder.xlsx");
  // A sheet has 1048576 rows and one is taken by the header, so 1048576 results are one too many.
  const std::vector<size_t> tooMany(1048576, 0);
  // This is the kind the platform's errno maps to, and the expected text below follows it.
  const TFailure kFileInPath = FailureOf(std::error_code(tarn2::test::kParentIsAFileErrno, std::generic_category()));
  const struct {
    const char* name;
    std::filesystem::path file;
    std::vector<size_t> rows;
    TFailure kind;
    std::u16string reason;
  } cases[] = {
      {"more rows than a sheet", old, tooMany, TFailure::TooManyRows, u"More results than a sheet holds (1048575)"},
      {"missing folder", dir / "missing" / "out.xlsx", {0}, TFailure::NotFound, u"The file does not exist."},
      {"a folder in the way", dir / "folder.xlsx", {0}, TFailure::NotAFile,
       u"This is a folder or a device, not a file."},
      // Windows says only that the path was not found.
      {"a file in the path", old / "out.xlsx", {0}, kFileInPath,
       kFileInPath == TFailure::NotAFolder ? u"A file stands in the path where a folder belongs."
                                           : u"The file does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TError> error = ExportXlsx(store, c.rows, {}, enUS, c.file);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Kind, c.kind) << error->SystemText;
    EXPECT_EQ(error->Where, PathText(c.file));
    EXPECT_EQ(FileErrorText(*error, enUS), c.reason);
  }
  // The old file is read once after all cases, which shows that none of the failed exports touched
  // it.
  std::ifstream in(old);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.xlsx"));
}

// The workbook library is looked up when a workbook is written; one that is
// missing, or is not the workbook library, is reported, not called.
TEST(XlsxLibrary, LoadsOnlyTheWorkbookLibrary) {
  const TXlsxLibrary built;
  EXPECT_NE(built.workbook_new_opt, nullptr);
  const struct {
    const char* file;
    const char* said;
  } wrong[] = {
      {test::kNoSuchLibrary, test::kNoSuchLibrary},
      {test::kSomeSystemLibrary, "no workbook_new_opt"},
  };
  for (const auto& w : wrong) {
    try {
      // The constructor must throw, so reaching the next line is a failure.
      const TXlsxLibrary lib(w.file);
      ADD_FAILURE() << "loaded " << w.file;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Error.Where, w.file);
      // For a missing file the system text names that file; for another library it names the
      // absent entry point.
      EXPECT_NE(e.Error.SystemText.find(w.said), std::string::npos) << e.Error.SystemText;
    }
  }
}

}  // namespace
}  // namespace tarn2
