// The phase the loaded scene is in, as headless runs report it:
// "boot", "start" (waiting for the start button), "first", "handover",
// "second" or "end" (the level-end panel is open).
#pragma once

#include <string>

namespace game {

std::string CurrentPhase();

}  // namespace game
