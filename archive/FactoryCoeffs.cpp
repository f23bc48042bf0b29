/*
 * Provides the factory coefficient table: blocks grouped by material group, each with four sensors
 * of four coefficients. The table comes either from a binary file in the program folder or from
 * the built-in rows. FactoryTable picks one on its first call and caches it in a process-wide
 * slot. UseFactoryTable replaces that choice, or clears it so that the next call looks again.
 * BuiltInFactoryImage turns the built-in table into the byte layout that FromImage reads.
 */
#include "archive/FactoryCoeffs.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "base/ByteIO.h"
#include "base/System.h"

namespace tarn2 {
namespace {

// kFirstOf[g] is the sum of the kBlocksOf entries before g (0, 15, 15+13, 28+3), and material m of
// group g sits in block kFirstOf[g]+m.
constexpr int kBlocksOf[4] = {15, 13, 3, 14};
constexpr int kFirstOf[4] = {0, 15, 28, 31};

// Rows are groups and columns are sensors, in the order of TKnownRow::v. Group 4 passes
// CoeffsEditable but FactoryBlockCount gives it no blocks.
constexpr bool kEditable[5][4] = {
    {false, true, false, true},  // wood
    {true, true, false, true},   // concrete
    {true, true, false, true},   // bricks
    {true, false, true, false},  // bulk materials
    {true, true, true, true},    // new materials
};

struct TKnownRow {
  int group;
  int material;
  float v[4][4];  // sonde, planar, volumetric, built-in; A0..A3
};

// The factory rows the program knows.
constexpr TKnownRow kKnownRows[] = {
    {0, 0, {{0, 0, 0, 0}, {0.000212f, 0.00649f, 0.000255f, 0}, {0, 0, 0, 0}, {-0.0401f, 0.00854f, 0, 0}}},
    {0, 1, {{0, 0, 0, 0}, {0.000376f, -0.00418f, 0.00178f, -5.9e-05f}, {0, 0, 0, 0}, {-0.0478f, 0.00852f, 0, 0}}},
    {1, 0, {{0.000639f, 0.000143f, 3.54e-05f, 0}, {0.135f, 0, 0, -0.52f}, {0, 0, 0, 0}, {0.148f, 0, 0, -0.722f}}},
    {1, 1, {{0, 0, 0, 0}, {0.365f, 0, 0, -1.42f}, {0, 0, 0, 0}, {0.404f, 0, 0, -2.01f}}},
    {2,
     0,
     {{-0.0547f, 0.00462f, -1.04e-05f, 0},
      {-0.0333f, 0.00279f, 1.72e-05f, 0},
      {0, 0, 0, 0},
      {-0.032f, 0.00154f, 1.68e-05f, 0}}},
    {3, 0, {{-0.00362f, 0.00291f, 0, 0}, {-0.0232f, 0.00157f, 0, 0}, {-0.0148f, 0.00185f, 0, 0}, {0, 0, 0, 0}}},
    {3, 3, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
};

bool RowSensorIsZero(const TKnownRow& row, int sensor) {
  return std::all_of(std::begin(row.v[sensor]), std::end(row.v[sensor]), [](float f) { return f == 0.0f; });
}

// A read-only combination is zero for all materials of its group unless one
// of the known rows says otherwise (the bulk materials' planar sensor does).
bool ZeroForWholeGroup(int group, int sensor) {
  // Wood's sonde column is read-only and both wood rows hold zeros there, so the sonde of all 15
  // wood blocks counts as known. The bulk materials' planar column fails the test because row
  // {3,0} is not zero.
  if (CoeffsEditable(group, sensor)) return false;
  for (const TKnownRow& row : kKnownRows)
    if (row.group == group && !RowSensorIsZero(row, sensor)) return false;
  return true;
}

struct TTableSlot {
  // chosen is handed out as a shared_ptr, so callers that hold the old table keep it after
  // UseFactoryTable replaces the choice; looked tells whether a choice has been made.
  std::shared_ptr<const TFactoryTable> chosen;
  bool looked = false;
};

TTableSlot& Slot() {
  // A function-local static, built on first use and shared by FactoryTable and UseFactoryTable.
  static TTableSlot slot;
  return slot;
}

}  // namespace

int FactoryBlockCount(int group) { return group >= 0 && group < 4 ? kBlocksOf[group] : 0; }
// An unknown group gets kFactoryBlocks as its first block and zero blocks, so loops over its
// blocks do nothing.
int FactoryFirstBlock(int group) { return group >= 0 && group < 4 ? kFirstOf[group] : kFactoryBlocks; }

bool CoeffsEditable(int group, int sensor) {
  return group >= 0 && group < 5 && sensor >= 0 && sensor < 4 && kEditable[group][sensor];
}

bool TFactoryTable::Complete() const {
  return std::all_of(known.begin(), known.end(), [](bool k) { return k; });
}

TFactoryTable TFactoryTable::FromImage(const uint8_t* image) {
  TFactoryTable t;
  // Value i is the four bytes at offset 4*i of the image. A full image marks every combination
  // known.
  for (size_t i = 0; i < t.values.size(); ++i) t.values[i] = GetF32(image + 4 * i);
  t.known.fill(true);
  return t;
}

TFactoryTable BuiltInFactoryTable() {
  TFactoryTable t;
  // First, each read-only pair that is zero in every known row becomes known for every block of
  // its group, with no values written. Then each known row writes its 16 values and marks all four
  // of its sensors known, zero ones too. Group 3, material 0 is block 28: values 448..463, known
  // flags 112..115.
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 4; ++s)
      if (ZeroForWholeGroup(g, s))
        for (int m = 0; m < kBlocksOf[g]; ++m) t.known[size_t(4 * (kFirstOf[g] + m) + s)] = true;
  for (const TKnownRow& row : kKnownRows) {
    const int b = kFirstOf[row.group] + row.material;
    for (int s = 0; s < 4; ++s) {
      t.known[size_t(4 * b + s)] = true;
      for (int j = 0; j < 4; ++j) t.values[size_t(16 * b + 4 * s + j)] = row.v[s][j];
    }
  }
  return t;
}

std::array<uint8_t, kFactoryTableSize> BuiltInFactoryImage() {
  const TFactoryTable t = BuiltInFactoryTable();
  std::array<uint8_t, kFactoryTableSize> image{};
  for (size_t i = 0; i < t.values.size(); ++i) PutF32(image.data() + 4 * i, t.values[i]);
  return image;
}

std::optional<TFactoryTable> LoadFactoryTable(const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  const std::filesystem::path file = folder / kFactoryTableFile;
  std::error_code ec;
  // file_size reports failure through ec, which is tested after the size comparison, so a size
  // that cannot be read is refused as well.
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) != kFactoryTableSize || ec)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::array<uint8_t, kFactoryTableSize> image{};
  if (!in.read(reinterpret_cast<char*>(image.data()), std::streamsize(image.size()))) return std::nullopt;
  // The file must not have grown between the size check and the read.
  if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;
  return TFactoryTable::FromImage(image.data());
}

std::filesystem::path ProgramFolder() { return ProgramFile().parent_path(); }

std::shared_ptr<const TFactoryTable> FactoryTable() {
  TTableSlot& slot = Slot();
  // The folder is searched once. A file that is missing or the wrong size falls back to the
  // built-in table and is not tried again until UseFactoryTable clears the slot.
  if (!slot.looked) {
    slot.looked = true;
    if (auto maker = LoadFactoryTable(ProgramFolder()))
      slot.chosen = std::make_shared<const TFactoryTable>(*maker);
    else
      slot.chosen = std::make_shared<const TFactoryTable>(BuiltInFactoryTable());
  }
  return slot.chosen;
}

void UseFactoryTable(std::optional<TFactoryTable> table) {
  TTableSlot& slot = Slot();
  if (table) {
    slot.chosen = std::make_shared<const TFactoryTable>(*table);
    slot.looked = true;
  } else {
    // After clearing, the next FactoryTable call looks in the program folder again.
    slot.chosen.reset();
    slot.looked = false;
  }
}

}  // namespace tarn2
