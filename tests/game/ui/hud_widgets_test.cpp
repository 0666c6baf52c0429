/*
 * Checks pooled power pop-ups in a booted game and a score row in a hand-built scene. Pop-up tests
 * boot first, since the pool is reached through the game manager's instance, then step fixed 1/60
 * s frames to watch text, position and active state. The score row needs no frames: its setters
 * are checked directly.
 */
#include <gtest/gtest.h>

#include "game/core/game_manager.h"
#include "game/ui/hud_widgets.h"
#include "support/level_fixture.h"

namespace {

class PowerPopUpTest : public testing_support::LevelFixture {
 protected:
  // What the hero does for a collected bullet: a pooled pop-up, activated, then shown.
  game::PowerIncreaseUi& PopUp(float power) {
    engine::GameObject* o = game::GameManager::instance->powerOnUiPool->GetNonActive();
    EXPECT_NE(o, nullptr);
    // Must precede another PopUp call: an object left inactive could be handed out again.
    o->SetActive(true);
    auto* popUp = o->GetComponent<game::PowerIncreaseUi>();
    popUp->SetPowerText({5, 1, 5}, power);
    return *popUp;
  }
};

TEST_F(PowerPopUpTest, ShowsThePowerWithTwoDecimalsAndGoesBackToThePool) {
  Boot();
  for (const auto& [power, text] : {std::pair{3.0f, "+3.00"}, {0.0f, "+0.00"}, {1.25f, "+1.25"}}) {
    game::PowerIncreaseUi& p = PopUp(power);
    EXPECT_EQ(p.powerText->text, text);
    EXPECT_EQ(p.transform().LocalPosition(), game::PowerIncreaseUi::kStart);
    Frames(1);
    EXPECT_TRUE(p.gameObject().ActiveSelf());
    // 0.8 s is 48 frames, 49 with the one above.
    Seconds(0.8);
    EXPECT_FALSE(p.gameObject().ActiveSelf()) << "back in the pool after the pop-up";
  }
}

TEST_F(PowerPopUpTest, TwoPickupsInOneFrameUseTwoObjects) {
  Boot();
  game::PowerIncreaseUi& a = PopUp(1.0f);
  game::PowerIncreaseUi& b = PopUp(2.0f);
  EXPECT_NE(&a, &b);
  // 18 frames, partway through the rise.
  Seconds(0.3);
  EXPECT_GT(a.transform().LocalPosition().y, game::PowerIncreaseUi::kStart.y) << "it rises while it pops";
  // Both started in the same frame, so equal steps keep them level.
  EXPECT_EQ(a.transform().LocalPosition(), b.transform().LocalPosition());
}

TEST(ScorePanelTest, RowShowsNameAndCountAndTintsItsImages) {
  engine::Scene scene("s");
  engine::GameObject& row = scene.CreateObject("row");
  auto& panel = row.AddComponent<game::ScorePanelDisplay>();
  panel.countText = &row.AddComponent<engine::ui::Text>();
  panel.images = {&scene.CreateObject("icon", &row.transform()).AddComponent<engine::ui::Image>()};
  // Runs after the wiring, so any hook finds the text and images set.
  scene.Awaken();
  panel.Set({0, 0, 1, 1}, "Blue");
  // The name given to Set is kept and joined with 7.
  panel.SetCount(7);
  EXPECT_EQ(panel.countText->text, "Blue - 7");
  EXPECT_EQ(panel.images[0]->color, glm::vec4(0, 0, 1, 1));
}

}  // namespace
