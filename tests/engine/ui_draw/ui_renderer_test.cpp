// The interface drawn on the headless context: fills, sprites the right way up, masks and cutouts,
// button looks, text pixels, world-space canvases under screen-space ones.
#include <functional>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gles.h"
#include "engine/render/sprite_library.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/mask.h"
#include "ui_draw_fixture.h"

namespace {

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};

struct Pixel {
  int r, g, b;
  bool Black() const { return r < 8 && g < 8 && b < 8; }
  bool Near(glm::vec4 c, int tolerance = 12) const {
    return std::abs(r - static_cast<int>(c.r * 255)) <= tolerance &&
           std::abs(g - static_cast<int>(c.g * 255)) <= tolerance &&
           std::abs(b - static_cast<int>(c.b * 255)) <= tolerance;
  }
};

class UiRendererTest : public UiDrawTest {
 protected:
  std::unique_ptr<engine::GlContext> context;
  engine::UiRenderer renderer;  // goes before the context
  engine::ui::Canvas* canvas = nullptr;
  engine::Bitmap picture;

  void SetUp() override {
    UiDrawTest::SetUp();
    std::string error;
    context = engine::CreateHeadlessContext(kScreen, kScreen, error);
    ASSERT_TRUE(context) << error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    canvas = &MakeCanvas();
  }

  engine::GameObject& Root() { return canvas->gameObject(); }

  // Clears to black, draws the interface, reads the frame back.
  void Render() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    renderer.Draw(scene, kScreen, kScreen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    picture = context->ReadPixels();
  }

  Pixel At(int x, int y) const {
    const std::uint8_t* p = picture.At(x, y);
    return {p[0], p[1], p[2]};
  }

  // Every pixel centre of the frame that `inside` claims must pass `expectInside`, every other `expectOutside`.
  void ExpectRegions(const std::function<bool(float, float)>& inside, const std::function<bool(Pixel)>& expectInside,
                     const std::function<bool(Pixel)>& expectOutside, float edge = 1.5f) {
    int wrong = 0;
    for (int y = 0; y < kScreen; ++y) {
      for (int x = 0; x < kScreen; ++x) {
        const float cx = x + 0.5f, cy = y + 0.5f;
        const bool in = inside(cx, cy);
        // Skip pixels that straddle the border (filtering, edge rules).
        if (in != inside(cx - edge, cy) || in != inside(cx + edge, cy) || in != inside(cx, cy - edge) ||
            in != inside(cx, cy + edge))
          continue;
        if (!(in ? expectInside(At(x, y)) : expectOutside(At(x, y)))) {
          if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << (in ? " inside" : " outside");
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  static std::function<bool(float, float)> InRect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
  }
  static std::function<bool(Pixel)> Is(glm::vec4 c) {
    return [=](Pixel p) { return p.Near(c); };
  }
  static bool IsBlack(Pixel p) { return p.Black(); }
};

TEST_F(UiRendererTest, AFilledImageShowsOnlyItsFilledPart) {
  struct Case {
    engine::ui::FillMethod method;
    int origin;
    float amount;
    std::function<bool(float, float)> filled;
  };
  using engine::ui::FillMethod;
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, InRect(16, 16, 64, 112)},
      {FillMethod::Horizontal, 1, 0.25f, InRect(88, 16, 112, 112)},
      {FillMethod::Vertical, 1, 0.75f, InRect(16, 40, 112, 112)},
      // Clockwise from the bottom, a quarter turn: the lower-left quarter.
      {FillMethod::Radial360, 0, 0.25f, InRect(16, 16, 64, 64)},
      // Three quarters from the right, counter-clockwise: all but the lower-right quarter.
      {FillMethod::Radial360, 1, 0.75f,
       [](float x, float y) { return x >= 16 && x < 112 && y >= 16 && y < 112 && !(x >= 64 && y < 64); }},
  };
  engine::ui::Image& bar = Box("bar", Root(), {16, 16}, {96, 96}, kRed);
  scene.Awaken();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin);
    bar.fillMethod = c.method;
    bar.fillOrigin = c.origin;
    bar.fillClockwise = c.method != FillMethod::Radial360 || c.origin == 0;
    bar.SetFillAmount(c.amount);
    Render();
    ExpectRegions(c.filled, Is(kRed), IsBlack);
  }
}

