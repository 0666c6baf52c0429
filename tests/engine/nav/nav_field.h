// A live scene with a 30 x 30 walkable field whose top is at y = 0, and
// helpers that add walls and agents, bake, and run frames at 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_update.h"
#include "engine/scene/scene.h"

namespace nav_test {

// Supplies the live scene, the log counting and the frame stepping that the navigation tests are
// built on. A test adds surfaces, walls and agents to scene_, calls Start to bake and then awaken,
// and drives UpdateScene through Run or SecondsToArrive. Results are read from the agent, from
// Mesh() or from the log. The log is not part of the scene, so the fixture clears it before each
// test.
inline constexpr float kDt = 1.0f / 60.0f;

// Counts entries of the "nav" module since the last clear, so lines from other modules do not
// upset a test.
inline int NavLogLines() {
  return static_cast<int>(std::count_if(engine::log::Entries().begin(), engine::log::Entries().end(),
                                        [](const engine::log::Entry& e) { return e.module == "nav"; }));
}

// Distance on the ground plane; height is left out, so small differences in mesh height do not
// matter.
inline float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct Box {
  glm::vec3 centre;
  glm::vec3 size;
  bool Contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - centre);
    // The sides and top are strict, so a point exactly on a face is outside. There is no lower
    // limit: a point under the box counts as inside.
    return d.x < size.x * 0.5f && d.z < size.z * 0.5f && p.y < centre.y + size.y * 0.5f;
  }
};

class NavField : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::Clear();
  }
  void TearDown() override { engine::log::SetEcho(true); }

  engine::GameObject& AddField(const glm::vec3& size = {30.0f, 1.0f, 30.0f}) {
    engine::GameObject& o = scene_.CreateObject("field");
    auto& s = o.AddComponent<engine::nav::NavSurface>();
    s.size = size;
    // Lowered by half the height, so the top stays at y = 0 whatever thickness is asked for.
    s.centre = {0.0f, -size.y * 0.5f, 0.0f};
    return o;
  }
  engine::GameObject& AddWall(const Box& box) {
    engine::GameObject& o = scene_.CreateObject("wall");
    o.transform().SetPosition(box.centre);
    o.AddComponent<engine::nav::NavObstacle>().size = box.size;
    return o;
  }
  engine::nav::NavMeshAgent& AddAgent(const glm::vec3& at, engine::Transform* parent = nullptr,
                                      const std::string& name = "agent") {
    engine::GameObject& o = scene_.CreateObject(name, parent);
    // Placed before the agent component is added, so the component finds the object already in
    // position.
    o.transform().SetPosition(at);
    return o.AddComponent<engine::nav::NavMeshAgent>();
  }
  // As the frame loop does: bake right after building, then the hooks.
  void Start() {
    engine::nav::BakeScene(scene_);
    scene_.Awaken();
  }
  void Run(int frames, const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < frames; ++i) {
      engine::nav::UpdateScene(scene_, kDt);
      if (eachFrame) eachFrame();
    }
  }
  static bool Settled(const engine::nav::NavMeshAgent& a) {
    // The floor of 0.1 lets an agent with a stopping distance of 0 count as arrived without
    // hitting the point exactly. The speed test keeps one that is just passing through from
    // counting.
    return a.HasPath() && a.RemainingDistance() <= std::max(a.stoppingDistance, 0.1f) &&
           glm::length(a.Velocity()) < 0.05f;
  }
  // Seconds until the agent has stopped at its destination, or -1 after `limit` seconds.
  float SecondsToArrive(engine::nav::NavMeshAgent& a, float limit = 30.0f,
                        const std::function<void()>& eachFrame = {}) {
    // The default limit of 30 seconds gives about 1800 frames.
    for (int frame = 1; frame <= static_cast<int>(limit / kDt); ++frame) {
      engine::nav::UpdateScene(scene_, kDt);
      if (eachFrame) eachFrame();
      if (Settled(a)) return static_cast<float>(frame) * kDt;
    }
    // No real arrival can give this value, since the earliest one is reported after one frame.
    return -1.0f;
  }
  engine::nav::NavMesh& Mesh() { return scene_.Module<engine::nav::NavMesh>(); }

  engine::Scene scene_{"nav-field"};
};

}  // namespace nav_test
