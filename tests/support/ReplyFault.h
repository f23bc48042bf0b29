#pragma once
// A meter that fails at one reply of an exchange: from that reply on it is
// silent or pulled out, or that one reply reaches the line cut short or as
// noise. The link, the window and tarn2ctl are each driven through it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn2::test {

enum class TFaultKind { Silent, Unplug, Cut, Garbage };

struct TReplyFault {
  TFaultKind kind;
  int at;  // replies that pass before it, counted from when it is armed
};

inline const char* FaultName(TFaultKind k) {
  switch (k) {
    case TFaultKind::Silent: return "silent";
    case TFaultKind::Unplug: return "unplug";
    case TFaultKind::Cut: return "cut";
    case TFaultKind::Garbage: return "garbage";
  }
  return "?";
}

// What goes on the line instead of a Cut or Garbage reply: its first half
// (the head claims more bytes than follow), or as many bytes of noise that
// hold no frame start, so a receiver can only drop them.
inline std::vector<uint8_t> SpoiledReply(TFaultKind kind, const uint8_t* data, size_t size) {
  if (kind == TFaultKind::Cut) return std::vector<uint8_t>(data, data + (size + 1) / 2);
  std::vector<uint8_t> noise(size);
  for (size_t i = 0; i < size; ++i) noise[i] = uint8_t((i * 37 + 11) & 0x7f);
  return noise;
}

// The records of a download that arrive before reply i: the start reply
// brings one, each chunk reply up to perChunk more.
inline int RecordsBefore(int i, int total, int perChunk) {
  if (i <= 0) return 0;
  const int n = 1 + perChunk * (i - 1);
  return n < total ? n : total;
}

}  // namespace tarn2::test
