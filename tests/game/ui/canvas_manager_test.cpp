// The HUD's bookkeeping on the shipped levels: best progress, attempts, level end, weapon progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/analytics.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_display.h"
#include "game/ui/canvas_manager.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetFloat;
using engine::prefs::GetInt;
using engine::prefs::SetFloat;
using engine::prefs::SetInt;
using game::CanvasManager;
using game::GameManager;
using game::LevelDisplay;
namespace keys = game::keys;

// How far a transform is turned from rest, in degrees, whichever way.
float TiltDegrees(const engine::Transform& t) {
  // The w of a unit quaternion is the cosine of half the angle, so w = 0.5 gives 120 degrees. A
  // quaternion and its negative are the same rotation, hence abs, and min keeps a rounded w above
  // 1 from making acos return NaN.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(t.LocalRotation().w))));
}

class CanvasTest : public testing_support::LevelFixture {
 protected:
  // The accessors read the singletons on each call and don't cache them, so they still find the
  // right objects after LeaveLevel or FreshGame has replaced the scene.
  CanvasManager& canvas() const { return *CanvasManager::instance; }
  GameManager& gm() const { return *GameManager::instance; }
  LevelDisplay& level() const { return *LevelDisplay::instance; }

  // A new run with an empty save, for table cases that each need one.
  void FreshGame() {
    // Whatever a case saved earlier is gone after this, so prefs that a case depends on have to be
    // written after FreshGame and before the scene opens.
    TearDown();
    SetUp();
  }
  // A level scene with its first-start hooks run.
  void Open(int buildIndex) {
    StartLevelScene(buildIndex);
    Frames(1);
  }
  // What the game does after the reward is claimed, without the coin burst.
  void LeaveLevel() {
    gm().LoadNextLevel();
    Frames(2);
  }
  bool BestMarkerShown() const { return canvas().maxScoreSlider->gameObject().ActiveSelf(); }
  // The list must not be empty, since back() on an empty one is undefined. The tests call this
  // after a level end, which sends an event.
  const std::string& LastEvent() const { return engine::analytics::SentThisRun().back().event; }
};

TEST_F(CanvasTest, OnlyAStrictlyGreaterRatioReplacesTheBestProgress) {
  struct Case {
    float value, limit;
    bool replaces;
  };
  // The best marker stays hidden until this flag is saved, and the loop below needs it visible at
  // the start of each case.
  SetInt(keys::kFirstGamePlayed, 1);
  Open(2);
  // The saved best is 5 with a ratio of 0.5. A run of 5 out of 10 only equals it and 4 out of 10
  // is below it, so both leave it alone, while 6 out of 10 gives 0.6 and replaces it.
  for (const Case& c : {Case{5.0f, 10.0f, false}, Case{4.0f, 10.0f, false}, Case{6.0f, 10.0f, true}}) {
    SCOPED_TRACE(c.value);
    SetFloat(keys::kMaxScore, 5.0f);
    SetFloat(keys::kMaxScoreSlider, 0.5f);
    // Reloading the level makes the HUD read the best values just saved. Without it the labels
    // would still show the previous case.
    gm().LoadSameLevel();
    Frames(1);
    ASSERT_TRUE(BestMarkerShown());
    EXPECT_EQ(canvas().maxScoreText->text, "5.00");
    EXPECT_FLOAT_EQ(canvas().maxScoreSlider->Value(), 0.5f);

    canvas().ChangeProgressBar(c.value, c.limit);
    const float ratio = c.value / c.limit;
    EXPECT_FLOAT_EQ(GetFloat(keys::kCurrentScore), ratio);
    EXPECT_FLOAT_EQ(canvas().currentScoreSlider->Value(), ratio);
    EXPECT_EQ(canvas().currentScoreText->text, game::FormatF(c.value));
    EXPECT_FLOAT_EQ(GetFloat(keys::kMaxScore), c.replaces ? c.value : 5.0f);
    EXPECT_FLOAT_EQ(GetFloat(keys::kMaxScoreSlider), c.replaces ? ratio : 0.5f);
    EXPECT_EQ(canvas().maxScoreText->text, c.replaces ? game::FormatF(c.value) : "5.00");
    // Once the best has been passed the marker has nothing left to mark, so it is hidden.
    EXPECT_EQ(BestMarkerShown(), !c.replaces);
    // The slider and text change at once, but the fill image is animated and needs this time to
    // reach the ratio.
    Seconds(0.45);
    EXPECT_FLOAT_EQ(canvas().progressFillImage->FillAmount(), ratio);
  }
}

