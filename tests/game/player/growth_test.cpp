// Growth through the stages, the bought size and power upgrades, the purchase squash and the weapon models.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "game/core/prefs_keys.h"
#include "hero_scene.h"

namespace {

using hero_test::PickupSetup;

// Tests change stages and pickups first and then call Load, which builds the scene from them.
// After that they drive the hero directly and step frames, 60 to the second, to look at a tween at
// a chosen moment.
class GrowthTest : public hero_test::HeroScene {
 protected:
  float Scale() const { return Hero().LocalScale().x; }
  int ActiveWeapons() const {
    int n = 0;
    for (const game::WeaponDisplay* w : weapons) n += w->gameObject().ActiveSelf();
    return n;
  }
  // Everything the silent size-up sets, at stage `i`.
  void ExpectStageApplied(int i, float scale) const {
    const game::UpgradeSO& s = stages[i];
    EXPECT_FLOAT_EQ(Scale(), scale);
    // Scale() reads x alone, so y and z are compared here.
    EXPECT_EQ(Hero().LocalScale(), glm::vec3(Hero().LocalScale().x)) << "uniform";
    EXPECT_FLOAT_EQ(hero->moveSpeed, s.baseMoveSpeed);
    // An exact comparison: it fails while the camera is still gliding.
    EXPECT_EQ(CameraTransform().LocalPosition(), s.cameraPos);
    EXPECT_FLOAT_EQ(line->distanceToPlayer, s.firstDistanceToPlayer);
    EXPECT_FLOAT_EQ(line->distanceToEachOther, s.eachBetweenDistance);
  }
};

TEST_F(GrowthTest, SetUpShowsTheSavedWeaponAndAppliesTheStageSilently) {
  struct Case {
    int saved;  // -1: no saved value
    int shown;
    bool warned;
  };
  // An index without a model, 7, falls back to weapon 0 with a warning. No saved value also gives
  // weapon 0, but silently.
  for (const Case& c : {Case{-1, 0, false}, Case{0, 0, false}, Case{1, 1, false}, Case{7, 0, true}}) {
    SCOPED_TRACE(c.saved);
    // A new store for each case, so that -1 really means nothing saved. It has to be in place
    // before Load, which reads the index.
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    if (c.saved >= 0) engine::prefs::SetInt(game::keys::kUsingIndex, c.saved);
    engine::log::Clear();
    Load();
    EXPECT_EQ(ActiveWeapons(), 1);
    EXPECT_TRUE(weapons[static_cast<std::size_t>(c.shown)]->gameObject().ActiveSelf());
    EXPECT_EQ(hero->CurrentWeapon(), weapons[static_cast<std::size_t>(c.shown)]);
    EXPECT_EQ(hero->barrelEndTransform.Get(), weapons[static_cast<std::size_t>(c.shown)]->barrelEnd.Get());
    EXPECT_EQ(engine::log::Contains("no weapon model"), c.warned);
    ExpectStageApplied(0, 1.0f);
  }
}

TEST_F(GrowthTest, ChangeWeaponShowsExactlyOneWeaponWithItsModelsHidden) {
  Load();
  for (const int index : {1, 0, 1}) {
    SCOPED_TRACE(index);
    game::WeaponDisplay& w = *weapons[static_cast<std::size_t>(index)];
    // Leaves the weapon as if half used, with a model showing, a part weight and a counted level,
    // so that the reset made by ChangeWeapon can be seen.
    w.levels[1]->gameObject().SetActive(true);
    w.levels[1]->SetWeight(0, 20.0f);
    w.currentLevel = 2;
    hero->ChangeWeapon(index);
    EXPECT_EQ(ActiveWeapons(), 1);
    EXPECT_TRUE(w.gameObject().ActiveSelf());
    EXPECT_EQ(hero->CurrentWeapon(), &w);
    EXPECT_EQ(hero->barrelEndTransform.Get(), w.barrelEnd.Get());
    EXPECT_EQ(w.currentLevel, 0);
    for (const auto& model : w.levels) {
      EXPECT_FALSE(model->gameObject().ActiveSelf());
      EXPECT_FLOAT_EQ(model->Weight(0), game::WeaponDisplay::kHiddenWeight);
    }
  }
}

TEST_F(GrowthTest, SilentSizeUpSetsEverythingAtOnceAndOpensThatStagesPickups) {
  pickups = {PickupSetup{1, {0, 0, 0}}, PickupSetup{2, {10, 0, 0}}};
  Load();
  // Time for the pickups to open if they were going to: types 1 and 2 stay shut at stage 0.
  Frames(10);
  EXPECT_FALSE(Pickup(0).isActive);
  // SizeUp applies the stage this index names and does not advance it, so the index is set first.
  hero->currentUpgradeIndex = 2;
  hero->SizeUp(true);
  ExpectStageApplied(2, 1.6f);  // no frame has run: no tween
  EXPECT_EQ(upgradeParticle->PlayCount(), 0);
  EXPECT_EQ(weapons[0]->currentSize, 0) << "a silent size-up is no weapon level-up";
  Frames(6);
  // Stage 2 was reached without passing through stage 1, yet the pickup of type 1 opens too.
  EXPECT_TRUE(Pickup(0).isActive);
  EXPECT_TRUE(Pickup(1).isActive);
}

TEST_F(GrowthTest, AnimatedSizeUpShrinksThenSpringsToTheNewSize) {
  stages[1].baseSize = 2.0f;
  pickups = {PickupSetup{1, {0, 0, 0}}};
  Load();
  hero->currentUpgradeIndex = 1;
  hero->SizeUp(false);
  // Speed and line spacing change at once even in the animated form; the scale and the camera take
  // time.
  EXPECT_FLOAT_EQ(hero->moveSpeed, stages[1].baseMoveSpeed);
  EXPECT_FLOAT_EQ(line->distanceToPlayer, stages[1].firstDistanceToPlayer);
  EXPECT_EQ(upgradeParticle->PlayCount(), 1);
  EXPECT_EQ(weapons[0]->currentSize, 0) << "counted and, at one size-up a level, spent on a model";
  EXPECT_TRUE(weapons[0]->levels[0]->gameObject().ActiveSelf());
  EXPECT_NE(CameraTransform().LocalPosition(), stages[1].cameraPos) << "the camera glides";
  Frames(18);  // 0.3 s
  EXPECT_NEAR(glm::distance(CameraTransform().LocalPosition(), stages[1].cameraPos), 0.0f, 1e-5f);
  EXPECT_TRUE(Canvas().sizeUpText->gameObject().ActiveSelf()) << "the size-up notice shows";
  Frames(3);  // 0.35 s
  // After 21 frames the first part of the tween has ended at 1.4, short of the final 2.0.
  EXPECT_NEAR(Scale(), 1.4f, 1e-5f);
  float highest = 0.0f;
  // Sampled on each frame, because the overshoot passes and the final scale would not show it. 21
  // + 75 frames make 1.6 s.
  for (int frame = 0; frame < 75; ++frame) {  // 1.25 s
    Frames(1);
    highest = std::max(highest, Scale());
  }
  EXPECT_GT(highest, 2.01f) << "elastic overshoot";
  EXPECT_NEAR(Scale(), 2.0f, 1e-5f);
  EXPECT_TRUE(Pickup(0).isActive) << "stage 1 opens the pickups of its types";
}

TEST_F(GrowthTest, EachContactRaisesAtMostOneStageAndTheGaugeFollows) {
  // Powers: bonus 35, plain 4, bonus 35, plain 4; thresholds 10, 30, 60.
  pickups = {PickupSetup{1, {0, 0, 0}, true}, PickupSetup{0, {10, 0, 0}}, PickupSetup{1, {20, 0, 0}, true},
             PickupSetup{0, {30, 0, 0}}};
  Load();
  struct Step {
    int stage;
    float fill;
    float power;
  };
  // The gauge runs from the threshold of the reached stage to the next one. At stage 2 a power of
  // 39 lies 9 into the 30 between 30 and 60, so it shows 0.3; at stage 1 a power of 35 is beyond
  // 30 and is held at 1.
  const Step steps[] = {{1, 1.0f, 35.0f},                      // past 10 and 30: one stage, gauge full
                        {2, (39.0f - 30.0f) / 30.0f, 39.0f},   // the second stage follows on the next contact
                        {3, (39.0f - 30.0f) / 30.0f, 74.0f},   // past the last stage: the gauge keeps its fill
                        {3, (39.0f - 30.0f) / 30.0f, 78.0f}};  // power still counts
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // Beside the pickup, close enough to touch it. The others stand 10 or more away, so each step
    // is a single contact.
    Place(Pickup(i).transform().Position() + glm::vec3(0.3f, 0, 0));
    EXPECT_TRUE(Pickup(i).isPicked);
    EXPECT_EQ(hero->currentUpgradeIndex, steps[i].stage);
    EXPECT_NEAR(gauge->FillAmount(), steps[i].fill, 1e-5f);
    EXPECT_FLOAT_EQ(hero->collectedPower, steps[i].power);
    // Longer than the 1.6 s of an animated size-up, so the scale is at rest before the next
    // contact.
    Seconds(2.0);
  }
  EXPECT_EQ(upgradeParticle->PlayCount(), 2) << "an index past the last stage applies nothing";
  EXPECT_NEAR(Scale(), stages[2].baseSize, 1e-5f);
}

