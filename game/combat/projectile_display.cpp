#include "game/combat/projectile_display.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_points.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/art/projectile_art.h"
#include "game/combat/launch_solution.h"
#include "game/core/game_manager.h"
#include "game/enemy/enemy_display.h"
#include "game/fx/projectile_looks.h"
#include "game/fx/sounds.h"

namespace game {

namespace ph = engine::physics;
namespace tw = engine::tween;

namespace {

// A sphere collider refuses a zero radius; the blast starts from this.
constexpr float kMinBlastRadius = 1e-3f;
constexpr std::size_t kBlastedRoom = 32;  // enemies one blast throws, beyond which its list grows
// The bullet models stand upright, nose up: in flight the nose leads along the forward axis.
constexpr glm::vec3 kNoseForward{90.0f, 0.0f, 0.0f};

// The enemy a touched collider belongs to: the living body's capsule sits on the enemy itself, a dead body's
// colliders on the bones below it.
EnemyDisplay* EnemyOf(engine::GameObject& touched) {
  for (engine::Transform* t = &touched.transform(); t; t = t->Parent())
    if (auto* enemy = t->gameObject().GetComponent<EnemyDisplay>()) return enemy;
  return nullptr;
}

}  // namespace

void ProjectileDisplay::RemapReferences(const engine::CloneMap& map) {
  map.Remap(rigidbody);
  map.Remap(_hitTrigger);
  map.Remap(_blast);
  map.Remap(_blastLook);
}

void ProjectileDisplay::ActivateBullet(engine::Transform& firePosition, BulletTypeSO& bullet,
                                       engine::Transform& targetT) {
  isExplodeded = false;
  _collided = false;
  _flightSeconds = 0.0f;
  engine::Transform& self = transform();
  // A hop into the magazine or an unlock squash may still be running: it would drag the projectile back.
  tw::Kill(&self);
  if (bullet.canExplode) {
    self.SetLocalScale(glm::vec3(0.0f));
    tw::ScaleTo(self, glm::vec3(kFlightScale), kGrowSeconds);
  } else {
    self.SetLocalScale(glm::vec3(kFlightScale));
  }
  self.SetPosition(firePosition.Position());
  self.SetRotation(firePosition.Rotation());
  if (self.ChildCount() > 0) self.GetChild(0).SetLocalEulerAngles(kNoseForward);
  bulletTypeSo = &bullet;

  ph::Rigidbody* body = gameObject().GetComponent<ph::Rigidbody>();
  if (!body) body = &gameObject().AddComponent<ph::Rigidbody>();
  rigidbody = body;
  body->SetKinematic(false);
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  PrepareColliders(bullet.canExplode);

  if (auto* trail = gameObject().GetComponent<engine::TrailRenderer>()) {
    // Nothing of the ride in the magazine: the streak starts at the muzzle.
    engine::ForgetTrail(gameObject().scene(), *trail);
    fx::ProjectileTrail(*trail, bullet);
    trail->emitting = true;
  }
  gameObject().SetActive(true);
  Launch(targetT.Position());
}

void ProjectileDisplay::PrepareColliders(bool explosive) {
  bool solid = false;
  gameObject().ForEachComponent<ph::Collider>([&](ph::Collider& c) {
    if (&c == _hitTrigger.Get() || &c == _blast.Get()) return;
    c.SetEnabled(true);
    solid = solid || !c.IsTrigger();
  });
  if (!solid) gameObject().AddComponent<ph::SphereCollider>(kSolidRadius);
  if (explosive || _hitTrigger) return;
  // Made a trigger before it joins the world, so that it never pushes the body for a moment.
  auto trigger = std::make_unique<ph::SphereCollider>(kHitRadius);
  trigger->SetTrigger(true);
  _hitTrigger = static_cast<ph::SphereCollider*>(&gameObject().AddComponent(std::move(trigger)));
}

void ProjectileDisplay::Launch(glm::vec3 pos) {
  target = pos;
  ph::Rigidbody* body = rigidbody.Get();
  if (!body) {
    engine::log::Error("projectile", "\"" + gameObject().name + "\" has no rigid body to launch; it stays where it is");
    return;
  }
  body->SetUseGravity(true);
  body->SetVelocity(body->Velocity() + CalculateLaunchData());
}

glm::vec3 ProjectileDisplay::CalculateLaunchData() {
  gravity = kGravity;
  const bool explosive = bulletTypeSo && bulletTypeSo->canExplode;
  // Only a plain shot draws from the generator: an explosive one leaves the sequence as it was.
  const glm::vec3 jitter = explosive ? glm::vec3(0.0f) : engine::random::InsideUnitSphere();
  static const engine::AnimationCurve kFlat;
  const GameManager* gm = GameManager::instance.Get();
  const engine::Transform& self = transform();
  const launch::Solution s = launch::Solve({self.Position(), target, self.Forward(), explosive}, jitter,
                                           gm ? gm->bulletHeightCurve : kFlat, gravity);
  target = s.aim;
  return s.velocity;
}

void ProjectileDisplay::OnFixedUpdate() {
  if (_collided) {
    EndWithoutHit();
    return;
  }
  ph::Rigidbody* body = rigidbody.Get();
  if (!body) return;
  const glm::vec3 velocity = body->Velocity();
  const float speed = glm::length(velocity);
  transform().SetRotation(engine::LookRotation(speed > 1e-5f ? velocity / speed : glm::vec3(0.0f)));
  if (isExplodeded) return;
  _flightSeconds += engine::Clock::kFixedStep;
  if (_flightSeconds > kMaxFlightSeconds || transform().Position().y < kLostHeight) gameObject().SetActive(false);
}

void ProjectileDisplay::OnUpdate() {
  // A collision in the frame's last physics step is settled here, after that step's contacts.
  if (_collided) EndWithoutHit();
}

void ProjectileDisplay::OnTriggerEnter(const engine::Contact& contact) {
  engine::GameObject* other = contact.otherObject;
  if (!other || !other->CompareTag("Enemy") || !bulletTypeSo) return;
  EnemyDisplay* enemy = EnemyOf(*other);
  if (!enemy) return;
  if (!bulletTypeSo->canExplode) {
    ++_directHits;
    sounds::Play(sounds::Cue::Hit);
    enemy->TakeDamage(*this);
  } else if (isExplodeded) {
    // A dead body meets the blast with every bone: it is thrown once per blast, like a living enemy.
    const auto seen = [enemy](const engine::Ref<EnemyDisplay>& e) { return e.Get() == enemy; };
    if (std::find_if(_blasted.begin(), _blasted.end(), seen) != _blasted.end()) return;
    _blasted.emplace_back(enemy);
    ++_explodeHits;
    enemy->TakeExplodeDamage(*this);
  }
}

void ProjectileDisplay::OnCollisionEnter(const engine::Contact& contact) {
  if (contact.otherObject && contact.otherObject->CompareTag("Missile")) return;
  if (!bulletTypeSo) return;
  if (bulletTypeSo->canExplode) {
    if (!isExplodeded) StartRoutine(Explode());
    return;
  }
  _collided = true;
}

void ProjectileDisplay::EndWithoutHit() {
  _collided = false;
  engine::log::Info("projectile", "nohit");
  gameObject().SetActive(false);
}

engine::Routine ProjectileDisplay::Explode() {
  engine::Transform& self = transform();
  if (self.ChildCount() > 0) self.GetChild(0).gameObject().SetActive(false);
  sounds::Play(sounds::Cue::Explosion);
  if (GameManager* gm = GameManager::instance.Get())
    gm->PlayParticleAtPositionWithColor(self.Position() + glm::vec3(0.0f, -1.0f, 0.0f), glm::vec4(1.0f));
  // The blast stays where it went off instead of rolling on with the bullet.
  if (ph::Rigidbody* body = rigidbody.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetKinematic(true);
  }
  auto sphere = std::make_unique<ph::SphereCollider>(kMinBlastRadius);
  sphere->SetTrigger(true);
  _blast = static_cast<ph::SphereCollider*>(&gameObject().AddComponent(std::move(sphere)));
  isExplodeded = true;
  _blasted.reserve(kBlastedRoom);  // made with the blast, not in the frames it reaches enemies

  engine::GameObject& look = gameObject().scene().CreateObject("Blast", &self);
  look.transform().SetLocalScale(glm::vec3(0.0f));
  auto& ball = look.AddComponent<engine::MeshRenderer>();
  ball.mesh = art::kBlastMesh;
  ball.sharedMaterials = {art::kBlastMaterial};
  ball.castShadows = false;
  _blastLook = &look;

  const float radius = bulletTypeSo ? std::max(bulletTypeSo->explodeRadius, 0.0f) : 0.0f;
  const tw::Handle grow =
      tw::Number(this, LifeToken(), 0.0f, radius, kExplodeSeconds, [this](float r) { ShowBlast(r); });
  co_await tw::WaitForCompletion(grow);
  gameObject().SetActive(false);
}

void ProjectileDisplay::ShowBlast(float radius) {
  if (ph::SphereCollider* sphere = _blast.Get()) sphere->SetRadius(std::max(radius, kMinBlastRadius));
  engine::GameObject* look = _blastLook.Get();
  if (!look) return;
  look->transform().SetLocalScale(glm::vec3(2.0f * radius));
  const float full = bulletTypeSo ? bulletTypeSo->explodeRadius : 0.0f;
  const float progress = full > 0.0f ? std::clamp(radius / full, 0.0f, 1.0f) : 1.0f;
  if (auto* ball = look->GetComponent<engine::MeshRenderer>())
    ball->MaterialInstance().color.a = art::kBlastStartAlpha + (art::kBlastEndAlpha - art::kBlastStartAlpha) * progress;
}

void ProjectileDisplay::OnDisable() {
  // Nothing keeps running on a projectile that is done: the blast's growth and an explosive's scale-in.
  tw::Kill(this);
  tw::Kill(&transform());
  _collided = false;
}

}  // namespace game
