#include "game/bot/steering.h"

#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/level/level_display.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"

namespace game::bot {
namespace {

// A locked pickup closer than this to the path pushes the hero back: go round it.
constexpr float kClearance = 1.3f;

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

bool Collectable(const PickupDisplay& p) {
  return !p.isPicked && (p.isActive || p.isBonusPickup) && p.gameObject().CompareTag("Pickable");
}

}  // namespace

std::optional<Aim> ChooseAim() {
  const GameManager* gm = GameManager::instance.Get();
  const Player* hero = gm ? gm->player.Get() : nullptr;
  if (!hero) return std::nullopt;
  const glm::vec3 from = Flat(hero->transform().Position());
  const PickupDisplay* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  // Kept between calls, so steering does not allocate once it has seen the field (main thread only).
  static std::vector<glm::vec3> locked;
  locked.clear();
  // The level controller's list of the field's pickups: the same objects a search by tag would find, without
  // asking every object of the scene for its components each frame.
  const LevelDisplay* level = LevelDisplay::instance.Get();
  if (!level) return std::nullopt;
  for (const auto& ref : level->Pickups()) {
    const PickupDisplay* p = ref.Get();
    if (!p || !p->gameObject().ActiveInHierarchy() || !p->gameObject().CompareTag("Pickable")) continue;
    const glm::vec3 at = Flat(p->transform().Position());
    if (!Collectable(*p)) {
      locked.push_back(at);
      continue;
    }
    const float d = glm::distance(from, at);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  if (!best) return std::nullopt;
  const glm::vec3 target = Flat(best->transform().Position());
  glm::vec3 dir = target - from;
  if (glm::length(dir) < 1e-4f) return Aim{target, {0, 0, 1}};
  dir = glm::normalize(dir);
  // Step sideways past the nearest locked pickup that sits on the way, on the side it is not.
  float nearest = std::numeric_limits<float>::max();
  glm::vec3 dodge{0.0f};
  for (const glm::vec3& l : locked) {
    const glm::vec3 rel = l - from;
    const float along = glm::dot(rel, dir);
    if (along <= 0.0f || along > bestDistance) continue;
    const glm::vec3 side = rel - dir * along;
    if (glm::length(side) >= kClearance || along >= nearest) continue;
    nearest = along;
    const glm::vec3 away = glm::length(side) > 1e-3f ? -glm::normalize(side) : glm::vec3(dir.z, 0.0f, -dir.x);
    dodge = away * (kClearance - glm::length(side)) / kClearance;
  }
  return Aim{target, glm::normalize(dir + dodge * 1.5f)};
}

glm::vec2 DragFor(glm::vec3 direction, float cameraHeadingDegrees, float lengthPixels) {
  // The joystick turns a screen drag (x, y) into the ground vector rotY(heading) * (x, 0, y); undo the turn.
  const glm::quat undo = glm::angleAxis(glm::radians(-cameraHeadingDegrees), glm::vec3(0, 1, 0));
  const glm::vec3 local = undo * direction;
  const glm::vec2 screen{local.x, local.z};
  const float length = glm::length(screen);
  return length > 1e-6f ? screen / length * lengthPixels : glm::vec2(0.0f);
}

}  // namespace game::bot
