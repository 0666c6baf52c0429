// World: the physics of one scene, on Bullet. Made on first use by the scene's
// first collider or rigidbody (scene.Module<World>()) and gone with the scene.
//
// Step(dt) runs one fixed step: transforms that code moved since the last step
// go into Bullet (static and kinematic colliders follow their objects; a
// dynamic body whose object was moved is teleported), then exactly one Bullet
// step of dt, then every awake dynamic body writes its pose back into its
// object, parents before children. Last, the contacts: the first touch of two
// colliders raises one trigger event (either is a trigger) or one collision
// event, delivered to the behaviours of both objects after the step; a touch
// that goes on raises nothing more until the two separate.
//
// Collision filtering: static and kinematic colliders never touch each other;
// colliders of the same body never touch; triggers see everything. Queries and
// Bounds() see the world as of the last step, plus what joined since.
// Main thread only; never call into the world from inside Bullet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/contact_pairs.h"
#include "engine/scene/ref.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btTypedConstraint;

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace engine::physics {

class Collider;
class Rigidbody;
struct RaycastHit;

class World {
 public:
  explicit World(Scene& scene);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One fixed step of dt seconds (> 0), contacts included.
  void Step(float dt);
  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // Colliders touching a sphere (real shapes, triggers and static ones included), in registration order.
  void OverlapSphere(const glm::vec3& centre, float radius, uint32_t layerMask, std::vector<Collider*>& out) const;
  // The nearest collider along a ray; false when nothing on the mask lies within maxDistance.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit* out, bool hitTriggers = true) const;

  // Joints between bodies (the ragdoll's). The world owns them; a joint goes when either of its bodies
  // leaves the world. collideConnected: whether the two joined bodies still collide with each other.
  btTypedConstraint* AddJoint(std::unique_ptr<btTypedConstraint> joint, bool collideConnected = false);
  void RemoveJoint(btTypedConstraint* joint);
  std::size_t JointCount() const { return joints_.size(); }

  // The collider behind a Bullet object and compound child index, or nullptr.
  Collider* ColliderAt(const btCollisionObject* object, int childIndex) const;
  // Whether any collider behind a Bullet object is on the mask: queries skip the others before measuring them.
  bool AnyOnMask(const btCollisionObject* object, uint32_t layerMask) const;
  // For tools and joints; add or remove bodies only through the components.
  btDiscreteDynamicsWorld& Bullet() const;
  Scene& GetScene() const { return *scene_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Parts;
  struct Event {
    Ref<Collider> a, b;
    bool trigger;
    glm::vec3 point, normal;  // normal from b towards a
  };

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  // Rebuilds a collider after a change of size (remakeShape), centre or trigger flag.
  void RefreshCollider(Collider& c, bool remakeShape, bool forgetContacts);
  void ResizeInPlace(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  uint32_t TakeSerial();
  void RefreshBody(Rigidbody& b);

  Rigidbody* FindBody(const Collider& c) const;
  void Attach(Collider& c, Rigidbody* body);
  void Detach(Collider& c, bool forgetContacts);
  void CreateOwnObject(Collider& c);
  // stepFollows: a Bullet step comes next, before anything asks the broadphase.
  void PlaceOwnObject(Collider& c, bool reportBadPose, bool stepFollows = false);
  void RebuildBody(Rigidbody& b);
  void ClaimSubtree(Transform& root);
  void WakeBodiesAround(const btCollisionObject& object);
  void DropJoint(btTypedConstraint& joint);

  void PushMovedTransforms();
  void PushBody(Rigidbody& b);
  void PushCollider(Collider& c);
  void PullDynamicBodies();
  void GatherContacts();
  // Its Bullet object (its own, or its body's) is in the world and asleep.
  static bool Asleep(const Collider& c);
  void MarkAwakeColliders();
  bool Awake(uint32_t serial) const { return awake_[serial / 64] >> (serial % 64) & 1; }
  void DeliverContacts();

  Scene* scene_;
  std::unique_ptr<Parts> bt_;
  std::vector<Collider*> colliders_;  // registration order
  std::vector<Rigidbody*> bodies_;    // by hierarchy depth, then registration order
  std::vector<std::unique_ptr<btTypedConstraint>> joints_;
  ContactPairs pairs_;
  std::vector<ContactPairs::Touch> began_;
  std::vector<Event> events_;
  uint32_t nextSerial_ = 1;
  std::vector<Collider*> ownColliders_;       // those with a Bullet object of their own, in registration order
  std::vector<Collider*> spareColliderList_;  // a removed body's list of colliders is swapped with this one
  // By serial, colliders whose Bullet objects are active this step; valid while awakeKnown_.
  std::vector<uint64_t> awake_;
  std::vector<std::size_t> awakeWords_;  // the words set, cleared after use
  bool awakeKnown_ = false;
  bool badStepLogged_ = false;
};

}  // namespace engine::physics
