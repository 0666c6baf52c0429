// One physics step through our layer (StepScene on a scene of components)
// against raw Bullet stepping the same bodies, set up directly, in the same run.
//
// The load: 500 dynamic bodies (boxes and spheres alternating) dropped in a
// 10 x 10 x 5 grid onto a static ground where they pile up, and 50 kinematic
// capsules that code walks in circles through the pile every step. The capsules
// stand in for navigation agents: that module is being written by someone else
// right now, and an agent moves its object exactly this way. Each 150-step
// episode (3 s: the drop, the pile, the settling) is rebuilt with the timer
// paused, so both sides time the same mix of steps. Both worlds get the same
// settings (gravity, damping, margins, AABB updates for awake bodies only).
//
// Run: build/bench/physics_bench   (prints both times and the ratio ours / raw, apart and interleaved)
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_step.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kGrid = 10;
constexpr int kLayers = 5;  // kGrid² × kLayers = 500 bodies
constexpr int kAgents = 50;
constexpr int kEpisode = 150;
constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.2f;
constexpr float kBoxSize = 1.0f;
constexpr float kBallRadius = 0.5f;
constexpr float kAgentRadius = 0.4f;
constexpr float kAgentHeight = 1.8f;  // full height, caps included
constexpr float kAngularDamping = 0.05f;

glm::vec3 BodyStart(int i) {
  const int x = i % kGrid, z = (i / kGrid) % kGrid, y = i / (kGrid * kGrid);
  const float half = (kGrid - 1) * kSpacing * 0.5f;
  return {x * kSpacing - half + 0.1f * (y % 2), 1.0f + y * kSpacing, z * kSpacing - half};
}

bool IsBox(int i) { return i % 2 == 0; }

// Agent a walks a circle through the pile; the same path on both sides.
glm::vec3 AgentAt(int a, int step) {
  const float radius = 1.5f + 0.22f * static_cast<float>(a);
  const float angle = 0.4f * static_cast<float>(a) + 0.03f * static_cast<float>(step) * (a % 2 ? 1.0f : -1.0f);
  return {radius * std::cos(angle), kAgentHeight * 0.5f, radius * std::sin(angle)};
}

// ---- Ours ----

struct OurScene {
  engine::Scene scene{"bench"};
  std::vector<engine::Transform*> agents;

  OurScene() {
    engine::GameObject& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::physics::BoxCollider>(glm::vec3(100.0f, 1.0f, 100.0f));
    for (int i = 0; i < kGrid * kGrid * kLayers; ++i) {
      engine::GameObject& o = scene.CreateObject(IsBox(i) ? "Box" : "Ball");
      o.transform().SetPosition(BodyStart(i));
      if (IsBox(i))
        o.AddComponent<engine::physics::BoxCollider>(glm::vec3(kBoxSize));
      else
        o.AddComponent<engine::physics::SphereCollider>(kBallRadius);
      o.AddComponent<engine::physics::Rigidbody>(1.0f);
    }
    for (int a = 0; a < kAgents; ++a) {
      engine::GameObject& o = scene.CreateObject("Agent");
      o.transform().SetPosition(AgentAt(a, 0));
      o.AddComponent<engine::physics::CapsuleCollider>(kAgentRadius, kAgentHeight);
      o.AddComponent<engine::physics::Rigidbody>().SetKinematic(true);
      agents.push_back(&o.transform());
    }
    scene.Awaken();
  }

  void Step(int step) {
    for (int a = 0; a < kAgents; ++a) agents[a]->SetPosition(AgentAt(a, step));
    engine::physics::StepScene(scene, kStep);
  }
};

// ---- Raw Bullet ----

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(50.0f, 0.5f, 50.0f)};
  btBoxShape boxShape{btVector3(kBoxSize * 0.5f, kBoxSize * 0.5f, kBoxSize * 0.5f)};
  btSphereShape ballShape{kBallRadius};
  btCapsuleShape agentShape{kAgentRadius, kAgentHeight - 2.0f * kAgentRadius};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> agents;

  RawScene() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.setForceUpdateAllAabbs(false);
    Add(&groundShape, 0.0f, btVector3(0.0f, -0.5f, 0.0f));
    for (int i = 0; i < kGrid * kGrid * kLayers; ++i) {
      const glm::vec3 p = BodyStart(i);
      Add(IsBox(i) ? static_cast<btCollisionShape*>(&boxShape) : &ballShape, 1.0f, btVector3(p.x, p.y, p.z));
    }
    for (int a = 0; a < kAgents; ++a) {
      const glm::vec3 p = AgentAt(a, 0);
      btRigidBody* body = Add(&agentShape, 0.0f, btVector3(p.x, p.y, p.z));
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
      agents.push_back(body);
    }
  }
  ~RawScene() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_angularDamping = kAngularDamping;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  void Step(int step) {
    for (int a = 0; a < kAgents; ++a) {
      const glm::vec3 p = AgentAt(a, step);
      agents[a]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
    world.stepSimulation(kStep, 0);
  }
};

template <class World>
void StepEpisodes(benchmark::State& state) {
  auto world = std::make_unique<World>();
  int step = 0;
  for (auto _ : state) {
    if (step == kEpisode) {
      state.PauseTiming();
      world.reset();
      world = std::make_unique<World>();
      step = 0;
      state.ResumeTiming();
    }
    world->Step(++step);
  }
}

void BM_PhysicsStepOurs(benchmark::State& state) { StepEpisodes<OurScene>(state); }
void BM_PhysicsStepRawBullet(benchmark::State& state) { StepEpisodes<RawScene>(state); }

// Episodes of both sides in turn, each step timed on its own: the machine's load drifts alike for both, so
// the ratio holds still even when the absolute times do not. One iteration is one pair of steps.
void BM_PhysicsStepRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<OurScene> ours;
  std::unique_ptr<RawScene> raw;
  double oursSeconds = 0.0, rawSeconds = 0.0;
  int step = kEpisode;
  for (auto _ : state) {
    if (step == kEpisode) {
      ours.reset();
      raw.reset();
      ours = std::make_unique<OurScene>();
      raw = std::make_unique<RawScene>();
      step = 0;
    }
    ++step;
    const auto t0 = Clock::now();
    ours->Step(step);
    const auto t1 = Clock::now();
    raw->Step(step);
    const auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursSeconds / steps * 1e6;
  state.counters["raw_us"] = rawSeconds / steps * 1e6;
  state.counters["ratio"] = oursSeconds / rawSeconds;
}

// Ten whole episodes each, so every side times the same steps.
BENCHMARK(BM_PhysicsStepRawBullet)->Iterations(10 * kEpisode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepOurs)->Iterations(10 * kEpisode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepRatio)->Iterations(10 * kEpisode)->Unit(benchmark::kMicrosecond);

// Prints the ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      if (const auto it = run.counters.find("ratio"); it != run.counters.end()) ratios_.push_back(it->second);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double ours = Mean(times_["BM_PhysicsStepOurs"]), raw = Mean(times_["BM_PhysicsStepRawBullet"]);
    if (ours > 0.0 && raw > 0.0)
      std::printf("physics step, run apart:   ours %.1f us, raw Bullet %.1f us, ratio %.3f\n", ours, raw, ours / raw);
    if (!ratios_.empty()) std::printf("physics step, interleaved: ratio ours / raw %.3f\n", Mean(ratios_));
  }

 private:
  static double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
  }
  std::map<std::string, std::vector<double>> times_;
  std::vector<double> ratios_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
