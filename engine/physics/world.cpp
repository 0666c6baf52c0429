#include "engine/physics/world.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/collider.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace engine::physics {
namespace {

// Before any Bullet object is made, so every block Bullet frees came from the same allocator.
[[maybe_unused]] const bool kRecycledBulletMemory = (UseRecycledBulletMemory(), true);

std::string Quoted(const Component& c) { return "\"" + c.gameObject().name + "\""; }

// Who a Bullet object moves with: colliders of one body (or of one static object) never touch each other.
const void* OwnerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return o->getUserPointer();
  if (o->getUserIndex() == kColliderObject) {
    const auto* c = static_cast<const Collider*>(o->getUserPointer());
    if (const Rigidbody* body = c->AttachedRigidbody()) return body;
    return &c->gameObject();
  }
  return o;
}

// The layer a Bullet object collides as: its body's object for the solids of a body, else its collider's object.
int LayerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<const Rigidbody*>(o->getUserPointer())->gameObject().layer;
  if (o->getUserIndex() == kColliderObject)
    return static_cast<const Collider*>(o->getUserPointer())->gameObject().layer;
  return 0;
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!LayersCollide(LayerOf(o0), LayerOf(o1))) return false;
    // Only a trigger can meet its own body (solids of one body are one Bullet object): skip the lookup otherwise.
    if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & btBroadphaseProxy::SensorTrigger)) return true;
    return OwnerOf(o0) != OwnerOf(o1);
  }
};

struct BodyWaker : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kBodyObject && !o->isStaticOrKinematicObject()) o->activate(true);
    return true;
  }
};

bool InBullet(const btCollisionObject& o) { return o.getBroadphaseHandle() != nullptr; }

// Whether code moved an object since its matrix was last synced, bit for bit: an unmoved object hands back the very
// matrix it was synced with, and this costs a fraction of sixteen float comparisons for every body each step.
// Non-finite matrices are never kept as synced (see SyncedMatrix), so an object with one is looked at every step.
bool Moved(const glm::mat4& now, const glm::mat4& synced) { return std::memcmp(&now, &synced, sizeof now) != 0; }

// A matrix to compare against later; all zeros (never an object's matrix) when it is not finite.
glm::mat4 SyncedMatrix(const glm::mat4& m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!std::isfinite(m[i][j])) return glm::mat4(0.0f);
  return m;
}

glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.LossyScale()); }

// Bullet ships a direct sphere-box test but, by default, sends those pairs through the general convex test
// (GJK), several times slower; every pickup resting on the field is such a pair. The direct test is smaller than
// the convex one, so it fits the dispatcher's pool of algorithms.
class CollisionConfiguration : public btDefaultCollisionConfiguration {
 public:
  CollisionConfiguration() { boxSphere_.m_swapped = true; }
  btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int type0, int type1) override {
    if (type0 == SPHERE_SHAPE_PROXYTYPE && type1 == BOX_SHAPE_PROXYTYPE) return &sphereBox_;
    if (type0 == BOX_SHAPE_PROXYTYPE && type1 == SPHERE_SHAPE_PROXYTYPE) return &boxSphere_;
    return btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(type0, type1);
  }

 private:
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere_;
};
static_assert(sizeof(btSphereBoxCollisionAlgorithm) <= sizeof(btConvexConvexAlgorithm));

}  // namespace

struct World::Parts {
  CollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  Solver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btEmptyShape empty;  // the shape of a body without solid colliders
};

