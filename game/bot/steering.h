// Where the built-in player wants the hero to go: the nearest pickup the hero
// can collect, around the locked ones in the way. Reads the scene only.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game::bot {

struct Aim {
  glm::vec3 target;     // the pickup aimed at
  glm::vec3 direction;  // unit ground direction to move in, after avoiding locked pickups
};

// From the running level scene; nothing when it has no hero or nothing is left to collect.
std::optional<Aim> ChooseAim();

// The screen offset (pixels, y up) a finger must drag from its touch point to move the hero along
// `direction` on the ground, seen through a camera with this heading (degrees about the vertical).
glm::vec2 DragFor(glm::vec3 direction, float cameraHeadingDegrees, float lengthPixels);

}  // namespace game::bot
