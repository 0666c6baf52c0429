// Recycled memory for the small records made and dropped many times a second (coroutine frames, tween
// records): freed blocks go to a free list of their size class and are handed out again, so once a scene
// has warmed up its routines and tweens no longer reach the heap. Blocks are kept for the process.
// Under AddressSanitizer the pool steps aside, so use after free is still caught. Main thread only.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace engine::pool {

namespace detail {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // larger blocks go straight to the heap
constexpr std::size_t kBlocksPerChunk = 64;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  FreeBlock* free[kLargest / kGrain] = {};
  std::vector<void*> chunks;  // reachable for leak checkers; never returned
};

// Never destroyed: records may be given back by other statics' destructors at exit.
inline Pools& Get() {
  static Pools* pools = new Pools;
  return *pools;
}

constexpr std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace detail

inline void* Allocate(std::size_t size) {
  if (!detail::kPooled || size > detail::kLargest) return ::operator new(size);
  detail::Pools& p = detail::Get();
  const std::size_t c = detail::ClassOf(size);
  if (!p.free[c]) {
    const std::size_t block = (c + 1) * detail::kGrain;
    char* chunk = static_cast<char*>(::operator new(block* detail::kBlocksPerChunk));
    p.chunks.push_back(chunk);
    for (std::size_t i = detail::kBlocksPerChunk; i-- > 0;)
      p.free[c] = new (chunk + i * block) detail::FreeBlock{p.free[c]};
  }
  detail::FreeBlock* b = p.free[c];
  p.free[c] = b->next;
  return b;
}

// `size` is the one the block was allocated with.
inline void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!detail::kPooled || size > detail::kLargest) {
    ::operator delete(block);
    return;
  }
  detail::Pools& p = detail::Get();
  const std::size_t c = detail::ClassOf(size);
  p.free[c] = new (block) detail::FreeBlock{p.free[c]};
}

// For std::allocate_shared, which then keeps the object and its count in one pooled block.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::pool
