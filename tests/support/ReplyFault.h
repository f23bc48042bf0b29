#pragma once
// A meter that fails at one reply of an exchange: from that reply on it is
// silent or pulled out, or that one reply reaches the line cut short or as
// noise. The link, the window and tarn2ctl are each driven through it.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tarn2::test {

// FalseStart: the reply comes whole, after a start byte of the noise whose
// length ends inside the reply.
enum class TFaultKind { Silent, Unplug, Cut, Garbage, FalseStart };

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
    case TFaultKind::FalseStart: return "false_start";
  }
  return "?";
}

// One case of a matrix: an exchange of the test's table and a fault at one
// of its replies.
template <class TExchange>
struct TFaultCase {
  const TExchange* exchange;
  TReplyFault fault;

  friend void PrintTo(const TFaultCase& c, std::ostream* os) {
    *os << c.exchange->name << ", " << FaultName(c.fault.kind) << " at reply " << c.fault.at;
  }
  // A test name: "download_cut_at1".
  std::string Name() const {
    return std::string(exchange->name) + "_" + FaultName(fault.kind) + "_at" + std::to_string(fault.at);
  }
};

// Every fault kind at every reply of every exchange of the table (each has
// a name and its number of replies).
template <class TExchange, size_t N>
std::vector<TFaultCase<TExchange>> AllFaultCases(const TExchange (&table)[N]) {
  std::vector<TFaultCase<TExchange>> out;
  for (const TExchange& e : table)
    for (TFaultKind k : {TFaultKind::Silent, TFaultKind::Unplug, TFaultKind::Cut, TFaultKind::Garbage})
      for (int i = 0; i < e.replies; ++i) out.push_back({&e, {k, i}});
  return out;
}

// A false start at every reply of every exchange of the table.
template <class TExchange, size_t N>
std::vector<TFaultCase<TExchange>> FalseStartCases(const TExchange (&table)[N]) {
  std::vector<TFaultCase<TExchange>> out;
  for (const TExchange& e : table)
    for (int i = 0; i < e.replies; ++i) out.push_back({&e, {TFaultKind::FalseStart, i}});
  return out;
}

// What goes on the line instead of a Cut, Garbage or FalseStart reply: its
// first half (the head claims more bytes than follow); as many bytes of
// noise that hold no frame start, so a receiver can only drop them; or the
// reply whole behind four bytes that announce a frame of the reply's size
// and an unused type, which ends four bytes before the reply does.
inline std::vector<uint8_t> SpoiledReply(TFaultKind kind, const uint8_t* data, size_t size) {
  if (kind == TFaultKind::Cut) return std::vector<uint8_t>(data, data + (size + 1) / 2);
  if (kind == TFaultKind::FalseStart) {
    std::vector<uint8_t> out = {0x80, uint8_t(size - 2), uint8_t((size - 2) >> 8), 0x55};
    out.insert(out.end(), data, data + size);
    return out;
  }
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
