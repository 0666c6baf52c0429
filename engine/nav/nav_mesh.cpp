/*
 * Owns a scene's baked navigation mesh, answers point and path queries on it, and moves the
 * scene's agents through a Detour crowd. An agent's live_.slot is its index in the crowd, or -1
 * while it is not on the mesh. Update takes over outside changes to the transforms, sets speed
 * limits, steps the crowd and writes the results back, in that order. The query and the crowd
 * point into the mesh, so they are replaced or freed before it.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/nav/mesh_build.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine::nav {
namespace {

constexpr int kQueryNodes = 2048;
constexpr int kMinCrowdCapacity = 32;
// The crowd's own searches (an agent's lost polygon, a lost target) reach twice this across.
constexpr float kCrowdSearchRadius = 1.0f;
// Longer frames are split so that fast agents still follow their corridor corner by corner.
constexpr float kMaxCrowdStep = 0.05f;
constexpr int kMaxCrowdSteps = 8;
constexpr int kMaxPathPolys = 256;
// An agent that has arrived walks back when pushed this much further away than its stopping distance.
constexpr float kResumeSlack = 0.5f;
// Below this speed an agent keeps its heading (no turning on the spot while it settles).
constexpr float kTurnMinSpeed = 0.05f;
// An object moved this far from where its agent put it is placed anew rather than walked along the mesh.
constexpr float kMaxFollowStep = 2.0f;

// The crowd searches with its own filter 0, which MakeCrowd sets to the same flag, so queries and
// agents agree on what is walkable.
const dtQueryFilter& WalkFilter() {
  static const dtQueryFilter filter = [] {
    dtQueryFilter f;
    f.setIncludeFlags(kWalkableFlag);
    return f;
  }();
  return filter;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 Vec(const float* p) { return {p[0], p[1], p[2]}; }

std::string Describe(const glm::vec3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return text;
}

std::string Quoted(const NavMeshAgent& agent) { return "\"" + agent.gameObject().name + "\""; }

bool WithinNear(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= kNearHalfExtents.x && d.y <= kNearHalfExtents.y && d.z <= kNearHalfExtents.z;
}

dtCrowdAgentParams CrowdParams(const NavMeshAgent& agent, float height, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = agent.radius;
  p.height = height;
  p.maxAcceleration = agent.acceleration;
  p.maxSpeed = maxSpeed;
  // The floor of 0.1 keeps both ranges useful for very thin agents. A radius of 0.4 gives 4.8 and
  // 12, and a radius of 0 still gives 1.2 and 3.
  const float reach = std::max(agent.radius, 0.1f);
  p.collisionQueryRange = reach * 12.0f;
  p.pathOptimizationRange = reach * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

}  // namespace

void NavMesh::MeshFree::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavMesh::QueryFree::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
void NavMesh::CrowdFree::operator()(dtCrowd* p) const { dtFreeCrowd(p); }

NavMesh::NavMesh(Scene& scene) : scene_(&scene) {}

NavMesh::~NavMesh() {
  // Agents can outlive the mesh, so their pointers back to it are cleared.
  for (NavMeshAgent* agent : agents_) {
    agent->live_.mesh = nullptr;
    agent->live_.slot = -1;
  }
}

// The new mesh and query are complete before anything old is touched, so a refusal leaves the
// previous mesh and its agents running. Only a failure to make the crowd, which comes after the
// swap, clears everything.
bool NavMesh::Bake(const BakeInput& input) {
  MeshData data = BuildMeshData(input);
  auto refuse = [&](const std::string& why) {
    log::Warn("nav", "the navigation mesh of scene \"" + scene_->Name() + "\" was not baked: " + why);
    return false;
  };
  if (!data.error.empty()) return refuse(data.error);
  std::unique_ptr<dtNavMesh, MeshFree> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data.bytes.get(), data.size, DT_TILE_FREE_DATA)))
    return refuse("Detour could not load the mesh");
  data.bytes.release();  // the mesh owns it now
  std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return refuse("Detour could not make a query");

  // The crowd points into the old mesh: take every agent out before the mesh goes.
  for (NavMeshAgent* agent : agents_) agent->live_.slot = -1;
  crowd_.reset();
  query_ = std::move(query);
  mesh_ = std::move(mesh);
  bakedSettings_ = input.settings;
  polygonCount_ = data.polygonCount;
  // Leaves room for as many agents again: 20 agents get 40 places, and 3 get the minimum of 32.
  // All slots are -1 here, so MakeCrowd carries nobody over.
  if (!MakeCrowd(std::max(kMinCrowdCapacity, 2 * static_cast<int>(agents_.size())))) {
    Clear();
    return false;
  }
  // hasPath and destination survived the swap, so Place asks for each unfinished path again on the
  // new mesh.
  for (NavMeshAgent* agent : agents_) Place(*agent, agent->transform().Position());
  return true;
}

// Agents stay in agents_, so a later Bake places them again, but their paths are forgotten.
void NavMesh::Clear() {
  for (NavMeshAgent* agent : agents_) {
    agent->live_.slot = -1;
    agent->live_.hasPath = false;
    agent->live_.arrived = false;
  }
  crowd_.reset();
  crowdCapacity_ = 0;
  query_.reset();
  mesh_.reset();
  polygonCount_ = 0;
}

// Builds the new crowd before touching the old one, so on failure the agents carry on in the crowd
// they have.
bool NavMesh::MakeCrowd(int capacity) {
  std::unique_ptr<dtCrowd, CrowdFree> crowd(dtAllocCrowd());
  if (!crowd || !crowd->init(capacity, std::max(bakedSettings_.radius, kCrowdSearchRadius), mesh_.get())) {
    log::Error("nav", "the crowd of scene \"" + scene_->Name() + "\" could not be made for " +
                          std::to_string(capacity) + " agents");
    return false;
  }
  // Entry 0 of the avoidance settings and of the filters is the one CrowdParams names for each
  // agent.
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 7;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  crowd->getEditableFilter(0)->setIncludeFlags(kWalkableFlag);

  // Agents of a full crowd move over, at their positions, with their destinations.
  std::vector<std::pair<NavMeshAgent*, glm::vec3>> moving;
  for (NavMeshAgent* agent : agents_) {
    // Positions are copied out while the old crowd still exists. Its slot numbers mean nothing in
    // the new one, so each is reset and Place hands out another.
    if (const dtCrowdAgent* ag = CrowdAgent(*agent)) moving.emplace_back(agent, Vec(ag->npos));
    agent->live_.slot = -1;
  }
  crowd_ = std::move(crowd);
  // Set before the agents are placed, because Place compares the agent count with it.
  crowdCapacity_ = capacity;
  for (auto& [agent, position] : moving) Place(*agent, position);
  return true;
}

std::optional<NavMesh::Nearest> NavMesh::FindNearest(const glm::vec3& point) const {
  if (!query_ || !Finite(point)) return std::nullopt;
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success with a zero reference when no polygon is in the box, so both are
  // tested.
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &kNearHalfExtents.x, &WalkFilter(), &ref, nearest)) || !ref)
    return std::nullopt;
  // The search takes polygons whose bounds reach the box; their nearest point may still lie outside it.
  if (!WithinNear(Vec(nearest), point)) return std::nullopt;
  return Nearest{ref, Vec(nearest)};
}

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point) const {
  if (auto n = FindNearest(point)) return n->point;
  return std::nullopt;
}

std::vector<glm::vec3> NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to) const {
  // Works in two stages: a corridor of polygons from start to end, then the corner points of the
  // shortest line through it. An empty answer means that an end is off the mesh or a search
  // failed.
  const auto start = FindNearest(from), end = FindNearest(to);
  if (!start || !end) return {};
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(query_->findPath(start->ref, end->ref, &start->point.x, &end->point.x, &WalkFilter(), polys,
                                      &count, kMaxPathPolys)) ||
      count == 0)
    return {};
  glm::vec3 last = end->point;
  // The corridor stops short when the goal cannot be reached or lies beyond kMaxPathPolys
  // polygons. The path then ends at the point of its last polygon closest to the goal.
  if (polys[count - 1] != end->ref) query_->closestPointOnPoly(polys[count - 1], &end->point.x, &last.x, nullptr);
  float corners[kMaxPathPolys * 3];
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(&start->point.x, &last.x, polys, count, corners, nullptr, nullptr,
                                              &cornerCount, kMaxPathPolys)))
    return {};
  std::vector<glm::vec3> out;
  for (int i = 0; i < cornerCount; ++i) out.push_back(Vec(&corners[i * 3]));
  return out;
}

// Counts agents placed in the crowd, which can be fewer than those that joined.
int NavMesh::AgentCount() const {
  return static_cast<int>(
      std::count_if(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->live_.slot >= 0; }));
}

// The pointer leads into crowd_, so it must not be kept across Bake, Clear or a growing MakeCrowd.
const dtCrowdAgent* NavMesh::CrowdAgent(const NavMeshAgent& agent) const {
  if (!crowd_ || agent.live_.slot < 0) return nullptr;
  return crowd_->getAgent(agent.live_.slot);
}

void NavMesh::Join(NavMeshAgent& agent) {
  agent.live_.mesh = this;
  // Listed even when there is no mesh yet, so that Bake can place it later. The pointer does not
  // own the agent, which must therefore call Leave before it is destroyed.
  agents_.push_back(&agent);
  if (!mesh_) {
    log::Warn("nav",
              "scene \"" + scene_->Name() + "\" has no navigation mesh; agent " + Quoted(agent) + " is not on one");
    return;
  }
  Place(agent, agent.transform().Position());
}

void NavMesh::Leave(NavMeshAgent& agent) {
  Unplace(agent);
  std::erase(agents_, &agent);
  agent.live_.mesh = nullptr;
  agent.live_.hasPath = false;
  agent.live_.arrived = false;
}

// Expects the agent to have no slot, since an old one would be overwritten and stay occupied in
// the crowd. On failure the object stays where it is and its path is dropped.
bool NavMesh::Place(NavMeshAgent& agent, const glm::vec3& position) {
  NavMeshAgent::Live& live = agent.live_;
  auto fail = [&](const std::string& why) {
    log::Warn("nav", "agent " + Quoted(agent) + why);
    live.hasPath = false;
    live.arrived = false;
    return false;
  };
  if (!Finite(position)) return fail(" has a position that is not finite; it is not on the navigation mesh");
  if (!crowd_) return fail(" is not on a navigation mesh: none is baked");
  const auto nearest = FindNearest(position);
  if (!nearest) return fail(" at " + Describe(position) + " is too far from the navigation mesh and stays there");
  // A full crowd doubles, for example from 32 to 64. This agent has no slot yet, so MakeCrowd does
  // not carry it over and it is added below.
  if (AgentCount() >= crowdCapacity_ && !MakeCrowd(crowdCapacity_ * 2)) return fail(" found the crowd full");
  agent.AcceptTuning();
  const dtCrowdAgentParams params = CrowdParams(agent, bakedSettings_.height, agent.speed);
  const int slot = crowd_->addAgent(&nearest->point.x, &params);
  if (slot < 0) return fail(" could not join the crowd");
  live.slot = slot;
  agent.transform().SetPosition(nearest->point);
  // FollowObject takes any difference between the transform and this value for an outside move, so
  // the two are set together.
  live.written = nearest->point;
  // Resumes a path that was under way before the agent was placed anew. RequestTarget needs the
  // slot, so this comes after it is stored.
  if (live.hasPath && !live.arrived && !RequestTarget(agent, live.destination)) live.hasPath = false;
  return true;
}

void NavMesh::Unplace(NavMeshAgent& agent) {
  if (crowd_ && agent.live_.slot >= 0) crowd_->removeAgent(agent.live_.slot);
  agent.live_.slot = -1;
}

// A refusal leaves the agent's path state as it was, and the caller decides whether to drop the
// path.
bool NavMesh::RequestTarget(NavMeshAgent& agent, const glm::vec3& destination) {
  NavMeshAgent::Live& live = agent.live_;
  const auto nearest = FindNearest(destination);
  if (!nearest) {
    log::Warn("nav", "agent " + Quoted(agent) + ": no point of the navigation mesh is near the destination " +
                         Describe(destination));
    return false;
  }
  if (live.slot < 0 || !crowd_->requestMoveTarget(live.slot, nearest->ref, &nearest->point.x)) {
    log::Warn("nav", "agent " + Quoted(agent) + " could not take the destination " + Describe(destination));
    return false;
  }
  live.destination = nearest->point;
  live.hasPath = true;
  live.arrived = false;
  return true;
}

void NavMesh::ResetTarget(NavMeshAgent& agent) {
  if (crowd_ && agent.live_.slot >= 0) crowd_->resetMoveTarget(agent.live_.slot);
  agent.live_.hasPath = false;
  agent.live_.arrived = false;
}

// Adds up the legs from the agent through the corners it knows: legs of 3 and 4 give 7. The crowd
// keeps only the next few corners, so when the last is not the end, a straight line to the target
// completes the sum and the true path may be longer. No corners at all counts as reaching the end.
NavMesh::PathAhead NavMesh::MeasurePath(const dtCrowdAgent& ag) {
  PathAhead out;
  glm::vec3 at = Vec(ag.npos);
  for (int i = 0; i < ag.ncorners; ++i) {
    const glm::vec3 corner = Vec(&ag.cornerVerts[i * 3]);
    out.distance += glm::distance(at, corner);
    at = corner;
  }
  out.reachesEnd = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  if (!out.reachesEnd) out.distance += glm::distance(at, Vec(ag.corridor.getTarget()));
  return out;
}

void NavMesh::Update(float dt) {
  if (agents_.empty()) return;
  for (NavMeshAgent* agent : agents_) agent->AcceptTuning();
  if (!crowd_ || !std::isfinite(dt) || dt <= 0.0f) return;
  bool anyInCrowd = false;
  for (NavMeshAgent* agent : agents_) {
    if (agent->live_.slot < 0) continue;
    anyInCrowd = true;
    FollowObject(*agent);
    // Checked again because FollowObject may have tried to place the agent anew and failed, which
    // leaves it without a slot.
    if (agent->live_.slot >= 0) Steer(*agent);
  }
  if (!anyInCrowd) return;
  // A frame of 0.12 s becomes three steps of 0.04 s. Beyond 0.4 s the count stays at eight and the
  // steps grow longer.
  const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxCrowdStep)), 1, kMaxCrowdSteps);
  for (int i = 0; i < steps; ++i) crowd_->update(dt / static_cast<float>(steps), nullptr);
  for (NavMeshAgent* agent : agents_)
    if (agent->live_.slot >= 0) Move(*agent, dt);
}

void NavMesh::FollowObject(NavMeshAgent& agent) {
  NavMeshAgent::Live& live = agent.live_;
  const glm::vec3 at = agent.transform().Position();
  const float dx = at.x - live.written.x, dz = at.z - live.written.z;
  const float moved2 = dx * dx + dz * dz;
  if (moved2 < 1e-6f) return;  // only the height changed (or nothing): the mesh decides the height
  // NaN and infinity in x or z fail the comparison above and so reach this check.
  if (!Finite(at)) {
    log::Warn("nav", "agent " + Quoted(agent) + " was moved to a position that is not finite; put back");
    agent.transform().SetPosition(live.written);
    return;
  }
  if (moved2 > kMaxFollowStep * kMaxFollowStep) {
    // The old slot must be freed before Place takes a new one. hasPath is kept, so Place requests
    // the destination again from the new position.
    Unplace(agent);
    Place(agent, at);
    return;
  }
  // A push (a collision, a script): walk the agent there along the mesh, keeping its path.
  dtCrowdAgent* ag = crowd_->getEditableAgent(live.slot);
  const float target[3] = {at.x, ag->npos[1], at.z};
  // The corridor slides along the mesh and stops at its edges, so the result can differ from the
  // target. npos must be taken from it, or the agent and its corridor would disagree.
  ag->corridor.movePosition(target, query_.get(), &WalkFilter());
  dtVcopy(ag->npos, ag->corridor.getPos());
}

void NavMesh::Steer(NavMeshAgent& agent) {
  NavMeshAgent::Live& live = agent.live_;
  dtCrowdAgent* ag = crowd_->getEditableAgent(live.slot);
  float maxSpeed = agent.isStopped ? 0.0f : agent.speed;
  if (live.hasPath && live.arrived) {
    // An arrived agent has no crowd target, so only a new request brings it back. With an arrive
    // radius of 0.3, it walks back once it is more than 0.8 from its goal.
    if (glm::distance(Vec(ag->npos), live.goal) > agent.ArriveRadius() + kResumeSlack &&
        !RequestTarget(agent, live.destination))
      live.hasPath = false;
  } else if (live.hasPath && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    // Brake so as to stop well inside the stopping distance instead of sliding past it.
    const PathAhead path = MeasurePath(*ag);
    if (path.reachesEnd) {
      const float room = std::max(0.0f, path.distance - 0.5f * agent.ArriveRadius());
      // The speed from which the agent can still stop within room. Acceleration 8, distance 1.25
      // and arrive radius 0.5 leave a room of 1 and allow a speed of 4.
      maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * agent.acceleration * room));
    }
  }
  const dtCrowdAgentParams& now = ag->params;
  if (now.maxSpeed != maxSpeed || now.maxAcceleration != agent.acceleration || now.radius != agent.radius) {
    const dtCrowdAgentParams params = CrowdParams(agent, bakedSettings_.height, maxSpeed);
    crowd_->updateAgentParameters(live.slot, &params);
  }
}

void NavMesh::Move(NavMeshAgent& agent, float dt) {
  NavMeshAgent::Live& live = agent.live_;
  dtCrowdAgent* ag = crowd_->getEditableAgent(live.slot);
  // The crowd has lost the mesh under this agent, so its position is not written to the object.
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) return;
  const glm::vec3 position = Vec(ag->npos);
  Transform& t = agent.transform();
  // Also when the agent stands still: something else (gravity on a body) may have moved the object.
  const glm::vec3 off = t.Position() - position;
  if (glm::dot(off, off) > 1e-8f) t.SetPosition(position);
  // Stored even when the transform was close enough to leave alone, so that the next FollowObject
  // compares with the crowd's position.
  live.written = position;

  const float vx = ag->vel[0], vz = ag->vel[2];
  const glm::vec3 forward = t.Forward();
  if (vx * vx + vz * vz > kTurnMinSpeed * kTurnMinSpeed && forward.x * forward.x + forward.z * forward.z > 1e-6f) {
    // The remainder picks the shorter way round: from 170 to -170 degrees the plain difference is
    // -340, which becomes a turn of 20.
    const float delta = std::remainder(std::atan2(vx, vz) - std::atan2(forward.x, forward.z), 2.0f * glm::pi<float>());
    // dt is the whole frame, since Move runs once after all the crowd steps. At 120 degrees a
    // second, a frame of 0.05 s turns at most 6 degrees.
    const float maxTurn = glm::radians(agent.angularSpeed) * dt;
    const float turn = std::clamp(delta, -maxTurn, maxTurn);
    if (turn != 0.0f) t.SetRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)) * t.Rotation());
  }

  if (!live.hasPath || live.arrived) return;
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
    live.hasPath = false;
    return;
  }
  // While a request is still being worked out, the corridor may not lead to the new target, and
  // measuring it could report arrival too early.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  const PathAhead path = MeasurePath(*ag);
  if (path.reachesEnd && path.distance <= agent.ArriveRadius()) {
    live.arrived = true;
    // The corridor's end can fall short of destination when that cannot be reached. Steer measures
    // from here, because measuring from destination would make such an agent request its path
    // again and again.
    live.goal = Vec(ag->corridor.getTarget());
    crowd_->resetMoveTarget(live.slot);
    if (agent.acceleration <= 0.0f) dtVset(ag->vel, 0.0f, 0.0f, 0.0f);  // could never brake
  }
}

}  // namespace engine::nav
