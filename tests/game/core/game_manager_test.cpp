// The game manager's own operations: the balance, haptic throttling, the
// weapon-reward counter, pooled effects, level completion and the hand-over
// to the second phase.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/haptics.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_display.h"
#include "game/meta/upgrade_manager.h"
#include "game/player/player.h"
#include "game/ui/canvas_manager.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using game::GameManager;
namespace keys = game::keys;

// A game manager alone in a scene: no HUD or upgrade panel that could do its work for it.
class BareManagerTest : public ::testing::Test {
 protected:
  // All references are wired before the scene wakes, so the manager finds them in place when it
  // starts. The upgrade effect hangs below the manager's own object.
  void SetUp() override {
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    engine::GameObject& object = scene.CreateObject("GameManager");
    manager = &object.AddComponent<GameManager>();
    upgradeFx = &scene.CreateObject("UpgradeParticle", &object.transform()).AddComponent<engine::ParticleSystem>();
    manager->buttonUpgradeParticle = upgradeFx;
    hero = &scene.CreateObject("Player").AddComponent<game::Player>();
    manager->player = hero;
    // These names produce the stored keys "TIMElevel", "SIZElevel" and "POWERlevel" that the tests
    // write directly.
    for (const char* name : {"TIME", "SIZE", "POWER"}) {
      upgrades.emplace_back();
      upgrades.back().itemName = name;
      upgrades.back().pricesToUpgradeByLevel = {10, 20, 30, 40};
    }
    // The addresses are taken only after the vector has its final size. Growing it later could
    // move the elements and leave the manager with dangling pointers.
    for (auto& u : upgrades) manager->upgrades.push_back(&u);
    scene.Awaken();
  }

  // Declared before the scene so that it is destroyed after it: the manager in the scene holds
  // pointers to these elements.
  std::vector<game::PurchasableSO> upgrades;
  engine::Scene scene{"Bare"};
  GameManager* manager = nullptr;
  engine::ParticleSystem* upgradeFx = nullptr;
  game::Player* hero = nullptr;
};

// The reset walks the manager's own upgrade list and writes 0 for each entry, so the keys remain
// present. "Blasterlevel" has the same key form but belongs to no listed record, and it must keep
// its 1. The level counter moves from 3 to 4.
TEST_F(BareManagerTest, CompletingResetsEveryUpgradeAndPlaysTheUpgradeEffect) {
  SetInt(keys::kLevel, 3);
  SetInt("TIMElevel", 2);
  SetInt("SIZElevel", 3);
  SetInt("POWERlevel", 1);
  SetInt("Blasterlevel", 1);  // not an upgrade of the panel
  manager->LevelComplete(true);
  EXPECT_TRUE(manager->IsLevelCompleted());
  EXPECT_EQ(GetInt(keys::kLevel), 4);
  for (const char* key : {"TIMElevel", "SIZElevel", "POWERlevel"}) {
    EXPECT_TRUE(engine::prefs::Store().HasKey(key)) << key;
    EXPECT_EQ(GetInt(key), 0) << key;
  }
  EXPECT_EQ(GetInt("Blasterlevel"), 1);
  EXPECT_EQ(upgradeFx->PlayCount(), 1);
  EXPECT_TRUE(hero->isEffectPlayingNow) << "the hero's squash starts too";
}

// The stored level and upgrade start at the same values as in the completed case, so the only
// difference is the flag passed in. A failed attempt must leave both numbers alone and play no
// upgrade effect.
TEST_F(BareManagerTest, FailingKeepsTheUpgradesAndTheCounter) {
  SetInt(keys::kLevel, 3);
  SetInt("TIMElevel", 2);
  manager->LevelComplete(false);
  EXPECT_FALSE(manager->IsLevelCompleted());
  EXPECT_EQ(GetInt(keys::kLevel), 3);
  EXPECT_EQ(GetInt("TIMElevel"), 2);
  EXPECT_EQ(upgradeFx->PlayCount(), 0);
}

// The counter rises from 0 to 1 and from 1 to 2, then stays at 2. A stored 4 is also left as it
// is, so the limit blocks the increment but does not pull a larger number back down.
TEST_F(BareManagerTest, TheWeaponRewardCounterStopsAtTheLastWeapon) {
  struct Case {
    int stored, expected;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 2}, Case{4, 4}}) {
    SetInt(keys::kUsingIndex, c.stored);
    manager->UnlockNewWeapon();
    EXPECT_EQ(GetInt(keys::kUsingIndex), c.expected) << "from " << c.stored;
  }
}

