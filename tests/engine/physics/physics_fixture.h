// Shared set-up for the physics tests: a live scene, helpers that build bodies
// and colliders, a behaviour that records the contacts it is told about, and
// stepping by simulated seconds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/physics/world.h"
#include "engine/scene/scene.h"

namespace physics_test {

namespace ph = engine::physics;

// A copy of what a contact said, taken during the callback. The names are owned strings and stay
// readable later, while otherCollider is a plain pointer that is good only as long as that
// collider exists.
struct Heard {
  bool trigger;
  std::string other;  // the other object's name
  std::string tag;
  engine::Component* otherCollider;
  glm::vec3 point;
  glm::vec3 normal;
};

// Only the enter callbacks are overridden, so a touch that goes on or ends adds nothing here.
// Entries stay in the order they were reported.
class ContactLog : public engine::Cloneable<ContactLog> {
 public:
  std::vector<Heard> heard;
  int Triggers() const { return Count(true); }
  int Collisions() const { return Count(false); }

 protected:
  void OnTriggerEnter(const engine::Contact& c) override { Record(true, c); }
  void OnCollisionEnter(const engine::Contact& c) override { Record(false, c); }

 private:
  int Count(bool trigger) const {
    int n = 0;
    // The comparison yields 0 or 1, so the sum counts the entries of the wanted kind.
    for (const Heard& h : heard) n += h.trigger == trigger;
    return n;
  }
  void Record(bool trigger, const engine::Contact& c) {
    heard.push_back({trigger, c.otherObject->name, c.OtherTag(), c.otherCollider, c.point, c.normal});
  }
};

// GoogleTest builds a new fixture for each test, and with it a new scene. Tests add their objects
// first, then call scene.Awaken(), then step.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    engine::log::SetEcho(false);
    // The log outlives a single test, so it is emptied here to let PhysicsLines count only what
    // the current test caused.
    engine::log::Clear();
  }
  void TearDown() override { engine::log::SetEcho(true); }

  engine::GameObject& Object(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                             engine::Transform* parent = nullptr) {
    engine::GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  // A static floor whose top face is at y = 0.
  engine::GameObject& Ground(float width = 40.0f) {
    engine::GameObject& g = Object("Ground", {0.0f, -0.5f, 0.0f});
    g.AddComponent<ph::BoxCollider>(glm::vec3(width, 1.0f, width));
    return g;
  }
  // Builds the object without awakening the scene, so a test can still change mass, gravity or
  // layer before the body goes live.
  engine::GameObject& DynamicBox(const std::string& name, const glm::vec3& position, float mass = 1.0f,
                                 const glm::vec3& size = glm::vec3(1.0f)) {
    engine::GameObject& o = Object(name, position);
    o.AddComponent<ph::BoxCollider>(size);
    o.AddComponent<ph::Rigidbody>(mass);
    return o;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) ph::StepScene(scene, kStep);
  }
  // Rounded rather than cut off: a quotient such as 0.5/0.02 may land just under 25 in floating
  // point, and truncation would then lose a step.
  void Seconds(float s) { Steps(static_cast<int>(std::lround(s / kStep))); }

  // Returns a reference and so cannot report that there is no world; a test that needs to know
  // this asks FindModule instead.
  ph::World& World() { return scene.Module<ph::World>(); }

  static int PhysicsLines() {
    int n = 0;
    for (const auto& e : engine::log::Entries()) n += e.module == "physics";
    return n;
  }

  engine::Scene scene{"physics"};
};

}  // namespace physics_test