namespace {

// The pair cache grows its arrays and hash table by doubling when it first holds more pairs than ever: done here,
// by adding and dropping made-up pairs, so a busy step later does not. Its pairs keep the order they come in
// (the table only finds them), so nothing the step computes changes.
void GrowPairCache(btOverlappingPairCache& cache) {
  constexpr int kProxies = 91;  // 4,095 pairs
  std::vector<btBroadphaseProxy> proxies(kProxies);
  for (int i = 0; i < kProxies; ++i) {
    proxies[static_cast<std::size_t>(i)].m_uniqueId = i + 1;
    proxies[static_cast<std::size_t>(i)].m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    proxies[static_cast<std::size_t>(i)].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  }
  for (int a = 0; a < kProxies; ++a)
    for (int b = a + 1; b < kProxies; ++b) cache.addOverlappingPair(&proxies[std::size_t(a)], &proxies[std::size_t(b)]);
  for (int a = 0; a < kProxies; ++a)
    for (int b = a + 1; b < kProxies; ++b)
      cache.removeOverlappingPair(&proxies[std::size_t(a)], &proxies[std::size_t(b)], nullptr);
}

}  // namespace

World::World(Scene& scene) : scene_(&scene), bt_(std::make_unique<Parts>()) {
  GrowPairCache(*bt_->world.getPairCache());
  bt_->world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Sleeping bodies keep their boxes; what code moves is updated by hand.
  bt_->world.setForceUpdateAllAabbs(false);
  bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
}

World::~World() {
  for (auto& joint : joints_) bt_->world.removeConstraint(joint.get());
  joints_.clear();
  // Nothing should be left (the scene unregisters everything first); let go of the rest safely.
  for (Rigidbody* b : bodies_) {
    if (InBullet(*b->body_)) bt_->world.removeRigidBody(b->body_.get());
    b->body_.reset();
    b->compound_.reset();
    b->attached_.clear();
    b->solids_.clear();
    b->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    if (c->object_ && InBullet(*c->object_)) bt_->world.removeCollisionObject(c->object_.get());
    c->object_.reset();
    c->shape_.reset();
    c->body_ = nullptr;
    c->world_ = nullptr;
  }
}

btDiscreteDynamicsWorld& World::Bullet() const { return bt_->world; }

glm::vec3 World::Gravity() const { return ToGlm(bt_->world.getGravity()); }

void World::SetGravity(const glm::vec3& gravity) {
  if (!Finite(gravity)) {
    log::Warn("physics", "a non-finite gravity was refused");
    return;
  }
  bt_->world.setGravity(ToBt(gravity));
  // Bullet skips sleeping bodies here; they would wake up under the old gravity.
  for (Rigidbody* b : bodies_)
    if (!b->kinematic_) b->body_->setGravity(b->useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
}

// ---- Registration ----

// Serials only grow (a collider switched on again takes a new one), so the awake marks by serial are grown here,
// with room ahead, rather than in a step.
uint32_t World::TakeSerial() {
  const uint32_t serial = nextSerial_++;
  const std::size_t words = serial / 64 + 1;
  if (awake_.size() < words) {
    if (awake_.capacity() < words) {
      const std::size_t room = std::max<std::size_t>(2 * words, 256);
      awake_.reserve(room);
      awakeWords_.reserve(room);
    }
    awake_.resize(words, 0);
  }
  return serial;
}

void World::AddCollider(Collider& c) {
  assert(!c.world_ && "collider registered twice");
  c.world_ = this;
  c.serial_ = TakeSerial();
  colliders_.push_back(&c);
  const Transform& t = c.transform();
  c.synced_ = SyncedMatrix(t.LocalToWorld());
  const glm::vec3 scale = AbsScale(t);
  c.shapeScale_ = Finite(scale) ? scale : glm::vec3(1.0f);
  c.shape_ = c.MakeShape(c.shapeScale_);
  Attach(c, FindBody(c));
}

void World::RemoveCollider(Collider& c) {
  Detach(c, true);
  std::erase(colliders_, &c);
  c.shape_.reset();
  c.world_ = nullptr;
  c.serial_ = 0;
}

void World::RefreshCollider(Collider& c, bool remakeShape, bool forgetContacts) {
  Detach(c, forgetContacts);
  if (remakeShape) c.shape_ = c.MakeShape(c.shapeScale_);
  Attach(c, FindBody(c));
}

void World::ResizeInPlace(Collider& c) {
  if (!c.shape_ || !c.ResizeShape(*c.shape_, c.shapeScale_)) {
    RefreshCollider(c, true, false);
    return;
  }
  if (c.object_) {
    if (InBullet(*c.object_)) bt_->world.updateSingleAabb(c.object_.get());
    if (!c.isTrigger_) WakeBodiesAround(*c.object_);
  } else if (c.body_) {
    RebuildBody(*c.body_);
  }
}

Rigidbody* World::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->Parent())
    for (const auto& component : t->gameObject().Components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->world_ == this) return body;
  return nullptr;
}

