#include "engine/nav/nav_update.h"

namespace engine::nav {

void BakeScene(Scene&) {}
void UpdateScene(Scene&, float) {}

}  // namespace engine::nav
