// The switch from the first phase to the second in a real level scene: the
// timeline from the hand-over to the settled firing position, and the restart
// button answering at every moment of a level.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/tween/transform_tweens.h"
#include "game/combat/fire_buttons_group_display.h"
#include "game/core/game_manager.h"
#include "game/core/phase.h"
#include "game/level/level_display.h"
#include "game/player/player.h"
#include "game/ui/canvas_manager.h"
#include "support/level_fixture.h"

namespace {

using game::LevelDisplay;

// Every test reaches the second phase through the real start button and hand-over, and can then
// count time from the frame of the switch.
class SecondPhaseSwitchTest : public testing_support::LevelFixture {
 protected:
  // Starts level scene `buildIndex`, ends its first phase with the developer key and stops on the frame of the switch.
  void PlayToTheSwitch(int buildIndex) {
    StartLevelScene(buildIndex);
    Frames(1);
    Tap("StartButton");
    EndTheFirstPhase();
  }
  void EndTheFirstPhase() {
    PressKey(engine::input::Key::Q);
    // Stepping one frame at a time lets the loop stop on the very frame of the switch, which the
    // timeline test takes as time zero. Five seconds are enough for the hand-over and its delay.
    for (int i = 0; i < 5 * 60 && !LevelDisplay::instance->IsInSecondPhase(); ++i) Frames(1);
    ASSERT_TRUE(LevelDisplay::instance->IsInSecondPhase()) << "the second phase never began";
  }
  // Looked up afresh at each call, because loading a scene replaces the instance and a stored
  // reference would point into the old one.
  LevelDisplay& Level() { return *LevelDisplay::instance; }
  game::Player& Hero() { return *game::GameManager::instance->player; }
  engine::Transform& CameraTransform() { return engine::Camera::Main(*runtime->ActiveScene())->transform(); }
};

TEST_F(SecondPhaseSwitchTest, SwapsSceneryLightingAndHudAtOnce) {
  PlayToTheSwitch(2);
  // Scene 2 is the second entry of a list that counts from 0. No frame runs between the switch and
  // the checks below, so everything must have changed within that one frame.
  const game::LevelDefinition& def = data->content->levels[1];
  EXPECT_FALSE(Level().firstPhase->ActiveSelf());
  EXPECT_TRUE(Level().secondPhase->ActiveSelf());
  const engine::RenderSettings& look = engine::CurrentRenderSettings();
  EXPECT_EQ(look.skybox, def.lighting.skybox);
  EXPECT_EQ(look.fog, def.lighting.useFog);
  EXPECT_EQ(look.fogStartDistance, def.lighting.fogStart);
  EXPECT_EQ(look.fogEndDistance, def.lighting.fogEnd);
  EXPECT_EQ(look.ambientEquatorColor, def.lighting.equatorColor);
  const game::CanvasManager& canvas = *game::CanvasManager::instance;
  EXPECT_FALSE(canvas.scoreProgressPanel->ActiveInHierarchy());
  EXPECT_TRUE(canvas.bulletButtonTutorial->gameObject().ActiveInHierarchy());
  EXPECT_TRUE(Level().fireButtonsGroupDisplay->gameObject().ActiveInHierarchy());
  EXPECT_FALSE(Hero().CanControl()) << "the hero is in firing mode";
  EXPECT_EQ(game::CurrentPhase(), "second");
}

TEST_F(SecondPhaseSwitchTest, SnapsTheHeroFliesTheCameraAndSettlesOnTheTimeline) {
  PlayToTheSwitch(1);
  engine::Transform& hero = Hero().transform();
  // A growth tween still running at the snap must not finish afterwards.
  engine::tween::ScaleTo(hero, glm::vec3(3.0f), 10.0f);
  engine::Transform& firing = Level().secondPhaseWeaponPosition->transform();
  engine::Transform& view = Level().secondPhaseCameraPosition->transform();

  // The times add up from the switch: 0.15 s here is before the snap at 0.2 s, and the next 0.1 s
  // leads to 0.25 s, just after it.
  Seconds(0.15);
  EXPECT_NE(hero.Parent(), &firing) << "the snap waits 0.2 s";
  Seconds(0.1);
  EXPECT_EQ(hero.Parent(), &firing);
  EXPECT_LT(glm::length(hero.Position() - firing.Position()), 1e-4f);
  EXPECT_EQ(hero.LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(CameraTransform().Parent(), &view);
  // The camera already hangs below its new place and flies by bringing its local position to zero,
  // so any length left over means it is still on the way.
  EXPECT_GT(glm::length(CameraTransform().LocalPosition()), 0.01f) << "the camera is still flying";

  // Now at 0.5 s. The flight began with the snap at 0.2 s and took 0.2 s, so it was over at 0.4 s.
  Seconds(0.25);
  EXPECT_LT(glm::length(CameraTransform().Position() - view.Position()), 1e-3f) << "the flight takes 0.2 s";
  EXPECT_FALSE(Level().isSecondStageSet);
  // Now at 2.1 s, just before the limit of 0.2 + 2 = 2.2 s. The step after it reaches 2.3 s, so
  // the flag has to be set between the two.
  Seconds(1.6);
  EXPECT_FALSE(Level().isSecondStageSet) << "an enemy may end the level only 2 s after the snap";
  Seconds(0.2);
  EXPECT_TRUE(Level().isSecondStageSet);
  // The 10 second tween would still have 7.7 s to run here, so a survivor would have moved the
  // scale away from 1.
  EXPECT_EQ(hero.LocalScale(), glm::vec3(1.0f)) << "the killed growth tween never resumed";
}

TEST_F(SecondPhaseSwitchTest, CountsOneNewWaveUpToOnePastTheLast) {
  struct Case {
    int before, after;
  };
  // Level scene 3 has two waves.
  for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{3, 3}}) {
    SCOPED_TRACE(c.before);
    runtime.reset();
    LoadGame();
    StartLevelScene(3);
    ASSERT_EQ(Level().enemyWaves.size(), 2u);
    // Set before the start button is pressed, so that the switch counts on from this value.
    Level().currentWaveIndex = c.before;
    Frames(1);
    Tap("StartButton");
    PressKey(engine::input::Key::Q);
    // 3.9 s in all, which includes the 2.6 s between hand-over and second phase and 0.3 s to
    // spare.
    Seconds(1.0 + 2.6 + 0.3);
    EXPECT_EQ(Level().currentWaveIndex, c.after);
  }
}

TEST_F(SecondPhaseSwitchTest, RestartReloadsTheSceneInEveryPhase) {
  for (const char* phase : {"start", "first", "second"}) {
    SCOPED_TRACE(phase);
    runtime.reset();
    LoadGame();
    StartLevelScene(3);
    Frames(1);
    // The second phase is reached through the first, so both need the start button.
    if (std::string(phase) != "start") Tap("StartButton");
    if (std::string(phase) == "second") EndTheFirstPhase();
    ASSERT_EQ(game::CurrentPhase(), phase);
    // The reference turns empty once its object is destroyed, which the check after the restart
    // relies on; a plain pointer could not tell.
    const engine::Ref<LevelDisplay> before = LevelDisplay::instance;
    Tap("RestartButton");
    Frames(1);
    EXPECT_EQ(ActiveScene(), 3);
    EXPECT_FALSE(before) << "the old scene is gone";
    EXPECT_TRUE(LevelDisplay::instance) << "a fresh one took its place";
    EXPECT_EQ(game::CurrentPhase(), "start");
  }
}

}  // namespace
