#pragma once
// The byte images the meter exchanges and archive files store. Each record
// is a plain struct with an explicit little-endian encoder and decoder.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "i18n/Lang.h"

namespace tarn2 {

enum TDevVersion : uint8_t { devUnknown = 0, dev2 = 1 };

struct TDeviceInfo {
  static constexpr size_t kSize = 56;
  uint32_t StructVersion = 0;
  uint8_t DevType = 0;
  uint8_t DevVersion = 0;
  uint16_t SerialNumber = 0;
  uint8_t FabricationYear = 0;
  uint8_t FabricationWeek = 0;
  uint32_t FirmwareCRC = 0;
  std::array<uint8_t, 12> SoftVersion{};
  std::array<uint8_t, 30> HardVersion{};

  void Encode(uint8_t* out) const;
  static TDeviceInfo Decode(const uint8_t* in);
  bool operator==(const TDeviceInfo&) const = default;
};

struct TBaseResult {
  static constexpr size_t kSize = 40;
  static constexpr size_t kNameSize = 25;
  uint16_t Num = 0;
  uint16_t Idx = 0;
  uint32_t datetime = 0;
  int16_t data = 0;
  uint8_t flags = 0;
  std::array<uint8_t, kNameSize> MatName{};
  uint32_t CRC = 0;

  int Grad() const { return flags & 1; }
  int Sensor() const { return (flags >> 1) & 3; }
  int Count() const { return flags >> 3; }

  // The material's name (kind 0): its bytes in Windows-1251, up to the first
  // NUL or all of them, and their text. The second form decodes into out,
  // which has room for kNameSize code units, and allocates nothing.
  std::string_view MaterialBytes() const;
  std::u16string MaterialName() const;
  std::u16string_view MaterialName(char16_t* out) const;
  // The number the table's value column shows: moisture in per cent for
  // kind 0, dT for kind 1, rounded as the table rounds them.
  double ShownValue() const;

  void Encode(uint8_t* out) const;
  static TBaseResult Decode(const uint8_t* in);
  bool operator==(const TBaseResult&) const = default;
};

// A result held on the PC: the meter's record and the user's comment.
struct TArchResult {
  TBaseResult data;
  std::u16string Comment;
  bool operator==(const TArchResult&) const = default;
};

// 20 material names of 25 bytes; the block travels unchanged both ways.
struct TMatNames {
  static constexpr size_t kSize = 500;
  static constexpr int kEntries = 20;
  static constexpr size_t kEntrySize = 25;
  std::array<uint8_t, kSize> Bytes{};

  uint8_t* Entry(int i) { return Bytes.data() + kEntrySize * size_t(i); }
  const uint8_t* Entry(int i) const { return Bytes.data() + kEntrySize * size_t(i); }
  // The entry's text bytes: up to the first NUL or all 25.
  std::string EntryText(int i) const;
  bool operator==(const TMatNames&) const = default;
};

// Coefficients of one material group: 20 materials x 4 sensors x A0..A3.
struct TCoeffGroup {
  static constexpr int kMaterials = 20;
  static constexpr int kSensors = 4;
  static constexpr size_t kBlockSize = 64;  // one material on the wire
  int32_t count = 0;
  std::array<float, kMaterials * kSensors * 4> coeffs{};

  float& At(int material, int sensor, int j) { return coeffs[size_t(16 * material + 4 * sensor + j)]; }
  float At(int material, int sensor, int j) const { return coeffs[size_t(16 * material + 4 * sensor + j)]; }
  void EncodeBlock(int material, uint8_t* out) const;
  void DecodeBlock(int material, const uint8_t* in);
  bool operator==(const TCoeffGroup&) const = default;
};

constexpr int kCoeffGroups = 5;
using TMatCoeffs = std::array<TCoeffGroup, kCoeffGroups>;

// "TARN-2 № A005": model, numero sign, series letter, serial number.
std::u16string DeviceTitle(const TDeviceInfo& info, TLang lang);
// A title made in one language, in the other: the model's name is the part
// that is translated. Texts that are no title come back as they are.
std::u16string DeviceTitleIn(std::u16string_view title, TLang lang);

}  // namespace tarn2
