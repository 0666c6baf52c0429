// The game's template objects, made by code and kept in the engine's template
// store for the life of the process. Content names them ("HitParticle", ...);
// FindTemplate builds a template the first time it is asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace game {

// nullptr for a name no template has.
engine::GameObject* FindTemplate(std::string_view name);
std::vector<std::string> TemplateNames();

}  // namespace game
