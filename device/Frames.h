#pragma once
// Frames of the meter protocol: 0x80, uint16 length (size - 2), type,
// payload, and a word CRC over everything before it. Request builders for
// every type, the reply acceptance rules and the bounds each reply needs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/Tarn2Records.h"

namespace tarn2 {

enum TCmdCode : uint8_t {
  cmdDevInfo = 1,
  cmdNamesRead = 3,
  cmdNamesWrite = 4,
  cmdCoeffsRead = 5,
  cmdCoeffsWrite = 6,
  cmdArchStart = 7,
  cmdArchNext = 8,
  cmdResultDelete = 9,
  cmdClockWrite = 10,
};

using TFrame = std::vector<uint8_t>;

constexpr uint8_t kFrameStart = 0x80;
constexpr size_t kMinFrame = 8;
constexpr size_t kMaxFrame = 65536;

// Reply sizes below which a reply cannot carry what its type is read from.
constexpr size_t kDevInfoReplyMin = 4 + TDeviceInfo::kSize;     // 60
constexpr size_t kNamesReplyMin = 4 + TMatNames::kSize;         // 504
constexpr size_t kArchStartReplyMin = 12 + TBaseResult::kSize;  // 52
constexpr size_t kChunkHeader = 8;

// A zeroed frame of the given total size with its header filled in; the
// caller fills the payload and then calls SealFrame.
TFrame MakeFrame(uint8_t type, size_t size);
// Stores the CRC of all bytes before the last four into the last four.
void SealFrame(TFrame& frame);
// The frame with its CRC stored.
TFrame Sealed(TFrame frame);

TFrame BuildDevInfoRequest();
TFrame BuildNamesRead();
TFrame BuildNamesWrite(const TMatNames& names);
TFrame BuildCoeffsGroupRead(uint8_t group);
TFrame BuildCoeffsGroupWrite(uint8_t group, const TCoeffGroup& coeffs);
TFrame BuildArchStart();
TFrame BuildArchNext(uint16_t recordIdx);
TFrame BuildClockWrite(uint32_t devSecs);

// The size rules a received block must pass to count as one frame.
bool IsAcceptedFrame(const uint8_t* block, size_t size);
// Whether an accepted reply is long enough for what its type is read from:
// an identity, a names table, a group with its blocks (at most 20), an
// archive start with its record, a chunk with its records. Other types carry
// nothing that is read.
bool ReplyFitsItsType(const uint8_t* block, size_t size);
// Whether the frame's last four bytes hold the check of all bytes before
// them. Replies are not refused for a wrong check on a clean line; see the link.
bool HasRightCheck(const uint8_t* block, size_t size);
// Number of material blocks a group frame carries: count clamped to 0..20.
int GroupBlocksOnWire(const TCoeffGroup& g);

}  // namespace tarn2
