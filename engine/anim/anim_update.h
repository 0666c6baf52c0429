// The frame loop's entry into animation: controllers advance and pose their
// skeletons once per frame, after the tweens and before the late step.
#pragma once

namespace engine {
class Scene;
}

namespace engine::anim {

void UpdateScene(Scene& scene, float dt);

}  // namespace engine::anim