void World::Attach(Collider& c, Rigidbody* body) {
  c.body_ = body;
  if (body) body->attached_.push_back(&c);
  if (!c.shape_) return;  // inert until it has a shape
  if (body && !c.isTrigger_)
    RebuildBody(*body);
  else
    CreateOwnObject(c);
}

void World::Detach(Collider& c, bool forgetContacts) {
  if (forgetContacts) pairs_.Forget(&c);
  if (c.object_) {
    if (InBullet(*c.object_)) bt_->world.removeCollisionObject(c.object_.get());
    c.object_.reset();
    std::erase(ownColliders_, &c);
  }
  if (Rigidbody* body = c.body_) {
    c.body_ = nullptr;
    std::erase(body->attached_, &c);
    if (std::find(body->solids_.begin(), body->solids_.end(), &c) != body->solids_.end()) RebuildBody(*body);
  }
}

void World::CreateOwnObject(Collider& c) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c.shape_.get());
  object->setUserPointer(&c);
  object->setUserIndex(kColliderObject);
  if (c.isTrigger_) {
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setActivationState(DISABLE_DEACTIVATION);  // sees sleeping bodies too
  } else {
    object->setActivationState(ISLAND_SLEEPING);  // like Bullet's own static bodies: never wakes a sleeping pair
  }
  c.object_ = std::move(object);
  // In registration order, as the colliders are pushed.
  ownColliders_.insert(std::upper_bound(ownColliders_.begin(), ownColliders_.end(), c.serial_,
                                        [](uint32_t serial, const Collider* o) { return serial < o->serial_; }),
                       &c);
  PlaceOwnObject(c, false);
}

