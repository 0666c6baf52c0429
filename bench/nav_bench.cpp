// Navigation costs of a level: baking the mesh of a 60 x 60 unit field with 20
// obstacles (placed the same way every run), and one crowd update with 50
// agents walking to the origin across it.
//
// Run: build/bench/nav_bench
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_update.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kField = 60.0f;
constexpr int kObstacles = 20;
constexpr int kAgents = 50;

// Obstacles on two rings round the origin, turned every which way, leaving the middle free.
void BuildLevel(engine::Scene& scene) {
  auto& ground = scene.CreateObject("ground").AddComponent<engine::nav::NavSurface>();
  ground.size = {kField, 1.0f, kField};
  ground.centre = {0.0f, -0.5f, 0.0f};
  for (int i = 0; i < kObstacles; ++i) {
    const float angle = static_cast<float>(i) * 2.399963f;  // golden angle
    const float distance = (i % 2 == 0) ? 9.0f : 18.0f;
    engine::GameObject& o = scene.CreateObject("crate");
    o.transform().SetPosition({distance * std::cos(angle), 1.0f, distance * std::sin(angle)});
    o.transform().SetLocalEulerAngles({0.0f, static_cast<float>(i * 37 % 90), 0.0f});
    o.AddComponent<engine::nav::NavObstacle>().size = {2.0f + static_cast<float>(i % 3), 2.0f, 1.5f};
  }
}

void BM_BakeField60With20Obstacles(benchmark::State& state) {
  engine::log::SetEcho(false);
  engine::Scene scene("bench");
  BuildLevel(scene);
  for (auto _ : state) {
    engine::nav::BakeScene(scene);
    benchmark::DoNotOptimize(scene.FindModule<engine::nav::NavMesh>()->PolygonCount());
  }
  state.counters["polygons"] = static_cast<double>(scene.FindModule<engine::nav::NavMesh>()->PolygonCount());
}
BENCHMARK(BM_BakeField60With20Obstacles)->Unit(benchmark::kMillisecond);

// Agents start on the field's edge; when they all stand at the origin they go back out, so every
// measured update has walkers.
void BM_CrowdUpdate50Agents(benchmark::State& state) {
  engine::log::SetEcho(false);
  engine::Scene scene("bench");
  BuildLevel(scene);
  std::vector<glm::vec3> starts;
  std::vector<engine::nav::NavMeshAgent*> agents;
  for (int i = 0; i < kAgents; ++i) {
    const float angle = static_cast<float>(i) * 2.0f * 3.14159265f / kAgents;
    starts.emplace_back(27.0f * std::cos(angle), 0.0f, 27.0f * std::sin(angle));
    engine::GameObject& o = scene.CreateObject("enemy");
    o.transform().SetPosition(starts.back());
    auto& agent = o.AddComponent<engine::nav::NavMeshAgent>();
    agent.stoppingDistance = 1.0f;
    agents.push_back(&agent);
  }
  engine::nav::BakeScene(scene);
  scene.Awaken();
  auto sendOut = [&] {
    for (int i = 0; i < kAgents; ++i) {
      agents[i]->Warp(starts[i]);
      agents[i]->SetDestination({0.0f, 0.0f, 0.0f});
    }
  };
  sendOut();
  int frames = 0;
  for (auto _ : state) {
    engine::nav::UpdateScene(scene, 1.0f / 60.0f);
    if (++frames == 600) {
      state.PauseTiming();
      sendOut();
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kAgents);
}
BENCHMARK(BM_CrowdUpdate50Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
