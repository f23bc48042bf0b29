#pragma once
// Faults of a poor serial line, seeded: replies cut into pieces and noise
// bytes before them. The noise never makes a reply unrecoverable for a
// receiver that cuts frames by start byte and length and gives up a frame
// in progress when the line goes quiet: stray bytes are never 0x80; a false
// start either closes a whole junk frame of an unused type before the
// reply, or claims more bytes than follow it, so the quiet line after the
// reply gives it up.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/SimRandom.h"

namespace tarn2 {

class TLineFaults {
 public:
  explicit TLineFaults(uint64_t seed) : rnd_(seed) {}

  // Bytes to send before a reply of replySize bytes (may be none).
  std::vector<uint8_t> Noise(size_t replySize);
  // Sizes of the pieces to send size bytes in: one to four pieces, now and
  // then a cut inside the first three (header) bytes.
  std::vector<size_t> Pieces(size_t size);
  // Pause before the next piece, 0..5000 microseconds.
  unsigned PauseMicros() { return unsigned(rnd_.Below(5001)); }

 private:
  void Filler(std::vector<uint8_t>& out, size_t max);
  void JunkFrame(std::vector<uint8_t>& out);
  bool FalseStart(std::vector<uint8_t>& out, size_t replySize);

  TSimRandom rnd_;
};

}  // namespace tarn2
