#include "engine/physics/physics_step.h"

namespace engine::physics {

void StepScene(Scene&, float) {}

}  // namespace engine::physics
