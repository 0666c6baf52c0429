/*
 * Keeps one settings object for all callers, built on first call.
 */
#include "engine/render/render_settings.h"

namespace engine {

RenderSettings& CurrentRenderSettings() {
  static RenderSettings settings;
  return settings;
}

}  // namespace engine
