// The hero in the first phase: control, collecting pickups through real trigger contacts, and the push-back.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/core/event_manager.h"
#include "hero_scene.h"

namespace {

using hero_test::kFar;
using hero_test::PickupSetup;

class PickupContactTest : public hero_test::HeroScene {
 protected:
  // Touches pickup `i` from `offset` away and steps until the hero's trigger has seen it.
  void Touch(std::size_t i, glm::vec3 offset = {0.4f, 0.0f, 0.0f}) { Place(Pickup(i).transform().Position() + offset); }
  // True while no trace of a collection exists: tag, mark, type count, level total, the hero's
  // list and the hero's power. The level and hero parts cover the whole scene, so it turns false
  // for an untouched pickup as soon as another one is collected.
  bool Untouched(std::size_t i) const {
    const game::PickupDisplay& p = Pickup(i);
    return p.gameObject().CompareTag("Pickable") && !p.isPicked && p.bulletTypeSo->collectedCount == 0 &&
           Level().CollectedCount() == 0 && hero->pickedUpBulletTypes.empty() && hero->collectedPower == 0.0f;
  }
};

// Follows one collection through everything it updates, then touches the same pickup again at its
// new place to show that nothing is counted twice.
TEST_F(PickupContactTest, TouchingAnOpenPickupCollectsItAndASecondTouchChangesNothing) {
  pickups = {PickupSetup{0, {0, 0, 0}}};
  Load();
  Frames(30);  // past the haptic pulse's minimum interval
  // A distance of 0.4 is well inside the 1 unit at which the two spheres meet.
  const glm::vec3 at{0.4f, 0.0f, 0.0f};
  Place(at);
  game::PickupDisplay& p = Pickup(0);
  EXPECT_EQ(p.gameObject().tag, "Untagged");
  EXPECT_TRUE(p.isPicked);
  ASSERT_EQ(hero->pickedUpBulletTypes.size(), 1u);
  EXPECT_EQ(hero->pickedUpBulletTypes[0].Get(), &p);
  EXPECT_EQ(types[0].collectedCount, 1);
  EXPECT_FALSE(p.groundParticle->gameObject().ActiveSelf());
  // One type 0 pickup is worth 4, and with no multiplier applied the level and the hero both
  // receive exactly that.
  EXPECT_FLOAT_EQ(Level().CollectedPower(), 4.0f);
  EXPECT_EQ(Level().CollectedCount(), 1);
  EXPECT_FLOAT_EQ(hero->collectedPower, 4.0f);
  EXPECT_EQ(engine::haptics::PulseCount(), 1);
  int shown = 0;
  // The pool may hold empty or switched-off entries, so only live, active pop-ups are counted.
  for (const auto& popUp : popUps.spawnedPool)
    if (popUp && popUp->ActiveSelf()) {
      ++shown;
      EXPECT_EQ(popUp->GetComponent<engine::ui::Text>()->text, "+4.00");
    }
  EXPECT_EQ(shown, 1) << "one power pop-up";
  EXPECT_EQ(Hero().Position(), at) << "collecting does not push";

  Seconds(1.5);  // the bullet has hopped into the line
  EXPECT_TRUE(p.placedMagazine) << "the line took the bullet";
  // The pickup has moved into the line by now, so its position is read again. Touching the old
  // spot would prove nothing.
  Place(p.transform().Position() + glm::vec3(0.2f, 0, 0));
  EXPECT_EQ(types[0].collectedCount, 1);
  EXPECT_EQ(Level().CollectedCount(), 1);
  EXPECT_EQ(hero->pickedUpBulletTypes.size(), 1u);
  EXPECT_FLOAT_EQ(hero->collectedPower, 4.0f);
}

// Collecting needs both the "Pickable" tag and an unset isPicked. Each case breaks just one of the
// two, which shows that either is enough to stop it.
TEST_F(PickupContactTest, AContactWithAnythingButAnUncollectedPickableIsIgnored) {
  struct Case {
    const char* what;
    const char* tag;
    bool picked;
  };
  for (const Case& c : {Case{"retagged but not marked", "Untagged", false},
                        Case{"marked but still tagged", "Pickable", true}, Case{"another tag", "Enemy", false}}) {
    SCOPED_TRACE(c.what);
    // The type data belongs to the fixture and survives Load, so its count is cleared by hand for
    // each case.
    types[0].collectedCount = 0;
    pickups = {PickupSetup{0, {0, 0, 0}}};
    Load();
    Frames(30);
    // The hero is still far away here, so its first contact already meets the changed tag and
    // mark.
    Pickup(0).gameObject().tag = c.tag;
    Pickup(0).isPicked = c.picked;
    const glm::vec3 at{0.4f, 0.0f, 0.0f};
    Place(at);
    // Half a second more is as long as a push-back takes, so one that started late would show in
    // the position.
    Frames(30);
    EXPECT_EQ(types[0].collectedCount, 0);
    EXPECT_EQ(Level().CollectedCount(), 0);
    EXPECT_TRUE(hero->pickedUpBulletTypes.empty());
    EXPECT_EQ(Hero().Position(), at) << "no push-back either";
    EXPECT_EQ(engine::haptics::PulseCount(), 0);
    // Load does not reset the pulse counter, so the next case needs it cleared here.
    engine::haptics::ResetCount();
  }
}

// A bonus pickup is taken whatever its type and active flag. Any other needs the flag, and the
// last two cases show it refused without one, once for an open type and once for a locked one.
TEST_F(PickupContactTest, BonusPickupsAreCollectedWhetherOrNotActiveAndOthersOnlyWhenActive) {
  struct Case {
    const char* what;
    PickupSetup pickup;
    bool collected;
  };
  for (const Case& c :
       {Case{"locked bonus", {1, {0, 0, 0}, true, false}, true}, Case{"open bonus", {0, {0, 0, 0}, true, true}, true},
        Case{"active", {0, {0, 0, 0}, false, true}, true},
        Case{"inactive open type", {0, {0, 0, 0}, false, false}, false},
        Case{"locked type", {1, {0, 0, 0}, false, false}, false}}) {
    SCOPED_TRACE(c.what);
    for (auto& type : types) type.collectedCount = 0;
    pickups = {c.pickup};
    Load();
    Touch(0);
    EXPECT_EQ(Pickup(0).isPicked, c.collected);
    EXPECT_EQ(Level().CollectedCount(), c.collected ? 1 : 0);
    // Collection is all or nothing: a refused pickup must leave every trace checked by Untouched
    // unset.
    EXPECT_EQ(Untouched(0), !c.collected);
  }
}

// The level has not started, so input alone moves nobody and any change of position must come from
// the push-back.
TEST_F(PickupContactTest, ALockedPickupPushesTheHeroOneUnitAwayInHalfASecondEveryTime) {
  pickups = {PickupSetup{1, {2, 0, 3}}};
  Load();
  const glm::vec3 centre = Pickup(0).transform().Position();
  // All offsets lie within touching distance; the diagonal one has length 0.71. The first is
  // repeated at the end to show that earlier push-backs do not use up the effect.
  for (const glm::vec3 offset :
       {glm::vec3(-0.9f, 0, 0), glm::vec3(0.5f, 0, 0.5f), glm::vec3(0, 0, 0.8f), glm::vec3(-0.9f, 0, 0)}) {
    SCOPED_TRACE(testing::Message() << offset.x << "," << offset.z);
    const glm::vec3 start = centre + offset;
    // The position is set directly instead of through Place, because the exact frame of the
    // contact has to be caught for the timing below.
    Hero().SetPosition(start);
    hero->SetInput({0, 0, 1});
    ASSERT_TRUE(FramesUntil([&] { return Hero().Position() != start; })) << "no push-back";
    EXPECT_EQ(hero->Movement(), glm::vec3(0.0f)) << "the push-back drops the input";
    // The push runs from the pickup's centre through the hero. For offset (0.5, 0, 0.5) the start
    // is (2.5, 0, 3.5) and the end about (3.21, 0, 4.21), which is 1.71 from the centre and out of
    // contact.
    const glm::vec3 end = start + glm::normalize(offset);
    // With the contact frame this makes 15 of 30 frames. The checks ask only for a place strictly
    // between start and end, so the easing is left open.
    Frames(14);
    const float halfWay = glm::distance(Hero().Position(), start);
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 1.0f);
    Frames(15);  // the frame of the contact plus 29 more: 0.5 s
    EXPECT_NEAR(glm::distance(Hero().Position(), end), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(Hero().Position(), start), 1.0f, 1e-5f);
    EXPECT_GT(Canvas().notEnoughSizeText->transform().LocalScale().x, 0.0f) << "the too-small notice shows";
    EXPECT_TRUE(Untouched(0));
    EXPECT_EQ(Pickup(0).transform().Position(), centre);
    Frames(60);
  }
}

