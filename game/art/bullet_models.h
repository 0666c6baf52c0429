// The bullet models: what a pickup looks like on the field, in a magazine and
// in flight. Each type has its own silhouette and colours.
//
// A model stands upright, centred on the pickup's origin, its base 0.2 below
// it (the pickup's sphere rests 0.35 above the ground, so bullets hover a
// little over their glow). Sub-mesh 0 is the body, drawn with the type's own
// material; sub-mesh 1 the metal parts, drawn with its "_metal" material.
// Vertex colours only shade details; the materials carry the colours.
#pragma once

#include <glm/vec4.hpp>

#include "engine/render/mesh_data.h"
#include "game/core/bullet_type_so.h"

namespace game::art {

struct BulletColors {
  glm::vec4 body;
  glm::vec4 metal;
};

// Known item names get their own look; any other type borrows one by its index (explosive types an
// explosive look), hue-shifted so that it still differs.
BulletColors BulletColorsFor(const BulletTypeSO& type);
// `far`: the coarse version drawn where a pickup is small on screen (kBulletFarBelowPixels).
engine::MeshData BulletModel(const BulletTypeSO& type, bool far = false);
// A model whose bounding sphere is less than this many pixels in radius on screen is drawn far.
inline constexpr float kBulletFarBelowPixels = 28.0f;

}  // namespace game::art
