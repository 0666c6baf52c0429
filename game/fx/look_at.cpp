#include "game/fx/look_at.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace game {

void LookAt::OnUpdate() {
  const engine::GameObject* target = Target.Get();
  if (!target) {
    if (!reportedNoTarget_)
      engine::log::Warn("fx", "LookAt on \"" + gameObject().name + "\" has no target; it keeps its rotation");
    reportedNoTarget_ = true;
    return;
  }
  const glm::vec3 to = target->transform().Position() - transform().Position();
  if (glm::dot(to, to) < 1e-12f) return;  // on the target: any way is as good, keep the last
  transform().LookAt(target->transform().Position(), {0.0f, 1.0f, 0.0f});
}

}  // namespace game
