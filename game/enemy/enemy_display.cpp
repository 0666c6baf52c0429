/*
 * Runs an enemy's life: it waits, walks to the origin, flinches when hit, and dies as a ragdoll
 * that fades out. Direct hits and explosions lower the same health and meet in Death, which shuts
 * down agent, animator and capsule and hands the bones to the ragdoll. Direct hits also exchange
 * damage credit with the level through remainingPower; explosions do not. The flags _isDead,
 * _isIdle and _isTakingDamage decide which reactions may still start.
 */
#include "game/enemy/enemy_display.h"
#include "game/fx/sounds.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/combat/projectile_display.h"
#include "game/core/game_manager.h"
#include "game/enemy/character_canvas.h"
#include "game/enemy/enemy_item_display.h"
#include "game/level/level_display.h"
#include "game/player/player.h"

namespace game {
namespace {

constexpr char kLog[] = "enemy";
constexpr glm::vec3 kOrigin{0.0f};

// What a projectile deals: its type's power times the hero's power multiplier (1 without a hero).
float DamageOf(const ProjectileDisplay& projectile) {
  if (!projectile.bulletTypeSo) {
    engine::log::Warn(kLog, "projectile \"" + projectile.gameObject().name +
                                "\" has no bullet type and deals no damage; give it its bulletTypeSo");
    return 0.0f;
  }
  // A type power of 10 with a hero multiplier of 1.5 deals 15.
  float multiplier = 1.0f;
  if (GameManager* gm = GameManager::instance.Get())
    if (Player* hero = gm->player.Get()) multiplier = hero->extraUpgradePowerMultiplier;
  return projectile.bulletTypeSo->power * multiplier;
}

// Inactive children are skipped together with everything below them, so they keep their layer.
void SetLayerBelow(engine::GameObject& object, int layer) {
  object.layer = layer;
  for (engine::Transform* child : object.transform().Children())
    if (child->gameObject().ActiveSelf()) SetLayerBelow(child->gameObject(), layer);
}

void CollectItems(engine::GameObject& object, std::vector<engine::Ref<EnemyItemDisplay>>& out) {
  if (!object.ActiveInHierarchy()) return;
  for (EnemyItemDisplay* item : object.GetComponents<EnemyItemDisplay>())
    if (item->Enabled()) out.emplace_back(item);
  for (engine::Transform* child : object.transform().Children()) CollectItems(child->gameObject(), out);
}

}  // namespace

void EnemyDisplay::OnEnable() {
  // A body shown again stays a body.
  if (_isDead) return;
  // Set at once and not only in Activate, because a hit can land during that routine's wait.
  _currentHealth = maxHealth;
  _isHurt = false;
  StartRoutine(Activate());
  CreateHealthBar();
}

void EnemyDisplay::OnDisable() {
  // Deactivation ends the damage reaction early: undo its slowed turning so the next one starts afresh.
  if (_isTakingDamage) {
    _isTakingDamage = false;
    if (agent) agent->angularSpeed *= kFlinchTurnDivisor;
  }
}

// An enemy shown again reuses its bar. The bar starts hidden either way, and ChangeColorOnDamage
// shows it at a hit.
void EnemyDisplay::CreateHealthBar() {
  if (CharacterCanvas* bar = characterCanvas.Get()) {
    bar->gameObject().SetActive(false);
    return;
  }
  GameManager* gm = GameManager::instance.Get();
  engine::GameObject* prefab = gm ? gm->characterCanvasPrefab.Get() : nullptr;
  if (!prefab) {
    engine::log::Warn(kLog, "\"" + gameObject().name +
                                "\" has no health bar: no game manager with a characterCanvasPrefab in the scene; "
                                "set the health-bar template on the game manager");
    return;
  }
  engine::GameObject& bar = gameObject().scene().Instantiate(*prefab, &transform());
  bar.transform().SetLocalPosition(canvasPosition ? canvasPosition->transform().LocalPosition() : glm::vec3(0.0f));
  bar.transform().SetLocalEulerAngles(glm::vec3(0.0f));
  bar.SetActive(false);
  characterCanvas = bar.GetComponent<CharacterCanvas>();
  if (!characterCanvas)
    engine::log::Warn(kLog, "the health-bar template \"" + prefab->name + "\" has no CharacterCanvas; \"" +
                                gameObject().name + "\" shows no health; add one to the template");
}

engine::Routine EnemyDisplay::Activate() {
  co_await engine::WaitSeconds{kActivateSeconds};
  // Health has been full since activation; a share given since then is taken up, a wound is not healed.
  if (!_isHurt) _currentHealth = maxHealth;
  WalkToOrigin();
}

void EnemyDisplay::WalkToOrigin() {
  // An idle enemy stays idle even when a waiting Activate or Damage routine gets here after
  // ToIdle.
  if (_isIdle) return;
  if (agent && agent->IsOnNavMesh()) agent->SetDestination(kOrigin);
  if (animator) animator->SetBool("isWalking", true);
}

bool EnemyDisplay::TakeDamage(ProjectileDisplay& projectile) {
  // False leaves the projectile active, so the caller can tell that the dead body did not absorb
  // it.
  if (_isDead) return false;
  // Plays only while the counter is 0. With a kHitParticleEvery of 3, counting from 0, that is
  // hits 1, 4 and 7.
  if (particlePlayCount == 0)
    if (engine::ParticleSystem* particle = hitParticle.Get()) particle->Play();
  if (++particlePlayCount >= kHitParticleEvery) particlePlayCount = 0;
  projectile.gameObject().SetActive(false);

  _isHurt = true;
  _currentHealth -= DamageOf(projectile);
  LevelDisplay* level = LevelDisplay::instance.Get();
  // The level's damage credit: overkill and fallen bullets, spent by the next direct hit.
  if (level && level->remainingPower > 0.0f) {
    // Say the credit is 8. Health of 10 after the hit drops to 2 and uses up the credit; health of
    // 5 drops to 0 and leaves a credit of 3.
    const float credit = level->remainingPower;
    if (_currentHealth >= credit) {
      _currentHealth -= credit;
      level->remainingPower = 0.0f;
    } else {
      // Health may already be negative here: with -4 and a credit of 8, the overkill joins the
      // credit, which becomes 12. Health is then set to 0, so the addition before Death does not
      // count the overkill twice.
      level->remainingPower = credit - _currentHealth;
      _currentHealth = 0.0f;
    }
  }
  ChangeColorOnDamage();

  if (_currentHealth <= 0.0f) {
    // Adds something only when no credit was applied above: health of -4 then leaves a credit of
    // 4.
    if (level) level->remainingPower += std::fabs(_currentHealth);
    Death();
  } else if (!_isTakingDamage && gameObject().ActiveInHierarchy()) {
    // A hit during a running reaction still deals damage but starts no second one, so the turning
    // speed is divided once per reaction.
    _isTakingDamage = true;
    if (agent) {
      if (agent->IsOnNavMesh()) agent->SetDestination(transform().Position() - kStepBack * transform().Forward());
      agent->angularSpeed /= kFlinchTurnDivisor;
    }
    StartRoutine(Damage());
  }
  return true;
}

// After the flinch the walk resumes, yet _isTakingDamage stays set for kRecoverSeconds more, so
// rapid fire cannot start the next flinch straight away.
engine::Routine EnemyDisplay::Damage() {
  if (animator) animator->SetTrigger("Damage");
  co_await engine::WaitSeconds{kFlinchSeconds};
  if (agent) agent->angularSpeed *= kFlinchTurnDivisor;
  WalkToOrigin();
  co_await engine::WaitSeconds{kRecoverSeconds};
  _isTakingDamage = false;
}

// A body that is already dead is only pushed. For a living enemy Death must run first, because it
// builds the ragdoll that ExplodeEffect pushes.
void EnemyDisplay::TakeExplodeDamage(ProjectileDisplay& projectile) {
  if (!_isDead) {
    if (GameManager* gm = GameManager::instance.Get())
      gm->DeathParticle(transform().Position() + kDeathEffectOffset, glm::vec4(1.0f));
    _isHurt = true;
    _currentHealth -= DamageOf(projectile);
    ChangeColorOnDamage();
    // A survivor is neither pushed nor interrupted.
    if (_currentHealth > 0.0f) return;
    Death();
  }
  ExplodeEffect(projectile.transform().Position());
}

void EnemyDisplay::ExplodeEffect(glm::vec3 explodePosition) {
  if (engine::physics::Rigidbody* hips = _ragdoll.SpineParentBody())
    hips->AddExplosionForce(kExplosionForce, explodePosition, kExplosionRadius, kExplosionUpwards,
                            engine::physics::ForceMode::Impulse);
}

void EnemyDisplay::ChangeColorOnDamage() {
  CharacterCanvas* bar = characterCanvas.Get();
  if (!bar) return;
  bar->gameObject().SetActive(true);
  // Health of 30 out of 120 gives 0.25. A maxHealth of 0 gives 0 and avoids the division.
  bar->ChangeHealthBar(maxHealth > 0.0f ? _currentHealth / maxHealth : 0.0f);
}

void EnemyDisplay::Death() {
  // Two killing blows in one physics step (two explosions, a hit and an explosion) die once.
  if (_isDead) return;
  sounds::Play(sounds::Cue::EnemyDeath);
  if (LevelDisplay* level = LevelDisplay::instance.Get())
    level->EnemyKilled();
  else
    engine::log::Warn(
        kLog, "\"" + gameObject().name + "\" died with no level controller in the scene; the kill is not counted");

  for (const auto& ref : bodyRenderers)
    if (engine::MeshRenderer* body = ref.Get()) {
      // The raw pointer relies on the renderer's life token to end the tween with the renderer.
      // The tween writes alpha too, so kDarkenSeconds must not outlast kFadeDelaySeconds, or it
      // would compete with FadeOut.
      engine::Material* look = &body->MaterialInstance();
      engine::tween::To<glm::vec4>(
          body, body->LifeToken(), [look] { return look->color; }, [look](glm::vec4 c) { look->color = c; },
          glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), kDarkenSeconds);
    }
  if (agent) {
    agent->ResetPath();
    agent->SetEnabled(false);
  }
  if (animator) animator->SetEnabled(false);
  _isDead = true;
  if (capsuleCollider) capsuleCollider->SetEnabled(false);

