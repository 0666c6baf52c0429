// The built-in magazine-line slot, made by code in the engine's template store.
//
// Layout of the template "MagazineSlot":
//   MagazineSlot (MagazineSlot behaviour)
//     FullParticle      particle system played when the slot becomes full
//     Magazine0 .. N-1  one Magazine per bullet itemIndex, inactive
//       BulletSlot0 .. 2  kStackingPointsPerMagazine stacking points, side by side
// Plain scene objects: the renderer gives the magazines their meshes by name.
// With three stacking points a magazine holds 3 x (multiplier + 1) bullets.
// Built once per model count on first use; valid for the life of the process.
#pragma once

#include "engine/scene/game_object.h"

namespace game {

inline constexpr int kStackingPointsPerMagazine = 3;
inline constexpr int kDefaultMagazineModelCount = 6;  // bullet itemIndex 0 to 5
inline constexpr float kStackingPointSpacing = 0.3f;  // local units, along the slot's x axis

engine::GameObject& MagazineSlotTemplate(int magazineModelCount = kDefaultMagazineModelCount);

}  // namespace game
