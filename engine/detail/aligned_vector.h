#pragma once

// Vectors whose storage starts at a 64-byte boundary. Internal to the engine.

#include <cstddef>
#include <new>
#include <vector>

namespace viterbi::detail {

// Storage at 64-byte boundaries: no vector load splits a cache line, wherever
// the heap puts a decoder.
template <class T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};

  CacheLineAllocator() = default;
  template <class U>
  explicit CacheLineAllocator(const CacheLineAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  // Unsized: clang does not offer sized deallocation unless asked to.
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kAlignment); }
  friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
};

template <class T>
using AlignedVector = std::vector<T, CacheLineAllocator<T>>;

}  // namespace viterbi::detail