TEST_F(UiRendererTest, SpritesDrawUprightAndAFillShowsItsPartOfTheSprite) {
  // The bottom half red; the top half blue on the left, green on the right.
  engine::Bitmap sprite(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const glm::vec4 c = y < 8 ? kRed : (x < 8 ? kBlue : kGreen);
      std::uint8_t* p = sprite.At(x, y);
      p[0] = static_cast<std::uint8_t>(c.r * 255), p[1] = static_cast<std::uint8_t>(c.g * 255);
      p[2] = static_cast<std::uint8_t>(c.b * 255), p[3] = 255;
    }
  }
  engine::RegisterSprite("ui-renderer-test-quarters", sprite);
  engine::ui::Image& image = Box("image", Root(), {0, 0}, {128, 128});
  image.sprite = "ui-renderer-test-quarters";
  scene.Awaken();
  Render();
  EXPECT_TRUE(At(32, 16).Near(kRed));
  EXPECT_TRUE(At(96, 16).Near(kRed));
  EXPECT_TRUE(At(16, 112).Near(kBlue));
  EXPECT_TRUE(At(112, 112).Near(kGreen));

  image.fillMethod = engine::ui::FillMethod::Vertical;
  image.fillOrigin = 1;  // the top half: it shows the sprite's top half, not the whole sprite squeezed
  image.SetFillAmount(0.5f);
  Render();
  EXPECT_TRUE(At(16, 72).Near(kBlue));
  EXPECT_TRUE(At(112, 72).Near(kGreen));
  EXPECT_TRUE(At(64, 32).Black());
}

TEST_F(UiRendererTest, MasksClipTheirChildrenAndNestedOnesIntersect) {
  engine::ui::Image& outer = Box("outer", Root(), {32, 32}, {64, 64}, kBlue);
  outer.gameObject().AddComponent<engine::ui::Mask>().showMaskGraphic = false;
  Box("green", outer.gameObject(), {-32, -32}, {128, 64}, kGreen);                    // the lower half of the screen
  engine::GameObject& inner = Node("inner", outer.gameObject(), {32, 32}, {64, 64});  // (64, 64) - (128, 128)
  inner.AddComponent<engine::ui::Mask>();
  Box("red", inner, {-64, -64}, {128, 128}, kRed);
  scene.Awaken();
  Render();
  const auto inOuter = InRect(32, 32, 96, 96);
  const auto inBoth = InRect(64, 64, 96, 96);
  ExpectRegions(inBoth, Is(kRed), [&](Pixel p) { return p.Near(kGreen) || p.Black(); });
  ExpectRegions([&](float x, float y) { return inOuter(x, y) && !inBoth(x, y) && y < 64; }, Is(kGreen),
                [](Pixel p) { return !p.Near(kBlue); });  // the mask's own graphic is hidden
  ExpectRegions([&](float x, float y) { return !inOuter(x, y); }, IsBlack, [](Pixel) { return true; });
}

TEST_F(UiRendererTest, CutoutsShowOnlyWhereTheirMasksDoNot) {
  // A dimming overlay with a hole over one button, as the tutorial does.
  engine::GameObject& hole = Node("hole", Root(), {40, 40}, {48, 24});
  hole.AddComponent<engine::ui::Mask>();
  engine::ui::Image& shade = Box("shade", hole, {-40, -40}, {128, 128}, kBlue);
  shade.cutout = true;
  Box("after", Root(), {0, 0}, {16, 16}, kGreen);  // outside the mask again: drawn unclipped
  scene.Awaken();
  Render();
  ExpectRegions(InRect(40, 40, 88, 64), IsBlack, [](Pixel p) { return p.Near(kBlue) || p.Near(kGreen); });
  EXPECT_TRUE(At(8, 8).Near(kGreen));
  EXPECT_TRUE(At(100, 100).Near(kBlue));
}