  // The walk and the flinch end here; the bones are the ragdoll's from now on.
  StopAllRoutines();
  _isTakingDamage = false;
  // The body weighs what the living enemy did, so a blast throws it across the arena rather than out of sight.
  engine::anim::RagdollSettings settings;
  if (auto* body = gameObject().GetComponent<engine::physics::Rigidbody>()) {
    // The mass has to be read before the body is destroyed.
    settings.totalMass = body->Mass();
    engine::Destroy(*body);  // nothing of the living body stays in the world
  }
  if (engine::anim::HumanoidSkeleton* bones = FindSkeleton())
    _ragdoll = engine::anim::BuildRagdoll(*bones, settings);
  else
    engine::log::Warn(kLog, "\"" + gameObject().name + "\" has no humanoid skeleton to fall as a ragdoll");
  // Must come after StopAllRoutines, which would end the fade as well.
  if (gameObject().ActiveInHierarchy()) StartRoutine(FadeOut());

  SetLayerBelow(gameObject(), engine::physics::LayerIndex("DeadBody"));
  std::vector<engine::Ref<EnemyItemDisplay>> items;
  // Collected before the first Drop, so that a change Drop makes to the hierarchy cannot disturb
  // the walk over the children.
  CollectItems(gameObject(), items);
  for (const auto& item : items)
    if (item) item->Drop();
}

