// A game manager, a hero and its line of three built-in slots anchored at (0, 0, 10), frames run by hand
// at 1/60 s. Shared by the line and slot tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/magazine/line_system.h"
#include "game/magazine/magazine_slot.h"
#include "game/magazine/magazine_slot_template.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"

namespace magazine_test {

using game::LineSystem;
using game::MagazineSlot;
using game::PickupDisplay;

// Builds a small scene by hand, without a level file: a manager, a hero and a line object whose
// slots appear only when the scene awakes. A test sets fields after Build, calls Start to awaken
// the scene, then advances it with Frame or Seconds. Tests that go through a table call Build
// again for each case, which drops the old scene, its tweens and the log. The clock, preferences
// and log echo are global, so SetUp installs them for each test.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kNear = 1e-3f;

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
  EXPECT_LT(glm::distance(actual, expected), tolerance)
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

class LineFixture : public ::testing::Test {
 protected:
  // The magazine multiplier of each item index; a magazine holds 3 stacking points x (multiplier + 1).
  explicit LineFixture(std::vector<int> multipliers) : multipliers_(std::move(multipliers)) {}

  void SetUp() override {
    engine::log::SetEcho(false);
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    // The current clock is a global pointer to a member of this fixture, so TearDown has to clear
    // it before the member is gone.
    engine::SetCurrentClock(&clock_);
    plain0.itemIndex = 0;
    other0.itemIndex = 0;  // another type that shares index 0's magazine model
    plain1.itemIndex = 1;
    plain3.itemIndex = 3;
    missile.itemIndex = 2;
    missile.canExplode = true;
    Build();
  }
  void TearDown() override {
    // The scene and the tweens go first, while the clock is still installed.
    scene->Unload();
    engine::tween::KillAll();
    engine::SetCurrentClock(nullptr);
    engine::log::SetEcho(true);
  }
  // A fresh, not yet awake scene, for each case of a table too.
  void Build() {
    if (scene) scene->Unload();
    // Stops tweens of the previous case from running on into the new scene.
    engine::tween::KillAll();
    // Lets a search of the log find only messages of the current case.
    engine::log::Clear();
    scene = std::make_unique<engine::Scene>("Line");
    manager = &scene->CreateObject("GameManager").AddComponent<game::GameManager>();
    manager->magazineMultiplierByIndex = multipliers_;
    hero = &scene->CreateObject("Player").AddComponent<game::Player>();
    manager->player = hero;
    engine::GameObject& anchor = scene->CreateObject("Line");
    anchor.transform().SetPosition({0, 0, 10});
    line = &anchor.AddComponent<LineSystem>();
    // Count and template have to be set before the scene awakes, as the line creates its slots
    // then.
    line->pointCount = 3;
    line->pointPrefab = &game::MagazineSlotTemplate();
    hero->lineSystem = line;
  }

  void Start() { scene->Awaken(); }
  // One frame in a fixed order: starts, updates, routines, tweens, then removal of destroyed
  // objects. A tween begun by a routine therefore already advances in the same frame. Tests that
  // count frames depend on this order.
  void Frame() {
    clock_.BeginFrame(0.0f);
    scene->RunPendingStarts();
    scene->RunUpdate();
    scene->RunRoutines();
    engine::tween::Update(clock_.State().deltaTime);
    scene->FlushDestroyed();
  }
  void Seconds(float s) {
    // Rounds to the nearest frame: 0.2 s gives 12. Cutting off instead could lose a frame when the
    // division lands just below a whole number.
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) Frame();
  }
  PickupDisplay& Bullet(game::BulletTypeSO& type, glm::vec3 at = {4, 0, 4}) {
    engine::GameObject& o = scene->CreateObject("Bullet");
    o.transform().SetPosition(at);
    auto& bullet = o.AddComponent<PickupDisplay>();
    // Keeps only the address, so the type has to outlive the bullet; the fixture's own types do,
    // being declared before the scene.
    bullet.bulletTypeSo = &type;
    bullet.scaleInMagazine = glm::vec3(0.5f);
    return bullet;
  }
  // Looks up the current order: after a reorder the same index can answer another slot, so keep a
  // pointer to follow one slot.
  MagazineSlot& Slot(std::size_t i) const { return *line->points.at(i); }

  game::BulletTypeSO plain0, other0, plain1, plain3, missile;
  std::unique_ptr<engine::Scene> scene;
  game::GameManager* manager = nullptr;
  game::Player* hero = nullptr;
  LineSystem* line = nullptr;

 private:
  std::vector<int> multipliers_;
  engine::Clock clock_{kFrame};
};

}  // namespace magazine_test