void World::PlaceOwnObject(Collider& c, bool reportBadPose, bool stepFollows) {
  const Transform& t = c.transform();
  const glm::vec3 position = t.TransformPoint(c.center_);
  const glm::quat rotation = t.Rotation();
  if (!Finite(position) || !Finite(rotation)) {
    // Just made: the next step looks again and tells, unless a body takes the collider first.
    if (!reportBadPose) {
      c.synced_ = glm::mat4(0.0f);
      return;
    }
    if (!c.badPoseLogged_)
      log::Warn("physics", "collider on " + Quoted(c) + " has a non-finite pose; it stays where it was");
    c.badPoseLogged_ = true;
    return;
  }
  c.badPoseLogged_ = false;
  btCollisionObject& object = *c.object_;
  object.setWorldTransform(ToBt(position, rotation));
  if (InBullet(object)) {
    // The step about to run boxes every awake object (triggers always are) anew: once is enough.
    if (!stepFollows || !object.isActive()) bt_->world.updateSingleAabb(&object);
  } else if (c.isTrigger_) {
    bt_->world.addCollisionObject(&object, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
  } else {
    bt_->world.addCollisionObject(&object, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
  if (!c.isTrigger_) WakeBodiesAround(object);
}

void World::WakeBodiesAround(const btCollisionObject& object) {
  btVector3 min, max;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
  BodyWaker waker;
  bt_->broadphase.aabbTest(min, max, waker);
}

void World::AddBody(Rigidbody& b) {
  assert(!b.world_ && "rigidbody registered twice");
  b.world_ = this;
  b.serial_ = TakeSerial();
  b.depth_ = 0;
  for (const Transform* t = b.transform().Parent(); t; t = t->Parent()) ++b.depth_;
  const auto at = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth_,
                                   [](int depth, const Rigidbody* other) { return depth < other->depth_; });
  bodies_.insert(at, &b);

  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, &bt_->empty, btVector3(0, 0, 0));
  b.body_ = std::make_unique<btRigidBody>(info);
  b.body_->setUserPointer(&b);
  b.body_->setUserIndex(kBodyObject);
  const Transform& t = b.transform();
  b.synced_ = SyncedMatrix(t.LocalToWorld());
  b.syncedScale_ = t.LossyScale();
  ClaimSubtree(b.transform());
  RebuildBody(b);
  if (!b.kinematic_) {
    b.body_->setLinearVelocity(ToBt(b.velocity_));
    b.body_->setAngularVelocity(ToBt(b.angularVelocity_));
  }
}

void World::RemoveBody(Rigidbody& b) {
  btRigidBody* body = b.body_.get();
  std::erase_if(joints_, [&](const std::unique_ptr<btTypedConstraint>& joint) {
    if (&joint->getRigidBodyA() != body && &joint->getRigidBodyB() != body) return false;
    DropJoint(*joint);
    return true;
  });
  if (InBullet(*body)) bt_->world.removeRigidBody(body);
  std::erase(bodies_, &b);
  b.world_ = nullptr;  // FindBody must not see it any more
  // Swapped, not moved, so both lists keep their buffers.
  std::vector<Collider*> moving = std::move(spareColliderList_);
  moving.swap(b.attached_);
  b.solids_.clear();
  for (Collider* c : moving) {
    c->body_ = nullptr;
    if (c->object_) {
      if (InBullet(*c->object_)) bt_->world.removeCollisionObject(c->object_.get());
      c->object_.reset();
      std::erase(ownColliders_, c);
    }
    Attach(*c, FindBody(*c));
  }
  moving.clear();
  spareColliderList_ = std::move(moving);
  b.body_.reset();
  b.compound_.reset();
  b.velocity_ = glm::vec3(0.0f);
  b.angularVelocity_ = glm::vec3(0.0f);
  b.serial_ = 0;
}

void World::RefreshBody(Rigidbody& b) { RebuildBody(b); }

void World::ClaimSubtree(Transform& root) {
  for (const auto& component : root.gameObject().Components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (!c || c->world_ != this) continue;
    Rigidbody* body = FindBody(*c);
    if (body == c->body_) continue;
    Detach(*c, false);
    Attach(*c, body);
  }
  for (Transform* child : root.Children()) ClaimSubtree(*child);
}

// Shape, mass, flags and pose of a body from its solid colliders. Takes it out of Bullet and puts it back,
// so cached collision algorithms never outlive the shapes they were made for.
void World::RebuildBody(Rigidbody& b) {
  btRigidBody& body = *b.body_;
  const bool wasPlaced = InBullet(body);
  if (wasPlaced) bt_->world.removeRigidBody(&body);

  b.solids_.clear();
  for (Collider* c : b.attached_)
    if (!c->isTrigger_ && c->shape_) b.solids_.push_back(c);

  const Transform& t = b.transform();
  glm::vec3 position = t.Position();
  glm::quat rotation = t.Rotation();
  const bool poseOk = Finite(position) && Finite(rotation);
  if (!poseOk) {
    if (!b.badPoseLogged_)
      log::Warn("physics", "rigidbody on " + Quoted(b) + " has a non-finite pose; it stays where it was");
    b.badPoseLogged_ = true;
    rotation = ToGlm(body.getWorldTransform().getRotation());
    position = ToGlm(body.getWorldTransform().getOrigin()) - rotation * b.com_;
  }

  // Each solid's pose relative to the body's object, and its share of the centre of mass.
  struct Part {
    glm::vec3 position;
    glm::quat rotation;
    bool identity;
  };
  std::vector<Part> parts;
  parts.reserve(b.solids_.size());
  const glm::quat inverse = glm::inverse(rotation);
  glm::vec3 com(0.0f);
  float weight = 0.0f;
  for (Collider* c : b.solids_) {
    const Transform& ct = c->transform();
    const bool sameObject = &ct == &t;
    Part part{inverse * (ct.TransformPoint(c->center_) - position),
              sameObject ? glm::quat(1, 0, 0, 0) : glm::normalize(inverse * ct.Rotation()), sameObject};
    if (!sameObject) part.identity = std::fabs(part.rotation.w) > 1.0f - 1e-6f;
    const float w = std::max(c->Volume(c->shapeScale_), 1e-9f);
    com += part.position * w;
    weight += w;
    parts.push_back(part);
  }
  if (weight > 0.0f) com /= weight;

  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = &bt_->empty;
  if (b.solids_.size() == 1 && parts[0].identity) {
    shape = b.solids_[0]->shape_.get();
    com = parts[0].position;
    b.solids_[0]->childPosition_ = glm::vec3(0.0f);
    b.solids_[0]->childRotation_ = glm::quat(1, 0, 0, 0);
  } else if (!b.solids_.empty()) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids_.size()));
    for (std::size_t i = 0; i < b.solids_.size(); ++i) {
      Collider& c = *b.solids_[i];
      c.childPosition_ = parts[i].position - com;
      c.childRotation_ = parts[i].rotation;
      compound->addChildShape(ToBt(c.childPosition_, c.childRotation_), c.shape_.get());
    }
    shape = compound.get();
  }
  body.setCollisionShape(shape);
  b.compound_ = std::move(compound);

  if (b.kinematic_) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    if (b.solids_.empty())
      inertia.setValue(0.1f * b.mass_, 0.1f * b.mass_, 0.1f * b.mass_);  // a small ball, so it still turns
    else
      shape->calculateLocalInertia(b.mass_, inertia);
    body.setMassProps(b.mass_, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  body.updateInertiaTensor();
  body.setDamping(b.drag_, b.angularDrag_);
  const uint32_t f = b.constraints_;
  body.setLinearFactor(
      btVector3(f & kFreezePositionX ? 0 : 1, f & kFreezePositionY ? 0 : 1, f & kFreezePositionZ ? 0 : 1));
  body.setAngularFactor(
      btVector3(f & kFreezeRotationX ? 0 : 1, f & kFreezeRotationY ? 0 : 1, f & kFreezeRotationZ ? 0 : 1));
  body.setFlags(b.useGravity_ ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);

  b.com_ = com;
  if (!poseOk && !wasPlaced) return;  // stays out until its object has a usable pose
  const btTransform pose = ToBt(position + rotation * com, rotation);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);

  int group = btBroadphaseProxy::DefaultFilter;
  int mask = btBroadphaseProxy::AllFilter;
  if (b.solids_.empty()) {
    group = mask = 0;  // nothing to collide with
  } else if (b.kinematic_) {
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  }
  bt_->world.addRigidBody(&body, group, mask);
  if (!b.useGravity_) body.setGravity(btVector3(0, 0, 0));
  if (b.kinematic_) {
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
}

