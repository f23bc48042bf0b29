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
    case 0:
      break;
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