TEST_F(UiRendererTest, ButtonsLookDarkerWhilePressedAndGreyWhenDisabled) {
  engine::ui::Image& face = Box("button", Root(), {32, 32}, {64, 64}, {1.0f, 0.5f, 0.0f, 1.0f});
  auto& button = face.gameObject().AddComponent<engine::ui::Button>();
  scene.Awaken();
  Render();
  const Pixel normal = At(64, 64);
  ASSERT_TRUE(normal.Near(face.color));
  ASSERT_TRUE(button.Press());
  Render();
  const Pixel pressed = At(64, 64);
  EXPECT_LT(pressed.r, normal.r - 30);
  EXPECT_LT(pressed.g, normal.g - 15);
  button.Release(false);
  button.interactable = false;
  Render();
  const Pixel disabled = At(64, 64);
  EXPECT_NEAR(disabled.r, disabled.g, 3);
  EXPECT_NEAR(disabled.g, disabled.b, 3);
  EXPECT_LT(disabled.r, normal.r / 2 + 10);  // faded over the black behind it
  EXPECT_GT(disabled.r, 20);
}

TEST_F(UiRendererTest, TextLeavesPixelsOfItsColourInsideItsRectangle) {
  engine::ui::Text& label = Label("level", Root(), {14, 44}, {100, 40}, "Level 12", 22.0f);
  label.color = {1.0f, 1.0f, 0.0f, 1.0f};
  scene.Awaken();
  Render();
  int inside = 0, outside = 0;
  for (int y = 0; y < kScreen; ++y) {
    for (int x = 0; x < kScreen; ++x) {
      const Pixel p = At(x, y);
      const bool in = x >= 14 && x < 114 && y >= 44 && y < 84;
      if (in && p.r > 200 && p.g > 200 && p.b < 40) ++inside;
      if (!in && !p.Black()) ++outside;
      EXPECT_LT(p.b, 8) << "not the text's colour at " << x << ", " << y;
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

TEST_F(UiRendererTest, WorldCanvasesDrawUnderScreenOnesThroughTheCamera) {
  engine::GameObject& cameraObject = scene.CreateObject("camera");
  cameraObject.tag = "MainCamera";
  cameraObject.AddComponent<engine::Camera>().fieldOfView = 90.0f;
  engine::ui::Canvas& world = MakeCanvas("world", 10);
  world.renderMode = engine::ui::RenderMode::WorldSpace;
  world.referenceResolution = {100, 100};
  world.transform().SetPosition({-5, 0, 10});  // the left half of the view at 10 units: x -10 .. 10 shows
  world.transform().SetLocalScale(glm::vec3(0.1f));
  engine::GameObject& stretch = Node("panel", world.gameObject(), {0, 0}, {0, 0});
  auto* rect = stretch.GetComponent<engine::ui::RectTransform>();
  rect->anchorMax = glm::vec2(1.0f);  // the whole 10 x 10 canvas
  stretch.AddComponent<engine::ui::Image>().color = kGreen;
  Box("hud", Root(), {0, 48}, {128, 32}, kRed);
  scene.Awaken();
  Render();
  // The panel spans world x -10 .. 0, y -5 .. 5: the left half of the screen, the middle half of its height.
  EXPECT_TRUE(At(16, 40).Near(kGreen));
  EXPECT_TRUE(At(48, 90).Near(kGreen));
  EXPECT_TRUE(At(96, 40).Black());
  EXPECT_TRUE(At(16, 16).Black());
  EXPECT_TRUE(At(16, 110).Black());
  EXPECT_TRUE(At(16, 64).Near(kRed));  // the screen canvas on top
}

}  // namespace
