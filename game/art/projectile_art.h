// The look of projectiles: each bullet type's trail material, in the type's
// own colour so that the streak stands out on the pale arena, and the
// translucent ball drawn with an explosion's growing blast. The ball's mesh is
// the unit "sphere" primitive (diameter 1): scaled by twice the blast radius
// it covers exactly the blast.
#pragma once

#include <string>

#include "game/core/bullet_type_so.h"
#include "game/core/content.h"

namespace game::art {

inline constexpr char kBlastMesh[] = "sphere";
inline constexpr char kBlastMaterial[] = "blast";
// The ball's opacity as the blast starts and as it reaches its full radius.
inline constexpr float kBlastStartAlpha = 0.85f;
inline constexpr float kBlastEndAlpha = 0.35f;

std::string ProjectileTrailMaterial(const BulletTypeSO& type);

// Registers the trail materials of every bullet type and the blast material. Part of RegisterArt.
void RegisterProjectileArt(const GameContent& content);

}  // namespace game::art
