// The frame loop's entry into navigation.
//
// BakeScene runs once a scene's builder has made its objects and before any
// hook: it bakes the scene's navigation mesh from every active, enabled
// NavSurface and NavObstacle (with the NavMesh module's SceneBakeSettings) and
// may be called again after a level changes them. UpdateScene runs once per
// frame and moves the agents. A scene without navigation components costs
// nothing in either: no module is made for it.
#pragma once

namespace engine {
class Scene;
}

namespace engine::nav {

void BakeScene(Scene& scene);
void UpdateScene(Scene& scene, float dt);

}  // namespace engine::nav
