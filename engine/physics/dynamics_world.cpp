#include "engine/physics/dynamics_world.h"

#include <algorithm>

#include "engine/physics/rigidbody.h"

namespace engine::physics {
namespace {

// Kinetic energy per kg: v²/2 plus the spin's ωᵀIω/2m, the spin taken in the body's own axes.
btScalar EnergyPerKg(const btRigidBody& body) {
  const btVector3& v = body.getLinearVelocity();
  const btVector3 w = body.getAngularVelocity() * body.getWorldTransform().getBasis();  // into the body's axes
  const btVector3& inverse = body.getInvInertiaDiagLocal();
  btScalar spin = 0.0f;
  for (int a = 0; a < 3; ++a)
    if (inverse[a] > 0.0f) spin += w[a] * w[a] / inverse[a];
  return 0.5f * (v.length2() + spin * body.getInvMass());
}

// updateDeactivation and wantsSleeping for a body with an energy threshold.
bool CountStillTime(btRigidBody& body, const Rigidbody& owner, btScalar timeStep) {
  const int state = body.getActivationState();
  if (state == DISABLE_DEACTIVATION || gDisableDeactivation) return false;
  if (state == ISLAND_SLEEPING) return true;
  if (EnergyPerKg(body) < owner.SleepEnergy()) {
    body.setDeactivationTime(body.getDeactivationTime() + timeStep);
  } else {
    body.setDeactivationTime(0.0f);
    body.setActivationState(0);  // as Bullet does: awake, and no longer ready to sleep
    return false;
  }
  return state == WANTS_DEACTIVATION || body.getDeactivationTime() > owner.SleepSeconds();
}

// The broadphase keeps pairs whose boxes have come apart (within its margins, or until its lazy clean-up): such
// shapes are farther apart than any contact point is made at, and with no point held there is nothing to refresh,
// so the narrowphase is left out for them.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const btBroadphaseProxy& p0 = *pair.m_pProxy0;
  const btBroadphaseProxy& p1 = *pair.m_pProxy1;
  btVector3 gaps = p0.m_aabbMin - p1.m_aabbMax;
  gaps.setMax(p1.m_aabbMin - p0.m_aabbMax);
  const btScalar gap = std::max({gaps.x(), gaps.y(), gaps.z()});
  if (gap > 0.0f) {
    const auto* o0 = static_cast<const btCollisionObject*>(p0.m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1.m_clientObject);
    // The distance below which Bullet makes a contact point for this pair (see btCollisionDispatcher::getNewManifold).
    const btScalar reach =
        dispatcher.getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD
            ? std::min(o0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                       o1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
            : gContactBreakingThreshold;
    if (gap > reach) {
      static btManifoldArray manifolds;  // main thread only; kept to save an allocation per pair
      manifolds.resize(0);
      if (pair.m_algorithm) pair.m_algorithm->getAllContactManifolds(manifolds);
      bool holdsPoints = false;
      for (int i = 0; i < manifolds.size() && !holdsPoints; ++i) holdsPoints = manifolds[i]->getNumContacts() > 0;
      if (!holdsPoints) return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool Dynamic(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }

}  // namespace

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher*) {
  // What Bullet's pair walk does, without the callback per pair: the narrowphase never asks to drop a pair.
  btBroadphasePairArray& array = pairs->getOverlappingPairArray();
  for (int i = 0; i < array.size(); ++i) {
    btBroadphasePair& pair = array[i];
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!o0->isActive() && !o1->isActive()) continue;  // Bullet's needsCollision says no to these as well
    NearCallback(pair, *this, info);
  }
}

// ---- Keeping the lists ----

int DynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
  // Bodies woken since the last step (a force, a teleport, a joint let go) move again.
  for (std::size_t i = 0; i < sleeping_.size();) {
    btRigidBody& body = *sleeping_[i];
    if (body.getActivationState() == ISLAND_SLEEPING) {
      ++i;
      continue;
    }
    Resume(body);  // puts the last one at i
  }
  return btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
}

// Bodies come through here as well.
void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  MakeRoom();
  if (!btRigidBody::upcast(object))
    own_.push_back(object);
  else if (object->isKinematicObject())
    kinematic_.push_back(object);
}

void DynamicsWorld::addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies) {
  btDiscreteDynamicsWorld::addConstraint(constraint, disableCollisionsBetweenLinkedBodies);
  MakeRoom();
}