// The death pool is fully configured with a template and a count of 2, yet it stays empty because
// the hit pool was left unset. Filling the two pools is therefore one step that depends on the hit
// pool.
TEST(ManagerActivationTest, WithoutTheHitPoolNeitherParticlePoolIsFilled) {
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::Scene templates{"Templates", -1, engine::Scene::Kind::Templates};
  game::PoolObject death;
  death.poolObject = &templates.CreateObject("DeathParticle");
  death.count = 2;
  engine::Scene scene{"Bare"};
  auto& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
  manager.deathParticlePool = &death;
  scene.Awaken();
  EXPECT_TRUE(death.spawnedPool.empty());
  EXPECT_EQ(scene.FindByName("DeathParticle Pool"), nullptr);
  // Skipping the pools must not end activation early: the "temp" object is still created and
  // assigned.
  EXPECT_EQ(scene.FindByName("temp"), manager.tempParent.Get());
  EXPECT_TRUE(manager.tempParent);
}

// Runs against a complete level scene instead of a bare manager, so the canvas, the upgrade panel
// and the pools take part.
class GameManagerTest : public testing_support::LevelFixture {
 protected:
  // The base fixture has to be set up before a level can start, and the instance is read only
  // after a frame has run in that level. The pointer belongs to that scene, so a test that reloads
  // must ask for the instance again.
  void SetUp() override {
    LevelFixture::SetUp();
    StartLevelScene(1);
    Frames(1);
    gm = GameManager::instance.Get();
    ASSERT_NE(gm, nullptr);
  }
  GameManager* gm = nullptr;
};

// Subtracting exactly the balance is accepted and ends at 0, while one coin more is refused and
// changes neither the field nor the stored value. Subtracting 0 counts as accepted, so the display
// is rewritten even though the balance stays at 30.
TEST_F(GameManagerTest, ChangeMoneyAddsSubtractsOrRefusesAndOnlyShowsAChange) {
  struct Case {
    int balance;
    bool adding;
    int amount;
    bool accepted;
    int after;
  };
  for (const Case& c : {Case{30, true, 15, true, 45}, Case{30, false, 12, true, 18}, Case{30, false, 30, true, 0},
                        Case{30, false, 31, false, 30}, Case{0, false, 1, false, 0}, Case{30, false, 0, true, 30}}) {
    SCOPED_TRACE(testing::Message() << c.balance << (c.adding ? " + " : " - ") << c.amount);
    gm->money = c.balance;
    SetInt(keys::kMoney, c.balance);
    // The marker text shows whether the label was written at all. Without it, a rewrite with the
    // same number would look like no write.
    game::CanvasManager::instance->moneyText->text = "untouched";
    EXPECT_EQ(gm->ChangeMoney(c.adding, c.amount), c.accepted);
    EXPECT_EQ(gm->money, c.after);
    EXPECT_EQ(GetInt(keys::kMoney), c.after);
    EXPECT_EQ(game::CanvasManager::instance->moneyText->text, c.accepted ? std::to_string(c.after) : "untouched");
  }
}

// The hit and death pools get parents of their own, named after their templates. The third pool is
// placed below the canvas's existing parent instead, so its copies live in the UI hierarchy.
TEST_F(GameManagerTest, ActivationFillsTheEffectPoolsAndMakesTheBulletParent) {
  engine::GameObject* temp = Find("temp");
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(gm->tempParent.Get(), temp);
  struct Case {
    const game::PoolObject* pool;
    const engine::Transform* parent;
  };
  const engine::GameObject* hit = Find("HitParticle Pool");
  const engine::GameObject* death = Find("DeathParticle Pool");
  const engine::GameObject* onUi = game::CanvasManager::instance->onUiObjectParent.Get();
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(death, nullptr);
  ASSERT_NE(onUi, nullptr);
  for (const Case& c :
       {Case{&data->particlePool, &hit->transform()}, Case{&data->deathParticlePool, &death->transform()},
        Case{&data->powerOnUiPool, &onUi->transform()}}) {
    SCOPED_TRACE(c.pool->poolObject->name);
    EXPECT_EQ(c.pool->spawnedPool.size(), static_cast<std::size_t>(c.pool->count));
    for (const auto& copy : c.pool->spawnedPool) {
      ASSERT_TRUE(copy);
      EXPECT_EQ(copy->transform().Parent(), c.parent);
      EXPECT_FALSE(copy->ActiveSelf());
    }
  }
}

