// Pointer routing from real input events: clicks, holds, drags, what lies on top, masks and cut-outs.
#include "engine/input/scripted_source.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/mask.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Button;
using engine::ui::EventTrigger;

class PointerTest : public UiTest {
 protected:
  engine::ui::Canvas& canvas = MakeCanvas();

  Button& MakeButton(engine::GameObject& o, Counter& clicks) {
    auto& b = o.AddComponent<Button>();
    b.onClick.AddListener<&Counter::Hit>(clicks);
    return b;
  }

  // A trigger whose channels count into down / drag / up.
  struct Trigger {
    Counter down, drag, up;
    void Bind(EventTrigger& t) {
      t.pointerDown.AddListener<&Counter::Hit>(down);
      t.drag.AddListener<&Counter::Hit>(drag);
      t.pointerUp.AddListener<&Counter::Hit>(up);
    }
  };
};

TEST_F(PointerTest, AClickNeedsADownAndAnUpOnTheButtonWhileItIsInteractable) {
  struct Case {
    bool interactable;
    glm::vec2 upAt;
    int clicks;
  };
  const Case cases[] = {
      {true, {150, 150}, 1},   // released where it went down
      {true, {500, 500}, 0},   // dragged off before release
      {false, {150, 150}, 0},  // not interactable
  };
  Counter clicks;
  Button& button = MakeButton(Box("button", canvas.gameObject(), {100, 100}, {100, 100}), clicks);
  scene.Awaken();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "interactable " << c.interactable << " up at " << c.upAt.x);
    clicks.calls = 0;
    button.interactable = c.interactable;
    Frame({Down(150, 150)});
    Frame({Up(c.upAt.x, c.upAt.y)});
    EXPECT_EQ(clicks.calls, c.clicks);
  }
}

TEST_F(PointerTest, AScriptedTapClicksOnceAndATapInOneFrameToo) {
  Counter clicks;
  MakeButton(Box("button", canvas.gameObject(), {100, 100}, {100, 100}), clicks);
  scene.Awaken();
  engine::input::ScriptedSource script;
  script.Tap(1, {120, 130});
  script.At(4, Down(150, 150));
  script.At(4, Up(150, 150));
  for (long long frame = 1; frame <= 5; ++frame) {
    engine::input::BeginFrame(frame, &script);
    engine::ui::ProcessPointer(scene);
  }
  EXPECT_EQ(clicks.calls, 2);
}

TEST_F(PointerTest, AButtonStaysPressedWhileThePointerThatWentDownOnItIsHeld) {
  Counter clicks, downs, ups;
  Button& fire = MakeButton(Box("fire", canvas.gameObject(), {100, 100}, {100, 100}), clicks);
  fire.onPointerDown.AddListener<&Counter::Hit>(downs);
  fire.onPointerUp.AddListener<&Counter::Hit>(ups);
  scene.Awaken();

  Frame({Down(150, 150)});
  EXPECT_TRUE(fire.IsPressed());
  Frame();
  Frame({Move(600, 900)});  // the finger slides off: still the same press
  EXPECT_TRUE(fire.IsPressed());
  EXPECT_EQ(downs.calls, 1);
  EXPECT_EQ(ups.calls, 0);
  Frame({Up(600, 900)});
  EXPECT_FALSE(fire.IsPressed());
  EXPECT_EQ(ups.calls, 1);
  EXPECT_EQ(clicks.calls, 0);

  // A press refused while not interactable never reports a release.
  fire.interactable = false;
  Frame({Down(150, 150)});
  EXPECT_FALSE(fire.IsPressed());
  Frame({Up(150, 150)});
  EXPECT_EQ(downs.calls, 1);
  EXPECT_EQ(ups.calls, 1);

  // Made not interactable during a hold: the release still arrives, the click does not.
  fire.interactable = true;
  Frame({Down(150, 150)});
  fire.interactable = false;
  Frame({Up(150, 150)});
  EXPECT_EQ(ups.calls, 2);
  EXPECT_EQ(clicks.calls, 0);

  // Hidden during a hold: the press is dropped without events.
  fire.interactable = true;
  Frame({Down(150, 150)});
  fire.gameObject().SetActive(false);
  EXPECT_FALSE(fire.IsPressed());
  Frame({Up(150, 150)});
  EXPECT_EQ(ups.calls, 2);
}

