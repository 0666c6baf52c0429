// The heaviest fight of the second phase at a fixed frame time: 50 enemies
// walking, 100 projectiles in flight, 20 ragdolls settling and 5 explosions a
// second. Reports the median and p99 CPU cost of a frame and the shares of
// physics (the step and its contact events), navigation and the rest (our own
// code: behaviours, routines, tweens, the interface, animation).
//
// Each round loads the scene afresh, lets the second phase settle for 1 s,
// kills 20 enemies into ragdolls, builds the volley up for 1 s and then
// measures 4.5 s of fighting (before the first ragdolls fade out). The enemies have far more health than the shots
// take, and the hero is never reached, so the fight keeps its size throughout.
//
// Run: build/bench/fight_bench [rounds]   (default 4 rounds, 270 measured frames each)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "game/combat/fire_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/enemy/enemy_display.h"
#include "game/level/level_display.h"
#include "game/level/level_scene_builder.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"

namespace {

constexpr int kWalking = 50;
constexpr int kRagdolls = 20;
constexpr int kInFlight = 100;
constexpr int kExplosionEveryFrames = 12;  // 5 a second at 60 frames a second
constexpr int kSettleFrames = 60;
constexpr int kWarmUpFrames = 60;     // the volley builds up to kInFlight, a few shots a frame
constexpr int kLaunchesPerFrame = 6;  // as from a row of held buttons, not all from one point at once
constexpr int kMeasuredFrames = 270;  // ends before the first ragdolls fade out (6 s after death)
// Enough plain shots for a few a frame over the whole run (about 2,000), so the volley never runs dry.
constexpr int kPickups = 2400;

game::LevelDefinition FightLevel(const game::GameContent& content, int plainType, int explosiveType) {
  game::LevelDefinition level = content.levels.front();
  level.levelDurationInSecond = 600;
  level.percentToComplete = 1e7f;  // no enemy dies of the shots
  level.arenaWidth = 30.0f;
  level.arenaLength = 44.0f;
  level.enemyWaves.assign(1, {});
  for (int i = 0; i < kWalking + kRagdolls; ++i)
    level.enemyWaves[0].push_back({{-12.0f + 2.0f * static_cast<float>(i % 13), 0.0f, 8.0f + 2.2f * (i / 13)}, true});
  level.fieldWidth = 60.0f;
  level.fieldLength = 90.0f;
  level.pickups.clear();
  for (int i = 0; i < kPickups; ++i) {
    const float x = -28.0f + static_cast<float>(i % 40) * 1.4f;
    const float z = -40.0f + static_cast<float>(i / 40) * 1.4f;
    level.pickups.push_back({i % 10 == 0 ? explosiveType : plainType, {x, 0.4f, z}, true, true});
  }
  return level;
}

// What the magazine line does to a collected bullet: its body goes, its colliders sleep, it belongs to no field.
void TakeAsCollected(game::PickupDisplay& pickup) {
  engine::GameObject& o = pickup.gameObject();
  o.tag = "Untagged";
  pickup.isPicked = true;
  if (auto* body = o.GetComponent<engine::physics::Rigidbody>()) engine::Destroy(*body);
  for (auto* collider : o.GetComponents<engine::physics::Collider>()) collider->SetEnabled(false);
  o.transform().SetParent(nullptr, true);
}

struct Round {
  std::vector<double> total, physics, navigation;
};

void PlayRound(game::GameData& data, const game::LevelDefinition& level, Round& out) {
  std::vector<engine::SceneDefinition> list = game::MakeBuildList(data);
  list.resize(2);
  list[1] = {"Fight", [&](engine::Scene& scene) { game::BuildLevelScene(scene, level, data); }};
  engine::Runtime runtime(std::move(list), 1.0f / 60.0f);
  runtime.Start(1);
  runtime.Frame();

  game::LevelDisplay& controller = *game::LevelDisplay::instance;
  game::Player& hero = *game::GameManager::instance->player;
  std::vector<game::PickupDisplay*> plain, explosive;
  for (const auto& pickup : controller.Pickups())
    if (pickup) (pickup->bulletTypeSo->canExplode ? explosive : plain).push_back(pickup.Get());
  // One bullet in hand, so the enemies walk instead of rushing a hero without any.
  hero.pickedUpBulletTypes.emplace_back(plain.back());
  plain.pop_back();
  controller.Activate();
  controller.ToSecondPhase();
  runtime.RunFrames(kSettleFrames);

  std::vector<game::EnemyDisplay*> living;
  for (const auto& enemy : controller.Enemies())
    if (enemy) living.push_back(enemy.Get());
  for (int i = 0; i < kRagdolls && !living.empty(); ++i) {
    living.back()->Death();
    living.pop_back();
  }

  std::vector<engine::Ref<engine::GameObject>> flying;
  runtime.SetMeasureCosts(true);
  for (int frame = -kWarmUpFrames; frame < kMeasuredFrames; ++frame) {
    controller.isSecondStageSet = false;  // the hero is never reached: the fight keeps its size
    std::erase_if(flying, [](const engine::Ref<engine::GameObject>& o) { return !o || !o->ActiveSelf(); });
    auto launch = [&](std::vector<game::PickupDisplay*>& supply) {
      if (supply.empty() || living.empty() || !hero.barrelEndTransform) return;
      game::PickupDisplay* bullet = supply.back();
      supply.pop_back();
      TakeAsCollected(*bullet);
      game::EnemyDisplay* target = living[engine::random::Range(0, static_cast<int>(living.size()))];
      game::FireManager::instance->Fire(*bullet->bulletTypeSo, hero.barrelEndTransform->transform(),
                                        bullet->gameObject(), target->transform());
      flying.emplace_back(&bullet->gameObject());
    };
    if ((frame + kWarmUpFrames) % kExplosionEveryFrames == 0) launch(explosive);
    for (int n = 0; n < kLaunchesPerFrame && static_cast<int>(flying.size()) < kInFlight && !plain.empty(); ++n)
      launch(plain);
    runtime.Frame();
    if (frame < 0) continue;
    const auto& costs = runtime.LastFrameCosts();
    out.total.push_back(costs.total);
    out.physics.push_back(costs.physics);
    out.navigation.push_back(costs.navigation);
    if (std::getenv("FIGHT_DEBUG") && costs.total > 5000)
      std::printf("frame %d: total %.0f physics %.0f nav %.0f anim %.0f flying %zu\n", frame, costs.total,
                  costs.physics, costs.navigation, costs.animation, flying.size());
  }
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double Sum(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  engine::log::SetEcho(false);
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::random::Seed(1);
  auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  int plainType = -1, explosiveType = -1;
  for (const auto& type : data->content->bulletTypes) {
    if (type->canExplode && explosiveType < 0) explosiveType = type->itemIndex;
    if (!type->canExplode && plainType < 0) plainType = type->itemIndex;
  }
  if (plainType < 0 || explosiveType < 0) {
    std::fprintf(stderr, "fight_bench: the content needs a plain and an explosive bullet type\n");
    return 1;
  }
  const game::LevelDefinition level = FightLevel(*data->content, plainType, explosiveType);

  Round all;
  for (int r = 0; r < rounds; ++r) PlayRound(*data, level, all);
  const double total = Sum(all.total);
  std::printf(
      "fight_bench: %d walking enemies, %d projectiles in flight, %d ragdolls, %d explosions a second; "
      "%zu frames\n",
      kWalking, kInFlight, kRagdolls, 60 / kExplosionEveryFrames, all.total.size());
  std::printf("  frame: median %.0f us, p99 %.0f us\n", Percentile(all.total, 0.5), Percentile(all.total, 0.99));
  std::printf("  shares: physics %.0f %%, navigation %.0f %%, the rest (our code) %.0f %%\n",
              100.0 * Sum(all.physics) / total, 100.0 * Sum(all.navigation) / total,
              100.0 * (total - Sum(all.physics) - Sum(all.navigation)) / total);
  return 0;
}
