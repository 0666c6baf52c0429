// The fire-button tutorial in a real level scene: the built-in player collects bullets through the first phase,
// then a finger presses the fire buttons under the tutorial's dim.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/render/ui/draw_list.h"
#include "engine/ui/mask.h"
#include "engine/ui/pointer_routing.h"
#include "engine/ui/rect_transform.h"
#include "game/bot/autoplay.h"
#include "game/combat/fire_buttons_group_display.h"
#include "game/core/phase.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_display.h"
#include "game/meta/tutorial.h"
#include "game/ui/canvas_manager.h"
#include "support/level_fixture.h"

namespace {

using engine::input::Event;

constexpr const char* kFlag = "BulletButtoncompleted";

class FireButtonTutorialTest : public testing_support::LevelFixture {
 protected:
  // Level `buildIndex` played by the bot up to the hand-over, then by the test's finger into the second phase.
  void PlayIntoTheFight(int buildIndex) {
    LoadGame();
    runtime->SetInputSource(&bot);
    StartLevelScene(buildIndex);
    for (int f = 0; f < 120 * 60 && game::CurrentPhase() != "handover"; ++f) Frames(1);
    ASSERT_EQ(game::CurrentPhase(), "handover");
    Frames(game::Autoplay::kTapSpacing);  // the bot has let go of its steering finger
    runtime->SetInputSource(&input);
    for (int f = 0; f < 5 * 60 && !game::LevelDisplay::instance->IsInSecondPhase(); ++f) Frames(1);
    ASSERT_TRUE(game::LevelDisplay::instance->IsInSecondPhase());
    Seconds(0.5);  // the hero has found its first enemy: a shot is not held back
  }
  game::Tutorial& Tutorial() const { return *game::CanvasManager::instance->bulletButtonTutorial; }
  game::BulletInteractButtonDisplay& Slot(std::size_t i) const {
    return *game::LevelDisplay::instance->fireButtonsGroupDisplay->fireButtons.at(i);
  }
  glm::vec2 CentreOf(const engine::GameObject& o) const {
    return o.GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
  }
  engine::GameObject* HitAt(glm::vec2 at) const { return engine::ui::Raycast(*runtime->ActiveScene(), at); }
  void Down(glm::vec2 at) {
    input.Push({Event::Type::PointerDown, engine::input::Key::Unknown, at});
    Frames(1);
  }
  void Up(glm::vec2 at) {
    input.Push({Event::Type::PointerUp, engine::input::Key::Unknown, at});
    Frames(1);
  }