namespace {

// Twice what is needed once it is short, so adding one at a time does not grow it each time.
template <class List>
void Room(List& list, std::size_t needed) {
  if (static_cast<std::size_t>(list.capacity()) < needed) list.reserve(2 * needed);
}
template <class T>
void Room(btAlignedObjectArray<T>& list, std::size_t needed) {
  if (static_cast<std::size_t>(list.capacity()) < needed) list.reserve(static_cast<int>(2 * needed));
}

// Contact manifolds and points a step may hold for each object: a few resting touches apiece.
constexpr std::size_t kManifoldsPerObject = 2;
constexpr std::size_t kPointsPerManifold = 4;
constexpr std::size_t kRowsPerJoint = 6;

}  // namespace

void Solver::Reserve(int bodies, int contacts, int jointRows, int joints) {
  Room(m_tmpSolverBodyPool, static_cast<std::size_t>(bodies));
  Room(m_tmpSolverContactConstraintPool, static_cast<std::size_t>(contacts));
  Room(m_tmpSolverContactFrictionConstraintPool, static_cast<std::size_t>(contacts));
  Room(m_orderTmpConstraintPool, static_cast<std::size_t>(contacts));
  Room(m_orderFrictionConstraintPool, static_cast<std::size_t>(contacts));
  Room(m_tmpSolverNonContactConstraintPool, static_cast<std::size_t>(jointRows));
  Room(m_orderNonContactConstraintPool, static_cast<std::size_t>(jointRows));
  Room(m_tmpConstraintSizesPool, static_cast<std::size_t>(joints));
}

void DynamicsWorld::MakeRoom() {
  const auto objects = static_cast<std::size_t>(getNumCollisionObjects());
  const auto joints = static_cast<std::size_t>(getNumConstraints());
  const std::size_t manifolds = kManifoldsPerObject * objects;
  Room(sleeping_, objects);  // every body may fall asleep
  Room(kinematic_, objects);
  Room(own_, objects);
  Room(nodes_, objects);
  Room(parent_, objects);
  Room(islandAwake_, objects);
  Room(boxed_, objects);
  Room(solveBodies_, objects);
  Room(islandManifolds_, manifolds);
  Room(keyedManifolds_, manifolds);
  Room(solveManifolds_, manifolds);
  Room(keyedConstraints_, joints);
  Room(solveConstraints_, joints);
  if (auto* solver = dynamic_cast<Solver*>(getConstraintSolver()))
    solver->Reserve(static_cast<int>(objects + 1), static_cast<int>(manifolds * kPointsPerManifold),
                    static_cast<int>(joints * kRowsPerJoint), static_cast<int>(joints));
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  DropProxy(*body);
  if (IsResting(*body)) Unsleep(*body);
  Unlist(kinematic_, *body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  DropProxy(*object);
  if (!btRigidBody::upcast(object)) Unlist(own_, *object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

// Bullet walks every pair in the cache twice to take an object out: once to free the pairs' algorithms, once to
// drop the pairs. Dropping a pair frees its algorithm as well, so the first walk is left out.
void DynamicsWorld::DropProxy(btCollisionObject& object) {
  if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
    getBroadphase()->destroyProxy(proxy, getDispatcher());
    object.setBroadphaseHandle(nullptr);
  }
}

void DynamicsWorld::Unlist(std::vector<btCollisionObject*>& list, btCollisionObject& object) {
  const auto at = std::find(list.begin(), list.end(), &object);
  if (at != list.end()) list.erase(at);
}

bool DynamicsWorld::IsResting(const btRigidBody& body) const {
  const int at = body.getUserIndex3();
  return at >= 0 && at < static_cast<int>(sleeping_.size()) && sleeping_[static_cast<std::size_t>(at)] == &body;
}

void DynamicsWorld::Rest(btRigidBody& body) {
  // Gravity was added at the start of this step; it must not count twice when the body wakes.
  body.clearForces();
  body.setUserIndex3(static_cast<int>(sleeping_.size()));
  sleeping_.push_back(&body);
}

void DynamicsWorld::Unsleep(btRigidBody& body) {
  const auto at = static_cast<std::size_t>(body.getUserIndex3());
  sleeping_[at] = sleeping_.back();
  sleeping_[at]->setUserIndex3(static_cast<int>(at));
  sleeping_.pop_back();
  body.setUserIndex3(-1);
}

void DynamicsWorld::Resume(btRigidBody& body) {
  Unsleep(body);
  body.setHitFraction(1.0f);
  m_nonStaticRigidBodies.push_back(&body);
}

void DynamicsWorld::Wake(btCollisionObject& object) {
  object.activate();
  if (!Dynamic(object)) return;
  auto& body = static_cast<btRigidBody&>(object);
  if (object.isActive() && IsResting(body)) Resume(body);
  Node(object);
}

// ---- The step, as Bullet's but over the awake bodies ----

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* object : kinematic_) {
    auto* body = static_cast<btRigidBody*>(object);
    if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
  }
}

// A sleeping body has no velocity (Bullet zeroes it when the body falls asleep), so its prediction is where it
// already is.
void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

