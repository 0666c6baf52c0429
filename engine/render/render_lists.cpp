/*
 * Reaches a scene's lists of enabled drawables through its modules, with separate paths for
 * mutable and const scenes.
 */
#include "engine/render/render_lists.h"

#include "engine/scene/scene.h"

namespace engine {

RenderLists& SceneRenderLists(Scene& scene) { return scene.Module<RenderLists>(); }
const RenderLists* FindRenderLists(const Scene& scene) { return scene.FindModule<RenderLists>(); }

}  // namespace engine
