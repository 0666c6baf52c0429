// How a projectile's trail looks in flight: the bullet type's own trail
// material, a little narrower than a pickup's default streak. Looks only; the
// hero switches the trail on when it fires.
#pragma once

#include "game/core/bullet_type_so.h"

namespace engine {
class TrailRenderer;
}

namespace game::fx {

void ProjectileTrail(engine::TrailRenderer& trail, const BulletTypeSO& type);

}  // namespace game::fx
