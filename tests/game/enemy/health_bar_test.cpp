// The health bar: made when the enemy appears, shown by hits, facing the camera, hiding once its fill tween
// ends at 2 % or less.
#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace {

using enemy_test::EnemyScene;

// Drives the bar through TakeDamage on a live enemy or directly through ChangeHealthBar, then
// steps time and reads the fill and the active flag. The fill takes time to move, so checks just
// after a change expect a different state from those some 0.4 seconds later. Bar() dereferences
// the enemy's canvas, so a test must load the scene and activate an enemy first.
class HealthBarTest : public EnemyScene {
 protected:
  game::CharacterCanvas& Bar() const { return *Enemy().characterCanvas; }
};

TEST_F(HealthBarTest, TheBarIsMadeHiddenOverTheHeadAndShownByAHitFacingTheCamera) {
  Load();
  Activate(10.0f);
  ASSERT_TRUE(Enemy().characterCanvas);
  engine::GameObject& bar = Bar().gameObject();
  EXPECT_EQ(bar.transform().Parent(), &Enemy().transform());
  EXPECT_EQ(bar.transform().LocalPosition(), Enemy().canvasPosition->transform().LocalPosition());
  EXPECT_FALSE(bar.ActiveSelf());
  ASSERT_NE(bar.GetComponent<engine::ui::Canvas>(), nullptr);
  EXPECT_EQ(bar.GetComponent<engine::ui::Canvas>()->renderMode, engine::ui::RenderMode::WorldSpace);
  ASSERT_TRUE(Bar().healthFillBar);
  EXPECT_TRUE(Bar().healthFillBar->gameObject().transform().IsChildOf(bar.transform())) << "the copy's own fill";

  Seconds(2.0);  // walking, so turned away from where it was built
  Enemy().TakeDamage(Shot(2.5f));
  EXPECT_TRUE(bar.ActiveSelf());
  Frames(1);
  const glm::quat facing = bar.transform().Rotation(), view = camera->transform().Rotation();
  // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
  // angle between the two, so 0.9999 allows about 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(facing, view)), 0.9999f) << "faces the screen";
  Seconds(0.4);
  // 10 health less a hit of 2.5 leaves 7.5, and 7.5 / 10 = 0.75.
  EXPECT_FLOAT_EQ(Bar().healthFillBar->FillAmount(), 0.75f);
  EXPECT_TRUE(bar.ActiveSelf());

  // Shown again, the enemy keeps its one bar.
  Enemy().gameObject().SetActive(false);
  Enemy().gameObject().SetActive(true);
  int bars = 0;
  for (engine::Transform* child : Enemy().transform().Children())
    if (child->gameObject().GetComponent<game::CharacterCanvas>()) ++bars;
  EXPECT_EQ(bars, 1);
  EXPECT_FALSE(bar.ActiveSelf());
}

TEST_F(HealthBarTest, TheBarHidesWhenItsTweenEndsAtTwoPercentOrLess) {
  const struct Case {
    float value;
    bool hides;
  } kCases[] = {{0.5f, false}, {0.021f, false}, {0.02f, true}, {0.0f, true}, {-0.4f, true}};
  Load();
  Activate(10.0f);
  Frames(1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    // The case before may have left the bar empty and hidden. Starting full also keeps the fill
    // above every target while it moves.
    Bar().healthFillBar->SetFillAmount(1.0f);
    Bar().gameObject().SetActive(true);
    Bar().ChangeHealthBar(c.value);
    Seconds(0.1);
    EXPECT_TRUE(Bar().gameObject().ActiveSelf()) << "shown while the fill moves";
    EXPECT_GT(Bar().healthFillBar->FillAmount(), std::max(c.value, 0.0f));
    Seconds(0.35);
    EXPECT_FLOAT_EQ(Bar().healthFillBar->FillAmount(), std::max(c.value, 0.0f));
    EXPECT_EQ(Bar().gameObject().ActiveSelf(), !c.hides);
  }

  // A newer fill takes over: the older one's end hides nothing.
  Bar().gameObject().SetActive(true);
  // Left alone, this fill would hide the bar. It is replaced after 0.2 seconds, and the wait that
  // follows outlasts both.
  Bar().ChangeHealthBar(0.01f);
  Seconds(0.2);
  Bar().ChangeHealthBar(0.5f);
  Seconds(0.5);
  EXPECT_TRUE(Bar().gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(Bar().healthFillBar->FillAmount(), 0.5f);
}

TEST_F(HealthBarTest, AKillingHitEmptiesAndHidesTheBar) {
  Load();
  ActivateAndSettle(10.0f);
  // The hit is 4 more than the health there is, yet the fill must stop at exactly 0.
  Enemy().TakeDamage(Shot(14.0f));
  EXPECT_TRUE(Bar().gameObject().ActiveSelf());
  Seconds(0.45);
  EXPECT_EQ(Bar().healthFillBar->FillAmount(), 0.0f);
  EXPECT_FALSE(Bar().gameObject().ActiveSelf());
}

}  // namespace
