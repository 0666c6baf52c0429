// The hero's second phase: firing mode, the enemy check and the shots.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "game/combat/fire_manager.h"
#include "game/core/game_manager.h"
#include "game/fx/sounds.h"
#include "game/level/level_display.h"
#include "game/magazine/line_system.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"
#include "game/ui/canvas_manager.h"

namespace game {

namespace tw = engine::tween;
namespace ph = engine::physics;

void Player::SecondPhase() {
  if (playerCanvas) playerCanvas->SetActive(false);
  if (lineSystem) {
    lineSystem->moveLikeSnake = false;
    lineSystem->HideMagazines();
  }
  if (fillImage) fillImage->gameObject().SetActive(false);
  sounds::PlayMusic(sounds::Music::SecondPhase);
  _canControl = false;
  // A second call must not start a second check: both would fail the level.
  if (!_enemyCheck.IsRunning()) _enemyCheck = StartRoutine(CheckEnemies());
  if (animator) animator->SetEnabled(true);
  engine::log::Info("player", "Collected Bullet Count" + std::to_string(pickedUpBulletTypes.size()));
  if (_currentWeapon) _currentWeapon->HideDefaultMagazine();
  if (CanvasManager* canvas = CanvasManager::instance.Get(); canvas && canvas->gamePanel)
    canvas->gamePanel->SetActive(false);
  // The rig's second child is the scene's sun: the second phase lights the arena from another side.
  if (engine::Camera* camera = engine::Camera::Main(gameObject().scene()))
    if (engine::Transform* rig = camera->transform().Parent(); rig && rig->Children().size() > 1)
      rig->Children()[1]->SetLocalEulerAngles(kSecondPhaseLightEuler);
  if (pickedUpBulletTypes.empty())
    if (LevelDisplay* level = LevelDisplay::instance.Get()) level->NoBulletLeft();
}

engine::Routine Player::CheckEnemies() {
  for (;;) {
    const glm::vec3 here = transform().Position();
    std::vector<std::pair<float, ph::Collider*>>& found = _byDistance;
    found.clear();
    _nearby.clear();
    if (const ph::World* world = gameObject().scene().FindModule<ph::World>())
      world->OverlapSphere(here, kEnemySearchRadius, enemyLayer, _nearby);
    for (ph::Collider* c : _nearby) found.emplace_back(glm::distance(c->transform().Position(), here), c);
    if (!found.empty()) {
      // The nearest, the first in the query's order among equals; a stable sort would allocate its buffer.
      const auto nearest =
          std::min_element(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      std::iter_swap(found.begin(), nearest);
      engine::Transform& target = found.front().second->transform();
      _target = &target.gameObject();
      tw::LookAt(transform(), target.Position() + glm::vec3(0.0f, kAimHeight, 0.0f), kLookSeconds);
      const LevelDisplay* level = LevelDisplay::instance.Get();
      if (found.front().first <= kReachDistance && level && level->isSecondStageSet) {
        engine::log::Info("player", "PLAYER TOUCH ENEMY");
        BreakWeapon();
        if (LevelDisplay* l = LevelDisplay::instance.Get()) l->StopEnemies();
        co_await engine::WaitSeconds{kFailDelay};
        if (GameManager* gm = GameManager::instance.Get()) gm->LevelComplete(false);
        co_return;
      }
    }
    co_await engine::WaitSeconds{kEnemyCheckSeconds};
  }
}

void Player::BreakWeapon() {
  WeaponDisplay* weapon = _currentWeapon.Get();
  if (!weapon) return;
  weapon->gameObject().SetActive(false);
  const auto at = std::find_if(weapons.begin(), weapons.end(), [weapon](const auto& w) { return w.Get() == weapon; });
  const auto index = static_cast<std::size_t>(at - weapons.begin());
  DestroyedWeapon* broken = index < destroyedWeapons.size() ? destroyedWeapons[index].Get() : nullptr;
  if (!broken) {
    engine::log::Warn("player", "weapon " + std::to_string(index) +
                                    " has no broken model in destroyedWeapons; the hero is left without a weapon");
    return;
  }
  // The wreck shows the same level parts as the gun did. The gun's own object is already off, so each part's
  // own flag is read, not its flag in the hierarchy.
  for (std::size_t i = 0; i < weapon->levels.size() && i < broken->pieces.size(); ++i)
    if (broken->pieces[i] && weapon->levels[i])
      broken->pieces[i]->SetActive(weapon->levels[i]->gameObject().ActiveSelf());
  broken->gameObject().SetActive(true);
}

void Player::Fire(BulletTypeSO& bulletSO) {
  // With nothing to aim at (no enemy found yet, or it is gone) the shot waits and the bullet stays collected.
  engine::GameObject* target = _target.Get();
  if (!target) return;
  FireManager* launcher = FireManager::instance.Get();
  if (!launcher) {
    engine::log::Warn("player", "fire: the scene has no FireManager; the shot is held back (add one to the level)");
    return;
  }
  std::erase_if(pickedUpBulletTypes, [](const engine::Ref<PickupDisplay>& b) { return !b; });
  const auto first =
      std::find_if(pickedUpBulletTypes.begin(), pickedUpBulletTypes.end(),
                   [&bulletSO](const engine::Ref<PickupDisplay>& b) { return b->bulletTypeSo == &bulletSO; });
  if (first == pickedUpBulletTypes.end()) {
    // The count says there are bullets the hero does not carry; zero it so the button stops asking.
    engine::log::Warn("player", "fire: no collected bullet of type \"" + bulletSO.itemName + "\" though its count is " +
                                    std::to_string(bulletSO.collectedCount) + "; the count is set to 0");
    bulletSO.collectedCount = 0;
    return;
  }
  PickupDisplay& bullet = **first;

  if (animator) animator->SetTrigger("Fire");
  if (_currentWeapon) _currentWeapon->Fire(bulletSO, bullet);
  if (bullet.trailRenderer) bullet.trailRenderer->SetEnabled(true);
  engine::Transform& muzzle = barrelEndTransform ? barrelEndTransform->transform() : transform();
  launcher->Fire(bulletSO, muzzle, bullet.gameObject(), target->transform());
  sounds::Play(sounds::Cue::Shot);
  const auto fired = std::find_if(pickedUpBulletTypes.begin(), pickedUpBulletTypes.end(),
                                  [&bullet](const engine::Ref<PickupDisplay>& b) { return b.Get() == &bullet; });
  if (fired != pickedUpBulletTypes.end()) pickedUpBulletTypes.erase(fired);
  bulletSO.FireOneBullet();
  if (!pickedUpBulletTypes.empty()) return;
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->NoBulletLeft();
  SetEnabled(false);  // the enemy check goes on: a disabled behaviour keeps its routines
}

}  // namespace game