TEST_F(GrowthTest, BoughtSubLevelsGiveWholeStagesAndPartialGrowth) {
  struct Case {
    float value;
    int stage;
    float scale;
    const char* logged;  // the partial growth, or nullptr
    bool warned;
  };
  // Three sub-levels make a stage, and each one left over adds 0.1. 4 gives stage 1 with one left:
  // 1.3 + 0.1 = 1.4. 4.9 is cut to 4. 9 would be stage 3, past the last, so stage 2 is kept and a
  // warning is logged.
  for (const Case& c : {Case{0, 0, 1.0f, nullptr, false}, Case{2, 0, 1.2f, "(0.20, 0.20, 0.20)", false},
                        Case{3, 1, 1.3f, nullptr, false}, Case{4, 1, 1.4f, "(0.10, 0.10, 0.10)", false},
                        Case{4.9f, 1, 1.4f, "(0.10, 0.10, 0.10)", false}, Case{6, 2, 1.6f, nullptr, false},
                        Case{9, 2, 1.6f, nullptr, true}}) {
    SCOPED_TRACE(c.value);
    Load();
    hero->currentUpgradeIndex = 2;  // replaced by the computation
    engine::log::Clear();
    hero->SizeUpgrade(c.value);
    EXPECT_EQ(hero->extraSizeUpgradeSubLevel, static_cast<int>(c.value));
    EXPECT_EQ(hero->currentUpgradeIndex, c.stage);
    ExpectStageApplied(c.stage, stages[c.stage].baseSize);  // at once; the extra comes as a tween
    Frames(18);                                             // 0.3 s
    EXPECT_NEAR(Scale(), c.scale, 1e-5f);
    EXPECT_FLOAT_EQ(hero->moveSpeed, stages[c.stage].baseMoveSpeed) << "speed, camera and line stay the stage's";
    EXPECT_EQ(CameraTransform().LocalPosition(), stages[c.stage].cameraPos);
    bool logged = false;
    // c.logged is tested before the comparison, because comparing a string with a null pointer is
    // undefined.
    for (const auto& e : engine::log::Entries()) logged |= e.module == "player" && c.logged && e.message == c.logged;
    EXPECT_EQ(logged, c.logged != nullptr);
    EXPECT_EQ(engine::log::Contains("past the last growth stage"), c.warned);
    EXPECT_EQ(weapons[0]->currentSize, 0) << "bought growth is silent";
  }
}

