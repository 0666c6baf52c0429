#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/block_pool.h"

namespace engine::physics {
namespace {

// Just before the block handed to Bullet: where the pooled block starts and its size, for the free.
struct Header {
  void* start;
  std::size_t size;
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(Header) <= kHeader);

// Blocks too large for the engine's pool (contact manifolds, solver and pair arrays) are kept here by power of
// two, up to kLargestKept; larger ones go to the heap. Main thread only, like Bullet here.
constexpr std::size_t kLargestKept = std::size_t{1} << 20;
struct Kept {
  Kept* next;
};
Kept* g_kept[21] = {};

int Power(std::size_t size) {
  int p = 11;
  while ((std::size_t{1} << p) < size) ++p;
  return p;
}

void* Take(std::size_t& size) {
  if (size <= 1024 || size > kLargestKept) return pool::Allocate(size);
  const int p = Power(size);
  size = std::size_t{1} << p;
  if (Kept* k = g_kept[p]) {
    g_kept[p] = k->next;
    return k;
  }
  return pool::Allocate(size);
}

void Give(void* start, std::size_t size) {
  if (size <= 1024 || size > kLargestKept || !pool::detail::kPooled) return pool::Free(start, size);
  g_kept[Power(size)] = new (start) Kept{g_kept[Power(size)]};
}

void* Allocate(std::size_t size, int alignment) {
  const std::size_t align = alignment > static_cast<int>(kHeader) ? static_cast<std::size_t>(alignment) : kHeader;
  std::size_t total = size + kHeader + (align - kHeader);
  char* start = static_cast<char*>(Take(total));
  const auto at = (reinterpret_cast<std::uintptr_t>(start) + kHeader + align - 1) & ~(std::uintptr_t{align} - 1);
  char* block = reinterpret_cast<char*>(at);
  *reinterpret_cast<Header*>(block - kHeader) = {start, total};
  return block;
}

void Free(void* block) {
  if (!block) return;
  const Header h = *reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader);
  Give(h.start, h.size);
}

}  // namespace

void UseRecycledBulletMemory() {
  static const bool installed = (btAlignedAllocSetCustomAligned(&Allocate, &Free), true);
  (void)installed;
}

}  // namespace engine::physics
