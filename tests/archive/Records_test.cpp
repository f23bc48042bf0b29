/*
 * Checks the meter's binary records. The device info and measurement result images decode from
 * bytes and encode back to the same bytes. The cases also cover the result's flag and
 * material-name fields, a coefficient block's layout, the names table's entries, and the device
 * title built from type and serial number.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "archive/Tarn2Records.h"

namespace tarn2 {
namespace {

// Holds bytes 1, 2, 3 and so on, so each field's value shows its offset: a byte holding k lies at
// offset k - 1.
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), uint8_t(1));
  return v;
}

TEST(DeviceInfo, DecodesFieldOffsetsAndEncodesTheSameImage) {
  const auto img = Counting(TDeviceInfo::kSize);
  const TDeviceInfo d = TDeviceInfo::Decode(img.data());
  // Multi-byte fields are little-endian: bytes 1 to 4 give 0x04030201, which puts DevType at
  // offset 4 and SerialNumber at offsets 6 and 7.
  EXPECT_EQ(d.StructVersion, 0x04030201u);
  EXPECT_EQ(d.DevType, 5);
  EXPECT_EQ(d.DevVersion, 6);
  EXPECT_EQ(d.SerialNumber, 0x0807);
  EXPECT_EQ(d.FabricationYear, 9);
  EXPECT_EQ(d.FabricationWeek, 10);
  EXPECT_EQ(d.FirmwareCRC, 0x0E0D0C0Bu);
  EXPECT_EQ(d.SoftVersion[0], 15);
  EXPECT_EQ(d.HardVersion[29], 56);
  std::vector<uint8_t> out(TDeviceInfo::kSize);
  d.Encode(out.data());
  EXPECT_EQ(out, img);
}

TEST(BaseResult, DecodesFieldOffsetsAndEncodesTheSameImage) {
  const auto img = Counting(TBaseResult::kSize);
  const TBaseResult r = TBaseResult::Decode(img.data());
  // The values place Num at offsets 0-1, Idx at 2-3, datetime at 4-7, data at 8-9, flags at 10,
  // MatName at 11 to 35 and CRC at 36 to 39.
  EXPECT_EQ(r.Num, 0x0201);
  EXPECT_EQ(r.Idx, 0x0403);
  EXPECT_EQ(r.datetime, 0x08070605u);
  EXPECT_EQ(r.data, 0x0A09);
  EXPECT_EQ(r.flags, 11);
  EXPECT_EQ(r.MatName[0], 12);
  EXPECT_EQ(r.MatName[24], 36);
  EXPECT_EQ(r.CRC, 0x28272625u);
  std::vector<uint8_t> out(TBaseResult::kSize);
  r.Encode(out.data());
  EXPECT_EQ(out, img);
}

TEST(BaseResult, FlagsCarryKindSensorAndCount) {
  TBaseResult r;
  // 27 is binary 11011. The expected values fit bit 0 as Grad, bits 1-2 as Sensor and bits 3-7 as
  // Count, and 0xFF gives the maxima 3 and 31.
  r.flags = 27;
  EXPECT_EQ(r.Grad(), 1);
  EXPECT_EQ(r.Sensor(), 1);
  EXPECT_EQ(r.Count(), 3);
  r.flags = 0xFF;
  EXPECT_EQ(r.Count(), 31);
  EXPECT_EQ(r.Sensor(), 3);
}

// The name ends at the first NUL, whatever follows it, or fills all 25
// bytes; both forms of the text agree.
TEST(BaseResult, MaterialNameEndsAtNulOrAfter25Bytes) {
  const std::string full(TBaseResult::kNameSize, '\xC4');  // 25 times "Д"
  const struct {
    std::string field;
    std::string_view bytes;
    std::u16string text;
  } cases[] = {
      {"", "", u""},
      {std::string("\xC4\xF3\xE1\0junk", 8), "\xC4\xF3\xE1", u"Дуб"},
      {std::string("\0Oak", 4), "", u""},
      {full, full, std::u16string(TBaseResult::kNameSize, u'Д')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    TBaseResult r;
    std::copy(c.field.begin(), c.field.end(), r.MatName.begin());
    EXPECT_EQ(r.MaterialBytes(), c.bytes);
    EXPECT_EQ(r.MaterialName(), c.text);
    char16_t buf[TBaseResult::kNameSize];
    EXPECT_EQ(r.MaterialName(buf), c.text);
  }
}

TEST(CoeffGroup, BlockIsFourSensorsOfFourFloats) {
  TCoeffGroup g;
  g.At(1, 2, 3) = 1.5f;
  uint8_t block[64] = {};
  // Block 1 is material 1's 64 bytes: four sensors of four floats each.
  g.EncodeBlock(1, block);
  // float 4*2+3 = 11 of the block: 1.5f is 0x3FC00000
  EXPECT_EQ(block[44], 0x00);
  EXPECT_EQ(block[46], 0xC0);
  EXPECT_EQ(block[47], 0x3F);
  TCoeffGroup h;
  // DecodeBlock puts the block into whichever material it is given, here material 7.
  h.DecodeBlock(7, block);
  EXPECT_EQ(h.At(7, 2, 3), 1.5f);
}

TEST(MatNames, EntryTextEndsAtNulOrAfter25Bytes) {
  TMatNames n;
  std::fill(n.Entry(0), n.Entry(0) + 25, 'x');
  n.Entry(1)[0] = 'a';
  n.Entry(1)[1] = 'b';
  n.Entry(1)[3] = 'z';  // after the NUL: no meaning
  EXPECT_EQ(n.EntryText(0), std::string(25, 'x'));
  EXPECT_EQ(n.EntryText(1), "ab");
  EXPECT_EQ(n.EntryText(19), "");
}

// The series letter comes from serial >> 11, counted so that 1 is 'A' and 26 is 'Z'. The number is
// the low 11 bits in at least three digits. 0x0805 gives 'A' and 005, series 0 gives a space, and
// 0xFFFF gives series 31, '_', and 2047. Type 0 gives no title.
TEST(DeviceTitle, FollowsSeriesAndNumberRule) {
  struct Case {
    uint8_t type;
    uint16_t serial;
    TLang lang;
    std::u16string title;
  } cases[] = {
      {1, 0x0805, enUS, u"TARN-2 \u2116 A005"},   {1, 42, enUS, u"TARN-2 \u2116  042"},
      {1, 0xFFFF, enUS, u"TARN-2 \u2116 _2047"},  {1, 0x0805, ruRU, u"ТАРН-2 \u2116 A005"},
      {1, 26 << 11, enUS, u"TARN-2 \u2116 Z000"}, {0, 0x0805, enUS, u""},
  };
  for (const auto& c : cases) {
    TDeviceInfo d;
    d.DevType = c.type;
    d.SerialNumber = c.serial;
    EXPECT_EQ(DeviceTitle(d, c.lang), c.title) << c.serial;
  }
}

// Only a full title, the model name followed by " № ", is switched to the other language. A bare
// name, another model's name or empty text comes back unchanged.
TEST(DeviceTitle, IsTranslatedWhereItIsATitle) {
  const struct {
    std::u16string title;
    TLang lang;
    std::u16string want;
  } cases[] = {
      {u"ТАРН-2 \u2116 A258", enUS, u"TARN-2 \u2116 A258"}, {u"TARN-2 \u2116 A258", ruRU, u"ТАРН-2 \u2116 A258"},
      {u"TARN-2 \u2116  042", enUS, u"TARN-2 \u2116  042"}, {u"ТАРН-2", enUS, u"ТАРН-2"},
      {u"ТАРН-2X \u2116 A1", enUS, u"ТАРН-2X \u2116 A1"},   {u"", ruRU, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceTitleIn(c.title, c.lang), c.want);
}

}  // namespace
}  // namespace tarn2
