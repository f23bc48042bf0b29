/*
 * Checks the byte images of the request frames and the rule that decides which received byte runs
 * count as frames. Every request shares one layout: start byte 0x80, a little-endian length of the
 * bytes after it, a type byte, a payload, then a four-byte check computed over the rest as 32-bit
 * words.
 */
#include "device/Frames.h"

#include <gtest/gtest.h>

#include "base/MCU_utils.h"

namespace tarn2 {
namespace {

// Builds an expected frame from literal byte values.
TFrame Bytes(std::initializer_list<int> b) { return TFrame(b.begin(), b.end()); }

TEST(Requests, ByteImagesWithZeroReservedBytes) {
  EXPECT_EQ(BuildDevInfoRequest(), Bytes({0x80, 0x0E, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0xFB, 0xE3, 0xD5}));
  EXPECT_EQ(BuildArchNext(0x1234), Bytes({0x80, 0x0A, 0, 8, 0x34, 0x12, 0, 0, 0xBB, 0x0F, 0x99, 0x28}));
  TCoeffGroup empty;
  EXPECT_EQ(BuildCoeffsGroupWrite(2, empty), Bytes({0x80, 0x0A, 0, 6, 2, 0, 0, 0, 0xB0, 0x20, 0x07, 0x5F}));
  const TFrame clock = BuildClockWrite(769268730);
  ASSERT_EQ(clock.size(), 16u);
  // The clock value 769268730 is 0x2DDA1BFA, stored little-endian in bytes 4 to 7.
  EXPECT_EQ(TFrame(clock.begin() + 4, clock.begin() + 8), Bytes({0xFA, 0x1B, 0xDA, 0x2D}));
}

TEST(Requests, SizesAndHeadersOfEveryType) {
  TMatNames names;
  names.Bytes[0] = 'A';
  names.Bytes[499] = 'Z';
  TCoeffGroup full;
  full.count = 20;
  full.At(19, 3, 3) = 2.0f;
  struct Case {
    TFrame f;
    size_t size;
    uint8_t type;
  } cases[] = {
      {BuildDevInfoRequest(), 16, 1},
      {BuildNamesRead(), 16, 3},
      {BuildNamesWrite(names), 516, 4},
      {BuildCoeffsGroupRead(4), 16, 5},
      {BuildCoeffsGroupWrite(0, full), 1292, 6},
      {BuildArchStart(), 16, 7},
      {BuildArchNext(7), 12, 8},
      {BuildClockWrite(1), 16, 10},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.f.size(), c.size) << int(c.type);
    EXPECT_EQ(c.f[0], 0x80);
    // The length field is the frame size minus 2, so a 16-byte frame carries 14 (0x0E).
    EXPECT_EQ(c.f[1] | (c.f[2] << 8), int(c.size - 2));
    EXPECT_EQ(c.f[3], c.type);
    const uint32_t ck =
        c.f[c.size - 4] | (c.f[c.size - 3] << 8) | (c.f[c.size - 2] << 16) | (uint32_t(c.f[c.size - 1]) << 24);
    // The check covers every byte before it as 32-bit words: (16 - 4) / 4 = 3 words for a 16-byte
    // frame.
    EXPECT_EQ(ck, CRC32Words(c.f.data(), (c.size - 4) / 4));
  }
  const TFrame nw = BuildNamesWrite(names);
  EXPECT_EQ(nw[4], 'A');
  EXPECT_EQ(nw[503], 'Z');
  const TFrame gw = BuildCoeffsGroupWrite(0, full);
  EXPECT_EQ(gw[7], 20);
  // Material 19's block starts at 8 + 64 * 19. Its last byte is the high byte of the little-endian
  // 2.0f.
  EXPECT_EQ(gw[8 + 64 * 19 + 63], 0x40);  // 2.0f = 0x40000000
  EXPECT_EQ(BuildCoeffsGroupRead(4)[4], 4);
}

// The count is clamped to 0..20 blocks: 300 gives 8 + 20 * 64 + 4 = 1292 bytes, and -4 gives only
// the 12-byte frame.
TEST(Requests, GroupWriteNeverSendsMoreThanTwentyBlocks) {
  TCoeffGroup g;
  g.count = 300;
  EXPECT_EQ(BuildCoeffsGroupWrite(1, g).size(), 1292u);
  g.count = -4;
  EXPECT_EQ(BuildCoeffsGroupWrite(1, g).size(), 12u);
}

// A frame is accepted only when its size is at least 8, is a multiple of 4, and its length byte
// equals size - 2.
TEST(Acceptance, SizeRules) {
  struct Case {
    size_t size;
    int length;
    bool accepted;
  } cases[] = {
      {16, 14, true}, {16, 12, false}, {16, 16, false}, {15, 13, false}, {17, 15, false}, {0, 0, false}, {8, 6, true},
  };
  for (const auto& c : cases) {
    // The buffer is at least 3 bytes long, so writing byte 1 is valid even for size 0. Byte 2, the
    // length's high byte, stays zero.
    TFrame b(std::max<size_t>(c.size, 3), 0);
    b[0] = 0x80;
    b[1] = uint8_t(c.length);
    EXPECT_EQ(IsAcceptedFrame(b.data(), c.size), c.accepted) << c.size << "/" << c.length;
  }
}

}  // namespace
}  // namespace tarn2
