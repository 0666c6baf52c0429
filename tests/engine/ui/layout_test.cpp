// Rectangles on screen: anchors, pivots, stretch, nesting and canvas scale, and how layout follows the screen.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Canvas;
using engine::ui::RectTransform;

// Builds small canvases and compares the rectangles on screen with values worked out by hand.
// AddRect creates an object under a parent and writes its anchors, pivot, position and size
// straight into the fields. Waking the scene does the first layout; later changes reach the screen
// through UpdateLayout, or at once through a setter. The parent's anchor span plus the size gives
// the extent, the pivot places it, and the canvas scale turns units into pixels.
RectTransform& AddRect(engine::Scene& scene, const char* name, engine::Transform& parent, glm::vec2 anchorMin,
                       glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  auto& r = scene.CreateObject(name, &parent).AddComponent<RectTransform>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

struct ScreenCase {
  int width;
  int height;
  // 0 follows the width and 1 the height, blended in log space: on 1080 x 1080 the ratios are 1
  // and 0.5625, so 0.5 gives sqrt(1 * 0.5625) = 0.75.
  float match;
  float scale;  // worked out by hand from the 1080 x 1920 reference
};

// Same aspect at half size; a square screen halfway between width (1) and height (0.5625) in log space.
constexpr ScreenCase kScreens[] = {
    {1080, 1920, 0.5f, 1.0f}, {540, 960, 0.5f, 0.5f},      {1080, 1080, 0.5f, 0.75f},
    {1080, 1080, 0.0f, 1.0f}, {1080, 1080, 1.0f, 0.5625f},
};

using LayoutTest = UiTest;

TEST_F(LayoutTest, ElementsLandOnTheirScreenPixelsForEveryScreenSize) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    engine::application::SetScreenSize(c.width, c.height);
    // A new scene per case, so canvases laid out for an earlier screen size play no part.
    engine::Scene s("layout");
    auto& canvas = s.CreateObject("canvas").AddComponent<Canvas>();
    canvas.match = c.match;
    engine::Transform& root = canvas.transform();
    // Offsets and sizes in canvas units are multiplied by k below, while w and h are already
    // pixels.
    const float k = c.scale;
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);

    auto& centred = AddRect(s, "centred", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& corner = AddRect(s, "corner", root, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    // A size of -40 on a stretched axis leaves 20 units free on each side; the top pivot with -10
    // puts the upper edge 10 units below the screen's.
    auto& strip = AddRect(s, "strip", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 100});
    // The right edge sits 30 units inside the screen. The centre is 40 above the middle and the
    // height 80, so the lower edge falls exactly on the middle.
    auto& side = AddRect(s, "side", root, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 40}, {60, 80});
    // The parent is 100 x 50, so this is 80 x 40 and centred, which leaves margins of 10 and 5.
    auto& inset = AddRect(s, "inset", corner.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10});
    auto& badge = AddRect(s, "badge", centred.transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    centred.transform().SetLocalScale(glm::vec3(2.0f));
    s.Awaken();

    EXPECT_NEAR(canvas.ScaleFactor(), k, 1e-5f);
    // The canvas measures itself in units: 540 pixels at scale 0.5 are 1080.
    EXPECT_NEAR(canvas.Size().x, w / k, 1e-2f);
    EXPECT_NEAR(canvas.Size().y, h / k, 1e-2f);
    // Centred, and scaled 2x about its pivot.
    ExpectRect(centred.ScreenRect(), {w / 2 - 200 * k, h / 2 - 100 * k}, {w / 2 + 200 * k, h / 2 + 100 * k});
    // World position is the screen position of the pivot.
    EXPECT_NEAR(corner.transform().Position().x, 10 * k, 1e-3f);
    EXPECT_NEAR(corner.transform().Position().y, 20 * k, 1e-3f);
    ExpectRect(corner.ScreenRect(), {10 * k, 20 * k}, {110 * k, 70 * k});
    ExpectRect(strip.ScreenRect(), {20 * k, h - 110 * k}, {w - 20 * k, h - 10 * k});
    ExpectRect(side.ScreenRect(), {w - 90 * k, h / 2}, {w - 30 * k, h / 2 + 80 * k});
    ExpectRect(inset.ScreenRect(), {20 * k, 25 * k}, {100 * k, 65 * k});
    // Top-right corner of the doubled parent; its own size doubles with it.
    ExpectRect(badge.ScreenRect(), {w / 2 + 100 * k, h / 2}, {w / 2 + 200 * k, h / 2 + 100 * k});
  }
}

TEST_F(LayoutTest, ABrokenReferenceResolutionFallsBackToScaleOneWithOneWarning) {
  // The log is shared, so earlier entries are cleared before warnings are counted.
  engine::log::Clear();
  auto& canvas = MakeCanvas();
  // A zero width leaves no usable width ratio, which is what forces the fallback.
  canvas.referenceResolution = {0.0f, 1920.0f};
  EXPECT_EQ(canvas.ScaleFactor(), 1.0f);
  // Asked a second time because a warning on each call would make the count 2.
  EXPECT_EQ(canvas.ScaleFactor(), 1.0f);
  int warnings = 0;
  for (const auto& e : engine::log::Entries()) warnings += e.module == "ui" ? 1 : 0;
  EXPECT_EQ(warnings, 1);
}

