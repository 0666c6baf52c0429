// Sliders, fill amounts and what survives a template copy.
#include <cmath>
#include <limits>

#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Slider;

// Checks sliders through the screen rectangles of their fill and handle, image fill and aspect
// maths on bare values, and template copies through a live scene. The slider fixture wires a 400 x
// 40 bar to its two child rectangles and to a listener that keeps the call count and the last
// value, so a test can tell a silent change from a reported one. The image tests need no scene or
// canvas. The copy tests instantiate after Awaken, so they copy objects that are already running.
struct ValueListener {
  int calls = 0;
  float last = -1.0f;
  void Changed(float v) {
    ++calls;
    last = v;
  }
};

class SliderTest : public UiTest {
 protected:
  engine::ui::Canvas& canvas = MakeCanvas();
  engine::GameObject& bar = Box("bar", canvas.gameObject(), {100, 100}, {400, 40});
  // Zero size on purpose: the anchors alone give the fill its extent, so its screen rectangle
  // shows directly what the slider did.
  engine::GameObject& fill = Box("fill", bar, {0, 0}, {0, 0});
  engine::GameObject& handle = Box("handle", bar, {0, 0}, {20, 20});
  Slider& slider = bar.AddComponent<Slider>();
  ValueListener listener;

  void SetUp() override {
    UiTest::SetUp();
    auto* fillRect = fill.GetComponent<RectTransform>();
    fillRect->anchorMax.y = 1.0f;  // the fill spans the bar's height
    auto* handleRect = handle.GetComponent<RectTransform>();
    // Anchored and pivoted at mid-height, the 20-unit handle centres on y = 100 + 40 / 2 = 120 and
    // so spans 110 to 130.
    handleRect->anchorMin.y = handleRect->anchorMax.y = 0.5f;
    handleRect->pivot = glm::vec2(0.5f);
    slider.fillRect = fillRect;
    slider.handleRect = handleRect;
    slider.onValueChanged.AddListener<&ValueListener::Changed>(listener);
    scene.Awaken();
  }
};

TEST_F(SliderTest, SetValueWithoutNotifyMovesTheBarButCallsNoListener) {
  // The bar starts at x = 100 and is 400 wide, so 0.25 lands on 100 + 0.25 * 400 = 200: the fill's
  // right edge and the handle's centre.
  slider.SetValueWithoutNotify(0.25f);
  EXPECT_EQ(slider.Value(), 0.25f);
  EXPECT_EQ(listener.calls, 0);
  // The fill spans from the left to the value; the handle's centre sits at the value.
  ExpectRect(fill.GetComponent<RectTransform>()->ScreenRect(), {100, 100}, {200, 140});
  ExpectRect(handle.GetComponent<RectTransform>()->ScreenRect(), {190, 110}, {210, 130});
}

TEST_F(SliderTest, SetValueClampsAndNotifiesOnlyOnAChange) {
  slider.SetValue(0.5f);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.last, 0.5f);
  slider.SetValue(0.5f);
  EXPECT_EQ(listener.calls, 1);
  slider.SetValue(3.0f);
  EXPECT_EQ(listener.last, 1.0f);
  // NaN turns into 0 instead of being stored. Coming from 1 that is a change, hence the third
  // call, after those for 0.5 and the clamped 3.
  slider.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider.Value(), 0.0f);
  EXPECT_EQ(listener.calls, 3);

  slider.minValue = 10.0f;
  slider.maxValue = 20.0f;
  slider.wholeNumbers = true;
  // 12.4 rounds to 12, and (12 - 10) / (20 - 10) gives the normalized 0.2.
  slider.SetValue(12.4f);
  EXPECT_EQ(slider.Value(), 12.0f);
  EXPECT_NEAR(slider.NormalizedValue(), 0.2f, 1e-6f);
}

TEST_F(SliderTest, ATopToBottomFillGrowsDownFromTheTop) {
  slider.direction = Slider::Direction::TopToBottom;
  slider.fillRect->anchorMin.x = 0.0f;  // a vertical fill spans the bar's width
  slider.fillRect->anchorMax.x = 1.0f;
  // Half of the 40-unit height, measured from the top edge: 140 down to 120, over the full width
  // of 100 to 500.
  slider.SetValueWithoutNotify(0.5f);
  ExpectRect(fill.GetComponent<RectTransform>()->ScreenRect(), {100, 120}, {500, 140});
}