// A price equal to the balance counts as affordable: 60 coins enable the 50 and 60 buttons but not
// the 80 one. After 15 are taken away, 45 cover none of them. The test never refreshes the panel
// itself, so the update must come from ChangeMoney.
TEST_F(GameManagerTest, AnAcceptedChangeRefreshesTheUpgradeButtons) {
  // The three shipped upgrades start at 50, 60 and 80 coins.
  const auto buyable = [this] {
    // The order is time, size, speed, which matches the rising prices 50, 60 and 80.
    std::vector<bool> out;
    for (const auto* d : {gm->upgradeManager->timeButtonDisplay.Get(), gm->upgradeManager->sizeButtonDisplay.Get(),
                          gm->upgradeManager->speedButtonDisplay.Get()})
      out.push_back(d->upgradeButton->gameObject().ActiveSelf());
    return out;
  };
  ASSERT_TRUE(gm->upgradeManager);
  EXPECT_EQ(buyable(), (std::vector<bool>{false, false, false}));
  ASSERT_TRUE(gm->ChangeMoney(true, 60));
  EXPECT_EQ(buyable(), (std::vector<bool>{true, true, false}));
  ASSERT_TRUE(gm->ChangeMoney(false, 15));
  EXPECT_EQ(buyable(), (std::vector<bool>{false, false, false}));
}

// The limit the calls meet is 0.3 s. At 60 frames per second that is 18 frames: 6 + 11 = 17 is
// still too early, and one more is enough.
TEST_F(GameManagerTest, HapticPulsesAreAtLeastAThirdOfASecondApart) {
  Frames(30);  // well past the first interval
  engine::haptics::ResetCount();
  gm->CallTaptic();
  EXPECT_EQ(engine::haptics::PulseCount(), 1);
  Frames(6);  // 0.1 s
  gm->CallTaptic();
  EXPECT_EQ(engine::haptics::PulseCount(), 1);
  Frames(11);
  gm->CallTaptic();
  EXPECT_EQ(engine::haptics::PulseCount(), 1) << "0.28 s after the pulse";
  Frames(1);
  // The refused calls at frames 6 and 17 did not restart the wait. The time counts from the last
  // pulse that was really given, otherwise this call would be refused too.
  gm->CallTaptic();
  EXPECT_EQ(engine::haptics::PulseCount(), 2) << "0.3 s after the pulse";

  // The interval itself is enough.
  for (const auto& [delay, pulses] : {std::pair{0.29f, 2}, std::pair{0.3f, 3}}) {
    // Writes the elapsed time directly, with no frame in between. At 0.29 the count stays at 2,
    // and at exactly 0.3 it becomes 3, so the limit itself is included.
    gm->TapticDelay = delay;
    gm->CallTaptic();
    EXPECT_EQ(engine::haptics::PulseCount(), pulses) << delay;
  }
}

// Both calls get the same point (3, 4, 5). The explosion keeps x and z but drops to height 0,
// while the death effect stays at height 4.
TEST_F(GameManagerTest, PooledEffectsPlayOnTheGroundOrAtTheGivenHeight) {
  struct Case {
    bool explosion;
    glm::vec3 expected;
  };
  const glm::vec3 at{3.0f, 4.0f, 5.0f};
  for (const Case& c : {Case{true, {3.0f, 0.0f, 5.0f}}, Case{false, at}}) {
    SCOPED_TRACE(c.explosion ? "explosion" : "death");
    const game::PoolObject* pool = c.explosion ? &data->particlePool : &data->deathParticlePool;
    ASSERT_FALSE(pool->spawnedPool.empty());
    engine::GameObject* first = pool->spawnedPool[0].Get();
    ASSERT_NE(first, nullptr);
    // Copies are reused, so a scale from the previous use would carry over unless the manager sets
    // it back to 1 each time.
    first->transform().SetLocalScale(glm::vec3(2.0f));  // left over from an earlier use
    const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    if (c.explosion)
      gm->PlayParticleAtPositionWithColor(at, red);
    else
      gm->DeathParticle(at, red);
    // Collecting every active copy proves that one call uses a single copy and that it is the
    // first free one in the pool.
    std::vector<engine::GameObject*> active;
    for (const auto& ref : pool->spawnedPool)
      if (ref && ref->ActiveSelf()) active.push_back(ref.Get());
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0], first);
    const glm::vec3 p = first->transform().Position();
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.z, c.expected.z);
    EXPECT_EQ(first->transform().LocalScale(), glm::vec3(1.0f));
    auto* particles = first->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_EQ(particles->PlayCount(), 1);
  }
}

