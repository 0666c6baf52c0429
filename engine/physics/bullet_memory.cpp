#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>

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

void* Allocate(std::size_t size, int alignment) {
  const std::size_t align = alignment > static_cast<int>(kHeader) ? static_cast<std::size_t>(alignment) : kHeader;
  const std::size_t total = size + kHeader + (align - kHeader);
  char* start = static_cast<char*>(pool::Allocate(total));
  const auto at = (reinterpret_cast<std::uintptr_t>(start) + kHeader + align - 1) & ~(std::uintptr_t{align} - 1);
  char* block = reinterpret_cast<char*>(at);
  *reinterpret_cast<Header*>(block - kHeader) = {start, total};
  return block;
}

void Free(void* block) {
  if (!block) return;
  const Header h = *reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader);
  pool::Free(h.start, h.size);
}

}  // namespace

void UseRecycledBulletMemory() {
  static const bool installed = (btAlignedAllocSetCustomAligned(&Allocate, &Free), true);
  (void)installed;
}

}  // namespace engine::physics