// References to children must be redirected to the copy's own children. If they still pointed at
// the original, moving the copy's slider would move the original's bar, which the last check would
// notice.
TEST_F(SliderTest, ACopyPointsAtItsOwnRectanglesAndHasNoListeners) {
  engine::GameObject& copy = scene.Instantiate(bar, &canvas.transform());
  Slider& copied = *copy.GetComponent<Slider>();
  EXPECT_EQ(copied.fillRect.Get(), copy.transform().Find("fill")->gameObject().GetComponent<RectTransform>());
  EXPECT_EQ(copied.handleRect.Get(), copy.transform().Find("handle")->gameObject().GetComponent<RectTransform>());
  EXPECT_EQ(copied.onValueChanged.ListenerCount(), 0u);
  copied.SetValue(1.0f);
  EXPECT_EQ(listener.calls, 0);
  ExpectRect(copied.fillRect->ScreenRect(), {100, 100}, {500, 140});
  EXPECT_EQ(slider.fillRect->ScreenRect().max.x, 100.0f);  // the original did not move
}

TEST(ImageTest, FillAmountIsClampedToZeroOne) {
  const struct {
    float set;
    float expected;
  } cases[] = {{0.4f, 0.4f},
               {-0.5f, 0.0f},
               {1.5f, 1.0f},
               {std::numeric_limits<float>::quiet_NaN(), 0.0f},
               {std::numeric_limits<float>::infinity(), 1.0f}};
  // NaN needs its own case because comparisons with it are false, so a plain min/max clamp can let
  // it through.
  Image image;
  for (const auto& c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_EQ(image.FillAmount(), c.expected) << "set " << c.set;
  }
}

TEST(ImageTest, TheFilledPartGrowsFromItsOrigin) {
  const engine::ui::Rect rect{{0, 0}, {200, 100}};
  const struct {
    engine::ui::FillMethod method;
    int origin;
    engine::ui::Rect expected;
  } cases[] = {
      {engine::ui::FillMethod::Horizontal, 0, {{0, 0}, {50, 100}}},
      {engine::ui::FillMethod::Horizontal, 1, {{150, 0}, {200, 100}}},
      {engine::ui::FillMethod::Vertical, 0, {{0, 0}, {200, 25}}},
      {engine::ui::FillMethod::Vertical, 1, {{0, 75}, {200, 100}}},
      {engine::ui::FillMethod::Radial360, 0, rect},
  };
  Image image;
  // A quarter of 200 x 100 is 50 wide or 25 high. Origin 0 starts at the left or bottom; origin 1
  // ends at the far edge, so it starts at 200 - 50 = 150 or 100 - 25 = 75. A radial fill is no
  // smaller rectangle, so the whole one comes back.
  image.SetFillAmount(0.25f);
  for (const auto& c : cases) {
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    EXPECT_EQ(engine::ui::FilledPart(image, rect), c.expected) << static_cast<int>(c.method) << "/" << c.origin;
  }
}

TEST(ImageTest, FitToAspectCentresTheLargestFittingRectangle) {
  const engine::ui::Rect rect{{0, 0}, {200, 100}};
  // Aspect is width over height. For 1 the height limits: 100 x 100 with 50 spare on each side.
  // For 4 the width limits: 200 x 50 with 25 above and below. Zero gives no usable shape and
  // returns the input.
  EXPECT_EQ(engine::ui::FitToAspect(rect, 1.0f), (engine::ui::Rect{{50, 0}, {150, 100}}));
  EXPECT_EQ(engine::ui::FitToAspect(rect, 4.0f), (engine::ui::Rect{{0, 25}, {200, 75}}));
  EXPECT_EQ(engine::ui::FitToAspect(rect, 0.0f), rect);
}

using CopyTest = UiTest;

TEST_F(CopyTest, ACopiedButtonKeepsItsSettingsButNotItsListenersOrPress) {
  auto& canvas = MakeCanvas();
  engine::GameObject& original = Box("button", canvas.gameObject(), {0, 0}, {100, 100});
  Counter clicks;
  auto& button = original.AddComponent<engine::ui::Button>();
  button.interactable = false;
  button.onClick.AddListener<&Counter::Hit>(clicks);
  scene.Awaken();
  button.interactable = true;
  Frame({Down(50, 50)});
  // Without a real press on the original, an unpressed copy would prove nothing.
  ASSERT_TRUE(button.IsPressed());
  // Turned off again without ending the press, so the copy is taken from a button that is both
  // held and not interactable.
  button.interactable = false;

  engine::GameObject& copy = scene.Instantiate(original, &canvas.transform());
  auto* copied = copy.GetComponent<engine::ui::Button>();
  EXPECT_FALSE(copied->interactable);
  EXPECT_FALSE(copied->IsPressed());
  EXPECT_EQ(copied->onClick.ListenerCount(), 0u);
  EXPECT_EQ(copy.GetComponent<RectTransform>()->sizeDelta, glm::vec2(100.0f));
}

}  // namespace
