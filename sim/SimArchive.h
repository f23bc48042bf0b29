#pragma once
// What the simulated meter holds: a seeded archive generator, the meter's
// default identity, names and coefficients, and a reader for archive files
// whose results the simulator serves instead.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Tarn2Records.h"

namespace tarn2 {

// The meter announces its record count in 16 bits.
constexpr size_t kMaxSimArchive = 65535;

// First Idx of a generated archive when none is chosen: half the records
// lie before the 65535 -> 0 wrap, so paging by Idx crosses it.
uint16_t DefaultFirstIdx(size_t count);

// Idx = (firstIdx + position) mod 65536.
void NumberArchive(std::vector<TBaseResult>& records, uint16_t firstIdx);
bool HasUniqueIdx(const std::vector<TBaseResult>& records);

// What the generated values are like. The full range holds what the
// records can hold: moisture of -5 % to 120 %, the 16-bit extremes, counts
// 0..31, any sensor, odd and empty names. Plausible results are what a
// user meets on site: materials of four kinds (DemoMaterials.h), each in
// its kind's range with a few near each usual bound, the kind's sensors,
// counts 1..10, no empty names.
enum class TSimValues { FullRange, Plausible };

// N results (at most 65535) in the meter's reading order, oldest first,
// the same for the same seed: both kinds, datetimes over a few years (some
// equal with different Num), Cyrillic and 25-byte names, and a few exact
// duplicates.
std::vector<TBaseResult> GenerateArchive(size_t count, uint64_t seed, uint16_t firstIdx,
                                         TSimValues values = TSimValues::FullRange);
std::vector<TBaseResult> GenerateArchive(size_t count, uint64_t seed, TSimValues values = TSimValues::FullRange);

TDeviceInfo SimDeviceInfo(uint16_t serial);
TMatNames SimMatNames();
// Groups of 15, 13, 3, 14 and 20 materials; materials past a group's
// count are zero.
TMatCoeffs SimMatCoeffs();

struct TArchiveFileContents {
  TDeviceInfo Info;
  std::vector<TBaseResult> Results;  // in file order; comments are skipped
};

// Reads a whole archive file. False with a reason when it cannot be opened
// or ends inside a field; nothing is read past the file's end.
bool ReadArchiveFile(const std::filesystem::path& path, TArchiveFileContents& out, std::string& error);

// Writes an archive file of the results with empty comments. False with a
// reason when the file cannot be written.
bool WriteArchiveFile(const std::filesystem::path& path, const TDeviceInfo& info,
                      const std::vector<TBaseResult>& results, std::string& error);

}  // namespace tarn2
