#pragma once
// A small seeded generator (splitmix64). The standard distributions differ
// between libraries; this one gives the same archive for a seed everywhere.
#include <cstdint>

namespace tarn2 {

class TSimRandom {
 public:
  explicit TSimRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in 0..n-1; 0 when n is 0.
  uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
  // Uniform in lo..hi, both included.
  int64_t Range(int64_t lo, int64_t hi) { return lo + int64_t(Below(uint64_t(hi - lo) + 1)); }
  // True with the given chance in percent.
  bool Percent(unsigned pct) { return Below(100) < pct; }

 private:
  uint64_t state_;
};

}  // namespace tarn2
