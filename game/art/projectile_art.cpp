#include "game/art/projectile_art.h"

#include "engine/render/material.h"

namespace game::art {

void RegisterProjectileArt() {
  engine::Material blast;
  blast.shader = "Unlit";  // a flash of its own light: the dusk lighting must not dim it
  blast.color = {1.0f, 0.62f, 0.2f, kBlastStartAlpha};
  engine::RegisterMaterial(kBlastMaterial, blast);
}

}  // namespace game::art
