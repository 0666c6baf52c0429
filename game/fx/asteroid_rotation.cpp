/*
 * Multiplies each frame's share of the spin on the right of the local rotation, so it turns about
 * the object's own axes.
 */
#include "game/fx/asteroid_rotation.h"

#include "engine/core/clock.h"
#include "engine/scene/transform.h"

namespace game {

void AsteroidRotation::OnUpdate() {
  engine::Transform& t = transform();
  t.SetLocalRotation(t.LocalRotation() * engine::QuatFromEuler(Rot * engine::Time().deltaTime));
}

}  // namespace game
