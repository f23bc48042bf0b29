/*
 * Exercises the meter link's material tables. The names table is read into a one-column grid and
 * written back to the meter. The coefficient groups are shown per sensor and group in a grid,
 * parsed back from it and reset from a factory table. A fake COM port with shared state records
 * every frame written, so a test can see whether an apply sent the names image. The factory table
 * in use and the decimal separator are settings outside the fixture, so each test starts from the
 * built-in table and both are cleared afterwards, while coefficients pre-filled with kMark show
 * which values a call left alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/FactoryCoeffs.h"
#include "archive/MaterialNames.h"
#include "archive/MemoryGrid.h"
#include "archive/NumberText.h"
#include "base/ByteIO.h"
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

namespace tarn2 {
namespace {

constexpr float kMark = 7.0f;  // a value no factory row holds

class MaterialTablesTest : public testing::Test {
 protected:
  // The names grid gets its single column here; the coefficient grid is left for UpdateCoeffsGrid
  // to shape.
  void SetUp() override {
    names.SetColCount(1);
    UseFactoryTable(BuiltInFactoryTable());
  }
  // Both settings outlive the fixture, so they are put back to the '.' separator and no factory
  // table before the next test.
  void TearDown() override {
    SetDecimalSeparator(u'.');
    UseFactoryTable(std::nullopt);
  }

  // Every coefficient of every group set to kMark; counts as given.
  void MarkAll(std::array<int32_t, 5> counts) {
    // counts[g] becomes group g's material count, and every slot of its coefficient array becomes
    // kMark, including slots past that count.
    for (int g = 0; g < kCoeffGroups; ++g) {
      link->MatCoeffs()[size_t(g)].count = counts[size_t(g)];
      link->MatCoeffs()[size_t(g)].coeffs.fill(kMark);
    }
  }

  // Returns the payload of the last frame sent. The frame must be 516 bytes with the names-write
  // command at byte 3, and bytes 4 to 503 are the 500-byte names image of 20 entries of 25 bytes.
  // With no frame at all it records a failure and returns empty.
  std::vector<uint8_t> LastNamesWrite() const {
    EXPECT_FALSE(port.writes.empty());
    if (port.writes.empty()) return {};
    const std::vector<uint8_t>& f = port.writes.back();
    EXPECT_EQ(f.size(), 516u);
    EXPECT_EQ(f[3], cmdNamesWrite);
    return std::vector<uint8_t>(f.begin() + 4, f.begin() + 504);
  }

  // Declared before link because link's initializer builds a fake port on this state, and members
  // are built in declaration order.
  test::FakeComPort::State port;
  std::shared_ptr<TTarn2Base> link = TTarn2Base::Create(std::make_unique<test::FakeComPort>(port));
  TMemoryGrid names;
  TMemoryGrid coeffs;
};

// ---- Names ------------------------------------------------------------------

TEST_F(MaterialTablesTest, NamesGridShowsEachEntryUpToItsNul) {
  link->MatNames().Bytes.fill('Z');         // entries without any NUL: 25 characters
  const char* entry0 = "\xCA\xE5\xE4\xF0";  // "Кедр" in the ANSI code page
  // Five bytes copy the four characters and the literal's NUL, so entry 0 ends after four bytes.
  std::memcpy(link->MatNames().Entry(0), entry0, 5);
  link->MatNames().Entry(1)[0] = 0;
  link->UpdateNamesGrid(names);
  EXPECT_EQ(names.RowCount(), 20);
  EXPECT_EQ(names.ColWidth(0), 350);
  EXPECT_EQ(names.Cell(0, 0), u"Кедр");
  EXPECT_EQ(names.Cell(0, 1), u"");
  EXPECT_EQ(names.Cell(0, 19), std::u16string(25, u'Z'));
}

// An entry holds at most 24 text bytes plus a NUL, so 24 x's fit exactly and the 30-character text
// keeps its first 24. Characters outside the code page become '?', and the emoji, two UTF-16
// units, still gives a single '?'.
TEST_F(MaterialTablesTest, AppliedNamesAreCutToTwentyFourBytesAndSentToTheMeter) {
  const struct {
    std::u16string text;
    std::vector<uint8_t> stored;  // bytes up to and including the NUL
  } cases[] = {
      {u"", {0}},
      {u"Кедр", {0xCA, 0xE5, 0xE4, 0xF0, 0}},
      {std::u16string(24, u'x'),
       [] {
         std::vector<uint8_t> v(24, 'x');
         v.push_back(0);
         return v;
       }()},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                           'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 0}},
      {u"中€😀", {'?', 0x88, '?', 0}},
  };
  // 0x55 in every byte shows afterwards which bytes the apply wrote.
  link->MatNames().Bytes.fill(0x55);
  link->UpdateNamesGrid(names);
  // The five cases repeat over the 20 rows as r % 5, so each case is checked in four entries.
  for (int r = 0; r < 20; ++r) names.SetCell(0, r, cases[size_t(r) % std::size(cases)].text);
  link->ApplyNamesGrid(names);

  // The apply stores the names locally and sends them, so the frame payload must equal
  // MatNames().Bytes byte for byte.
  const std::vector<uint8_t> sent = LastNamesWrite();
  ASSERT_EQ(sent.size(), 500u);
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), link->MatNames().Bytes.begin()));
  for (int r = 0; r < 20; ++r) {
    SCOPED_TRACE(r);
    const auto& c = cases[size_t(r) % std::size(cases)];
    const uint8_t* e = link->MatNames().Entry(r);
    EXPECT_EQ(std::vector<uint8_t>(e, e + c.stored.size()), c.stored);
    // The bytes after the NUL keep what they held.
    for (size_t i = c.stored.size(); i < TMatNames::kEntrySize; ++i) EXPECT_EQ(e[i], 0x55) << i;
  }
}

// ResetNamesGrid only fills the grid with the language's default names, prefix plus a 1-based
// number. The table and the port stay as they were until ApplyNamesGrid converts the names to the
// code page, stores them and sends them.
TEST_F(MaterialTablesTest, DefaultNamesReachTheTableOnlyWhenApplied) {
  const struct {
    TLang lang;
    const char16_t* prefix;
  } cases[] = {{ruRU, u"Материал-"}, {enUS, u"Material-"}};
  for (const auto& c : cases) {
    link->SetLang(c.lang);
    link->MatNames().Bytes.fill('q');
    const TMatNames before = link->MatNames();
    const size_t writes = port.writes.size();
    link->ResetNamesGrid(names);
    EXPECT_EQ(link->MatNames(), before);
    EXPECT_EQ(port.writes.size(), writes);
    for (int r = 0; r < 20; ++r) EXPECT_EQ(names.Cell(0, r), c.prefix + FromUtf8(std::to_string(r + 1)));

    link->ApplyNamesGrid(names);
    const std::vector<uint8_t> sent = LastNamesWrite();
    for (int r = 0; r < 20; ++r) {
      const std::string expected = ToCp1251(c.prefix + FromUtf8(std::to_string(r + 1)));
      EXPECT_EQ(link->MatNames().EntryText(r), expected);
      // Entry r starts at byte 25 * r of the sent image, and the compared span runs one byte past
      // the text to take in the NUL.
      EXPECT_EQ(std::string(sent.begin() + 25 * r, sent.begin() + 25 * r + long(expected.size()) + 1), expected + '\0');
    }
  }
}

// ---- Coefficient tables -----------------------------------------------------

TEST_F(MaterialTablesTest, FactoryWoodTablesShowTheirValuesAndEditability) {
  // The first four counts equal the factory block sizes of groups 0 to 3, so every material row
  // lies inside a factory block.
  MarkAll({15, 13, 3, 14, 0});
  // Reset writes the factory values into MatCoeffs before any grid is built from them.
  link->ResetCoeffsGrid();
  const struct {
    int sensor;
    TLang lang;
    std::u16string header, first, last;
    bool enabled;
  } cases[] = {
      {1, ruRU, u"Название\tA0\tA1\tA2\tA3\n", u"Береза\t2.120E-04\t6.490E-03\t2.550E-04\t0.000E+00\n", u"Ясень\t",
       true},
      {0, ruRU, u"Название\tA0\tA1\tA2\tA3\n", u"Береза\t0.000E+00\t0.000E+00\t0.000E+00\t0.000E+00\n",
       u"Ясень\t0.000E+00\t0.000E+00\t0.000E+00\t0.000E+00\n", false},
      {3, enUS, u"Name\tA0\tA1\tA2\tA3\n", u"Birch\t-4.010E-02\t8.540E-03\t0.000E+00\t0.000E+00\n", u"Ashwood\t", true},
  };
  // Sensor 0 of group 0 is zero in every row and its grid is disabled. For sensors 1 and 3 only
  // the last row's name is compared.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sensor);
    link->SetLang(c.lang);
    link->UpdateCoeffsGrid(c.sensor, 0, coeffs);
    // The grid has a header row plus the 15 materials, and a name column plus A0 to A3.
    ASSERT_EQ(coeffs.RowCount(), 16);
    EXPECT_EQ(coeffs.ColCount(), 5);
    EXPECT_EQ(coeffs.FixedRows(), 1);
    EXPECT_EQ(coeffs.FixedCols(), 1);
    const std::u16string dump = coeffs.Dump();
    EXPECT_EQ(dump.substr(0, c.header.size() + c.first.size()), c.header + c.first);
    // The dump ends every row with '\n', so searching back from before the final one finds the
    // start of the last row.
    const size_t lastRow = dump.rfind(u'\n', dump.size() - 2) + 1;
    EXPECT_EQ(dump.substr(lastRow, c.last.size()), c.last);
    EXPECT_EQ(coeffs.Enabled(), c.enabled);
  }
}

// Rows are groups 0 to 4 and columns are sensors 0 to 3.
TEST_F(MaterialTablesTest, GridAcceptsInputOnlyForTheEditableCombinations) {
  const bool editable[5][4] = {
      {false, true, false, true}, {true, true, false, true}, {true, true, false, true},
      {true, false, true, false}, {true, true, true, true},
  };
  MarkAll({1, 1, 1, 1, 1});
  for (int g = 0; g < 5; ++g)
    for (int s = 0; s < 4; ++s) {
      // Enabled is set to the opposite first, so a pass shows UpdateCoeffsGrid set it and did not
      // just leave it.
      coeffs.SetEnabled(!editable[g][s]);
      link->UpdateCoeffsGrid(s, g, coeffs);
      EXPECT_EQ(coeffs.Enabled(), editable[g][s]) << "group " << g << " sensor " << s;
    }
}

TEST_F(MaterialTablesTest, RowNamesComeFromTheBuiltInListsOrTheNamesTable) {
  // Group 2 gets five materials and group 4 two; group 3 keeps 14 for its built-in names checked
  // at the end.
  MarkAll({0, 0, 5, 14, 2});
  std::memcpy(link->MatNames().Entry(0), "\xD1\xEE\xF1\xED\xE0", 6);  // "Сосна"
  // An entry with no NUL gives a 25-character name.
  std::memset(link->MatNames().Entry(1), 'n', 25);
  const struct {
    int group;
    TLang lang;
    std::vector<std::u16string> names;
  } cases[] = {
      // Bricks has three built-in names; further materials get default names.
      {2, ruRU, {u"Керамический", u"Силикатный", u"Эффективный", u"Материал-4", u"Материал-5"}},
      {2, enUS, {u"Ceramic", u"Silica", u"Effective", u"Material-4", u"Material-5"}},
      {4, enUS, {u"Сосна", std::u16string(25, u'n')}},
  };
  // Group 4 rows take their names from the names table, decoded from the code page whatever the
  // language; the other groups use the language's built-in list.
  for (const auto& c : cases) {
    link->SetLang(c.lang);
    link->UpdateCoeffsGrid(0, c.group, coeffs);
    ASSERT_EQ(coeffs.RowCount(), int(c.names.size()) + 1);
    for (size_t r = 0; r < c.names.size(); ++r) EXPECT_EQ(coeffs.Cell(0, int(r) + 1), c.names[r]);
  }
  link->SetLang(enUS);
  link->UpdateCoeffsGrid(0, 3, coeffs);
  EXPECT_EQ(coeffs.Cell(0, 1), u"Sand (M=1.2)");
  EXPECT_EQ(coeffs.Cell(0, 14), u"Breakstone (5-20)");
}

// Each case runs on a 3 x 30 grid with two fixed rows, so a pass shows the update rebuilt it. A
// count of zero or below, a sensor outside 0..3 or a group outside 0..4 leaves only the header
// row, and with a single row the fixed rows drop to 0. A count of 25 is held to 20 materials,
// giving 21 rows. Applying any of these grids back leaves MatCoeffs unchanged.
TEST_F(MaterialTablesTest, GroupsWithoutMaterialsOrOutOfRangeShowTheHeaderAlone) {
  const struct {
    int sensor, group;
    int32_t count;
    int rows;
  } cases[] = {
      {1, 0, 0, 1}, {1, 0, -3, 1}, {1, 0, 25, 21}, {4, 0, 15, 1}, {-1, 0, 15, 1}, {1, 5, 15, 1}, {1, -1, 15, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sensor << "/" << c.group << "/" << c.count);
    MarkAll({c.count, c.count, c.count, c.count, c.count});
    TMemoryGrid grid(3, 30);
    grid.SetFixedRows(2);
    link->UpdateCoeffsGrid(c.sensor, c.group, grid);
    EXPECT_EQ(grid.RowCount(), c.rows);
    EXPECT_EQ(grid.FixedRows(), c.rows > 1 ? 1 : 0);
    EXPECT_EQ(grid.Cell(1, 0), u"A0");
    const TMatCoeffs before = link->MatCoeffs();
    link->ApplyCoeffsGrid(c.sensor, c.group, grid);
    EXPECT_EQ(link->MatCoeffs(), before);
  }
}

TEST_F(MaterialTablesTest, ApplyingAnUnchangedTableKeepsFourSignificantDigits) {
  MarkAll({2, 0, 0, 0, 0});
  const float values[8] = {0.123456f, -98765.4f, 1.00049e-7f, 0.0f, 3.14159f, -2.5e-30f, 9.99951f, 12345678.0f};
  const float shown[8] = {0.1235f, -98770.0f, 1.000e-7f, 0.0f, 3.142f, -2.5e-30f, 10.0f, 12350000.0f};
  for (int i = 0; i < 8; ++i) link->MatCoeffs()[0].At(i / 4, 1, i % 4) = values[i];
  link->UpdateCoeffsGrid(1, 0, coeffs);
  link->ApplyCoeffsGrid(1, 0, coeffs);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(link->MatCoeffs()[0].At(i / 4, 1, i % 4), shown[i]) << i;
  for (int s : {0, 2, 3}) EXPECT_EQ(link->MatCoeffs()[0].At(0, s, 0), kMark) << "other sensors untouched";
}

TEST_F(MaterialTablesTest, AppliedEditsUseTheLocaleSeparator) {
  // With ',' set, the grid both shows and parses that separator, and spaces around a number, as in
  // " 2 ", are accepted.
  SetDecimalSeparator(u',');
  MarkAll({0, 0, 0, 0, 1});
  link->UpdateCoeffsGrid(2, 4, coeffs);
  // Column 1, row 1 is A0 of material 0 for sensor 2.
  EXPECT_EQ(coeffs.Cell(1, 1), u"7,000E+00");
  coeffs.SetCell(1, 1, u"-1,5E-01");
  coeffs.SetCell(2, 1, u" 2 ");
  link->ApplyCoeffsGrid(2, 4, coeffs);
  EXPECT_EQ(link->MatCoeffs()[4].At(0, 2, 0), -0.15f);
  EXPECT_EQ(link->MatCoeffs()[4].At(0, 2, 1), 2.0f);
}

// The apply reads cells row by row, left to right, storing each value as it parses. The bad text
// in column 3, row 2, which is A2 of material 1, throws after A0 and A1 of that material are
// stored, and nothing after it is written.
TEST_F(MaterialTablesTest, ANonNumberStopsTheApplyAfterTheCellsBeforeIt) {
  MarkAll({3, 0, 0, 0, 0});
  link->UpdateCoeffsGrid(1, 0, coeffs);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) coeffs.SetCell(c, r, u"1.000E+00");
  coeffs.SetCell(3, 2, u"abc");
  try {
    link->ApplyCoeffsGrid(1, 0, coeffs);
    FAIL() << "no conversion error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
  const TCoeffGroup& g = link->MatCoeffs()[0];
  for (int j = 0; j < 4; ++j) EXPECT_EQ(g.At(0, 1, j), 1.0f) << "row above, column " << j;
  EXPECT_EQ(g.At(1, 1, 0), 1.0f);
  EXPECT_EQ(g.At(1, 1, 1), 1.0f);
  EXPECT_EQ(g.At(1, 1, 2), kMark);
  EXPECT_EQ(g.At(1, 1, 3), kMark);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(g.At(2, 1, j), kMark) << "row below, column " << j;
}

// ---- Factory reset ------------------------------------------------------------

struct SensorBlock {
  // Selects the four coefficients of one sensor of one material in one group.
  int group, material, sensor;
  std::array<float, 4> expected;  // kMark: kept as the meter reported it
};

// Compares A0 to A3 of each listed block with its expected values, naming group, material, sensor
// and coefficient on a mismatch.
void ExpectBlocks(const TMatCoeffs& t, const std::vector<SensorBlock>& blocks) {
  for (const SensorBlock& b : blocks)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(t[size_t(b.group)].At(b.material, b.sensor, j), b.expected[size_t(j)])
          << "group " << b.group << " material " << b.material << " sensor " << b.sensor << " A" << j;
}

constexpr std::array<float, 4> kKept = {kMark, kMark, kMark, kMark};
constexpr std::array<float, 4> kZero = {0, 0, 0, 0};

// Counts above the factory block sizes, such as 17 against 15 in group 0, leave the extra
// materials as the meter reported them. The built-in table writes the rows it knows, zeros
// read-only sensors whose known rows are all zero, and keeps the rest. Group 4 is zeroed, counts
// are untouched and nothing is sent to the meter.
TEST_F(MaterialTablesTest, ResetWithTheBuiltInTableWritesOnlyKnownFactoryValues) {
  MarkAll({17, 13, 3, 14, 5});
  link->ResetCoeffsGrid();
  ExpectBlocks(link->MatCoeffs(), {
                                      // Known rows, whole.
                                      {0, 0, 0, kZero},
                                      {0, 0, 1, {0.000212f, 0.00649f, 0.000255f, 0}},
                                      {0, 0, 2, kZero},
                                      {0, 0, 3, {-0.0401f, 0.00854f, 0, 0}},
                                      {0, 1, 1, {0.000376f, -0.00418f, 0.00178f, -5.9e-05f}},
                                      {1, 0, 0, {0.000639f, 0.000143f, 3.54e-05f, 0}},
                                      {1, 0, 3, {0.148f, 0, 0, -0.722f}},
                                      {1, 1, 1, {0.365f, 0, 0, -1.42f}},
                                      {2, 0, 0, {-0.0547f, 0.00462f, -1.04e-05f, 0}},
                                      {2, 0, 3, {-0.032f, 0.00154f, 1.68e-05f, 0}},
                                      {3, 0, 1, {-0.0232f, 0.00157f, 0, 0}},
                                      {3, 0, 2, {-0.0148f, 0.00185f, 0, 0}},
                                      {3, 3, 0, kZero},
                                      {3, 3, 1, kZero},
                                      // Read-only combinations that are zero for the whole group.
                                      {0, 14, 0, kZero},
                                      {0, 7, 2, kZero},
                                      {1, 12, 2, kZero},
                                      {2, 2, 2, kZero},
                                      {3, 13, 3, kZero},
                                      // Unknown factory values: the meter's calibration stays.
                                      {0, 2, 1, kKept},
                                      {0, 14, 3, kKept},
                                      {1, 12, 0, kKept},
                                      {2, 1, 1, kKept},
                                      {3, 1, 0, kKept},
                                      {3, 1, 1, kKept},  // read-only, yet not zero in the known rows
                                      {3, 13, 2, kKept},
                                      // Past the factory blocks.
                                      {0, 15, 1, kKept},
                                      {0, 16, 3, kKept},
                                      {2, 3, 0, kKept},
                                  });
  // Group 4 has no factory block; every slot, not only the five counted materials, ends at zero.
  for (float f : link->MatCoeffs()[4].coeffs) EXPECT_EQ(f, 0.0f);
  const std::array<int32_t, 5> counts = {17, 13, 3, 14, 5};
  for (int g = 0; g < 5; ++g) EXPECT_EQ(link->MatCoeffs()[size_t(g)].count, counts[size_t(g)]);
  // Reset only changes the local copy, so no frame goes out.
  EXPECT_TRUE(port.writes.empty());
}

// A maker's table with a distinct value in every slot.
std::array<uint8_t, kFactoryTableSize> MakerImage() {
  // Slot i holds (i + 1) / 1024. Small integers over a power of two are exact in float, so the
  // equality checks below can be exact.
  std::array<uint8_t, kFactoryTableSize> image{};
  for (size_t i = 0; i < kFactoryTableSize / 4; ++i) PutF32(image.data() + 4 * i, float(i + 1) / 1024.0f);
  return image;
}

// Gives the value MakerImage put in slot 16 * block + 4 * sensor + j, since a block is 16 floats,
// four per sensor. For example, block 44, sensor 3, coefficient 3 is slot 719, the last of 720,
// with the value 720 / 1024.
float MakerValue(int block, int sensor, int j) { return float(16 * block + 4 * sensor + j + 1) / 1024.0f; }

TEST_F(MaterialTablesTest, ResetWithTheMakersTableCopiesEveryFactoryBlock) {
  const auto image = MakerImage();
  UseFactoryTable(TFactoryTable::FromImage(image.data()));
  MarkAll({17, 13, 3, 14, 20});
  link->ResetCoeffsGrid();
  // Blocks are used in group order: 15 for group 0, then 13, 3 and 14, so group 1 starts at block
  // 15 and group 3 at block 31. Materials past a group's blocks keep kMark.
  const int blocks[4] = {15, 13, 3, 14};
  int first = 0;
  for (int g = 0; g < 4; ++g) {
    const TCoeffGroup& t = link->MatCoeffs()[size_t(g)];
    for (int m = 0; m < 20; ++m)
      for (int s = 0; s < 4; ++s)
        for (int j = 0; j < 4; ++j) {
          const float want = m < blocks[g] ? MakerValue(first + m, s, j) : kMark;
          ASSERT_EQ(t.At(m, s, j), want) << g << "/" << m << "/" << s << "/" << j;
        }
    first += blocks[g];
  }
  // That makes 45 blocks of 64 bytes, the 2880 bytes of the table.
  EXPECT_EQ(first, kFactoryBlocks);
  for (float f : link->MatCoeffs()[4].coeffs) EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(link->MatCoeffs()[0].count, 17);
}

// Gives each test its own temporary folder for the factory table file and removes it afterwards.
class FactoryFileTest : public MaterialTablesTest {
 protected:
  void SetUp() override {
    MaterialTablesTest::SetUp();
    // The process id too: ctest runs cases of this fixture side by side, with
    // the same seed and, under the sanitizer, the fixture at the same address.
    dir = std::filesystem::temp_directory_path() / ("tarn2-factory-" + std::to_string(getpid()) + "-" +
                                                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                    "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    MaterialTablesTest::TearDown();
  }
  // Writes the bytes as kFactoryTableFile in the test's folder. The temporary stream closes at the
  // end of the statement, before any later load.
  void Write(const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / kFactoryTableFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::filesystem::path dir;
};

// A missing file, an empty folder path and any size other than 2880 bytes, whether shorter, longer
// or double, all give no table.
TEST_F(FactoryFileTest, OnlyATableOfExactly2880BytesIsTaken) {
  const auto image = MakerImage();
  const std::vector<uint8_t> exact(image.begin(), image.end());
  EXPECT_FALSE(LoadFactoryTable(dir).has_value()) << "no file";
  EXPECT_FALSE(LoadFactoryTable({}).has_value()) << "no folder";
  for (size_t size : {size_t(0), size_t(2879), size_t(2881), size_t(5760)}) {
    std::vector<uint8_t> bytes = exact;
    bytes.resize(size);
    Write(bytes);
    EXPECT_FALSE(LoadFactoryTable(dir).has_value()) << size;
  }
  Write(exact);
  const auto table = LoadFactoryTable(dir);
  ASSERT_TRUE(table.has_value());
  // A table read from a file reports Complete, and block 44, sensor 3, A3 is its last slot.
  EXPECT_TRUE(table->Complete());
  EXPECT_EQ(table->At(0, 0, 0), MakerValue(0, 0, 0));
  EXPECT_EQ(table->At(44, 3, 3), MakerValue(44, 3, 3));
}

TEST_F(FactoryFileTest, BuiltInImageHoldsTheKnownRowsAtTheirBlocks) {
  const auto image = BuiltInFactoryImage();
  static_assert(std::tuple_size_v<decltype(image)> == 2880);
  // Byte offset of coefficient j of sensor s of block b.
  auto at = [&](int b, int s, int j) { return GetF32(image.data() + 64 * b + 16 * s + 4 * j); };
  EXPECT_EQ(at(0, 1, 0), 0.000212f);   // Береза, planar A0
  EXPECT_EQ(at(1, 1, 3), -5.9e-05f);   // Бук, planar A3
  EXPECT_EQ(at(15, 0, 2), 3.54e-05f);  // Тяжелый, sonde A2
  EXPECT_EQ(at(16, 3, 3), -2.01f);     // Легкий (p=1000), built-in A3
  EXPECT_EQ(at(28, 3, 2), 1.68e-05f);  // Керамический, built-in A2
  EXPECT_EQ(at(31, 2, 1), 0.00185f);   // Песок (M=1.2), volumetric A1
  // The built-in table holds only some rows, so it is not Complete, though its image has the full
  // size.
  EXPECT_FALSE(BuiltInFactoryTable().Complete());

  // The same image as a maker's file resets like the built-in table on its known rows.
  Write(std::vector<uint8_t>(image.begin(), image.end()));
  // Loaded from a file, the same bytes form a table that reports Complete. Material 2 of sensor 1,
  // which the built-in reset keeps, now takes the zero the image holds.
  const auto table = LoadFactoryTable(dir);
  ASSERT_TRUE(table.has_value());
  UseFactoryTable(*table);
  MarkAll({15, 13, 3, 14, 0});
  link->ResetCoeffsGrid();
  link->UpdateCoeffsGrid(1, 0, coeffs);
  // Column 1, row 1 is A0 of material 0 for sensor 1, the known value 0.000212.
  EXPECT_EQ(coeffs.Cell(1, 1), u"2.120E-04");
  EXPECT_EQ(coeffs.Cell(1, 3), u"0.000E+00") << "a complete table also resets the rows it holds as zeros";
}

TEST(FactoryLookup, ProgramFolderIsTheFolderOfTheRunningBinary) {
  const std::filesystem::path folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The test binary is archive_tests, with the .exe suffix on Windows.
  EXPECT_TRUE(std::filesystem::exists(folder / "archive_tests") ||
              std::filesystem::exists(folder / "archive_tests.exe"));
}

}  // namespace
}  // namespace tarn2
