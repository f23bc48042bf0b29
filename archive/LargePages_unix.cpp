// Large pages through madvise: transparent huge pages where the system
// offers them only on request.
#include <sys/mman.h>

#include <cstdint>

#include "archive/LargePages.h"

namespace tarn2 {

void PreferLargePages(const void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  if (bytes < 2 * kLarge) return;
  const auto begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t lo = (begin + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t hi = (begin + bytes) & ~(kLarge - 1);
  if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);  // a refusal changes nothing
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace tarn2
