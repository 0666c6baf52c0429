/*
 * Keeps two function-local static tables, one of names per slot and one of ignore bits per slot,
 * each built on first use. Registration and mask building both go through the exact-match name
 * lookup. The collision calls turn a bad index into slot 0, while the name calls answer it with an
 * empty view.
 */
#include "engine/physics/layers.h"

#include <array>
#include <string>

#include "engine/core/log.h"

namespace engine::physics {
namespace {

std::array<std::string, kLayerCount>& Table() {
  static std::array<std::string, kLayerCount> table = [] {
    std::array<std::string, kLayerCount> t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "Player";
    t[9] = "Enemy";
    t[10] = "Pickup";
    t[11] = "DeadBody";
    t[12] = "Ground";
    return t;
  }();
  return table;
}

// Bit j of entry i: layers i and j do not collide.
std::array<uint32_t, kLayerCount>& Ignored() {
  static std::array<uint32_t, kLayerCount> ignored{};
  return ignored;
}

int Slot(int index) { return index >= 0 && index < kLayerCount ? index : 0; }

}  // namespace

void IgnoreLayerCollision(int a, int b, bool ignore) {
  a = Slot(a);
  b = Slot(b);
  auto& ignored = Ignored();
  if (ignore) {
    // Both entries are written so the matrix stays symmetric and LayersCollide needs to read only
    // one. Ignoring layers 8 and 9 sets bit 9 in entry 8 and bit 8 in entry 9.
    ignored[a] |= 1u << b;
    ignored[b] |= 1u << a;
  } else {
    ignored[a] &= ~(1u << b);
    ignored[b] &= ~(1u << a);
  }
}

bool LayersCollide(int a, int b) { return !(Ignored()[Slot(a)] & (1u << Slot(b))); }

int LayerIndex(std::string_view name) {
  // Free slots hold empty strings, so without this test an empty name would match the first free
  // one.
  if (name.empty()) return -1;
  const auto& table = Table();
  for (int i = 0; i < kLayerCount; ++i)
    if (table[i] == name) return i;
  return -1;
}

std::string_view LayerName(int index) {
  if (index < 0 || index >= kLayerCount) return {};
  return Table()[index];
}

int RegisterLayer(std::string_view name) {
  if (name.empty()) {
    log::Warn("physics", "a layer needs a name");
    return -1;
  }
  // Looking first makes repeated registration return the same slot instead of using up another.
  if (const int existing = LayerIndex(name); existing >= 0) return existing;
  auto& table = Table();
  for (int i = 0; i < kLayerCount; ++i) {
    // Beyond the built-in names, new layers land in slots 3, 6, 7 and then 13 onwards.
    if (table[i].empty()) {
      table[i] = std::string(name);
      return i;
    }
  }
  log::Warn("physics", "no free layer for \"" + std::string(name) + "\"");
  return -1;
}

uint32_t LayerMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int index = LayerIndex(name);
    if (index < 0) {
      log::Warn("physics", "unknown layer \"" + std::string(name) + "\" left out of a mask");
      continue;
    }
    mask |= 1u << index;
  }
  return mask;
}

}  // namespace engine::physics
