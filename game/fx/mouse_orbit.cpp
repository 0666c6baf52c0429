#include "game/fx/mouse_orbit.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/scene/transform.h"

namespace game {

void MouseOrbit::OnUpdate() {
  rot.x -= engine::input::GetAxis("Mouse Y");
  rot.y += engine::input::GetAxis("Mouse X");
  const glm::quat from = transform().Rotation();
  glm::quat to = engine::QuatFromEuler(rot);
  // The same turn either sign: ease the short way, never through a zero-length blend.
  if (glm::dot(from, to) < 0.0f) to = -to;
  const float t = std::min(engine::Time().deltaTime * 5.0f, 1.0f);
  const glm::quat blend(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                        from.z + (to.z - from.z) * t);
  transform().SetRotation(glm::normalize(blend));
}

}  // namespace game
