/*
 * Checks that TTableStream, an IStringGrid that prints rows to a FILE as tab-separated UTF-8
 * lines, yields the same text that the same fill leaves in a TMemoryGrid dump. BothWays runs one
 * fill against both and returns the pair. The tests feed the archive result table through
 * UpdateResultGrid, raw cell writes, late writes and a failing output. The stream prints a row
 * once writing moves past it, so a change to a printed row or to the column count throws.
 */
#include "cli/TableStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "archive/MemoryGrid.h"
#include "archive/NumberText.h"
#include "archive/ResultMaker.h"
#include "base/Utf.h"
#include "device/Tarn2Base.h"

namespace tarn2::cli {
namespace {

using TFill = std::function<void(IStringGrid&)>;

// What the stream prints for the fill, and the text the same fill leaves in
// a grid held in memory.
std::pair<std::string, std::string> BothWays(const TFill& fill) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  TTableStream stream(f);
  fill(stream);
  EXPECT_TRUE(stream.Finish());
  // After Finish, ftell gives the number of bytes written, so the buffer is sized before rewinding
  // to read them back.
  std::string printed(size_t(std::ftell(f)), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(printed.data(), 1, printed.size(), f), printed.size());
  std::fclose(f);
  TMemoryGrid grid;
  fill(grid);
  // The memory grid's dump is converted to UTF-8, so both sides compare as UTF-8 bytes.
  return {printed, ToUtf8(grid.Dump())};
}

TArchResult Result(uint8_t flags, int16_t data, uint16_t num, uint32_t when, const char* name) {
  TArchResult a = test::MakeResult(when, num);
  a.data.flags = flags;
  a.data.data = data;
  a.data.MatName = {};
  // MatName is zeroed first and at most its size is copied with no terminator, so a name as long
  // as the field fills it with no NUL, while shorter names end in NULs.
  std::memcpy(a.data.MatName.data(), name, std::min(std::strlen(name), a.data.MatName.size()));
  return a;
}

class TableStreamTest : public testing::Test {
 protected:
  // The decimal separator is process-wide state that the tests change, so it is put back to '.'
  // for the next test.
  void TearDown() override { SetDecimalSeparator(u'.'); }
  test::LinkHolder holder;
  std::shared_ptr<TTarn2Base>& link = holder.link;
};

TEST_F(TableStreamTest, PrintsTheResultTableAsTheGridHoldsIt) {
  // Both kinds interleaved; a name of 25 Windows-1251 letters without NUL,
  // ASCII and empty names; negative, extreme and rounded values; every
  // sensor and count.
  const char cyrillic25[] =
      "\xD1\xEE\xF1\xED\xE0\xC1\xE5\xF2\xEE\xED\xCA\xE8\xF0\xEF\xE8\xF7"
      "\xB8\xA8\xDF\xFF\xC0\xE0\xCF\xEF\xCC";
  const int16_t values[] = {-15, 0, 999, 1234, 32767, -32768, 5};
  const char* names[] = {cyrillic25, "Pine", ""};
  // Flags take bit 0 on every third row, bits 1-2 from i % 4 and bits 3-7 from i % 32; for i = 5
  // that is 0 | 2 | 40 = 42. Values and names cycle with periods 7 and 3, so their pairings vary.
  for (uint16_t i = 0; i < 40; ++i)
    link->Store().Append(Result(uint8_t((i % 3 == 0) | (i % 4 << 1) | (i % 32 << 3)), values[i % 7], i,
                                769268730u + 86399u * i, names[i % 3]));
  for (const char16_t separator : {u'.', u','}) {
    SetDecimalSeparator(separator);
    for (const TLang lang : {ruRU, enUS}) {
      link->SetLang(lang);
      for (const int kind : {0, 1}) {
        const auto [printed, held] = BothWays([&](IStringGrid& g) { link->UpdateResultGrid(kind, g); });
        // Each kind is checked under both separators and both languages, because the printed
        // numbers and headers depend on them.
        EXPECT_EQ(printed, held) << "kind " << kind << ", language " << lang << ", separator " << char(separator);
      }
    }
  }
}

TEST_F(TableStreamTest, HeaderAloneAndTablesLongerThanOneWriteBlock) {
  link->SetLang(enUS);
  auto [printed, held] = BothWays([&](IStringGrid& g) { link->UpdateResultGrid(1, g); });
  // With no results, the grid holds only the header row.
  EXPECT_EQ(printed, "Date\tTime\t№\tdT, us\tSensor\tCount\n");
  for (uint16_t i = 0; i < 10000; ++i)
    link->Store().Append(Result(uint8_t(i % 2), int16_t(i), i, 700000000u + i, "Oak"));
  std::tie(printed, held) = BothWays([&](IStringGrid& g) { link->UpdateResultGrid(0, g); });
  // More than 128 KiB of text forces the stream to write in several blocks, and the joined output
  // must still match the grid.
  EXPECT_GT(printed.size(), size_t(1) << 17);
  EXPECT_EQ(printed, held);
}

TEST(TableStream, RowsNeverWrittenPrintEmptyAndTextsOutsideThePlaneConvert) {
  const auto [printed, held] = BothWays([](IStringGrid& g) {
    g.SetRowCount(4);
    g.SetColCount(3);
    g.SetCell(2, 0, u"\U0001F600 \xD800");  // a pair and a lone surrogate
    g.SetCell(0, 0, u"a");
    g.SetCell(1, 2, u"Ж");
    // Column 5 lies outside the three columns, so this write leaves no trace in either output.
    g.SetCell(5, 2, u"outside");
  });
  EXPECT_EQ(printed, held);
  // Four rows of three tab-separated cells: the surrogate pair becomes one four-byte character,
  // the lone surrogate becomes the replacement character, and cells never written print empty.
  EXPECT_EQ(printed, "a\t\t\xF0\x9F\x98\x80 \xEF\xBF\xBD\n\t\t\n\tЖ\t\n\t\t\n");
}

TEST(TableStream, RefusesToChangeWhatIsPrinted) {
  std::FILE* f = std::tmpfile();
  TTableStream s(f);
  s.SetColCount(2);
  s.SetRowCount(5);
  s.SetCell(0, 1, u"x");
  s.SetCell(0, 3, u"y");
  // Writing into row 3 printed rows 0 to 2, so a write into row 2 comes too late.
  EXPECT_THROW(s.SetCell(1, 2, u"late"), std::logic_error);
  // Shrinking below the three printed rows would take back lines already written.
  EXPECT_THROW(s.SetRowCount(2), std::logic_error);
  EXPECT_THROW(s.SetColCount(3), std::logic_error);
  // Row 3 is the row being written and is not yet printed, so it still reads back.
  EXPECT_EQ(s.Cell(0, 3), u"y");
  s.SetRowCount(3);  // the row being written goes, the printed ones stay
  EXPECT_TRUE(s.Finish());
  // Rows 0 to 2 at two columns each; an empty row is one tab and a break, seven bytes in all.
  EXPECT_EQ(std::ftell(f), long(std::strlen("\t\nx\t\n\t\n")));
  std::fclose(f);
}

TEST(TableStream, AFailedWriteIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  TTableStream s(full);
  s.SetColCount(1);
  s.SetRowCount(100000);
  s.SetCell(0, 0, u"row");
  // Writes to this device fail, and Finish reports that by returning false.
  EXPECT_FALSE(s.Finish());
  std::fclose(full);
}

}  // namespace
}  // namespace tarn2::cli