// Only active objects move (the world does not force every box); static colliders are boxed when code moves them.
// In Bullet's order (the world's array), since the broadphase's tree, and so the order of pairs, depends on it.
void DynamicsWorld::updateAabbs() {
  boxed_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (m_nonStaticRigidBodies[i]->isActive()) boxed_.push_back(m_nonStaticRigidBodies[i]);
  for (btCollisionObject* object : kinematic_)
    if (object->isActive()) boxed_.push_back(object);
  for (btCollisionObject* object : own_)
    if (object->isActive()) boxed_.push_back(object);
  std::sort(boxed_.begin(), boxed_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
  for (btCollisionObject* object : boxed_) updateSingleAabb(object);
}

int DynamicsWorld::Node(btCollisionObject& object) {
  const int tag = object.getIslandTag();
  if (tag >= 0 && tag < static_cast<int>(nodes_.size()) && nodes_[static_cast<std::size_t>(tag)] == &object) return tag;
  const int node = static_cast<int>(nodes_.size());
  nodes_.push_back(&object);
  parent_.push_back(node);
  object.setIslandTag(node);
  return node;
}

int DynamicsWorld::IslandOf(const btCollisionObject& object) {
  const int tag = object.getIslandTag();
  if (tag < 0 || tag >= static_cast<int>(nodes_.size()) || nodes_[static_cast<std::size_t>(tag)] != &object) return -1;
  return Find(tag);
}

DynamicsWorld::Keyed DynamicsWorld::Filed(const btCollisionObject& a, const btCollisionObject& b, void* item) {
  const btCollisionObject& side = Dynamic(a) ? a : b;  // Bullet files it under the first dynamic one's island
  if (!Dynamic(side)) return {-1, -1, item};
  const int island = IslandOf(side);
  // A body in no island this step is an island of its own (asleep).
  const int key =
      island >= 0 ? nodes_[static_cast<std::size_t>(island)]->getWorldArrayIndex() : side.getWorldArrayIndex();
  return {key, island, item};
}

int DynamicsWorld::Find(int node) {
  while (parent_[static_cast<std::size_t>(node)] != node) {
    int& up = parent_[static_cast<std::size_t>(node)];
    up = parent_[static_cast<std::size_t>(up)];
    node = up;
  }
  return node;
}

void DynamicsWorld::Unite(int a, int b) {
  a = Find(a);
  b = Find(b);
  if (a != b) parent_[static_cast<std::size_t>(a)] = b;  // Bullet's rule: the second one's root stays
}

// Bullet's islands join every two bodies whose boxes overlap or that a joint holds together, over all bodies. The
// same joins here, starting from the awake bodies: a body asleep and alone stays out of it.
void DynamicsWorld::calculateSimulationIslands() {
  nodes_.clear();
  parent_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (!Dynamic(body)) continue;
    body.setHitFraction(1.0f);
    Node(body);
  }
  btOverlappingPairCache& pairs = *getPairCache();
  const int pairCount = pairs.getNumOverlappingPairs();
  const btBroadphasePair* pair = pairCount ? pairs.getOverlappingPairArrayPtr() : nullptr;
  for (int i = 0; i < pairCount; ++i) {
    auto* o0 = static_cast<btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
    if (o0->mergesSimulationIslands() && o1->mergesSimulationIslands()) Unite(Node(*o0), Node(*o1));
  }
  for (int i = 0; i < m_constraints.size(); ++i) {
    btTypedConstraint& joint = *m_constraints[i];
    if (!joint.isEnabled()) continue;
    btRigidBody& a = joint.getRigidBodyA();
    btRigidBody& b = joint.getRigidBodyB();
    if (Dynamic(a) && Dynamic(b)) Unite(Node(a), Node(b));
  }
}