TEST_F(GrowthTest, TheSquashPlaysOnceAtATime) {
  Load();
  const glm::vec3 rest = Hero().LocalScale();
  hero->UpgradeEffect();
  EXPECT_TRUE(hero->isEffectPlayingNow);
  Frames(30);  // 0.5 s: squashing
  EXPECT_LT(Scale(), rest.x);
  // Counted just before the second call, for comparison 25 frames later: a second squash would
  // have added tweens of its own.
  const std::size_t running = engine::tween::ActiveCount();
  hero->UpgradeEffect();  // within the 1.65 s: ignored
  Frames(25);             // a second squash would have begun shrinking by now, beside the first one's spring
  EXPECT_EQ(engine::tween::ActiveCount(), running);
  // 30 + 25 + 45 = 100 frames. Had the second call restarted the wait, the flag would stay set
  // until 0.5 + 1.65 = 2.15 s.
  Frames(45);  // 1.67 s
  EXPECT_FALSE(hero->isEffectPlayingNow) << "clear after 1.65 s";
  EXPECT_NEAR(Scale(), rest.x, 1e-5f);
  hero->UpgradeEffect();
  EXPECT_TRUE(hero->isEffectPlayingNow) << "and ready for the next purchase";
}

class WeaponLevelTest : public hero_test::HeroScene {
 protected:
  // Weapon 0, the one shown when no index is saved.
  game::WeaponDisplay& Weapon() const { return *weapons[0]; }
  int Revealed() const {
    int n = 0;
    for (const auto& model : Weapon().levels) n += model->gameObject().ActiveSelf();
    return n;
  }
};

