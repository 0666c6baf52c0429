// The look of a projectile's explosion: a translucent ball drawn with the
// growing blast sphere. The mesh is the unit "sphere" primitive (diameter 1),
// so a ball scaled by twice the blast radius covers exactly the blast.
#pragma once

namespace game::art {

inline constexpr char kBlastMesh[] = "sphere";
inline constexpr char kBlastMaterial[] = "blast";
// The ball's opacity as the blast starts and as it reaches its full radius.
inline constexpr float kBlastStartAlpha = 0.6f;
inline constexpr float kBlastEndAlpha = 0.12f;

// Registers the blast material. Part of RegisterArt.
void RegisterProjectileArt();

}  // namespace game::art
