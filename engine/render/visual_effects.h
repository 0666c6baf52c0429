// Advancing what only the eye sees: particle systems and trails.
//
// The app calls it once per frame while it renders (also on frames it does not
// draw, so a screenshot after N frames shows N frames of sparks), after the
// game's frame step and before Renderer::RenderScene. Seconds.
#pragma once

namespace engine {

class Scene;

void UpdateVisualEffects(Scene& scene, float deltaTime);

}  // namespace engine
