// An object that walks on its scene's navigation mesh: it follows a path to a
// destination, turns towards where it goes and stops within stoppingDistance.
//
// The agent joins the crowd when it becomes enabled and active (placed on the
// nearest mesh point; an agent far from the mesh stays put with one log line)
// and leaves it, path forgotten, when disabled or inactive. Each frame
// UpdateScene moves the object: position from the mesh, yaw towards its
// velocity. Moving the object from elsewhere moves the agent along the mesh.
// Field changes take effect on the next UpdateScene; a negative or non-finite
// value is refused with one log line and the last good one is put back.
// Units: world units, seconds, degrees.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine::nav {

class NavMesh;

class NavMeshAgent : public Cloneable<NavMeshAgent, Component> {
 public:
  NavMeshAgent() = default;
  NavMeshAgent(const NavMeshAgent&) = default;
  ~NavMeshAgent() override;

  float speed = 3.5f;             // top speed, units/s
  float angularSpeed = 120.0f;    // turning, degrees/s
  float acceleration = 8.0f;      // units/s², speeding up and braking
  float stoppingDistance = 0.0f;  // stops this close to the destination
  float radius = 0.4f;            // keeps this far from other agents
  bool isStopped = false;         // brakes and holds on the path; false walks on

  // Walks to the mesh point nearest `destination`. False, with one log line, when the agent is off the
  // mesh or no point of the mesh is near the destination.
  bool SetDestination(const glm::vec3& destination);
  // Forgets the path; the agent brakes and stays.
  void ResetPath();
  // Puts the agent (and its object) at the mesh point nearest `position`, keeping its destination.
  bool Warp(const glm::vec3& position);

  bool IsOnNavMesh() const;
  // From a successful SetDestination until ResetPath or leaving the crowd; stays true on arrival.
  bool HasPath() const { return live_.hasPath; }
  // The mesh point the agent walks to.
  glm::vec3 Destination() const { return live_.destination; }
  // Along the path ahead; the straight distance while the path is still being looked for. 0 without a path.
  float RemainingDistance() const;
  glm::vec3 Velocity() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMesh;
  struct Tuning {
    float speed = 3.5f, angularSpeed = 120.0f, acceleration = 8.0f, stoppingDistance = 0.0f, radius = 0.4f;
  };
  // Crowd state; a copy of the agent starts without any.
  struct Live {
    NavMesh* mesh = nullptr;
    int slot = -1;  // in the crowd, or -1
    bool hasPath = false;
    bool arrived = false;
    glm::vec3 destination{0.0f};
    glm::vec3 goal{0.0f};     // where it stopped on arrival (short of the destination on a partial path)
    glm::vec3 written{0.0f};  // the position last given to the object
    Tuning accepted;
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) = delete;
  };
  // Checks the fields; puts back the last accepted value of a bad one, with a log line.
  void AcceptTuning();
  float ArriveRadius() const;
  Live live_;
};

}  // namespace engine::nav
