// FireManager: the scene's launcher. A shot launches the very bullet the hero
// collected: its scene object leaves the magazine, moves under the game
// manager's "temp" parent, gets a ProjectileDisplay and flies. No projectile
// object is made and the `bullets` pool is never drawn from by a shot. Shots
// fly on the layer "Projectile", whose members pass through each other.
// Reached through `instance`. Main thread only.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/bullet_type_so.h"
#include "game/core/pool_object.h"

namespace game {

class FireManager : public engine::Cloneable<FireManager> {
 public:
  static engine::Ref<FireManager> instance;

  PoolObject* bullets = nullptr;  // filled when the launcher becomes active; may be left empty

  // Launches `bullet` (a collected bullet's scene object) from `firePosition` at `target`.
  void Fire(BulletTypeSO& bulletTypeSo, engine::Transform& firePosition, engine::GameObject& bullet,
            engine::Transform& target);

 protected:
  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace game