TEST_F(LayoutTest, StretchedElementsFollowAScreenSizeChangeOnTheNextLayout) {
  auto& canvas = MakeCanvas();
  auto& bar = AddRect(scene, "bar", canvas.transform(), {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 100});
  scene.Awaken();
  ExpectRect(bar.ScreenRect(), {0, 0}, {1080, 100});

  engine::application::SetScreenSize(540, 1200);
  engine::ui::UpdateLayout(scene);
  // Read from the canvas because the new screen has another aspect. The width needs no factor, as
  // the bar stretches over all 540 pixels.
  const float k = canvas.ScaleFactor();
  ExpectRect(bar.ScreenRect(), {0, 0}, {540, 100 * k});
}

TEST_F(LayoutTest, AMovedTransformStaysWhereItWasPutThroughLaterLayouts) {
  auto& canvas = MakeCanvas();
  auto& base = AddRect(scene, "base", canvas.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
  auto& knob = AddRect(scene, "knob", base.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  scene.Awaken();

  // The joystick: world position of the base = pointer position; the knob's local offset inside it.
  base.transform().SetPosition({300.0f, 400.0f, 0.0f});
  knob.transform().SetLocalPosition({12.0f, -5.0f, 0.0f});
  engine::ui::UpdateLayout(scene);
  // The first layout takes over the moved positions; the second must leave them alone.
  engine::ui::UpdateLayout(scene);
  EXPECT_NEAR(base.transform().Position().x, 300.0f, 1e-3f);
  EXPECT_NEAR(base.transform().Position().y, 400.0f, 1e-3f);
  EXPECT_EQ(knob.transform().LocalPosition(), glm::vec3(12.0f, -5.0f, 0.0f));
  // The anchor is the canvas centre at x = 540, so the field holds 300 - 540 = -240.
  EXPECT_NEAR(base.anchoredPosition.x, 300.0f - 540.0f, 1e-3f);

  // A later anchoredPosition wins over the move it replaced.
  base.SetAnchoredPosition({0.0f, 0.0f});
  // No layout runs in between, so the setter itself must move the transform to the centre of 1080
  // x 1920.
  EXPECT_NEAR(base.transform().Position().x, 540.0f, 1e-3f);
  EXPECT_NEAR(base.transform().Position().y, 960.0f, 1e-3f);
}

TEST_F(LayoutTest, ACopyMadeInARunningSceneIsInPlaceAtOnce) {
  engine::Scene templates("templates", -1, engine::Scene::Kind::Templates);
  engine::GameObject& holder = templates.CreateObject("holder");
  auto& label = AddRect(templates, "label", holder.transform(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40});
  auto& canvas = MakeCanvas();
  scene.Awaken();
  engine::GameObject& copy = scene.Instantiate(label.gameObject(), &canvas.transform());
  // Read straight after Instantiate, without another layout. The top-right corner is 10 inside
  // (1080, 1920), at (1070, 1910), and the size is 100 x 40.
  ExpectRect(copy.GetComponent<RectTransform>()->ScreenRect(), {970, 1870}, {1070, 1910});
}

TEST_F(LayoutTest, ARectangleUnderAPlainObjectIsPlacedFromThatObjectsOrigin) {
  auto& canvas = MakeCanvas();
  engine::GameObject& holder = scene.CreateObject("holder", &canvas.transform());
  holder.transform().SetLocalPosition({-440.0f, -860.0f, 0.0f});  // 100, 100 on screen
  // The holder has no rectangle, so anchors of (1, 1) add nothing and the corner is 100 + 5, 100 +
  // 7.
  auto& r = AddRect(scene, "r", holder.transform(), {1, 1}, {1, 1}, {0, 0}, {5, 7}, {10, 10});
  scene.Awaken();
  ExpectRect(r.ScreenRect(), {105, 107}, {115, 117});
}

TEST_F(LayoutTest, ContainsIsExactForRotatedElementsAndHalfOpenOnEdges) {
  auto& canvas = MakeCanvas();
  auto& bar = AddRect(scene, "bar", canvas.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {500, 500}, {200, 20});
  auto& cell = AddRect(scene, "cell", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  // Turned about its centre, the 200 x 20 bar covers x 490 to 510 and y 400 to 600.
  bar.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  scene.Awaken();
  EXPECT_TRUE(bar.Contains({500, 590}));   // along the turned bar
  EXPECT_FALSE(bar.Contains({590, 500}));  // where it lay before turning
  ExpectRect(bar.ScreenRect(), {490, 400}, {510, 600});
  EXPECT_TRUE(cell.Contains({0, 0}));
  // The lower edges belong to the element and the upper ones do not, so a point on a border shared
  // by two neighbours hits just one.
  EXPECT_FALSE(cell.Contains({10, 5}));
  EXPECT_FALSE(cell.Contains({5, 10}));
}

TEST_F(LayoutTest, AWorldSpaceCanvasKeepsItsTransform) {
  auto& canvas = MakeCanvas("bar");
  canvas.renderMode = engine::ui::RenderMode::WorldSpace;
  // In world space this is the canvas size in world units. Centred on (3, 4), it spans x 2 to 4
  // and y 3.75 to 4.25, and the fill covers the left half.
  canvas.referenceResolution = {2.0f, 0.5f};
  canvas.transform().SetLocalPosition({3.0f, 4.0f, 5.0f});
  auto& fill = AddRect(scene, "fill", canvas.transform(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
  scene.Awaken();
  EXPECT_EQ(canvas.transform().Position(), glm::vec3(3.0f, 4.0f, 5.0f));
  // The screen size has no say here, so the scale stays 1.
  EXPECT_EQ(canvas.ScaleFactor(), 1.0f);
  ExpectRect(fill.ScreenRect(), {2.0f, 3.75f}, {3.0f, 4.25f});
}

}  // namespace
