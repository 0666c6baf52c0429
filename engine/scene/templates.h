// The process-wide store of template objects.
//
// Templates are scene objects that are never live: no hooks run for them and
// they outlive every scene. Content loading builds them here; the game copies
// them into the running scene with Scene::Instantiate.
#pragma once

#include "engine/scene/scene.h"

namespace engine {

Scene& TemplateStore();

}  // namespace engine
