// Layers: 32 named slots; GameObject::layer holds the index. Masks are bit sets
// of layer indices (bit i = layer i) used by the queries.
//
// The fixed table: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
// 5 "UI", 8 "Player", 9 "Enemy", 10 "Pickup", 11 "DeadBody", 12 "Ground".
// RegisterLayer fills the first free slot. Every pair of layers collides unless
// IgnoreLayerCollision says otherwise (queries ignore this). The table and the
// collision matrix are process-wide; main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine::physics {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The index of a named layer, or -1 when no layer has that name.
int LayerIndex(std::string_view name);
// The name of a layer ("" for a free slot or an index out of range).
std::string_view LayerName(int index);
// The index of `name`, registering it in the first free slot when new; -1 (with a log line) when the
// name is empty or all 32 slots are taken.
int RegisterLayer(std::string_view name);
// Bits of the named layers; an unknown name adds nothing and writes one log line.
uint32_t LayerMask(std::initializer_list<std::string_view> names);
// The bit of a layer index; an index out of range counts as "Default".
inline uint32_t LayerBit(int index) { return index >= 0 && index < kLayerCount ? 1u << index : 1u; }

// Whether colliders on layers a and b touch at all (no contact, no push). Takes effect for pairs that meet from
// then on. An index out of range counts as "Default".
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool LayersCollide(int a, int b);

}  // namespace engine::physics
