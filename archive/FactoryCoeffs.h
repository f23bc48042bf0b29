#pragma once
// The factory coefficient table: 45 material blocks of 64 bytes (four sensor
// blocks of A0..A3, single floats, little-endian) for the built-in materials
// in list order: 15 wood, 13 concrete, 3 bricks, 14 bulk materials. The new
// materials have no factory values.
//
// The program carries only the factory rows it knows; the maker's complete
// table, a file "factory.coeffs" of exactly 2880 bytes beside the program,
// replaces it. A reset writes only known values: with the built-in table the
// blocks it does not know keep what the meter reported.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace tarn2 {

constexpr size_t kFactoryTableSize = 2880;
constexpr int kFactoryBlocks = 45;
constexpr const char* kFactoryTableFile = "factory.coeffs";

// Number of factory blocks of a group (15, 13, 3, 14; 0 for other groups) and
// the index of its first block in the table.
int FactoryBlockCount(int group);
int FactoryFirstBlock(int group);

// Whether the coefficient table of a group and sensor accepts input.
bool CoeffsEditable(int group, int sensor);

struct TFactoryTable {
  // Coefficient j of sensor s of block b is value 16*b + 4*s + j.
  std::array<float, kFactoryBlocks * 16> values{};
  // Sensor blocks whose factory values are known; a reset writes only these.
  std::array<bool, kFactoryBlocks * 4> known{};

  float At(int block, int sensor, int j) const { return values[size_t(16 * block + 4 * sensor + j)]; }
  bool Known(int block, int sensor) const { return known[size_t(4 * block + sensor)]; }
  bool Complete() const;

  // A complete table from its 2880-byte image.
  static TFactoryTable FromImage(const uint8_t* image);
};

// The 2880-byte image of the built-in table: the known rows, zeros elsewhere.
std::array<uint8_t, kFactoryTableSize> BuiltInFactoryImage();
// The built-in table: its known rows, and the sensor blocks that are zero for
// every material (the read-only combinations whose known rows are all zero).
TFactoryTable BuiltInFactoryTable();

// The maker's table in `folder`, or nothing when the folder holds no
// "factory.coeffs" of exactly 2880 bytes that can be read.
std::optional<TFactoryTable> LoadFactoryTable(const std::filesystem::path& folder);
// Folder of the running program; empty when it cannot be found.
std::filesystem::path ProgramFolder();

// The table a reset uses: the one given to UseFactoryTable; else, looked up
// once, the maker's table beside the program; else the built-in one.
std::shared_ptr<const TFactoryTable> FactoryTable();
// Replaces the table for the whole program; nullopt returns to the lookup.
// Both run on the user-interface thread only.
void UseFactoryTable(std::optional<TFactoryTable> table);

}  // namespace tarn2
