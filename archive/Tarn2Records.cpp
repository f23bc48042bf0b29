/*
 * Encodes and decodes the meter's fixed-size records field by field at fixed byte offsets, and
 * derives display numbers and titles from them. Encode writes and Decode reads exactly kSize
 * bytes, so the buffers must hold that many. DeviceTitle builds a device title from the serial
 * number, and DeviceTitleIn translates the model name in such a title.
 */
#include "archive/Tarn2Records.h"

#include <algorithm>
#include <cstdio>

#include "base/ByteIO.h"
#include "base/Cp1251.h"
#include "base/Utf.h"
#include "i18n/Messages.h"

namespace tarn2 {

void TDeviceInfo::Encode(uint8_t* out) const {
  PutU32(out + 0, StructVersion);
  out[4] = DevType;
  out[5] = DevVersion;
  PutU16(out + 6, SerialNumber);
  out[8] = FabricationYear;
  out[9] = FabricationWeek;
  PutU32(out + 10, FirmwareCRC);
  std::copy(SoftVersion.begin(), SoftVersion.end(), out + 14);
  std::copy(HardVersion.begin(), HardVersion.end(), out + 26);
}

TDeviceInfo TDeviceInfo::Decode(const uint8_t* in) {
  TDeviceInfo r;
  r.StructVersion = GetU32(in + 0);
  r.DevType = in[4];
  r.DevVersion = in[5];
  r.SerialNumber = GetU16(in + 6);
  r.FabricationYear = in[8];
  r.FabricationWeek = in[9];
  r.FirmwareCRC = GetU32(in + 10);
  std::copy(in + 14, in + 26, r.SoftVersion.begin());
  std::copy(in + 26, in + 56, r.HardVersion.begin());
  return r;
}

// Bytes 0..39: MatName fills 11..35 and CRC fills 36..39, with no padding, which matches kSize.
void TBaseResult::Encode(uint8_t* out) const {
  PutU16(out + 0, Num);
  PutU16(out + 2, Idx);
  PutU32(out + 4, datetime);
  PutI16(out + 8, data);
  out[10] = flags;
  std::copy(MatName.begin(), MatName.end(), out + 11);
  PutU32(out + 36, CRC);
}

TBaseResult TBaseResult::Decode(const uint8_t* in) {
  TBaseResult r;
  r.Num = GetU16(in + 0);
  r.Idx = GetU16(in + 2);
  r.datetime = GetU32(in + 4);
  r.data = GetI16(in + 8);
  r.flags = in[10];
  std::copy(in + 11, in + 36, r.MatName.begin());
  r.CRC = GetU32(in + 36);
  return r;
}

std::string_view TBaseResult::MaterialBytes() const {
  return {reinterpret_cast<const char*>(MatName.data()), FieldTextLength(MatName.data(), MatName.size())};
}

std::u16string TBaseResult::MaterialName() const { return FromCp1251(MaterialBytes()); }

std::u16string_view TBaseResult::MaterialName(char16_t* out) const {
  const std::string_view bytes = MaterialBytes();
  return {out, FromCp1251(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out)};
}

namespace {

// units rounded to `precision` significant digits, ties away from zero, as
// the table's number texts round them.
int64_t RoundSignificant(int64_t units, int precision) {
  // The loop makes step the power of ten of the last kept digit. For 12355 with precision 3, limit
  // is 1000, step becomes 100, and (12355+50)/100*100 gives 12400.
  const int64_t a = units < 0 ? -units : units;
  int64_t limit = 1;
  for (int i = 0; i < precision; ++i) limit *= 10;
  int64_t step = 1;
  while (a >= limit * step) step *= 10;
  const int64_t r = (a + step / 2) / step * step;
  return units < 0 ? -r : r;
}

}  // namespace

// Kind 1 keeps 4 digits in hundredths and kind 0 keeps 3 in tenths. Data 12345 of kind 1 rounds to
// 12350 and shows 123.5; data 987 of kind 0 stays 987 and shows 98.7.
double TBaseResult::ShownValue() const {
  return Grad() ? double(RoundSignificant(data, 4)) / 100 : double(RoundSignificant(data, 3)) / 10;
}

std::string TMatNames::EntryText(int i) const {
  const uint8_t* e = Entry(i);
  const uint8_t* end = std::find(e, e + kEntrySize, uint8_t(0));
  return std::string(e, end);
}

// Each material's block is 16 floats, sensor by sensor and then A0..A3 within a sensor. This is
// the order At indexes, so one block is kBlockSize bytes.
void TCoeffGroup::EncodeBlock(int material, uint8_t* out) const {
  for (int k = 0; k < 16; ++k) PutF32(out + 4 * k, coeffs[size_t(16 * material + k)]);
}

void TCoeffGroup::DecodeBlock(int material, const uint8_t* in) {
  for (int k = 0; k < 16; ++k) coeffs[size_t(16 * material + k)] = GetF32(in + 4 * k);
}

std::u16string DeviceTitle(const TDeviceInfo& info, TLang lang) {
  if (info.DevType == 0) return {};
  std::u16string title = msg::ModelName[lang];
  title += u" \u2116 ";
  // The top 5 bits pick the series letter (1 gives 'A', 0 gives a space) and the low 11 bits give
  // the number, printed with at least three digits. For 2053, the series is 1 and the number is 5,
  // so the title ends in "A005".
  const unsigned series = info.SerialNumber >> 11;
  title += series == 0 ? u' ' : char16_t(64 + series);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%.3d", info.SerialNumber & 2047);
  return title + FromAscii(digits);
}

std::u16string DeviceTitleIn(std::u16string_view title, TLang lang) {
  // The first language whose model name starts the title and is followed by the numero separator
  // wins, and only that prefix is replaced.
  for (TLang from : {ruRU, enUS}) {
    const std::u16string_view model = msg::ModelName[from];
    if (title.substr(0, model.size()) == model && title.substr(model.size(), 3) == u" \u2116 ")
      return msg::ModelName[lang] + std::u16string(title.substr(model.size()));
  }
  return std::u16string(title);
}

}  // namespace tarn2