Collider* World::ColliderAt(const btCollisionObject* object, int childIndex) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
  if (body->solids_.empty()) return nullptr;
  if (!body->compound_) return body->solids_[0];
  return childIndex >= 0 && childIndex < static_cast<int>(body->solids_.size()) ? body->solids_[childIndex] : nullptr;
}

bool World::AnyOnMask(const btCollisionObject* object, uint32_t layerMask) const {
  if (!object) return false;
  if (object->getUserIndex() == kColliderObject)
    return LayerBit(static_cast<const Collider*>(object->getUserPointer())->gameObject().layer) & layerMask;
  if (object->getUserIndex() != kBodyObject) return false;
  for (const Collider* c : static_cast<const Rigidbody*>(object->getUserPointer())->solids_)
    if (LayerBit(c->gameObject().layer) & layerMask) return true;
  return false;
}

// ---- Joints ----

btTypedConstraint* World::AddJoint(std::unique_ptr<btTypedConstraint> joint, bool collideConnected) {
  assert(joint && "AddJoint needs a joint");
  btTypedConstraint* raw = joint.get();
  bt_->world.addConstraint(raw, !collideConnected);
  joints_.push_back(std::move(joint));
  return raw;
}

void World::RemoveJoint(btTypedConstraint* joint) {
  std::erase_if(joints_, [&](const std::unique_ptr<btTypedConstraint>& j) {
    if (j.get() != joint) return false;
    DropJoint(*j);
    return true;
  });
}

