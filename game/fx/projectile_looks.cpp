#include "game/fx/projectile_looks.h"

#include "engine/render/mesh_renderer.h"
#include "game/art/projectile_art.h"

namespace game::fx {

void ProjectileTrail(engine::TrailRenderer& trail, const BulletTypeSO& type) {
  trail.material = art::ProjectileTrailMaterial(type);
  trail.width = 0.16f;
  trail.time = 0.3f;  // at 30 to 90 units/s a tracer across most of the arena, fading as it goes
}

}  // namespace game::fx
