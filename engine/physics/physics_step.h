// The frame loop's entry into physics: one fixed step of the scene's world,
// then its contact events handed to the behaviours. A scene without a world
// costs nothing.
#pragma once

namespace engine {
class Scene;
}

namespace engine::physics {

void StepScene(Scene& scene, float dt);

}  // namespace engine::physics
