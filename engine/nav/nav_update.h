// The frame loop's entry into navigation: the mesh is baked when a scene has
// been built (before its hooks run), and agents move once per frame.
#pragma once

namespace engine {
class Scene;
}

namespace engine::nav {

void BakeScene(Scene& scene);
void UpdateScene(Scene& scene, float dt);

}  // namespace engine::nav
