#include "sim/LineFaults.h"

#include <algorithm>

#include "device/Frames.h"

namespace tarn2 {

void TLineFaults::Filler(std::vector<uint8_t>& out, size_t max) {
  const size_t n = rnd_.Below(max + 1);
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = uint8_t(rnd_.Below(256));
    if (b == kFrameStart) b = 0x7F;
    out.push_back(b);
  }
}

void TLineFaults::JunkFrame(std::vector<uint8_t>& out) {
  // A whole frame of a type no reply uses: 0, 2 or 11 and above.
  static constexpr uint8_t kUnused[] = {0, 2, 11, 12, 0x3F, 0x7F, 0xFF};
  const size_t size = 8 + 4 * rnd_.Below(7);
  const size_t at = out.size();
  out.resize(at + size);
  out[at] = kFrameStart;
  out[at + 1] = uint8_t(size - 2);
  out[at + 2] = 0;
  out[at + 3] = kUnused[rnd_.Below(sizeof kUnused)];
  for (size_t i = 4; i < size; ++i) out[at + i] = uint8_t(rnd_.Below(256));
}

bool TLineFaults::FalseStart(std::vector<uint8_t>& out, size_t replySize) {
  // The claimed frame must run past the reply's end: start and length bytes
  // plus the whole reply and at least one more word.
  const size_t need = 3 + replySize + 4;
  size_t size = (need + 3) / 4 * 4 + 4 * rnd_.Below(16);
  // Its length bytes must not look like a start byte themselves.
  while (size <= kMaxFrame && (uint8_t(size - 2) == kFrameStart || uint8_t((size - 2) >> 8) == kFrameStart)) size += 4;
  if (size > kMaxFrame) return false;
  out.push_back(kFrameStart);
  out.push_back(uint8_t(size - 2));
  out.push_back(uint8_t((size - 2) >> 8));
  return true;
}

std::vector<uint8_t> TLineFaults::Noise(size_t replySize) {
  std::vector<uint8_t> out;
  Filler(out, 12);
  switch (rnd_.Below(3)) {
    case 0: break;
    case 1:
      JunkFrame(out);
      Filler(out, 6);
      break;
    default:
      if (!FalseStart(out, replySize)) JunkFrame(out);
      break;
  }
  return out;
}

void TLineFaults::EatingStart(std::vector<uint8_t>& out, size_t replySize) {
  // A frame of 8 bytes up to the reply's own size: it ends inside the reply.
  const size_t size = 8 + 4 * rnd_.Below((std::max<size_t>(replySize, 8) - 8) / 4 + 1);
  out.push_back(kFrameStart);
  out.push_back(uint8_t(size - 2));
  out.push_back(uint8_t((size - 2) >> 8));
}

void TLineFaults::UsedTypeGarbage(std::vector<uint8_t>& out, uint8_t replyType) {
  // Any type a reply may have but this one's, and never 9, which a client
  // takes unasked.
  static constexpr uint8_t kUsed[] = {1, 3, 4, 5, 6, 7, 8, 10};
  uint8_t type = replyType;
  while (type == replyType) type = kUsed[rnd_.Below(sizeof kUsed)];
  const size_t size = 8 + 4 * rnd_.Below(140);
  TFrame f = MakeFrame(type, size);
  for (size_t i = 4; i < size; ++i) f[i] = uint8_t(rnd_.Below(256));
  SealFrame(f);
  out.insert(out.end(), f.begin(), f.end());
}

std::vector<std::vector<uint8_t>> TLineFaults::Carry(const std::vector<uint8_t>& reply, const TLineFaultSet& faults) {
  std::vector<std::vector<uint8_t>> blocks;
  // No draw for a fault that is off, so that a seed gives the same line as
  // before the harsh faults existed.
  if (faults.LosePercent && rnd_.Percent(faults.LosePercent)) return blocks;
  const int copies = faults.DuplicatePercent && rnd_.Percent(faults.DuplicatePercent) ? 2 : 1;
  std::vector<uint8_t> bytes;
  for (int c = 0; c < copies; ++c) {
    if (faults.Noise) {
      const std::vector<uint8_t> noise = Noise(reply.size());
      bytes.insert(bytes.end(), noise.begin(), noise.end());
    }
    if (faults.Garbage && rnd_.Percent(30)) UsedTypeGarbage(bytes, reply.size() > 3 ? reply[3] : 0);
    if (faults.FalseStarts && rnd_.Percent(10)) EatingStart(bytes, reply.size());
    bytes.insert(bytes.end(), reply.begin(), reply.end());
  }
  blocks.push_back(std::move(bytes));
  return blocks;
}

std::vector<size_t> TLineFaults::Pieces(size_t size) {
  std::vector<size_t> cuts;
  if (size > 3 && rnd_.Percent(25)) cuts.push_back(1 + rnd_.Below(3));
  const size_t more = rnd_.Below(4);
  for (size_t i = 0; i < more && size > 1; ++i) cuts.push_back(1 + rnd_.Below(size - 1));
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<size_t> pieces;
  size_t prev = 0;
  for (size_t c : cuts) {
    pieces.push_back(c - prev);
    prev = c;
  }
  pieces.push_back(size - prev);
  return pieces;
}

}  // namespace tarn2