TEST_F(PointerTest, DragsAndTheUpGoToTheElementThatGotTheDown) {
  Trigger left, right;
  left.Bind(Box("left", canvas.gameObject(), {0, 0}, {500, 1920}).AddComponent<EventTrigger>());
  right.Bind(Box("right", canvas.gameObject(), {540, 0}, {540, 1920}).AddComponent<EventTrigger>());
  scene.Awaken();

  Frame({Down(100, 100)});
  Frame({Move(300, 100)});
  Frame();  // held, no movement: no drag
  Frame({Move(800, 100)});
  Frame({Up(900, 100)});
  EXPECT_EQ(left.down.calls, 1);
  EXPECT_EQ(left.drag.calls, 2);
  EXPECT_EQ(left.up.calls, 1);
  EXPECT_EQ(right.down.calls + right.drag.calls + right.up.calls, 0);

  // In the gap between them nothing is hit, and nothing happens.
  Frame({Down(520, 100)});
  Frame({Move(800, 100)});
  Frame({Up(800, 100)});
  EXPECT_EQ(left.down.calls + right.down.calls, 1);
  EXPECT_EQ(left.drag.calls + right.drag.calls, 2);
  EXPECT_EQ(left.up.calls + right.up.calls, 1);
}

// Events of one frame are taken in the order they came: a down and a move in one frame go to the element under
// the down, as a down and then a drag; a tap that lands and lifts in one frame clicks where it landed.
TEST_F(PointerTest, AFrameWithADownAndAMoveStartsWhereTheFingerLanded) {
  Trigger left, right;
  left.Bind(Box("left", canvas.gameObject(), {0, 0}, {500, 1920}).AddComponent<EventTrigger>());
  right.Bind(Box("right", canvas.gameObject(), {540, 0}, {540, 1920}).AddComponent<EventTrigger>());
  scene.Awaken();

  Frame({Down(100, 100), Move(800, 100)});
  EXPECT_EQ(left.down.calls, 1);
  EXPECT_EQ(left.drag.calls, 1);
  EXPECT_EQ(right.down.calls, 0);
  Frame({Up(800, 100), Down(900, 100), Move(200, 100)});
  EXPECT_EQ(left.up.calls, 1) << "the old press ends first";
  EXPECT_EQ(right.down.calls, 1);
  EXPECT_EQ(right.drag.calls, 1);
  EXPECT_EQ(left.down.calls, 1);
}

TEST_F(PointerTest, TheTopmostElementTakesThePointer) {
  // Later siblings over earlier ones, children over parents, higher sortOrder canvases over lower.
  Counter under, over, child, overlay;
  MakeButton(Box("under", canvas.gameObject(), {0, 0}, {400, 400}), under);
  engine::GameObject& overBox = Box("over", canvas.gameObject(), {200, 200}, {400, 400});
  MakeButton(overBox, over);
  MakeButton(Box("child", overBox, {300, 300}, {200, 200}), child);
  auto& top = MakeCanvas("top", 5);  // created after the boxes above, and before the low canvas below
  MakeButton(Box("overlay", top.gameObject(), {900, 900}, {100, 100}), overlay);
  auto& low = MakeCanvas("low", -1);
  Counter hidden;
  MakeButton(Box("hidden", low.gameObject(), {900, 900}, {100, 100}), hidden);
  // Not a raycast target: the pointer passes through it.
  Box("glass", canvas.gameObject(), {0, 0}, {1080, 1920}).GetComponent<engine::ui::Image>()->raycastTarget = false;
  scene.Awaken();

  const struct {
    glm::vec2 at;
    Counter* expected;
  } cases[] = {{{100, 100}, &under}, {{300, 300}, &over}, {{550, 550}, &child}, {{950, 950}, &overlay}};
  for (const auto& c : cases) {
    Frame({Down(c.at.x, c.at.y)});
    Frame({Up(c.at.x, c.at.y)});
  }
  for (Counter* counter : {&under, &over, &child, &overlay}) EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(hidden.calls, 0);
}

