#pragma once
// What a client does while a meter brings no progress during an exchange: a
// read whose reply is lost is asked again every half second, up to three
// times; a write is never repeated and fails after three seconds. Bytes on
// the line put a repeat off while a reply may still be arriving, but never
// for longer than three seconds, so a meter that sends only noise or half
// replies is given up in bounded time. The client's timer ticks; this keeps
// the rule, so the window and tarn2ctl share it.
#include "device/Tarn2Base.h"

namespace tarn2 {

class TSilenceWatch {
 public:
  static constexpr int kTickMs = 500;
  static constexpr int kMaxRepeats = 3;
  static constexpr int kGiveUpAfterMs = 3000;

  enum TVerdict { Waiting, Repeated, Failed };

  // The exchange made progress (an event of the link), or begins: the
  // count starts again.
  void Activity() {
    repeats_ = 0;
    silentMs_ = 0;
  }
  // One tick without progress has passed; bytesSeen: something arrived in it.
  TVerdict Tick(ITarn2& link, bool bytesSeen = false) {
    // A reply taken in this tick is progress too (a coefficient read takes
    // six replies before its one event).
    if (link.RepliesTaken() != taken_) {
      taken_ = link.RepliesTaken();
      Activity();
      return Waiting;
    }
    silentMs_ += kTickMs;
    if (bytesSeen && silentMs_ < kGiveUpAfterMs) return Waiting;
    if (link.CanRepeatRequest()) {
      if (repeats_ >= kMaxRepeats || !link.RepeatRequest()) return Failed;
      ++repeats_;
      return Repeated;
    }
    return silentMs_ >= kGiveUpAfterMs ? Failed : Waiting;
  }

 private:
  int repeats_ = 0;
  int silentMs_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace tarn2