// The factors give 4, 6 and 9 power, so the gauge reads 0.4, 0.6 and 0.9. All stay under the first
// threshold of 10, which keeps a stage change from disturbing the gauge.
TEST_F(PickupContactTest, ThePowerMultiplierScalesProgressCollectedPowerAndGaugeButNotTheBulletType) {
  for (const float multiplier : {1.0f, 1.5f, 2.25f}) {
    SCOPED_TRACE(multiplier);
    types[0].collectedCount = 0;
    pickups = {PickupSetup{0, {0, 0, 0}}};
    Load();
    hero->PowerUpgrade(multiplier);
    Touch(0);
    EXPECT_FLOAT_EQ(Level().CollectedPower(), 4.0f * multiplier);
    EXPECT_FLOAT_EQ(hero->collectedPower, 4.0f * multiplier);
    // The multiplier applies to what is credited, not to the shared type data, which would
    // otherwise grow with each use.
    EXPECT_FLOAT_EQ(types[0].power, 4.0f);
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 4.0f * multiplier / 10.0f) << "stage 0: power over the first threshold";
    EXPECT_EQ(hero->currentUpgradeIndex, 0);
  }
}

// Loads a scene without pickups and leaves the level unstarted, so each test decides when control
// begins.
class ControlTest : public hero_test::HeroScene {
 protected:
  void SetUp() override {
    HeroScene::SetUp();
    Load();
    Hero().SetPosition(kFar);
    // A heading of 30 degrees is not the default, so a reset rotation could not pass for an
    // unchanged one.
    Hero().SetEulerAngles({0, 30, 0});
    Frames(1);
  }
  void Start() { Level().Activate(); }
  // One frame with (or without) a fresh input; answers the frame's displacement.
  glm::vec3 Step(const glm::vec3* input = nullptr) {
    // Input is given again for each driven frame because a control step overwrites the hero's
    // movement with its own displacement. Null leaves that leftover in place.
    if (input) hero->SetInput(*input);
    const glm::vec3 before = Hero().Position();
    Frames(1);
    return Hero().Position() - before;
  }
};

