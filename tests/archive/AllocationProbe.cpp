#include "archive/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_on{false};
std::atomic<size_t> g_largest{0};

void* Allocate(size_t n) {
  if (g_on.load(std::memory_order_relaxed)) {
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
  }
  return std::malloc(n ? n : 1);
}

}  // namespace

namespace tarn2::test {

AllocationProbe::AllocationProbe() {
  g_largest = 0;
  g_on = true;
}
AllocationProbe::~AllocationProbe() { g_on = false; }
size_t AllocationProbe::Largest() const { return g_largest; }

}  // namespace tarn2::test

// The scalar forms, all of them so that every scalar new pairs with its
// delete; the array and aligned forms stay with the runtime, in pairs.
void* operator new(size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
