// The navigation mesh of one scene, with its path queries and the crowd that
// moves the scene's NavMeshAgents. A scene module: scene.Module<NavMesh>().
//
// BakeScene fills it from the scene's NavSurface and NavObstacle objects; tests
// and tools may call Bake directly. Baking again replaces the mesh: every agent
// is placed again at its position and keeps its destination. Queries answer
// nothing before a bake. World units; main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/bake_input.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgent;

namespace engine {
class Scene;
}

namespace engine::nav {

class NavMeshAgent;

// How far around a point the mesh is searched for it: 2 units across, 4 up or down.
inline constexpr glm::vec3 kNearHalfExtents{2.0f, 4.0f, 2.0f};

class NavMesh {
 public:
  explicit NavMesh(Scene& scene);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // What BakeScene bakes with (defaults until a level builder sets others).
  const BakeSettings& SceneBakeSettings() const { return sceneSettings_; }
  void SetSceneBakeSettings(const BakeSettings& settings) { sceneSettings_ = settings; }

  // Replaces the mesh. Unusable input is refused with one log line and the old mesh stays.
  bool Bake(const BakeInput& input);
  // Drops the mesh; agents stay registered but are off the mesh until the next bake.
  void Clear();
  bool IsBaked() const { return mesh_ != nullptr; }
  int PolygonCount() const { return polygonCount_; }
  // The settings the current mesh was baked with.
  const BakeSettings& Settings() const { return bakedSettings_; }

  // The nearest point of the mesh within kNearHalfExtents of `point`.
  std::optional<glm::vec3> NearestPoint(const glm::vec3& point) const;
  // The corners of the shortest path from the mesh point nearest `from` towards the one nearest `to`
  // (start first; ends at the reachable point closest to `to`); empty when an end is off the mesh.
  std::vector<glm::vec3> FindPath(const glm::vec3& from, const glm::vec3& to) const;

  // Agents in the crowd, that is on the mesh.
  int AgentCount() const;
  // Moves the crowd by dt seconds and brings the agents' objects along (UpdateScene calls it).
  void Update(float dt);

 private:
  friend class NavMeshAgent;
  struct Nearest {
    unsigned int ref = 0;
    glm::vec3 point{0.0f};
  };
  std::optional<Nearest> FindNearest(const glm::vec3& point) const;
  void Join(NavMeshAgent& agent);
  void Leave(NavMeshAgent& agent);
  // Into the crowd at the mesh point nearest `position`; logs one line when it cannot.
  bool Place(NavMeshAgent& agent, const glm::vec3& position);
  void Unplace(NavMeshAgent& agent);
  bool MakeCrowd(int capacity);
  // Sends the agent to the mesh point nearest `destination`; logs one line when there is none (the old path stays).
  bool RequestTarget(NavMeshAgent& agent, const glm::vec3& destination);
  void ResetTarget(NavMeshAgent& agent);
  // The agent's crowd entry, or nullptr when it is not in the crowd.
  const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
  // Frame steps of one agent in the crowd: before the crowd moves, and after.
  void FollowObject(NavMeshAgent& agent);
  void Steer(NavMeshAgent& agent);
  void Move(NavMeshAgent& agent, float dt);

  struct PathAhead {
    float distance = 0.0f;
    bool reachesEnd = false;  // the corners go all the way, so the distance is exact
  };
  static PathAhead MeasurePath(const dtCrowdAgent& agent);

  struct MeshFree {
    void operator()(dtNavMesh* p) const;
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* p) const;
  };
  struct CrowdFree {
    void operator()(dtCrowd* p) const;
  };

  Scene* scene_;
  BakeSettings sceneSettings_;
  BakeSettings bakedSettings_;
  int polygonCount_ = 0;
  std::unique_ptr<dtNavMesh, MeshFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  std::unique_ptr<dtCrowd, CrowdFree> crowd_;  // after the mesh, so it goes first: it points into the mesh
  int crowdCapacity_ = 0;
  std::vector<NavMeshAgent*> agents_;  // enabled agents, on the mesh or not, in joining order
};

}  // namespace engine::nav