  game::Autoplay bot;
};

TEST_F(FireButtonTutorialTest, ThePressOnTheFirstFireButtonFiresAndEndsTheTutorial) {
  PlayIntoTheFight(2);
  ASSERT_GE(game::LevelDisplay::instance->fireButtonsGroupDisplay->VisibleCount(), 2) << "two types collected";
  game::Tutorial& tutorial = Tutorial();
  ASSERT_TRUE(tutorial.IsShowing());
  EXPECT_TRUE(tutorial.maskObject->gameObject().ActiveInHierarchy());
  EXPECT_TRUE(tutorial.objectToShowAtTutorial->ActiveInHierarchy());

  // The hole lies over the first button, a little wider; the dim around it is drawn as a cutout of the hole.
  game::BulletInteractButtonDisplay& first = Slot(0);
  const engine::GameObject& hole = *Find("Hole");
  const engine::ui::Rect holeRect = hole.GetComponent<engine::ui::RectTransform>()->ScreenRect();
  const engine::ui::Rect slotRect = first.gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect();
  EXPECT_NEAR(glm::distance(holeRect.Center(), slotRect.Center()), 0.0f, 0.5f);
  EXPECT_GT(holeRect.Size().x, slotRect.Size().x);
  EXPECT_LT(holeRect.Size().x, slotRect.Size().x * 1.3f);
  const engine::ui_draw::DrawList list = engine::ui_draw::BuildDrawList(*runtime->ActiveScene());
  const auto dim = engine::ui_draw::ItemsOf(list, *Find("Dim")->GetComponent<engine::ui::Graphic>());
  ASSERT_EQ(dim.size(), 1u);
  EXPECT_TRUE(dim[0]->cutout);
  EXPECT_EQ(dim[0]->maskDepth, 1);
  EXPECT_EQ(Find("Dim"), HitAt({5.0f, 5.0f})) << "the dim covers the screen's corners";
  EXPECT_EQ(HitAt(CentreOf(*Find("RestartButton")))->name, "RestartButton") << "the restart button stays over the dim";

  // The dim takes a press on any other button: the second fire button does not fire.
  game::BulletInteractButtonDisplay& second = Slot(1);
  const int secondBefore = second.bulletTypeSo->collectedCount;
  Down(CentreOf(second.gameObject()));
  Seconds(0.5);
  Up(CentreOf(second.gameObject()));
  EXPECT_EQ(second.bulletTypeSo->collectedCount, secondBefore);
  EXPECT_TRUE(tutorial.IsShowing());

  // The first one shows through the hole: it fires at once, and its release ends the tutorial.
  const int firstBefore = first.bulletTypeSo->collectedCount;
  EXPECT_EQ(HitAt(CentreOf(first.gameObject())), &first.gameObject());
  Down(CentreOf(first.gameObject()));
  EXPECT_EQ(first.bulletTypeSo->collectedCount, firstBefore - 1) << "the press fired";
  EXPECT_TRUE(tutorial.IsShowing()) << "the tutorial ends on the click, not the press";
  Up(CentreOf(first.gameObject()));
  EXPECT_FALSE(tutorial.IsShowing());
  EXPECT_FALSE(tutorial.maskObject->gameObject().ActiveInHierarchy());
  EXPECT_FALSE(tutorial.objectToShowAtTutorial->ActiveInHierarchy());
  EXPECT_EQ(engine::prefs::GetInt(kFlag), 1);

  // Every button works as usual from now on.
  Down(CentreOf(second.gameObject()));
  EXPECT_EQ(second.bulletTypeSo->collectedCount, secondBefore - 1);
  Up(CentreOf(second.gameObject()));
}

TEST_F(FireButtonTutorialTest, APlayerWhoHasFiredBeforeIsNotMaskedAgain) {
  engine::prefs::SetInt(kFlag, 1);
  PlayIntoTheFight(2);
  game::Tutorial& tutorial = Tutorial();
  EXPECT_TRUE(tutorial.gameObject().ActiveInHierarchy()) << "the level controller still shows it";
  EXPECT_FALSE(tutorial.IsShowing());
  EXPECT_FALSE(tutorial.maskObject->gameObject().ActiveInHierarchy());
  EXPECT_FALSE(tutorial.objectToShowAtTutorial->ActiveInHierarchy());
  game::BulletInteractButtonDisplay& second = Slot(1);
  const int before = second.bulletTypeSo->collectedCount;
  Down(CentreOf(second.gameObject()));
  EXPECT_EQ(second.bulletTypeSo->collectedCount, before - 1) << "any button fires at once";
  Up(CentreOf(second.gameObject()));
}

TEST_F(FireButtonTutorialTest, AHeroWithoutBulletsGetsNoMaskAndTheTutorialWaits) {
  StartLevelScene(2);
  Frames(1);
  Tap("StartButton");
  PressKey(engine::input::Key::Q);  // the first phase ends at the next tick, nothing collected
  for (int f = 0; f < 5 * 60 && !game::LevelDisplay::instance->IsInSecondPhase(); ++f) Frames(1);
  ASSERT_TRUE(game::LevelDisplay::instance->IsInSecondPhase());
  Frames(1);
  EXPECT_FALSE(Slot(0).gameObject().ActiveInHierarchy()) << "no fire button to point at";
  EXPECT_FALSE(Tutorial().IsShowing());
  EXPECT_FALSE(Tutorial().maskObject->gameObject().ActiveInHierarchy());
  EXPECT_EQ(engine::prefs::GetInt(kFlag), 0) << "it is shown in a later fight";
}

}  // namespace
