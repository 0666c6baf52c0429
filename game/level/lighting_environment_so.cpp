/*
 * Overwrites the first phase's look field by field with the level's stored values, so render
 * settings not named here keep what they had.
 */
#include "game/level/lighting_environment_so.h"

#include "engine/render/render_settings.h"

namespace game {

void LightingEnvironmentSO::SetLightingForSecondPhase() const {
  // Bound by reference: writing to a copy would change nothing on screen.
  engine::RenderSettings& r = engine::CurrentRenderSettings();
  r.skybox = skybox;
  r.ambientSkyColor = skyColor;
  r.ambientEquatorColor = equatorColor;
  r.ambientGroundColor = groundColor;
  r.customReflection = cubemap;
  r.fog = useFog;
  r.fogColor = fogColor;
  r.fogStartDistance = fogStart;
  r.fogEndDistance = fogEnd;
}

}  // namespace game
