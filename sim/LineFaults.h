#pragma once
// Faults of a poor serial line, seeded: replies cut into pieces and noise
// bytes before them. The plain noise never makes a reply unrecoverable for
// a receiver that cuts frames by start byte and length and gives up a frame
// in progress when the line goes quiet: stray bytes are never 0x80; a false
// start either closes a whole junk frame of an unused type before the
// reply, or claims more bytes than follow it, so the quiet line after the
// reply gives it up.
//
// The harsh faults are what stalls a real link: false starts whose length
// ends inside the reply (the reply is eaten), replies lost whole or sent
// twice, and garbage frames of types the protocol uses. A client survives
// them only by asking again and by ignoring what it did not ask for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/SimRandom.h"

namespace tarn2 {

// Which faults a line has.
struct TLineFaultSet {
  bool Noise = false;             // harmless noise before replies
  bool FalseStarts = false;       // start bytes with lengths that end inside the reply
  bool Garbage = false;           // whole frames of used types with random payload
  unsigned LosePercent = 0;       // replies lost whole
  unsigned DuplicatePercent = 0;  // replies sent twice
  bool Any() const { return Noise || FalseStarts || Garbage || LosePercent || DuplicatePercent; }
};

class TLineFaults {
 public:
  explicit TLineFaults(uint64_t seed) : rnd_(seed) {}

  // The bytes that carry one reply over the line, as blocks written at once:
  // none when it is lost; a doubled reply follows its first copy in the
  // same block, as a line that repeats a frame delivers it. Each copy has
  // the chosen noise before it.
  std::vector<std::vector<uint8_t>> Carry(const std::vector<uint8_t>& reply, const TLineFaultSet& faults);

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
  void EatingStart(std::vector<uint8_t>& out, size_t replySize);
  void UsedTypeGarbage(std::vector<uint8_t>& out, uint8_t replyType);

  TSimRandom rnd_;
};

}  // namespace tarn2
