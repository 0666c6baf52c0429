/*
 * Steps the scene's listed particle systems, then its trails; a scene without render lists skips
 * the particles but still advances its trails.
 */
#include "engine/render/visual_effects.h"

#include "engine/render/particle_system.h"
#include "engine/render/render_lists.h"
#include "engine/render/trail_points.h"
#include "engine/scene/scene.h"

namespace engine {

void UpdateVisualEffects(Scene& scene, float deltaTime) {
  if (const RenderLists* lists = FindRenderLists(scene))
    for (ParticleSystem* system : lists->particleSystems.Items()) system->Simulate(deltaTime);
  AdvanceTrails(scene, deltaTime);
}

}  // namespace engine