TEST_F(CanvasTest, AnEmptyFieldCountsAsFullProgress) {
  Open(2);
  // A limit of zero would make 3 / 0 infinite, so the ratio has to be taken as 1 and saved as
  // such.
  canvas().ChangeProgressBar(3.0f, 0.0f);
  EXPECT_FLOAT_EQ(GetFloat(keys::kCurrentScore), 1.0f);
  EXPECT_FLOAT_EQ(GetFloat(keys::kMaxScoreSlider), 1.0f);
  EXPECT_FLOAT_EQ(canvas().currentScoreSlider->Value(), 1.0f);
}

TEST_F(CanvasTest, BestMarkerAppearsFromTheSceneAfterTheFirstLevelEnd) {
  for (bool completed : {true, false}) {
    SCOPED_TRACE(completed);
    FreshGame();
    Open(2);
    EXPECT_FALSE(BestMarkerShown()) << "a player who never reached a level end has no best attempt";
    gm().LevelComplete(completed);
    EXPECT_EQ(GetInt(keys::kFirstGamePlayed), 1);
    LeaveLevel();
    EXPECT_TRUE(BestMarkerShown());
    // A completion has cleared the best, so the marker starts at 0. A failure leaves it at the
    // saved ratio.
    EXPECT_FLOAT_EQ(canvas().maxScoreSlider->Value(), completed ? 0.0f : GetFloat(keys::kMaxScoreSlider));
    // This is a ratio of 0.005, tiny but strictly greater than the 0 left by a completion.
    canvas().ChangeProgressBar(0.5f, 100.0f);
    if (completed) {
      EXPECT_FALSE(BestMarkerShown()) << "after a completion any pickup passes the best";
    }
  }
}

TEST_F(CanvasTest, AttemptLabelCountsFailuresSinceTheLastCompletion) {
  Open(2);
  EXPECT_EQ(canvas().attemptText->text, "Attempt:0");
  // Attempts are saved at the level end, and the label is read after LeaveLevel, when the next
  // scene has shown the saved count.
  for (int i = 0; i < 3; ++i) {
    gm().LevelComplete(false);
    LeaveLevel();
  }
  EXPECT_EQ(GetInt(keys::kAttempt), 3);
  EXPECT_EQ(canvas().attemptText->text, "Attempt:3");
  gm().LevelComplete(true);
  LeaveLevel();
  EXPECT_EQ(canvas().attemptText->text, "Attempt:0");
}

TEST_F(CanvasTest, CompletionClearsTheBookkeepingAndOpensTheBulletPage) {
  // The values start away from zero so that the zeros expected after the completion prove a reset.
  SetInt(keys::kAttempt, 2);
  SetFloat(keys::kMaxScore, 7.0f);
  SetFloat(keys::kMaxScoreSlider, 0.7f);
  Open(2);
  for (const char* upgrade : {"TIME", "SIZE", "POWER"}) SetInt(keys::Built(upgrade, keys::kUpgradeLevelSuffix), 2);
  SetFloat(keys::kLastFillValue, 0.5f);

  gm().LevelComplete(true);
  EXPECT_EQ(GetInt(keys::kLevel), 1);
  EXPECT_EQ(GetInt(keys::kFirstGamePlayed), 1);
  EXPECT_EQ(GetInt(keys::kAttempt), 0);
  EXPECT_FLOAT_EQ(GetFloat(keys::kMaxScore), 0.0f);
  EXPECT_FLOAT_EQ(GetFloat(keys::kMaxScoreSlider), 0.0f);
  for (const char* upgrade : {"TIME", "SIZE", "POWER"})
    EXPECT_EQ(GetInt(keys::Built(upgrade, keys::kUpgradeLevelSuffix)), 0) << upgrade;
  EXPECT_EQ(LastEvent(), "level_completed");
  EXPECT_TRUE(canvas().IsLevelCompleted());
  EXPECT_EQ(canvas().nextLevelButton->text, "NEXT LEVEL");
  // The first check ties the label to the level's own data and the second pins the amount the
  // shipped level carries. A change to that reward has to be made here as well.
  EXPECT_EQ(canvas().coinText->text, std::to_string(level().winCoinReward));
  EXPECT_EQ(canvas().coinText->text, "100");
  EXPECT_TRUE(canvas().endGamePanel->ActiveSelf());
  EXPECT_TRUE(canvas().weaponRewardUi->ActiveSelf());
  EXPECT_FALSE(canvas().otherRewardsUi->ActiveSelf()) << "the coins come on the second page";
  EXPECT_FLOAT_EQ(GetFloat(keys::kLastFillValue), 0.5f) << "the weapon progress waits for the second page";

  // The bullet page grows in after half a second.
  engine::Transform& page = canvas().bulletRewardUi->transform();
  EXPECT_TRUE(canvas().bulletRewardUi->ActiveSelf());
  EXPECT_EQ(page.LocalScale(), glm::vec3(0.0f));
  Seconds(0.45);
  // At 0.45 s the page is still at scale zero, because its delay of half a second has not run out.
  // The next wait brings the total to 1.35 s, by when it must be full size.
  EXPECT_EQ(page.LocalScale(), glm::vec3(0.0f));
  Seconds(0.9);
  EXPECT_EQ(page.LocalScale(), glm::vec3(1.0f));
}

