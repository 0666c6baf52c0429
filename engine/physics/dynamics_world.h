// The Bullet world under World, internal to engine/physics.
//
// Bullet visits every body several times a step, asleep or not: it integrates,
// predicts and boxes them, and sorts them all into islands. Here a body that
// falls asleep leaves the world's list of moving bodies (it stays in the
// broadphase, so awake bodies still meet it) and comes back the moment it
// wakes: by code (activate, a force, a teleport) before a step, or within a
// step when an awake body, a kinematic one or a joint reaches it. Islands are
// built from the awake bodies and whatever touches or is joined to them, and
// their contacts and joints reach the solver in the order Bullet's own island
// pass gives them: the results are Bullet's, bit for bit. A step over a field
// of sleeping bodies costs a walk over its pairs and manifolds and a look at
// each sleeper's state, nothing more.
#pragma once

#include <vector>

#include "engine/physics/bullet_math.h"

namespace engine::physics {

// What a Bullet object's user pointer is.
inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

// Skips the narrowphase of pairs that cannot change: both objects asleep (or static), or boxes apart with no
// contact point held.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
};

// Bullet's solver with room made ahead for its per-step arrays.
class Solver : public btSequentialImpulseConstraintSolver {
 public:
  void Reserve(int bodies, int contacts, int jointRows, int joints);
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  int stepSimulation(btScalar timeStep, int maxSubSteps = 1,
                     btScalar fixedTimeStep = btScalar(1.) / btScalar(60.)) override;
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies = false) override;

  // Calls f(object) for every active object: the awake bodies, the kinematic ones and the active objects that are
  // no body (triggers). Bodies asleep are not looked at.
  template <class F>
  void ForEachActive(F&& f) const {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->isActive()) f(*m_nonStaticRigidBodies[i]);
    for (btCollisionObject* object : kinematic_)
      if (object->isActive()) f(*object);
    for (btCollisionObject* object : own_)
      if (object->isActive()) f(*object);
  }

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void updateAabbs() override;
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& info) override;
  void updateActivationState(btScalar timeStep) override;

 private:
  void DropProxy(btCollisionObject& object);
  // Grows the per-step lists (here and in the solver) for the objects and joints the world holds, while they are
  // added, so a step never grows one.
  void MakeRoom();
  // Moves a body between the world's moving bodies and the sleeping ones.
  void Rest(btRigidBody& body);
  void Resume(btRigidBody& body);
  void Unsleep(btRigidBody& body);
  bool IsResting(const btRigidBody& body) const;
  void Unlist(std::vector<btCollisionObject*>& list, btCollisionObject& object);
  // Wakes what a kinematic body or code touches within a step: back to the moving bodies, and in an island.
  void Wake(btCollisionObject& object);

  // Island bookkeeping for one step: a body's island tag is its index in nodes_ while nodes_ holds it.
  int Node(btCollisionObject& object);
  int IslandOf(const btCollisionObject& object);
  // A contact or joint between a and b with its island (-1: none this step) and a key that orders islands as
  // Bullet's island ids do (-1 for a pair of static or kinematic objects).
  struct Keyed {
    int key;
    int island;
    void* item;
  };
  Keyed Filed(const btCollisionObject& a, const btCollisionObject& b, void* item);
  int Find(int node);
  void Unite(int a, int b);

  std::vector<btRigidBody*> sleeping_;         // each body's index here in its user index 3
  std::vector<btCollisionObject*> kinematic_;  // kinematic bodies, which Bullet keeps with the static ones
  std::vector<btCollisionObject*> own_;        // objects that are no body: static colliders and triggers
  std::vector<btCollisionObject*> nodes_;
  std::vector<int> parent_;
  std::vector<char> islandAwake_;  // by root: some member awake / some member active
  btAlignedObjectArray<btPersistentManifold*> islandManifolds_;
  std::vector<btCollisionObject*> boxed_;
  std::vector<btCollisionObject*> solveBodies_;
  btAlignedObjectArray<Keyed> keyedManifolds_;
  btAlignedObjectArray<Keyed> keyedConstraints_;
  btAlignedObjectArray<btPersistentManifold*> solveManifolds_;
  btAlignedObjectArray<btTypedConstraint*> solveConstraints_;
};

}  // namespace engine::physics
