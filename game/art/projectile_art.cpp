#include "game/art/projectile_art.h"

#include "engine/render/material.h"
#include "game/art/bullet_models.h"

namespace game::art {

std::string ProjectileTrailMaterial(const BulletTypeSO& type) { return "trail_" + type.itemName; }

void RegisterProjectileArt(const GameContent& content) {
  for (const auto& type : content.bulletTypes) {
    engine::Material trail;
    trail.shader = "Unlit";
    // A shade deeper than the bullet's body: brass and cream would melt together.
    const glm::vec4 body = BulletColorsFor(*type).body;
    trail.color = {body.r * 0.8f, body.g * 0.8f, body.b * 0.8f, 0.9f};
    engine::RegisterMaterial(ProjectileTrailMaterial(*type), trail);
  }
  engine::Material blast;
  blast.shader = "Unlit";  // a flash of its own light: the dusk lighting must not dim it
  blast.color = {1.0f, 0.55f, 0.12f, kBlastStartAlpha};
  engine::RegisterMaterial(kBlastMaterial, blast);
}

}  // namespace game::art
