/*
 * Checks what callers ask of an agent and passes it on to the scene's NavMesh, which does the path
 * and crowd work. The two share live_: nothing here sets its mesh or slot, so calls through the
 * mesh pointer are guarded against null. Without a mesh, requests are refused and readings come
 * back false or zero.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine::nav {
namespace {

// With no stopping distance an agent counts as there this close to its destination.
constexpr float kArriveTolerance = 0.1f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NavMeshAgent::~NavMeshAgent() {
  // The mesh keeps raw pointers to its agents, so this one must leave before its memory goes.
  if (live_.mesh) live_.mesh->Leave(*this);
}

void NavMeshAgent::OnEnable() { gameObject().scene().Module<NavMesh>().Join(*this); }

void NavMeshAgent::OnDisable() {
  if (live_.mesh) live_.mesh->Leave(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& destination) {
  // Named only when there is something to tell: a steady walk sets its destination without allocating.
  const auto who = [this] { return "agent \"" + gameObject().name + "\""; };
  if (!Finite(destination)) {
    log::Warn("nav", who() + ": a destination that is not finite was refused");
    return false;
  }
  // An agent can be registered with the mesh and still have slot -1, outside the crowd, so both
  // are tested.
  if (!live_.mesh || live_.slot < 0) {
    log::Warn("nav", who() + " is not on the navigation mesh; its destination was refused");
    return false;
  }
  return live_.mesh->RequestTarget(*this, destination);
}

void NavMeshAgent::ResetPath() {
  if (live_.mesh) live_.mesh->ResetTarget(*this);
  live_.hasPath = false;
  live_.arrived = false;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  if (!Finite(position)) {
    log::Warn("nav", "agent \"" + gameObject().name + "\": a warp to a position that is not finite was refused");
    return false;
  }
  if (!live_.mesh) {
    log::Warn("nav", "agent \"" + gameObject().name + "\" is disabled or inactive; the warp was refused");
    return false;
  }
  live_.mesh->Unplace(*this);
  return live_.mesh->Place(*this, position);
}

bool NavMeshAgent::IsOnNavMesh() const {
  const dtCrowdAgent* ag = live_.mesh ? live_.mesh->CrowdAgent(*this) : nullptr;
  return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

float NavMeshAgent::RemainingDistance() const {
  const dtCrowdAgent* ag = live_.mesh ? live_.mesh->CrowdAgent(*this) : nullptr;
  if (!live_.hasPath || !ag) return 0.0f;
  const glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
  // Measured to the goal because a partial path ends early: stopped 5 units short of the
  // destination, the agent reads about 0, not 5.
  if (live_.arrived) return glm::distance(at, live_.goal);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(at, live_.destination);
  return NavMesh::MeasurePath(*ag).distance;
}

glm::vec3 NavMeshAgent::Velocity() const {
  const dtCrowdAgent* ag = live_.mesh ? live_.mesh->CrowdAgent(*this) : nullptr;
  return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

// A distance of 0 gives 0.1, and 2 gives 2. The public field is read, so AcceptTuning must have
// checked it first: std::max would hand a NaN back.
float NavMeshAgent::ArriveRadius() const { return std::max(stoppingDistance, kArriveTolerance); }

void NavMeshAgent::AcceptTuning() {
  // Zero passes. With 3.5 kept, a speed of -1 is logged and becomes 3.5 again, so the next check
  // finds a good value and stays quiet.
  auto check = [this](float& field, float& kept, const char* what) {
    if (std::isfinite(field) && field >= 0.0f) {
      kept = field;
      return;
    }
    log::Warn("nav", "agent \"" + gameObject().name + "\": " + what + " " + std::to_string(field) +
                         " was refused (it must be finite and not negative); it stays " + std::to_string(kept));
    field = kept;
  };
  Tuning& t = live_.accepted;
  check(speed, t.speed, "speed");
  check(angularSpeed, t.angularSpeed, "angular speed");
  check(acceleration, t.acceleration, "acceleration");
  check(stoppingDistance, t.stoppingDistance, "stopping distance");
  check(radius, t.radius, "radius");
}

}  // namespace engine::nav