// Tries the wired reference, then the animator's skeleton, then a search of the children. On null,
// Death goes on without a ragdoll.
engine::anim::HumanoidSkeleton* EnemyDisplay::FindSkeleton() {
  if (engine::anim::HumanoidSkeleton* bones = skeleton.Get()) return bones;
  if (engine::anim::Animator* a = animator.Get())
    if (engine::anim::HumanoidSkeleton* bones = a->Skeleton()) return bones;
  return gameObject().GetComponentInChildren<engine::anim::HumanoidSkeleton>(true);
}

engine::Routine EnemyDisplay::FadeOut() {
  co_await engine::WaitSeconds{kFadeDelaySeconds};
  // The first body renderer still present sets the starting alpha for the whole body; with none it
  // is 1.
  float alpha = 1.0f;
  for (const auto& ref : bodyRenderers)
    if (engine::MeshRenderer* body = ref.Get()) {
      alpha = body->MaterialInstance().color.a;
      break;
    }
  // The display itself, not a copy of its list: the fade's callback stays small enough for the pooled blocks.
  auto fade = [self = engine::Ref<EnemyDisplay>(this)](float a) {
    if (!self) return;
    for (const auto& ref : self->bodyRenderers)
      if (engine::MeshRenderer* body = ref.Get()) body->MaterialInstance().color.a = a;
  };
  engine::tween::Number(this, LifeToken(), alpha, 0.0f, kFadeSeconds, fade)
      .OnComplete([enemy = engine::Ref<engine::GameObject>(gameObject())] {
        if (enemy) enemy->SetActive(false);
      });
}

void EnemyDisplay::ToIdle() {
  // OnEnable does not clear this flag, so the enemy stays idle when it is shown again.
  _isIdle = true;
  if (animator) animator->SetBool("isWalking", false);
  if (agent) {
    agent->speed = 0.0f;
    agent->stoppingDistance = 50.0f;
    agent->acceleration = 1000.0f;
  }
  if (auto* body = gameObject().GetComponent<engine::physics::Rigidbody>()) body->SetKinematic(true);
}

// Points a copy's references at its own parts instead of the original's. The skeleton has to be
// remapped before the last statement, which looks up the ragdoll on it.
void EnemyDisplay::RemapReferences(const engine::CloneMap& map) {
  map.Remap(animator);
  map.Remap(skeleton);
  map.Remap(agent);
  map.Remap(capsuleCollider);
  for (auto& r : bodyRenderers) map.Remap(r);
  map.Remap(characterCanvas);
  map.Remap(canvasPosition);
  map.Remap(hitParticle);
  // A copy's bodies are its own bones' (a copy of a living enemy has none).
  _ragdoll = _isDead && skeleton ? engine::anim::FindRagdoll(*skeleton) : engine::anim::Ragdoll{};
}

}  // namespace game
