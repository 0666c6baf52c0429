/*
 * Keeps each scene's list of enabled lights. Enabling appends a light unless it is already listed;
 * disabling removes it and keeps the others in order, so the next one becomes the main light when
 * the first goes.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/render/render_lists.h"
#include "engine/scene/game_object.h"

namespace engine {

const std::vector<Light*>& Light::Enabled(const Scene& scene) {
  static const std::vector<Light*> kNone;
  const RenderLists* lists = FindRenderLists(scene);
  return lists ? lists->lights : kNone;
}

void Light::OnEnable() {
  auto& lights = SceneRenderLists(gameObject().scene()).lights;
  if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() {
  auto& lights = SceneRenderLists(gameObject().scene()).lights;
  lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

}  // namespace engine