// Bullet's buildIslands and processIslands over this step's islands: an island with an awake member wakes the rest,
// one without falls asleep; kinematic bodies wake what they touch; every island with an active member is solved.
// Islands do not act on each other, so they go to the solver as one group.
void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  const std::size_t count = nodes_.size();
  islandAwake_.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const int state = nodes_[i]->getActivationState();
    if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) islandAwake_[static_cast<std::size_t>(Find(int(i)))] = 1;
  }
  for (std::size_t i = 0; i < count; ++i) {
    btCollisionObject& object = *nodes_[i];
    if (!islandAwake_[static_cast<std::size_t>(Find(int(i)))]) {
      object.setActivationState(ISLAND_SLEEPING);
    } else if (object.getActivationState() == ISLAND_SLEEPING) {
      object.setActivationState(WANTS_DEACTIVATION);
      object.setDeactivationTime(0.0f);
      auto& body = static_cast<btRigidBody&>(object);
      if (IsResting(body)) Resume(body);
    }
  }

  btDispatcher& dispatcher = *getDispatcher();
  islandManifolds_.resize(0);
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    auto* o0 = const_cast<btCollisionObject*>(m->getBody0());
    auto* o1 = const_cast<btCollisionObject*>(m->getBody1());
    if (o0->getActivationState() == ISLAND_SLEEPING && o1->getActivationState() == ISLAND_SLEEPING) continue;
    if (o0->isKinematicObject() && o0->getActivationState() != ISLAND_SLEEPING && o0->hasContactResponse()) Wake(*o1);
    if (o1->isKinematicObject() && o1->getActivationState() != ISLAND_SLEEPING && o1->hasContactResponse()) Wake(*o0);
    if (dispatcher.needsResponse(o0, o1)) islandManifolds_.push_back(m);
  }

  // Solved: the islands with a member active now (a kinematic touch may have woken one).
  islandAwake_.assign(nodes_.size(), 0);
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i]->isActive()) islandAwake_[static_cast<std::size_t>(Find(int(i)))] = 1;
  solveBodies_.clear();
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (islandAwake_[static_cast<std::size_t>(Find(int(i)))]) solveBodies_.push_back(nodes_[i]);

  // Bullet sorts the contacts and the joints by island before solving, and the solver's result depends on their
  // order: the same sort over keys in the same order as Bullet's island ids (the world's array index of the root)
  // gives the same order.
  keyedManifolds_.resize(0);
  for (int i = 0; i < islandManifolds_.size(); ++i)
    keyedManifolds_.push_back(
        Filed(*islandManifolds_[i]->getBody0(), *islandManifolds_[i]->getBody1(), islandManifolds_[i]));
  keyedManifolds_.quickSort([](const Keyed& x, const Keyed& y) { return x.key < y.key; });
  keyedConstraints_.resize(0);
  for (int i = 0; i < m_constraints.size(); ++i)
    keyedConstraints_.push_back(
        Filed(m_constraints[i]->getRigidBodyA(), m_constraints[i]->getRigidBodyB(), m_constraints[i]));
  keyedConstraints_.quickSort([](const Keyed& x, const Keyed& y) { return x.key < y.key; });
  const auto solved = [this](const Keyed& k) {
    return k.island >= 0 && islandAwake_[static_cast<std::size_t>(k.island)];
  };
  solveManifolds_.resize(0);
  for (int i = 0; i < keyedManifolds_.size(); ++i)
    if (solved(keyedManifolds_[i]))
      solveManifolds_.push_back(static_cast<btPersistentManifold*>(keyedManifolds_[i].item));
  solveConstraints_.resize(0);
  for (int i = 0; i < keyedConstraints_.size(); ++i)
    if (solved(keyedConstraints_[i]))
      solveConstraints_.push_back(static_cast<btTypedConstraint*>(keyedConstraints_[i].item));

  m_constraintSolver->prepareSolve(getNumCollisionObjects(), manifoldCount);
  if (!solveBodies_.empty())
    m_constraintSolver->solveGroup(solveBodies_.data(), static_cast<int>(solveBodies_.size()),
                                   solveManifolds_.size() ? &solveManifolds_[0] : nullptr,
                                   static_cast<int>(solveManifolds_.size()),
                                   solveConstraints_.size() ? &solveConstraints_[0] : nullptr,
                                   static_cast<int>(solveConstraints_.size()), info, m_debugDrawer, &dispatcher);
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

// Bullet's own rule, except for bodies with an energy threshold (Rigidbody::SetSleepThreshold). Bodies that fell
// asleep in this step leave the list.
void DynamicsWorld::updateActivationState(btScalar timeStep) {
  int kept = 0;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    const Rigidbody* owner =
        body.getUserIndex() == kBodyObject ? static_cast<const Rigidbody*>(body.getUserPointer()) : nullptr;
    const bool wantsSleep = owner && owner->SleepEnergy() > 0.0f
                                ? CountStillTime(body, *owner, timeStep)
                                : (body.updateDeactivation(timeStep), body.wantsSleeping());
    if (!wantsSleep) {
      if (body.getActivationState() != DISABLE_DEACTIVATION) body.setActivationState(ACTIVE_TAG);
    } else if (body.isStaticOrKinematicObject()) {
      body.setActivationState(ISLAND_SLEEPING);
    } else {
      if (body.getActivationState() == ACTIVE_TAG) body.setActivationState(WANTS_DEACTIVATION);
      if (body.getActivationState() == ISLAND_SLEEPING) {
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
      }
    }
    if (body.getActivationState() == ISLAND_SLEEPING && Dynamic(body))
      Rest(body);
    else
      m_nonStaticRigidBodies[kept++] = &body;
  }
  m_nonStaticRigidBodies.resize(kept);
}

}  // namespace engine::physics