TEST_F(WeaponLevelTest, SizeUpsRevealTheModelsInOrderAtTheWeaponsRate) {
  struct Case {
    int countToLevelUp;
    int sizeUps;
    int revealed;
    int counted;  // currentSize afterwards
  };
  // At 2 size-ups a level, three of them reveal one model and leave 1 counted. A rate of 0 works
  // like 1. With three models, the last two of five size-ups find nothing to reveal and stay
  // counted.
  for (const Case& c :
       {Case{0, 2, 2, 0}, Case{1, 2, 2, 0}, Case{2, 3, 1, 1}, Case{2, 4, 2, 0}, Case{1, 5, 3, 2}, Case{3, 2, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << c.countToLevelUp << " x" << c.sizeUps);
    weaponCountToLevelUp = c.countToLevelUp;
    Load();
    for (int i = 0; i < c.sizeUps; ++i) {
      Weapon().Upgrade();
      // Outlasts the 1.5 s reveal, so currentLevel has advanced before the next size-up.
      Seconds(1.6);
    }
    EXPECT_EQ(Revealed(), c.revealed);
    EXPECT_EQ(Weapon().currentLevel, c.revealed);
    EXPECT_EQ(Weapon().currentSize, c.counted);
    // Weight 0 is a fully revealed model, 100 a hidden one.
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(Weapon().levels[static_cast<std::size_t>(i)]->Weight(0), i < c.revealed ? 0.0f : 100.0f) << i;
  }
}

TEST_F(WeaponLevelTest, ARevealBouncesTheBlendShapeAndAdvancesTheLevelWhenDone) {
  Load();
  Weapon().Upgrade();
  EXPECT_TRUE(Weapon().levels[0]->gameObject().ActiveSelf());
  EXPECT_EQ(Weapon().currentSize, 0) << "reset at once";
  // 0.75 s, half of the reveal; the 45 frames further down complete it.
  Frames(45);
  const float mid = Weapon().levels[0]->Weight(0);
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 100.0f);
  EXPECT_EQ(Weapon().currentLevel, 0) << "advanced only when the reveal completes";
  Frames(45);
  EXPECT_EQ(Weapon().currentLevel, 1);
  EXPECT_FLOAT_EQ(Weapon().levels[0]->Weight(0), 0.0f);
  Weapon().Reset();
  EXPECT_EQ(Revealed(), 0);
  EXPECT_EQ(Weapon().currentLevel, 0);
  EXPECT_FLOAT_EQ(Weapon().levels[0]->Weight(0), 100.0f);
}

TEST_F(WeaponLevelTest, OverlappingRevealsStillShowEveryModelAndNoneBeyond) {
  Load();
  engine::log::Clear();
  // The calls come at 0, 10, 20, 30 and 40 frames, while the first reveal still runs and
  // currentLevel is still 0. A model chosen by currentLevel alone would be the first one each
  // time.
  for (int i = 0; i < 5; ++i) {  // five level-ups well within one reveal's 1.5 s
    Weapon().Upgrade();
    Frames(10);
  }
  Seconds(3.0);
  EXPECT_EQ(Weapon().currentLevel, 3);
  EXPECT_EQ(Revealed(), 3);
  for (const auto& model : Weapon().levels) EXPECT_FLOAT_EQ(model->Weight(0), 0.0f);
  // Fails on any entry above or below Info, so a warning logged during the overlapping reveals is
  // caught as well.
  for (const auto& e : engine::log::Entries())
    EXPECT_EQ(e.level, engine::log::Level::Info) << "no blend shape of a missing model was addressed: " << e.message;
  // The two surplus level-ups of the burst came before currentLevel reached 3 and left no count
  // behind, so this one makes it 1. Spaced out, as in the case of five size-ups above, the surplus
  // two stay counted.
  Weapon().Upgrade();
  Seconds(1.6);
  EXPECT_EQ(Weapon().currentLevel, 3) << "past the last model a level-up only counts";
  EXPECT_EQ(Weapon().currentSize, 1);
}

}  // namespace
