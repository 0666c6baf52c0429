// UpgradeSO: one growth stage of the hero (data asset from content/growth_stages.json).
// The stages are listed by growth; a stage's position in the list is its index.
#pragma once

#include <glm/vec3.hpp>

namespace game {

struct UpgradeSO {
  int upgradeIndex = 0;                // designer value; nothing reads it
  int powerToNextUpgrade = 0;          // collected power at which the hero moves to the next stage
  float baseMoveSpeed = 0.0f;          // world units per second
  float baseSize = 1.0f;               // uniform scale
  glm::vec3 cameraPos{0.0f};           // main camera's local position
  float firstDistanceToPlayer = 0.0f;  // hero to first magazine slot
  float eachBetweenDistance = 0.0f;    // between magazine slots
  glm::vec3 scaleOfMagazines{1.0f};
  int subLevelCountToNextLevel = 0;  // size-upgrade sub-levels to the next stage
};

}  // namespace game
