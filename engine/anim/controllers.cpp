/*
 * Assembles three animator state graphs from procedural clips and hands each out through a
 * function-local static, so a graph is built on the first call and shared by later ones. The hero
 * and weapon builders add "Idle" before calling AddFire, whose transitions refer to it by name.
 */
#include "engine/anim/controllers.h"

#include "engine/anim/clips.h"

namespace engine::anim {

namespace {

// Leaves `sample` empty, which means the rest pose; the length only has to stay above zero.
Clip StillClip() {
  Clip clip;
  clip.length = 1.0f;
  clip.loop = true;
  return clip;
}

// Idle <-> Fire on the trigger "Fire", shared by the hero and its weapon.
void AddFire(AnimatorController& c) {
  c.AddTrigger("Fire");
  c.AddState("Fire", RecoilClip());
  c.AddTransition("Idle", "Fire", {.conditions = {{"Fire"}}, .blend = 0.05f});
  // Lets a second shot cut into the 0.3 s recoil instead of waiting for it to end.
  c.AddTransition("Fire", "Fire", {.conditions = {{"Fire"}}, .blend = 0.05f});
  c.AddTransition("Fire", "Idle", {.exitTime = 1.0f, .blend = 0.1f});
}

std::shared_ptr<const AnimatorController> MakeHero() {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", IdleClip());
  AddFire(*c);
  c->AddState("Reload", ReloadClip());
  // Leaving is the only transition "Reload" has, so a "Fire" trigger during the 1.2 s reload
  // matches nothing here.
  c->AddTransition("Reload", "Idle", {.exitTime = 1.0f, .blend = 0.15f});
  return c;
}

std::shared_ptr<const AnimatorController> MakeWeapon() {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", StillClip());
  AddFire(*c);
  return c;
}

std::shared_ptr<const AnimatorController> MakeEnemy() {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("isWalking", false);
  c->AddTrigger("Damage");
  c->AddState("Idle", IdleClip());
  c->AddState("Walk", WalkClip());
  c->AddState("Damage", FlinchClip());
  c->AddTransition("Idle", "Walk", {.conditions = {{"isWalking", true}}, .blend = 0.2f});
  c->AddTransition("Walk", "Idle", {.conditions = {{"isWalking", false}}, .blend = 0.2f});
  c->AddAnyStateTransition("Damage", {.conditions = {{"Damage"}}, .blend = 0.05f, .canTransitionToSelf = true});
  // This condition and the next are opposites, so exactly one of them holds when the 0.5 s flinch
  // ends.
  c->AddTransition("Damage", "Walk", {.conditions = {{"isWalking", true}}, .exitTime = 1.0f, .blend = 0.2f});
  c->AddTransition("Damage", "Idle", {.conditions = {{"isWalking", false}}, .exitTime = 1.0f, .blend = 0.2f});
  return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> HeroController() {
  static const auto kController = MakeHero();
  return kController;
}

std::shared_ptr<const AnimatorController> WeaponController() {
  static const auto kController = MakeWeapon();
  return kController;
}

std::shared_ptr<const AnimatorController> EnemyController() {
  static const auto kController = MakeEnemy();
  return kController;
}

}  // namespace engine::anim