TEST_F(CanvasTest, TheLevelEndPanelResetsTheUpgradeLevelsItself) {
  Open(2);
  for (const char* upgrade : {"TIME", "SIZE", "POWER"}) SetInt(keys::Built(upgrade, keys::kUpgradeLevelSuffix), 3);
  // The panel is opened directly and not through GameManager::LevelComplete, so the reset seen
  // here can only be the panel's own work.
  canvas().LevelCompleteUi(true);
  for (const char* upgrade : {"TIME", "SIZE", "POWER"})
    EXPECT_EQ(GetInt(keys::Built(upgrade, keys::kUpgradeLevelSuffix)), 0) << upgrade;
}

TEST_F(CanvasTest, FailureShowsTheConsolationPageAndKeepsTheLevel) {
  Open(2);
  // An upgrade level above zero is needed here, or keeping it and resetting it would look the
  // same.
  SetInt(keys::Built("TIME", keys::kUpgradeLevelSuffix), 2);
  gm().LevelComplete(false);
  EXPECT_EQ(LastEvent(), "level_failed");
  EXPECT_FALSE(canvas().IsLevelCompleted());
  EXPECT_EQ(GetInt(keys::kLevel), 0);
  EXPECT_EQ(GetInt(keys::kAttempt), 1);
  EXPECT_EQ(GetInt(keys::kFirstGamePlayed), 1);
  EXPECT_EQ(GetInt(keys::Built("TIME", keys::kUpgradeLevelSuffix)), 2) << "a failed level keeps the upgrades";
  EXPECT_EQ(canvas().levelCompletedText->text, "REWARD");
  EXPECT_FALSE(canvas().rewardText->gameObject().ActiveSelf());
  EXPECT_EQ(canvas().nextLevelButton->text, "PLAY AGAIN");
  EXPECT_EQ(canvas().coinText->text, std::to_string(level().failCoinReward));
  EXPECT_EQ(canvas().coinText->text, "25");
  EXPECT_FALSE(canvas().bulletRewardUi->ActiveSelf());
  EXPECT_FALSE(canvas().weaponRewardUi->ActiveSelf());
  EXPECT_TRUE(canvas().otherRewardsUi->ActiveSelf());
  EXPECT_TRUE(canvas().endGamePanel->ActiveSelf());
  // The page slides into place, so its resting position is read after the motion has had time to
  // finish.
  Seconds(0.65);
  EXPECT_EQ(canvas().otherRewardsUi->transform().LocalPosition(), glm::vec3(0.0f, 260.0f, 0.0f));
}

