/*
 * Answers sphere overlaps and raycasts by running Bullet's own tests with collectors that turn raw
 * hits into Collider pointers. Each collector filters twice: needsCollision skips whole objects
 * with nothing on the mask, then addSingleResult checks the layer of the one collider that was
 * hit, since a body can carry colliders on different layers. The free functions find the scene's
 * world and forward to its methods.
 */
#include "engine/physics/queries.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/scene/scene.h"

namespace engine::physics {
namespace {

bool OnMask(const Collider& c, uint32_t mask) { return (LayerBit(c.gameObject().layer) & mask) != 0; }

// Gathers a collider once per contact point, so the list can hold repeats until
// World::OverlapSphere removes them. The pointers must be set before the test runs, as they have
// no defaults.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const World* world;
  const btCollisionObject* probe;
  uint32_t mask;
  std::vector<Collider*>* out;

  // Only objects with a collider on the mask are measured: a wide search among many others stays cheap.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) &&
           world->AnyOnMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may report points that are still a small gap apart; a positive distance is such a gap
    // and does not count as touching.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may pass the probe as either side of the pair, so the other side and its index are
    // picked by comparing objects.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
    const int index = firstIsProbe ? index1 : index0;
    // The index selects one collider out of a compound body. When the callback gives a negative
    // one, the wrapper's own index is used.
    Collider* c = world->ColliderAt(other->getCollisionObject(), index >= 0 ? index : other->m_index);
    if (c && OnMask(*c, mask)) out->push_back(c);
    return 0;
  }
};

// Keeps the nearest acceptable hit. Bullet reports hits in no promised distance order, so each one
// is compared with the best so far.
struct RayCollector : btCollisionWorld::RayResultCallback {
  const World* world;
  uint32_t mask;
  bool hitTriggers;
  Collider* best = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) &&
           world->AnyOnMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 means no child
    // was named.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world->ColliderAt(r.m_collisionObject, child);
    // A rejected hit returns the old fraction, so it does not shorten the ray and a collider
    // behind it can still be found.
    if (!c || !OnMask(*c, mask) || (!hitTriggers && c->IsTrigger())) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

void World::OverlapSphere(const glm::vec3& centre, float radius, uint32_t layerMask,
                          std::vector<Collider*>& out) const {
  // Cleared before the arguments are checked, so a refused query does not leave earlier results in
  // the caller's vector.
  out.clear();
  if (!Finite(centre) || !Finite(radius) || radius <= 0.0f) {
    log::Warn("physics", "an overlap query with a bad centre or radius found nothing");
    return;
  }
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapCollector collector;
  collector.world = this;
  collector.probe = &probe;
  collector.mask = layerMask;
  collector.out = &out;
  // With all group bits set, the base filter does not reject an object merely because its
  // collision mask leaves out the default group.
  collector.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
  Bullet().contactTest(&probe, collector);
  // Sorting by serial also puts repeats of a collider side by side, which std::unique needs
  // because it drops only equal neighbours.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool World::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                    RaycastHit* out, bool hitTriggers) const {
  const float length = glm::length(direction);
  if (!Finite(origin) || !Finite(direction) || !Finite(maxDistance) || maxDistance <= 0.0f || length < 1e-6f) {
    log::Warn("physics", "a ray with a bad origin, direction or distance found nothing");
    return false;
  }
  // Dividing by the length makes the ray maxDistance long whatever the size of the direction, so
  // the hit fraction converts straight to units: with maxDistance 40, a fraction of 0.25 is a
  // distance of 10.
  const glm::vec3 to = origin + direction / length * maxDistance;
  RayCollector collector;
  collector.world = this;
  collector.mask = layerMask;
  collector.hitTriggers = hitTriggers;
  collector.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
  Bullet().rayTest(ToBt(origin), ToBt(to), collector);
  // A miss leaves `out` untouched, so only the return value tells whether its contents belong to
  // this ray.
  if (!collector.best) return false;
  if (out) {
    out->collider = collector.best;
    out->distance = collector.m_closestHitFraction * maxDistance;
    out->point = origin + direction / length * out->distance;
    out->normal = glm::normalize(ToGlm(collector.normal));
  }
  return true;
}

std::vector<Collider*> OverlapSphere(Scene& scene, const glm::vec3& centre, float radius, uint32_t layerMask) {
  std::vector<Collider*> out;
  if (const World* world = scene.FindModule<World>()) world->OverlapSphere(centre, radius, layerMask, out);
  return out;
}

bool Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
             RaycastHit* out) {
  if (const World* world = scene.FindModule<World>())
    return world->Raycast(origin, direction, maxDistance, layerMask, out);
  return false;
}

}  // namespace engine::physics
