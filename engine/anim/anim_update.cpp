#include "engine/anim/anim_update.h"

namespace engine::anim {

void UpdateScene(Scene&, float) {}

}  // namespace engine::anim
