// The game's ready-made controllers. Each call answers the same shared, immutable controller.
//
//  - Hero: trigger "Fire"; states "Idle" (breathing), "Fire" (recoil), "Reload" (played by name);
//    Fire and Reload go back to Idle when they end. A new "Fire" restarts the recoil.
//  - Weapon: trigger "Fire"; states "Idle", "Fire"; no skeleton needed.
//  - Enemy: bool "isWalking", trigger "Damage"; states "Idle", "Walk", "Damage" (flinch, from any
//    state); after the flinch it walks or idles as "isWalking" says.
#pragma once

#include <memory>

#include "engine/anim/animator_controller.h"

namespace engine::anim {

std::shared_ptr<const AnimatorController> HeroController();
std::shared_ptr<const AnimatorController> WeaponController();
std::shared_ptr<const AnimatorController> EnemyController();

}  // namespace engine::anim
