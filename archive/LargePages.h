#pragma once
// A store of a million results fills some 70 MB at once; backed by large
// pages it takes a few dozen page faults instead of tens of thousands.
#include <cstddef>

namespace tarn2 {

// Asks the system to back the whole large pages inside the block with large
// pages when they are first touched. Only a hint: nothing changes where the
// system has no such pages, and small blocks are left alone.
void PreferLargePages(const void* data, size_t bytes);

// The same for the room a vector has reserved.
template <class V>
void PreferLargePages(const V& v) {
  PreferLargePages(v.data(), v.capacity() * sizeof(typename V::value_type));
}

}  // namespace tarn2