TEST_F(ControlTest, NothingMovesBeforeTheLevelStarts) {
  const glm::vec3 v{1, 0, 0};
  EXPECT_EQ(Step(&v), glm::vec3(0.0f));
  EXPECT_FALSE(hero->IsGameRunning());
}

TEST_F(ControlTest, EachFrameMovesAlongTheInputByItsLengthTimesSpeedAndFrameTime) {
  struct Case {
    glm::vec3 input;
    float speed;
  };
  for (const Case& c :
       {Case{{0.3f, 0, 0.4f}, 5.0f}, Case{{-1, 0, 0}, 5.0f}, Case{{0, 0, -0.2f}, 12.0f}, Case{{0.6f, 0, 0.8f}, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.input.x << "," << c.input.z << " speed " << c.speed);
    Start();
    hero->moveSpeed = c.speed;
    for (int frame = 0; frame < 3; ++frame) {
      const glm::vec3 d = Step(&c.input);
      EXPECT_NEAR(glm::distance(d, c.input * c.speed * hero_test::kFrame), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::dot(Hero().Forward(), glm::normalize(c.input)), 1.0f, 1e-5f) << "faces the input";
    }
  }
}

TEST_F(ControlTest, AZeroInputNeitherTurnsNorMoves) {
  Start();
  const glm::quat rotation = Hero().Rotation();
  const glm::vec3 zero{0.0f};
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(Step(&zero), glm::vec3(0.0f));
  EXPECT_EQ(Hero().Rotation(), rotation);
}

// Without fresh input the last displacement serves as the next input, so the steps form a
// geometric series. At speed 30 the factor is 0.5 and an input of 0.5 gives 0.25, 0.125, 0.0625;
// at speed 5 the factor is about 0.083.
TEST_F(ControlTest, AfterTheFingerLiftsEachFrameIsThePreviousTimesSpeedAndFrameTime) {
  for (const float speed : {5.0f, 30.0f}) {
    SCOPED_TRACE(speed);
    Start();
    hero->moveSpeed = speed;
    const float factor = speed * hero_test::kFrame;
    const glm::vec3 v{0, 0, 0.5f};
    Step(&v);
    glm::vec3 last = hero->Movement();  // each step leaves its displacement there
    EXPECT_NEAR(glm::length(last), 0.5f * factor, 1e-6f);
    for (int frame = 0; frame < 4; ++frame) {
      // Both the real change of position and the stored movement are compared, so the two cannot
      // drift apart unnoticed.
      const glm::vec3 before = Hero().Position();
      Frames(1);
      const glm::vec3 d = hero->Movement();
      EXPECT_NEAR(glm::distance(Hero().Position() - before, d), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::length(d) / glm::length(last), factor, 1e-4f);
      EXPECT_NEAR(glm::dot(glm::normalize(d), glm::vec3(0, 0, 1)), 1.0f, 1e-5f) << "along the facing";
      last = d;
    }
  }
}

TEST_F(ControlTest, ActivateStopsTheRunningRoutinesAndStartsOneControlStep) {
  const glm::vec3 scale = Hero().LocalScale();
  hero->UpgradeEffect();
  Frames(6);  // before the squash begins
  Start();
  Start();  // a second start must not leave two control steps a frame
  EXPECT_TRUE(hero->IsGameRunning());
  EXPECT_TRUE(hero->CanControl());
  const glm::vec3 v{1, 0, 0};
  // For a unit input one control step covers speed / 60. A second routine in the same frame would
  // add a further step and break the equality.
  EXPECT_NEAR(glm::length(Step(&v)), hero->moveSpeed * hero_test::kFrame, 1e-5f);
  // Clears the leftover movement before the long wait for a squash that must not come.
  hero->SetInput({0, 0, 0});
  Seconds(2.0);
  EXPECT_EQ(Hero().LocalScale(), scale) << "the squash was stopped before it began";
  EXPECT_TRUE(hero->isEffectPlayingNow) << "a stopped squash stays marked for the rest of the level";
}

// Disabling removes exactly one listener and enabling restores it, so toggling leaves no
// duplicate. An event raised in between is lost to the hero and not delivered later.
TEST_F(ControlTest, TheHeroListensForTheLevelStartOnlyWhileActive) {
  const std::size_t listening = game::EventManager::LevelStarted.ListenerCount();
  hero->gameObject().SetActive(false);
  EXPECT_EQ(game::EventManager::LevelStarted.ListenerCount(), listening - 1);
  game::EventManager::LevelStarted.Invoke();
  EXPECT_FALSE(hero->IsGameRunning());
  hero->gameObject().SetActive(true);
  EXPECT_EQ(game::EventManager::LevelStarted.ListenerCount(), listening);
  game::EventManager::LevelStarted.Invoke();
  EXPECT_TRUE(hero->IsGameRunning());
}

}  // namespace