TEST_F(PointerTest, EventsBubbleToTheNearestHandlerAndAGraphicWithoutOneSwallowsThem) {
  Counter clicks;
  engine::GameObject& button = Box("button", canvas.gameObject(), {100, 100}, {300, 300});
  MakeButton(button, clicks);
  Box("label", button, {0, 0}, {100, 100});                     // a picture inside the button
  Box("blocker", canvas.gameObject(), {300, 300}, {200, 200});  // covers the button's top-right part
  scene.Awaken();

  Frame({Down(150, 150)});
  Frame({Up(150, 150)});
  EXPECT_EQ(clicks.calls, 1);
  Frame({Down(350, 350)});
  Frame({Up(350, 350)});
  EXPECT_EQ(clicks.calls, 1);
}

TEST_F(PointerTest, AMaskHidesWhatLiesOutsideItFromThePointer) {
  Trigger back, inside;
  back.Bind(Box("back", canvas.gameObject(), {0, 0}, {1080, 1920}).AddComponent<EventTrigger>());
  engine::GameObject& window = Box("window", canvas.gameObject(), {100, 100}, {200, 200});
  window.AddComponent<engine::ui::Mask>();
  // Much larger than its mask.
  inside.Bind(Box("content", window, {-100, -100}, {800, 800}).AddComponent<EventTrigger>());
  scene.Awaken();

  EXPECT_TRUE(engine::ui::IsVisibleThroughMasks(*scene.FindByName("content"), {150, 150}));
  EXPECT_FALSE(engine::ui::IsVisibleThroughMasks(*scene.FindByName("content"), {500, 500}));
  Frame({Down(150, 150)});
  Frame({Up(150, 150)});
  Frame({Down(500, 500)});  // on the content's rectangle, but outside the window
  Frame({Up(500, 500)});
  EXPECT_EQ(inside.down.calls, 1);
  EXPECT_EQ(back.down.calls, 1);

  // A disabled mask clips nothing.
  window.GetComponent<engine::ui::Mask>()->SetEnabled(false);
  Frame({Down(500, 500)});
  Frame({Up(500, 500)});
  EXPECT_EQ(inside.down.calls, 2);
}

TEST_F(PointerTest, ACutoutOverlayLetsThePointerThroughItsHoleOnly) {
  // The tutorial: a screen-covering cut-out under a mask shaped like the one free button.
  Counter target, other;
  MakeButton(Box("target", canvas.gameObject(), {100, 100}, {100, 100}), target);
  MakeButton(Box("other", canvas.gameObject(), {600, 600}, {100, 100}), other);
  engine::GameObject& hole = Box("hole", canvas.gameObject(), {100, 100}, {100, 100});
  hole.AddComponent<engine::ui::Mask>().showMaskGraphic = false;
  hole.GetComponent<engine::ui::Image>()->raycastTarget = false;
  Box("overlay", hole, {-100, -100}, {1080, 1920}).GetComponent<engine::ui::Image>()->cutout = true;
  scene.Awaken();

  for (glm::vec2 at : {glm::vec2(150, 150), glm::vec2(650, 650)}) {
    Frame({Down(at.x, at.y)});
    Frame({Up(at.x, at.y)});
  }
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(other.calls, 0);
}

TEST_F(PointerTest, InactiveOrDisabledThingsAreNotHit) {
  Counter back, front;
  MakeButton(Box("back", canvas.gameObject(), {0, 0}, {500, 500}), back);
  engine::GameObject& frontBox = Box("front", canvas.gameObject(), {0, 0}, {500, 500});
  MakeButton(frontBox, front);
  scene.Awaken();

  frontBox.SetActive(false);
  Frame({Down(10, 10)});
  Frame({Up(10, 10)});
  EXPECT_EQ(back.calls, 1);

  frontBox.SetActive(true);
  frontBox.GetComponent<engine::ui::Image>()->SetEnabled(false);
  Frame({Down(10, 10)});
  Frame({Up(10, 10)});
  EXPECT_EQ(back.calls, 2);

  // A hidden canvas takes nothing.
  canvas.SetEnabled(false);
  Frame({Down(10, 10)});
  Frame({Up(10, 10)});
  EXPECT_EQ(back.calls, 2);
  EXPECT_EQ(front.calls, 0);
}

}  // namespace
