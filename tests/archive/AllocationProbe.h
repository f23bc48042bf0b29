#pragma once
// Records the largest single allocation made through operator new while a
// probe is alive, so that tests can show that a count read from a file did
// not turn into a huge allocation. The whole test binary allocates through
// the replacement in AllocationProbe.cpp; with no probe alive it only
// forwards to malloc and free.
#include <cstddef>

namespace tarn2::test {

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  size_t Largest() const;
};

}  // namespace tarn2::test