void World::DropJoint(btTypedConstraint& joint) {
  bt_->world.removeConstraint(&joint);
  // A body held still by the joint may be asleep; let it fall now.
  joint.getRigidBodyA().activate(true);
  joint.getRigidBodyB().activate(true);
}

// ---- The step ----

void World::Step(float dt) {
  if (!Finite(dt) || dt <= 0.0f) {
    if (!badStepLogged_) log::Warn("physics", "a step of " + std::to_string(dt) + " s was skipped");
    badStepLogged_ = true;
    return;
  }
  PushMovedTransforms();
  bt_->world.stepSimulation(dt, 0);
  PullDynamicBodies();
  GatherContacts();
  DeliverContacts();
}

void World::PushMovedTransforms() {
  for (Rigidbody* b : bodies_)
    if (Moved(b->transform().LocalToWorld(), b->synced_)) PushBody(*b);
  // A push may remake a collider's object, taking it out of the list and putting it back in its place, or not.
  for (std::size_t i = 0; i < ownColliders_.size();) {
    Collider* c = ownColliders_[i];
    if (Moved(c->transform().LocalToWorld(), c->synced_)) PushCollider(*c);
    if (i < ownColliders_.size() && ownColliders_[i] == c) ++i;
  }
}

void World::PushBody(Rigidbody& b) {
  Transform& t = b.transform();
  const glm::vec3 position = t.Position();
  const glm::quat rotation = t.Rotation();
  const glm::vec3 scale = t.LossyScale();
  btRigidBody& body = *b.body_;
  if (!Finite(position) || !Finite(rotation) || !Finite(scale)) {
    if (!b.badPoseLogged_)
      log::Warn("physics", "rigidbody on " + Quoted(b) + " was given a non-finite pose; it keeps its last one");
    b.badPoseLogged_ = true;
    if (!b.kinematic_ && InBullet(body)) {
      // A dynamic body owns its object's pose: put the last good one back.
      const glm::quat r = ToGlm(body.getWorldTransform().getRotation());
      t.SetPosition(ToGlm(body.getWorldTransform().getOrigin()) - r * b.com_);
      t.SetRotation(r);
      b.synced_ = t.LocalToWorld();
    }
    return;
  }
  b.badPoseLogged_ = false;
  b.synced_ = t.LocalToWorld();
  if (scale != b.syncedScale_ || !InBullet(body)) {
    b.syncedScale_ = scale;
    // The old shapes stay alive until the body no longer refers to them.
    std::vector<std::unique_ptr<btCollisionShape>> old;
    for (Collider* c : b.attached_) {
      if (c->isTrigger_) continue;
      const glm::vec3 s = AbsScale(c->transform());
      if (s == c->shapeScale_ || !Finite(s)) continue;
      c->shapeScale_ = s;
      if (c->shape_ && c->ResizeShape(*c->shape_, s)) continue;
      old.push_back(std::move(c->shape_));
      c->shape_ = c->MakeShape(s);
    }
    // One shape of its own object, resized in place (a pickup's squash): new mass properties, same body. A rebuild
    // would take the body out of the world and put it back every frame of the squash. A body without solids (the
    // hero's) has nothing to resize: its triggers follow by themselves.
    const bool shapeless = b.solids_.empty() && body.getCollisionShape() == &bt_->empty;
    if (old.empty() && InBullet(body) && !b.compound_ && b.solids_.size() == 1 && &b.solids_[0]->transform() == &t &&
        body.getCollisionShape() == b.solids_[0]->shape_.get()) {
      b.com_ = glm::inverse(rotation) * (t.TransformPoint(b.solids_[0]->center_) - position);
      if (!b.kinematic_) {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
        body.setMassProps(b.mass_, inertia);
        body.updateInertiaTensor();
      }
    } else if (!old.empty() || !InBullet(body) || !shapeless) {
      RebuildBody(b);
      return;
    }
  }
  const btTransform pose = ToBt(position + rotation * b.com_, rotation);
  body.setWorldTransform(pose);
  if (!b.kinematic_) {
    body.setInterpolationWorldTransform(pose);
    body.activate(true);
  }
}

