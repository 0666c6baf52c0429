/*
 * Advances a scene's physics by looking up its world and stepping it by dt.
 */
#include "engine/physics/physics_step.h"

#include "engine/physics/world.h"
#include "engine/scene/scene.h"

namespace engine::physics {

void StepScene(Scene& scene, float dt) {
  if (World* world = scene.FindModule<World>()) world->Step(dt);
}

}  // namespace engine::physics
