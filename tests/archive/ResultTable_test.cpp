/*
 * Tests how the link fills a result grid with UpdateResultGrid: a header row in the chosen
 * language, then one row per result of the asked kind in store order, with date, time, number,
 * material (moisture only), value, sensor and count. Render fills both a cell-by-cell TMemoryGrid
 * and a row-taking TRowsGrid and checks that they agree, including the keys the row grid uses to
 * skip reading cells. The decimal separator is global state, so the fixture puts it back after
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "archive/MemoryGrid.h"
#include "archive/NumberText.h"
#include "archive/ResultTable.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"
#include "support/RowsGrid.h"

namespace tarn2 {
namespace {

// Seconds since the first second of 2000.
constexpr uint32_t k17May2024_1345 = 769268730;  // 17.05.2024 13:45:30
constexpr uint32_t k29Feb2024_1200 = 762523200;  // 29.02.2024 12:00:00

// Bit 0 holds the kind, the next bits the sensor and bit 3 upward the count. For example, Flags(1,
// 1, 3) = 1 | 2 | 24 = 27.
uint8_t Flags(int grad, int sensor, int count) { return uint8_t((grad & 1) | (sensor << 1) | (count << 3)); }

TArchResult Result(uint8_t flags, int16_t data, uint16_t num = 1, uint32_t when = k17May2024_1345,
                   const char* name = "") {
  TArchResult a;
  a.data.flags = flags;
  a.data.data = data;
  a.data.Num = num;
  a.data.datetime = when;
  // The name is clipped to the field; shorter names keep the zero bytes of a fresh result after
  // them.
  std::memcpy(a.data.MatName.data(), name, std::min(std::strlen(name), a.data.MatName.size()));
  return a;
}

class ResultTableTest : public testing::Test {
 protected:
  // Tests change the global separator, and later tests expect the point.
  void TearDown() override { SetDecimalSeparator(u'.'); }

  // A grid that takes rows gets the same table as one that takes cells.
  std::u16string Render(int grad) {
    link->UpdateResultGrid(grad, grid);
    const int taken = rows.taken;
    link->UpdateResultGrid(grad, rows);
    // Each update hands the row grid one more table.
    EXPECT_EQ(rows.taken, taken + 1);
    EXPECT_EQ(rows.disagreements, 0);
    EXPECT_EQ(rows.keyDisagreements, 0);
    EXPECT_EQ(rows.Dump(), grid.Dump());
    EXPECT_EQ(rows.FixedRows(), grid.FixedRows());
    EXPECT_EQ(rows.FixedCols(), grid.FixedCols());
    return grid.Dump();
  }

  // Declared before link, since members are built in declaration order and link's port is made
  // from this state.
  test::FakeComPort::State port;
  std::shared_ptr<TTarn2Base> link = TTarn2Base::Create(std::make_unique<test::FakeComPort>(port));
  TMemoryGrid grid;
  test::TRowsGrid rows;
};

TEST_F(ResultTableTest, WithoutResultsOfTheKindOnlyTheHeaderRowRemains) {
  const struct {
    int grad;
    TLang lang;
    bool otherKindInStore;
    std::u16string header;
  } cases[] = {
      {0, ruRU, false, u"Дата\tВремя\t№\tМатериал\tВлажность, %\tДатчик\tИзмерений\n"},
      {0, enUS, false, u"Date\tTime\t№\tMaterial\tHumidity, %\tSensor\tCount\n"},
      {1, ruRU, false, u"Дата\tВремя\t№\tdT, мкс\tДатчик\tИзмерений\n"},
      {1, enUS, false, u"Date\tTime\t№\tdT, us\tSensor\tCount\n"},
      {0, enUS, true, u"Date\tTime\t№\tMaterial\tHumidity, %\tSensor\tCount\n"},
      {1, enUS, true, u"Date\tTime\t№\tdT, us\tSensor\tCount\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "grad " << c.grad << " lang " << c.lang << " other " << c.otherKindInStore);
    link->Store().Clear();
    // Results of the other kind only: none of them may show.
    if (c.otherKindInStore) link->Store() = {Result(Flags(1 - c.grad, 0, 1), 10), Result(Flags(1 - c.grad, 0, 1), 20)};
    link->SetLang(c.lang);
    TMemoryGrid fresh;
    link->UpdateResultGrid(c.grad, fresh);
    EXPECT_EQ(fresh.Dump(), c.header);
    // With no data row below it the header is not fixed; the first three columns stay fixed.
    EXPECT_EQ(fresh.RowCount(), 1);
    EXPECT_EQ(fresh.FixedRows(), 0);
    EXPECT_EQ(fresh.FixedCols(), 3);
  }
}

TEST_F(ResultTableTest, EachKindShowsItsResultsInStoreOrder) {
  link->Store() = {
      Result(Flags(0, 0, 1), 123, 7, k17May2024_1345, "Pine"),     Result(Flags(1, 1, 3), 1234, 8, k29Feb2024_1200),
      Result(Flags(0, 3, 31), -15, 65535, k29Feb2024_1200, "Oak"), Result(Flags(1, 2, 0), 32767, 9, k17May2024_1345),
      Result(Flags(0, 2, 2), 1234, 1, 5184000, "\xC4\xF3\xE1"),
  };
  link->SetLang(enUS);
  // 5184000 s is 60 days, January's 31 and the leap February's 29, so it reads 01.03.2000. Sensor
  // codes 0 to 3 read Sonde, Planar, Volumetric and Built-in.
  EXPECT_EQ(Render(0),
            u"Date\tTime\t№\tMaterial\tHumidity, %\tSensor\tCount\n"
            u"17.05.2024\t13:45\t7\tPine\t12.3\tSonde\t1\n"
            u"29.02.2024\t12:00\t65535\tOak\t-1.5\tBuilt-in\t31\n"
            u"01.03.2000\t00:00\t1\tДуб\t123.0\tVolumetric\t2\n");
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 3);
  EXPECT_EQ(Render(1),
            u"Date\tTime\t№\tdT, us\tSensor\tCount\n"
            u"29.02.2024\t12:00\t8\t12.34\tPlanar\t3\n"
            u"17.05.2024\t13:45\t9\t327.70\tVolumetric\t0\n");
}

TEST_F(ResultTableTest, Flags27IsAGraduationFromThePlanarSensorWithThreeMeasurements) {
  // 27 is 0b11011: kind 1, sensor 1, count 27 >> 3 = 3.
  link->Store() = {Result(27, 500)};
  link->SetLang(enUS);
  EXPECT_EQ(Render(0), u"Date\tTime\t№\tMaterial\tHumidity, %\tSensor\tCount\n");
  EXPECT_EQ(Render(1), u"Date\tTime\t№\tdT, us\tSensor\tCount\n17.05.2024\t13:45\t1\t5.00\tPlanar\t3\n");
}

TEST_F(ResultTableTest, MaterialNameIsReadUpToItsFirstNulOrAllTwentyFiveBytes) {
  const struct {
    std::array<uint8_t, 25> bytes;
    std::u16string shown;
  } cases[] = {
      {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
        'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 0xFF},
       u"ABCDEFGHIJKLMNOPQRSTUVWXя"},
      {{'B', 'u', 'k', 0, 'j', 'u', 'n', 'k'}, u"Buk"},
      {{0, 'j', 'u', 'n', 'k'}, u""},
      {{0xC1, 0xE5, 0xF0, 0xE5, 0xE7, 0xE0, 0x20, 0xB9, '1'}, u"Береза №1"},
  };
  // The field has 25 bytes. Without a NUL all of them are read, bytes after a NUL are ignored, and
  // a NUL first gives an empty name.
  for (const auto& c : cases) {
    TArchResult a = Result(Flags(0, 0, 1), 1);
    a.data.MatName = c.bytes;
    link->Store() = {a};
    link->UpdateResultGrid(0, grid);
    EXPECT_EQ(grid.Cell(3, 1), c.shown);
  }
}

TEST_F(ResultTableTest, SwitchingTheLanguageRewritesOnlyHeadersAndSensorNames) {
  link->Store() = {Result(Flags(0, 1, 4), 456, 3, k17May2024_1345, "X"), Result(Flags(1, 3, 2), -250, 4)};
  const struct {
    int grad;
    std::u16string ru, en;
  } cases[] = {
      {0, u"Дата\tВремя\t№\tМатериал\tВлажность, %\tДатчик\tИзмерений\n17.05.2024\t13:45\t3\tX\t45.6\tПланарный\t4\n",
       u"Date\tTime\t№\tMaterial\tHumidity, %\tSensor\tCount\n17.05.2024\t13:45\t3\tX\t45.6\tPlanar\t4\n"},
      {1, u"Дата\tВремя\t№\tdT, мкс\tДатчик\tИзмерений\n17.05.2024\t13:45\t4\t-2.50\tВстроенный\t2\n",
       u"Date\tTime\t№\tdT, us\tSensor\tCount\n17.05.2024\t13:45\t4\t-2.50\tBuilt-in\t2\n"},
  };
  for (const auto& c : cases) {
    link->SetLang(ruRU);
    EXPECT_EQ(Render(c.grad), c.ru);
    link->SetLang(enUS);
    EXPECT_EQ(Render(c.grad), c.en);
    link->SetLang(ruRU);
    EXPECT_EQ(Render(c.grad), c.ru);
  }
  EXPECT_EQ(SensorName(0, ruRU), u"Зондовый");
  EXPECT_EQ(SensorName(2, enUS), u"Volumetric");
  // A sensor code past the four known ones gives empty text.
  EXPECT_EQ(SensorName(4, enUS), u"");
}

TEST_F(ResultTableTest, RerenderingLeavesNothingOfTheTableBefore) {
  link->SetLang(enUS);
  link->Store() = {Result(Flags(0, 0, 1), 10, 1, k17May2024_1345, "Long material name"), Result(Flags(0, 0, 1), 20, 2),
                   Result(Flags(0, 0, 1), 30, 3), Result(Flags(1, 0, 1), 40, 4)};
  Render(0);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(Render(1), u"Date\tTime\t№\tdT, us\tSensor\tCount\n17.05.2024\t13:45\t4\t0.40\tSonde\t1\n");
  // The table then starts at number 2, so the first result is gone. Three rows replace four, and
  // the long name does not linger.
  link->Store().CutAt({0});
  EXPECT_EQ(Render(0),
            u"Date\tTime\t№\tMaterial\tHumidity, %\tSensor\tCount\n"
            u"17.05.2024\t13:45\t2\t\t2.0\tSonde\t1\n"
            u"17.05.2024\t13:45\t3\t\t3.0\tSonde\t1\n");
}

TEST_F(ResultTableTest, FillsWhileRepaintingIsSuspendedAndRepaintsOnce) {
  link->Store() = {Result(Flags(0, 0, 1), 10), Result(Flags(1, 0, 1), 20)};
  // The row grid is also a TMemoryGrid, so both count their calls the same way.
  for (TMemoryGrid* g : {&grid, static_cast<TMemoryGrid*>(&rows)}) {
    for (int grad : {0, 1, 0}) link->UpdateResultGrid(grad, *g);
    EXPECT_EQ(g->BeginUpdateCalls(), 3);
    EXPECT_EQ(g->EndUpdateCalls(), 3);
    // Three updates: one suspend, resume and repaint each, and nothing changed while repainting
    // was on.
    EXPECT_EQ(g->Repaints(), 3);
    EXPECT_EQ(g->UnsuspendedChanges(), 0);
  }
}

TEST_F(ResultTableTest, NumbersUseTheLocaleSeparator) {
  SetDecimalSeparator(u',');
  link->Store() = {Result(Flags(0, 0, 1), -15), Result(Flags(1, 0, 1), 32767), Result(Flags(0, 0, 1), 12345)};
  link->UpdateResultGrid(0, grid);
  EXPECT_EQ(grid.Cell(4, 1), u"-1,5");
  // 12345 tenths is 1234.5, which shows in exponent form with three significant digits.
  EXPECT_EQ(grid.Cell(4, 2), u"1,23E+03");
  link->UpdateResultGrid(1, grid);
  EXPECT_EQ(grid.Cell(3, 1), u"327,70");
}

// The table writes dates and times itself, as the clock's texts read: from
// the first second of 2000 to the last the field holds, where years wrap.
TEST_F(ResultTableTest, DatesAndTimesReadAsTheClockWritesThem) {
  const uint32_t whens[] = {0,         59,          3599,        86399,     86400, k29Feb2024_1200, k17May2024_1345,
                            999999999, 4000000000u, 4102444799u, UINT32_MAX};
  for (const uint32_t when : whens) link->Store().Append(Result(Flags(0, 0, 1), 1, 1, when));
  link->UpdateResultGrid(0, grid);
  // All results are moisture and appended in order, so row i + 1 holds whens[i].
  for (size_t i = 0; i < std::size(whens); ++i) {
    const TDevDateTime t = DevSecsToDevDateTime(whens[i]);
    SCOPED_TRACE(whens[i]);
    EXPECT_EQ(grid.Cell(0, int(i) + 1), FromAscii(DevDateToStr(t)));
    EXPECT_EQ(grid.Cell(1, int(i) + 1), FromAscii(DevTimeToStr(t)));
  }
}

// The keys that spare the window's grid reading every cell of a large table
// never join texts that differ in more than their digits: fields at their
// limits and at random, both kinds, both languages, both separators.
TEST_F(ResultTableTest, CellsOfOneKeyDifferOnlyInTheirDigits) {
  std::mt19937 random(7);
  const int16_t values[] = {INT16_MIN, -1000, -999, -100, -10, -1, 0, 1, 9, 10, 99, 100, 999, 1000, 9995, INT16_MAX};
  // 5183999 and 5184000 are the last second of February 2000 and the first of March.
  const uint32_t whens[] = {0, 5183999, 5184000, k29Feb2024_1200, 3160857599u, 3160857600u, UINT32_MAX};
  const char* names[] = {"", "Oak", "Береза", "1234567", "1234567A", "1234567I", "Материал с длинным именем"};
  for (int i = 0; i < 4000; ++i) {
    const bool edge = i % 2 == 0;
    // Even steps take limit values, odd steps random ones. Random flags give both kinds, all
    // sensors and any count.
    TArchResult a = Result(uint8_t(random()), edge ? values[i / 2 % std::size(values)] : int16_t(random()),
                           edge ? uint16_t(i % 3 == 0 ? 0 : 65535 / (1 + i % 5)) : uint16_t(random()),
                           edge ? whens[i / 2 % std::size(whens)] : uint32_t(random()));
    if (i % 3 == 0) {
      const std::string name = ToCp1251(FromUtf8(names[i / 3 % std::size(names)]));
      std::copy_n(name.begin(), std::min(name.size(), a.data.MatName.size()), a.data.MatName.begin());
    } else {
      // Random bytes with about one zero in four, so names end at varied places and carry junk
      // after them.
      for (uint8_t& b : a.data.MatName) b = uint8_t(random() % 4 == 0 ? 0 : random());
    }
    link->Store().Append(a);
  }
  for (const char16_t separator : {u'.', u','}) {
    SetDecimalSeparator(separator);
    for (const TLang lang : {ruRU, enUS}) {
      link->SetLang(lang);
      for (const int grad : {0, 1}) {
        SCOPED_TRACE(testing::Message() << char(separator) << lang << grad);
        const int keyed = rows.keyedCells;
        Render(grad);
        // The row grid used keys in this render; Render already checks that none disagreed.
        EXPECT_GT(rows.keyedCells, keyed);
      }
    }
  }
}

TEST_F(ResultTableTest, AFullMeterArchiveFillsOneRowPerResult) {
  for (int i = 0; i < 65535; ++i)
    link->Store().Append(Result(Flags(i % 3 == 0, i % 4, i % 32), int16_t(i - 32768), uint16_t(i)));
  link->UpdateResultGrid(0, grid);
  ASSERT_EQ(grid.RowCount(), 43690 + 1);
  EXPECT_EQ(grid.Cell(2, 1), u"1");
  // The first moisture result is i = 1 and the last is i = 65534.
  EXPECT_EQ(grid.Cell(2, 43690), u"65534");
  link->UpdateResultGrid(1, grid);
  ASSERT_EQ(grid.RowCount(), 21845 + 1);
  EXPECT_EQ(grid.Cell(2, 21845), u"65532");
  // 65532 - 32768 = 32764, i.e. 327.64, shown as 327.60 by the same rounding that turns 32767 into
  // 327.70.
  EXPECT_EQ(grid.Cell(3, 21845), u"327.60");  // 32764 hundredths
}

}  // namespace
}  // namespace tarn2