void World::PushCollider(Collider& c) {
  const Transform& t = c.transform();
  const glm::vec3 scale = AbsScale(t);
  if (!Finite(scale)) {
    PlaceOwnObject(c, true);  // logs the bad pose
    return;
  }
  c.synced_ = t.LocalToWorld();
  if (scale != c.shapeScale_) {
    c.shapeScale_ = scale;
    if (!c.ResizeShape(*c.shape_, scale)) {
      std::unique_ptr<btCollisionShape> old = std::move(c.shape_);
      c.shape_ = c.MakeShape(scale);
      btCollisionObject& object = *c.object_;
      if (InBullet(object))
        bt_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), &bt_->dispatcher);
      if (!c.shape_) {
        RefreshCollider(c, false, true);
        return;
      }
      object.setCollisionShape(c.shape_.get());
    }
  }
  PlaceOwnObject(c, true, true);
  if (c.badPoseLogged_) c.synced_ = glm::mat4(0.0f);  // look again next step
}

void World::PullDynamicBodies() {
  for (Rigidbody* b : bodies_) {
    btRigidBody& body = *b->body_;
    if (b->kinematic_ || !body.isActive() || !InBullet(body)) continue;
    const btTransform& pose = body.getWorldTransform();
    const glm::quat rotation = ToGlm(pose.getRotation());
    const glm::vec3 position = ToGlm(pose.getOrigin()) - rotation * b->com_;
    Transform& t = b->transform();
    if (!Finite(position) || !Finite(rotation)) {
      // Its object still has the last good pose: start again from there, at rest.
      if (!b->badPoseLogged_) log::Warn("physics", "rigidbody on " + Quoted(*b) + " blew up; it is put back at rest");
      b->badPoseLogged_ = true;
      const glm::vec3 p = t.Position();
      const glm::quat r = t.Rotation();
      const bool ok = Finite(p) && Finite(r);
      const btTransform reset = ok ? ToBt(p + r * b->com_, r) : btTransform::getIdentity();
      body.setWorldTransform(reset);
      body.setInterpolationWorldTransform(reset);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    t.SetPosition(position);
    t.SetRotation(rotation);
    b->synced_ = t.LocalToWorld();
  }
}

bool World::Asleep(const Collider& c) {
  const btCollisionObject* object = c.object_ ? c.object_.get() : c.body_ ? c.body_->body_.get() : nullptr;
  return object && InBullet(*object) && !object->isActive();
}

void World::GatherContacts() {
  btCollisionDispatcher& dispatcher = bt_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Resting pairs (both sides asleep) keep touching without being looked at: a field of sleeping pickups costs
    // nothing here.
    if (!o0->isActive() && !o1->isActive()) continue;
    if (!o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound()) {
      Collider* a = ColliderAt(o0, -1);
      Collider* b = ColliderAt(o1, -1);
      if (a && b && a != b) pairs_.Add(a, a->serial_, b, b->serial_, m, -1);
      continue;
    }
    // A compound's points may belong to different children.
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      Collider* a = ColliderAt(o0, p.m_index0);
      Collider* b = ColliderAt(o1, p.m_index1);
      if (a && b && a != b) pairs_.Add(a, a->serial_, b, b->serial_, m, j);
    }
  }
  began_.clear();
  MarkAwakeColliders();
  pairs_.Finish(
      began_,
      [](ContactPairs::Touch& t) {
        const auto* m = static_cast<const btPersistentManifold*>(t.source);
        int best = t.point;
        if (best < 0) {
          best = 0;
          for (int j = 1; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
        }
        const btManifoldPoint& p = m->getContactPoint(best);
        t.distance = p.getDistance();
        t.position = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from the manifold's second object to its first.
        t.normal = ToGlm(p.m_normalWorldOnB) * (t.flipped ? -1.0f : 1.0f);
      },
      [this](const ContactPairs::Held& t) {
        if (!awakeKnown_) return Asleep(*t.a) && Asleep(*t.b);
        return !Awake(static_cast<uint32_t>(t.key >> 32)) && !Awake(static_cast<uint32_t>(t.key));
      });
  for (const std::size_t word : awakeWords_) awake_[word] = 0;
  awakeWords_.clear();
}

