// Interface tweens: colour, alpha, fill and slider value land on their ends and stop with their component.
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace {

// Runs tweens on a hand-driven clock, then reads the components they change. The tween list is
// global, so it is emptied before and after each test, or a tween could leak into the next one.
// Scene objects are built as members, before SetUp runs, and each initializer uses the one
// declared above it.
class UiTweenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::tween::KillAll();
  }
  void TearDown() override {
    engine::tween::KillAll();
    UiTest::TearDown();
  }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine::tween::Update(1.0f / 60.0f);
  }

  engine::ui::Canvas& canvas = MakeCanvas();
  engine::GameObject& box = Box("box", canvas.gameObject(), {0, 0}, {10, 10});
  engine::ui::Image& image = *box.GetComponent<engine::ui::Image>();
};

struct ValueCount {
  int calls = 0;
  void Changed(float) { ++calls; }
};

TEST_F(UiTweenTest, EachTweenLandsOnItsEndValue) {
  auto& text = box.AddComponent<engine::ui::Text>();
  auto& slider = box.AddComponent<engine::ui::Slider>();
  ValueCount changes;
  slider.onValueChanged.AddListener<&ValueCount::Changed>(changes);
  scene.Awaken();
  image.SetFillAmount(0.0f);
  text.color = {1, 1, 1, 1};

  engine::ui::ColorTo(image, {0.2f, 0.4f, 0.6f, 0.8f}, 0.5f);
  engine::ui::FadeTo(text, 0.0f, 0.5f);
  engine::ui::FillTo(image, 1.0f, 0.5f);
  engine::ui::SliderTo(slider, 0.75f, 0.5f);
  // 15 frames of 1/60 s make 0.25 s, half of the tween; the next 20 bring it to about 0.58 s, past
  // the end.
  Run(15);
  EXPECT_GT(image.FillAmount(), 0.0f);
  EXPECT_LT(image.FillAmount(), 1.0f);
  Run(20);
  EXPECT_EQ(image.color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
  EXPECT_EQ(text.color, glm::vec4(1, 1, 1, 0));  // the rgb is left alone
  EXPECT_EQ(image.FillAmount(), 1.0f);
  EXPECT_EQ(slider.Value(), 0.75f);
  EXPECT_GT(changes.calls, 1);
}

TEST_F(UiTweenTest, ATweenIsKilledThroughItsComponentAndEndsWithIt) {
  scene.Awaken();
  image.SetFillAmount(0.0f);
  engine::ui::FillTo(image, 1.0f, 1.0f);
  Run(10);
  engine::tween::Kill(&image);
  const float stopped = image.FillAmount();
  // Long enough to finish the one-second tween had the kill missed it.
  Run(60);
  EXPECT_EQ(image.FillAmount(), stopped);

  engine::tween::Handle fade = engine::ui::FadeTo(image, 0.0f, 1.0f);
  engine::Destroy(image);
  scene.FlushDestroyed();
  Run(60);  // must not touch the destroyed image
  // Neither active nor complete: a tween cut short is told apart from one that ran out.
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(fade.IsComplete());
}

}  // namespace