// The delay of 2.6 s is 156 frames at 60 per second, so the phase must not have changed after 155
// frames and must have changed after one more.
TEST_F(GameManagerTest, TheHandOverStopsTheHeroAndStartsTheSecondPhaseAfterTwoPointSixSeconds) {
  ASSERT_TRUE(gm->player);
  // A hero that was already standing still would make the stop check below meaningless.
  ASSERT_GT(gm->player->moveSpeed, 0.0f);
  gm->ToNextPhase();
  EXPECT_EQ(gm->player->moveSpeed, 0.0f);
  Frames(155);
  EXPECT_FALSE(game::LevelDisplay::instance->IsInSecondPhase());
  Frames(1);
  EXPECT_TRUE(game::LevelDisplay::instance->IsInSecondPhase());
}

// The 200 frames exceed the 156 the hand-over needs, so a pending one that survived the reload
// would have fired by then. The instance is fetched again because the reload replaces the scene
// that gm pointed into.
TEST_F(GameManagerTest, AReloadDuringTheHandOverAbandonsIt) {
  gm->ToNextPhase();
  gm->LoadSameLevel();
  Frames(1);
  ASSERT_NE(GameManager::instance.Get(), nullptr);
  Frames(200);
  EXPECT_FALSE(game::LevelDisplay::instance->IsInSecondPhase());
}

// Purchased upgrades last for one level: a failed attempt keeps them, a completed level clears them.
struct CarryCase {
  bool completed;
  int expectedLevel;
};

// Combines the level fixture with a parameter, so both ways of ending a level run through the same
// steps and differ only in the flag and the expected level.
class UpgradeCarryTest : public testing_support::LevelFixture, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(UpgradeCarryTest, UpgradeLevelsInTheNextScene) {
  // Stored before booting, so the manager that starts up finds enough coins for both purchases.
  SetInt(keys::kMoney, 1000);
  Boot();
  const int scene = ActiveScene();
  GameManager* gm = GameManager::instance.Get();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->upgrades.size(), 3u);
  // The middle upgrade is left unbought as a control: it must read 0 in the next scene whichever
  // way the level ended.
  const game::PurchasableSO* notBought = gm->upgrades[1];
  ASSERT_TRUE(gm->upgrades[0]->Upgrade());
  ASSERT_TRUE(gm->upgrades[2]->Upgrade());
  // The result has to be reported before the next scene is loaded. Completing advances the level
  // counter and clears the upgrades, so the load moves on by one scene; after a failure it returns
  // to the same one.
  gm->LevelComplete(GetParam().completed);
  gm->LoadNextLevel();
  Frames(1);
  ASSERT_NE(GameManager::instance.Get(), nullptr);
  EXPECT_EQ(ActiveScene(), GetParam().completed ? scene + 1 : scene);
  // The list is read from the new scene's manager, yet its entries are compared with a pointer
  // taken before the load. That works because the records are shared between scenes and do not
  // belong to either of them.
  for (const game::PurchasableSO* u : GameManager::instance->upgrades)
    EXPECT_EQ(u->GetUpgradeLevel(), u == notBought ? 0 : GetParam().expectedLevel) << u->itemName;
}

// The generator turns the flag into a readable suffix, so a failing case is reported as
// "Completed" or "Failed" instead of by its index.
INSTANTIATE_TEST_SUITE_P(LevelEnd, UpgradeCarryTest, ::testing::Values(CarryCase{false, 1}, CarryCase{true, 0}),
                         [](const auto& info) { return info.param.completed ? "Completed" : "Failed"; });

}  // namespace