// Marks the serials of the colliders whose Bullet objects are active, so that carrying the resting touches over
// looks at no collider. Only while every body and every collider's own object is in Bullet (a body with a
// non-finite pose stays out): then a collider is asleep exactly when its object is not active.
void World::MarkAwakeColliders() {
  awakeKnown_ = static_cast<std::size_t>(bt_->world.getNumCollisionObjects()) == bodies_.size() + ownColliders_.size();
  if (!awakeKnown_) return;
  const std::size_t words = nextSerial_ / 64 + 1;
  if (awake_.size() < words) {
    awake_.resize(words, 0);
    awakeWords_.reserve(words);
  }
  const auto mark = [this](const Collider& c) {
    const std::size_t word = c.serial_ / 64;
    if (!awake_[word]) awakeWords_.push_back(word);
    awake_[word] |= uint64_t{1} << (c.serial_ % 64);
  };
  bt_->world.ForEachActive([&](const btCollisionObject& o) {
    if (o.getUserIndex() == kColliderObject) {
      mark(*static_cast<const Collider*>(o.getUserPointer()));
    } else if (o.getUserIndex() == kBodyObject) {
      for (const Collider* c : static_cast<const Rigidbody*>(o.getUserPointer())->solids_) mark(*c);
    }
  });
}

void World::DeliverContacts() {
  if (began_.empty()) return;
  events_.clear();
  for (const ContactPairs::Touch& t : began_)
    events_.push_back(
        {Ref<Collider>(t.a), Ref<Collider>(t.b), t.a->isTrigger_ || t.b->isTrigger_, t.position, t.normal});
  began_.clear();
  // Handlers may switch colliders off or destroy them: look each side up again before it is told.
  const auto send = [this](Collider& to, Collider& other, const glm::vec3& point, const glm::vec3& normal,
                           bool trigger) {
    if (to.world_ != this) return;
    const Contact contact{&other, &other.gameObject(), point, normal};
    if (trigger)
      scene_->SendTriggerEnter(to.gameObject(), contact);
    else
      scene_->SendCollisionEnter(to.gameObject(), contact);
  };
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    if (Collider* a = e.a.Get(); a && e.b.Get()) send(*a, *e.b.Get(), e.point, e.normal, e.trigger);
    if (Collider* b = e.b.Get(); b && e.a.Get()) send(*b, *e.a.Get(), e.point, -e.normal, e.trigger);
  }
  events_.clear();
}

}  // namespace engine::physics
