/*
 * Builds request frames and tests received blocks against the protocol's rules. Every builder
 * follows the same path: MakeFrame lays out the header of a zeroed frame, the builder writes its
 * payload from offset 4, and Sealed stores the check in the last four bytes. Received blocks are
 * tested by IsAcceptedFrame first, which guarantees the type byte that ReplyFitsItsType reads
 * exists.
 */
#include "device/Frames.h"

#include <algorithm>

#include "base/ByteIO.h"
#include "base/MCU_utils.h"

namespace tarn2 {

TFrame MakeFrame(uint8_t type, size_t size) {
  TFrame f(size, 0);
  f[0] = kFrameStart;
  // The length counts every byte but the start byte and the length itself: a 16-byte frame stores
  // 14.
  PutU16(&f[1], uint16_t(size - 2));
  f[3] = type;
  return f;
}

void SealFrame(TFrame& frame) {
  const size_t n = frame.size();
  // The check covers whole 32-bit words only, so a frame size that is not a multiple of four
  // leaves its last bytes before the check uncovered: 16 bytes give 3 words, bytes 0..11.
  PutU32(&frame[n - 4], CRC32Words(frame.data(), (n - 4) / 4));
}

TFrame Sealed(TFrame f) {
  SealFrame(f);
  return f;
}

TFrame BuildDevInfoRequest() { return Sealed(MakeFrame(cmdDevInfo, 16)); }
TFrame BuildNamesRead() { return Sealed(MakeFrame(cmdNamesRead, 16)); }
TFrame BuildArchStart() { return Sealed(MakeFrame(cmdArchStart, 16)); }

TFrame BuildNamesWrite(const TMatNames& names) {
  TFrame f = MakeFrame(cmdNamesWrite, 516);
  std::copy(names.Bytes.begin(), names.Bytes.end(), f.begin() + 4);
  return Sealed(std::move(f));
}

TFrame BuildCoeffsGroupRead(uint8_t group) {
  TFrame f = MakeFrame(cmdCoeffsRead, 16);
  f[4] = group;
  return Sealed(std::move(f));
}

int GroupBlocksOnWire(const TCoeffGroup& g) { return std::clamp<int32_t>(g.count, 0, TCoeffGroup::kMaterials); }

TFrame BuildCoeffsGroupWrite(uint8_t group, const TCoeffGroup& coeffs) {
  const int k = GroupBlocksOnWire(coeffs);
  // 12 is the 8-byte group header plus the 4-byte check; with k = 2 the frame is 12 + 2 blocks
  // long, blocks starting at offset 8.
  TFrame f = MakeFrame(cmdCoeffsWrite, 12 + TCoeffGroup::kBlockSize * size_t(k));
  f[4] = group;
  f[7] = uint8_t(k);
  for (int m = 0; m < k; ++m) coeffs.EncodeBlock(m, &f[8 + TCoeffGroup::kBlockSize * size_t(m)]);
  return Sealed(std::move(f));
}

TFrame BuildArchNext(uint16_t recordIdx) {
  TFrame f = MakeFrame(cmdArchNext, 12);
  PutU16(&f[4], recordIdx);
  return Sealed(std::move(f));
}

TFrame BuildClockWrite(uint32_t devSecs) {
  TFrame f = MakeFrame(cmdClockWrite, 16);
  PutU32(&f[4], devSecs);
  return Sealed(std::move(f));
}

bool IsAcceptedFrame(const uint8_t* block, size_t size) {
  // The start byte is not tested here; because the size must be a multiple of four, an accepted
  // block has at least four bytes.
  return size >= 3 && size % 4 == 0 && size == size_t(GetU16(block + 1)) + 2;
}

bool HasRightCheck(const uint8_t* block, size_t size) {
  return size >= 8 && size % 4 == 0 && GetU32(block + size - 4) == CRC32Words(block, (size - 4) / 4);
}

bool ReplyFitsItsType(const uint8_t* b, size_t n) {
  // Safe to read only after IsAcceptedFrame, which ensures byte 3 exists.
  switch (b[3]) {
    case cmdDevInfo: return n >= kDevInfoReplyMin;
    case cmdNamesRead: return n >= kNamesReplyMin;
    case cmdCoeffsRead:
      // The block count is bounded before it sizes the needed length.
      return n >= kChunkHeader && b[4] <= TCoeffGroup::kMaterials &&
             n >= kChunkHeader + TCoeffGroup::kBlockSize * size_t(b[4]);
    case cmdArchStart: return n >= kArchStartReplyMin;
    case cmdArchNext: return n >= kChunkHeader && n >= kChunkHeader + TBaseResult::kSize * size_t(GetU16(b + 4));
    default: return true;
  }
}

}  // namespace tarn2