TEST_F(CanvasTest, TheSecondPageMovesTheWeaponProgress) {
  struct Case {
    int buildIndex;  // 2: no weapon reward, 3: completes the weapon
    int usingIndex;
    float fill;
    float savedFill;
    int usingAfter;
    bool weaponShown;
  };
  // Saved progress starts at 0.5. Scene 3 fills it to 1, which moves the using index on by one and
  // saves 0 again, while scene 2 leaves both alone. Index 2 is the end of the line: it stays at 2
  // and the weapon page is hidden, but a full bar still goes back to 0.
  for (const Case& c :
       {Case{2, 0, 0.5f, 0.5f, 0, true}, Case{3, 0, 1.0f, 0.0f, 1, true}, Case{3, 1, 1.0f, 0.0f, 2, true},
        Case{3, 2, 1.0f, 0.0f, 2, false}, Case{2, 2, 0.5f, 0.5f, 2, false}}) {
    SCOPED_TRACE(testing::Message() << "scene " << c.buildIndex << ", using " << c.usingIndex);
    FreshGame();
    SetInt(keys::kUsingIndex, c.usingIndex);
    SetFloat(keys::kLastFillValue, 0.5f);
    Open(c.buildIndex);
    gm().LevelComplete(true);
    EXPECT_EQ(canvas().weaponRewardUi->ActiveSelf(), c.weaponShown);
    // The wait shows that time alone changes nothing. The index and the fill are saved when the
    // continue button opens the second page.
    Seconds(1.4);
    EXPECT_EQ(GetInt(keys::kUsingIndex), c.usingIndex) << "nothing moves before the second page";
    EXPECT_FLOAT_EQ(GetFloat(keys::kLastFillValue), 0.5f);

    Tap("ContinueButton");
    EXPECT_EQ(GetInt(keys::kUsingIndex), c.usingAfter);
    EXPECT_FLOAT_EQ(GetFloat(keys::kLastFillValue), c.savedFill);
    EXPECT_TRUE(canvas().otherRewardsUi->ActiveSelf());
    EXPECT_EQ(canvas().weaponRewardUi->ActiveSelf(), c.weaponShown);
    if (c.weaponShown) {
      // The pictures are those of the weapon after the one in use before the level end, so the
      // index comes from the case and not from the pref, which may have moved on already. The
      // lookup is skipped when there is no next weapon.
      const game::PurchasableSO& next = *gm().weapons[static_cast<std::size_t>(c.usingIndex + 1)];
      EXPECT_EQ(canvas().newWeaponFillImage->sprite, next.fillImage);
      EXPECT_EQ(canvas().newWeaponBackgroundImage->sprite, next.backgroundImage);
    }
    Seconds(1.1);
    // The image shows a full bar even where the saved value is already 0: the picture reports what
    // was reached, the pref what the next level starts from.
    EXPECT_FLOAT_EQ(canvas().newWeaponFillImage->FillAmount(), c.fill);
    EXPECT_EQ(canvas().fillValueText->text, c.fill == 1.0f ? "%100.00" : "%50.00");
    EXPECT_EQ(canvas().otherRewardsUi->transform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(canvas().bulletRewardUi->transform().LocalScale(), glm::vec3(0.0f));

    Tap("ClaimButton");
    Seconds(3.0);
    // The index and fill were settled when the page opened, so a claim that moved them again would
    // count one level twice.
    EXPECT_EQ(GetInt(keys::kUsingIndex), c.usingAfter) << "claiming moves nothing";
    EXPECT_FLOAT_EQ(GetFloat(keys::kLastFillValue), c.savedFill);
  }
}

TEST_F(CanvasTest, TheWeaponFillStartsFromTheSavedProgress) {
  SetFloat(keys::kLastFillValue, 0.5f);
  Open(3);
  gm().LevelComplete(true);
  canvas().ShowOtherRewardUi();
  // No frame has run since the page opened, so this reads the animation's starting value. Half a
  // second later the fill must lie strictly between start and end.
  EXPECT_FLOAT_EQ(canvas().newWeaponFillImage->FillAmount(), 0.5f);
  Seconds(0.5);
  EXPECT_GT(canvas().newWeaponFillImage->FillAmount(), 0.5f);
  EXPECT_LT(canvas().newWeaponFillImage->FillAmount(), 1.0f);
}

TEST_F(CanvasTest, PicturesOfTheNextBulletTypeFollowTheSavedLevel) {
  struct Case {
    int savedLevel;
    const char* preview;  // "" when hidden
    const char* unlocked;
  };
  // Saved level 0 previews the grenade and level 3 the laser, the last type. Levels 4 and 9 lie
  // past the end of the list and must hide the pictures, not read beyond it.
  for (const Case& c : {Case{0, "bullet_grenade_black", "bullet_grenade"},
                        Case{3, "bullet_laser_black", "bullet_laser"}, Case{4, "", ""}, Case{9, "", ""}}) {
    SCOPED_TRACE(c.savedLevel);
    FreshGame();
    // The saved level is written before Boot, so the game starts with it already in the save.
    SetInt(keys::kLevel, c.savedLevel);
    Boot();
    Frames(1);
    engine::ui::Image& preview = *canvas().nextBulletUnlock;
    EXPECT_EQ(preview.gameObject().ActiveSelf(), *c.preview != '\0');
    if (*c.preview) {
      EXPECT_EQ(preview.sprite, c.preview);
    }
    // Completing raises the saved level, yet the unlocked picture must be the type that was
    // previewed before it, now without the black variant.
    gm().LevelComplete(true);
    engine::ui::Image& unlocked = *canvas().newBulletImage;
    EXPECT_EQ(unlocked.gameObject().ActiveSelf(), *c.unlocked != '\0');
    if (*c.unlocked) {
      EXPECT_EQ(unlocked.sprite, c.unlocked);
    }
    // With no new bullet type the panel opens on the coins and the weapon progress.
    EXPECT_EQ(canvas().bulletRewardUi->ActiveSelf(), *c.unlocked != '\0');
    EXPECT_EQ(canvas().otherRewardsUi->ActiveSelf(), *c.unlocked == '\0');
  }
}

TEST_F(CanvasTest, MoneyCounterShowsTheAmountAndSettlesBackAfterQuickChanges) {
  Open(2);
  engine::Transform& label = canvas().moneyText->transform();
  canvas().UpdateMoney(10);
  Frames(3);
  ASSERT_NE(label.LocalEulerAngles(), glm::vec3(0.0f)) << "shaking";
  // This lands three frames into the first shake. The rotation is checked before another frame
  // runs, so it shows that the old tilt was dropped and not taken as the new rest pose.
  canvas().UpdateMoney(345);
  EXPECT_EQ(canvas().moneyText->text, "345");
  EXPECT_EQ(label.LocalEulerAngles(), glm::vec3(0.0f)) << "the new shake starts from rest";
  Frames(3);
  EXPECT_NE(label.LocalEulerAngles(), glm::vec3(0.0f));
  Seconds(0.3);
  // The tilt is measured as one unsigned angle, so a tiny negative rotation can't fail by being
  // reported as nearly 360 degrees.
  EXPECT_LT(TiltDegrees(label), 1e-2f) << "a shake cut short must not leave the counter tilted";
}

TEST_F(CanvasTest, NoticesPlayAndHideThemselves) {
  Open(2);
  engine::GameObject& sizeUp = canvas().sizeUpText->gameObject();
  // The notice is active before any frame has run, so the routine's first step takes place inside
  // StartRoutine.
  canvas().StartRoutine(canvas().ShowSizeUpScale());
  EXPECT_TRUE(sizeUp.ActiveSelf());
  Seconds(0.5);
  EXPECT_EQ(sizeUp.transform().LocalScale(), glm::vec3(2.0f));
  Seconds(0.3);
  EXPECT_FALSE(sizeUp.ActiveSelf());

  engine::GameObject& tooSmall = *canvas().notEnoughSizeText;
  // Unlike the other two notices, this one is a plain call and needs no StartRoutine.
  canvas().NotEnoughSizeText();
  Seconds(0.5);
  EXPECT_EQ(tooSmall.transform().LocalScale(), glm::vec3(1.0f));
  Seconds(0.6);
  EXPECT_EQ(tooSmall.transform().LocalScale(), glm::vec3(0.0f));
  EXPECT_TRUE(tooSmall.ActiveSelf()) << "hidden by its scale only";

  engine::GameObject& timeUp = *canvas().timeIsUp;
  canvas().StartRoutine(canvas().TimeIsUp());
  EXPECT_TRUE(timeUp.ActiveSelf());
  Seconds(0.5);
  EXPECT_EQ(timeUp.transform().LocalScale(), glm::vec3(1.0f));
  // By now 1.7 s have passed: growing in, then most of the hold. The next 0.6 s cover the end of
  // the hold and the shrinking.
  Seconds(1.2);
  EXPECT_EQ(timeUp.transform().LocalScale(), glm::vec3(1.0f)) << "held for 1.2 s";
  Seconds(0.6);
  EXPECT_EQ(timeUp.transform().LocalScale(), glm::vec3(0.0f));
  EXPECT_TRUE(timeUp.ActiveSelf());
}

}  // namespace
