// What a player sees at the start of level 1, drawn offscreen as the
// executable draws it: checked by what the picture must show, not against a
// stored image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "app/display.h"
#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/art.h"
#include "game/art/art_names.h"
#include "game/magazine/pickup_display.h"
#include "support/level_fixture.h"

namespace {

// The screen size, the display and the tests' positions all use these two, so that screen points
// can serve directly as pixel coordinates.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Rgb {
  float r, g, b;  // 0..255
};

// Coordinates outside the frame read the nearest edge pixel. The frame must not be empty, as clamp
// needs its upper bound to be no less than the lower.
Rgb PixelAt(const engine::Bitmap& frame, int x, int y) {
  x = std::clamp(x, 0, frame.width - 1);
  y = std::clamp(y, 0, frame.height - 1);
  const std::uint8_t* p = frame.At(x, y);
  return {float(p[0]), float(p[1]), float(p[2])};
}

// The weights add up to 1, so white gives 255 and pure green about 182.
float Luminance(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Straight-line distance in RGB; black and white are about 442 apart, which gives the thresholds
// below their scale.
float Distance(Rgb a, Rgb b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Hue in degrees and saturation 0..1.
void HueSaturation(Rgb c, float& hue, float& saturation) {
  // For (200, 100, 50) the saturation is 150 / 200 = 0.75 and the hue 60 * 50 / 150 = 20 degrees.
  // Adding 6 before fmod keeps reds that lean to blue positive: (200, 50, 100) gives 340, not -20.
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  saturation = mx > 0.0f ? (mx - mn) / mx : 0.0f;
  // A grey has no hue and would divide by zero below. The 0 is only a filler, so callers look at
  // the saturation as well.
  if (mx == mn) {
    hue = 0.0f;
    return;
  }
  if (mx == c.r)
    hue = 60.0f * std::fmod((c.g - c.b) / (mx - mn) + 6.0f, 6.0f);
  else if (mx == c.g)
    hue = 60.0f * ((c.b - c.r) / (mx - mn) + 2.0f);
  else
    hue = 60.0f * ((c.r - c.g) / (mx - mn) + 4.0f);
}

// Goes the shorter way round the colour circle: 350 and 10 are 20 degrees apart, not 340.
float HueGap(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360.0f - d);
}

// Only scales, without a transfer curve: 0.5 becomes 127.5. Alpha is dropped.
Rgb FromLinear(const glm::vec4& c) { return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f}; }

// Plays the real level with a display hooked into the runtime's frames, and lets a test ask for a
// picture only when it needs one.
class LevelPicture : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    engine::application::SetScreenSize(kWidth, kHeight);
    std::string error;
    display = app::Display::OpenHeadless(kWidth, kHeight, error);
    ASSERT_NE(display, nullptr) << error;
    // Has to come before the next lines, which use the game data and the runtime.
    LoadGame();
    game::RegisterArt(*data->content);
    // The hook reads the draw flag anew at each frame, so Draw can switch drawing on for a single
    // one.
    runtime->SetDrawHook([this](engine::Scene& scene, float dt) { display->Frame(scene, dt, draw, draw); });
    StartLevelScene(2);  // the first level a new player meets
  }
  void TearDown() override {
    // The runtime holds a hook that calls into the display, so it goes first.
    runtime.reset();
    display.reset();
    LevelFixture::TearDown();
  }

  // Runs `n` frames and keeps the last one drawn.
  const engine::Bitmap& Draw(int n = 1) {
    // Only the last of the n frames is drawn: Draw(2) runs one frame to move the game on and then
    // one for the picture.
    draw = false;
    if (n > 1) Frames(n - 1);
    draw = true;
    Frames(1);
    draw = false;
    return display->KeptFrame();
  }

  // Projects the object's own position, which need not be the middle of its model; the tests
  // therefore search a square around it.
  glm::vec2 OnScreen(const engine::GameObject& o) const {
    const engine::Camera* camera = engine::Camera::Main(*runtime->ActiveScene());
    EXPECT_NE(camera, nullptr);
    const glm::vec3 p = camera->WorldToScreenPoint(o.transform().Position());
    return {p.x, p.y};
  }

  // Pixels of a square around `at` for which `test` holds.
  template <class Test>
  int CountAround(const engine::Bitmap& frame, glm::vec2 at, int radius, Test test) const {
    // The square is 2 * radius + 1 pixels wide, so radius 4 covers 81 pixels and radius 40 covers
    // 6561. Places outside the frame are left out rather than clamped, which would count edge
    // pixels repeatedly.
    int n = 0;
    for (int y = int(at.y) - radius; y <= int(at.y) + radius; ++y)
      for (int x = int(at.x) - radius; x <= int(at.x) + radius; ++x)
        if (x >= 0 && y >= 0 && x < frame.width && y < frame.height && test(PixelAt(frame, x, y))) ++n;
    return n;
  }

  std::unique_ptr<app::Display> display;
  bool draw = false;
};

TEST_F(LevelPicture, SkyFillsTheTopOfTheFrame) {
  const engine::Bitmap& frame = Draw(2);
  ASSERT_EQ(frame.width, kWidth);
  const engine::Material* sky = engine::FindMaterial(game::art::kDaySky);
  ASSERT_NE(sky, nullptr);
  const Rgb top = FromLinear(sky->GetVector("_SkyColor"));
  const Rgb horizon = FromLinear(sky->GetVector("_HorizonColor"));
  // Between the sky's top and horizon colours, as the gradient runs, wherever the HUD's panels leave it open.
  std::vector<engine::ui::Rect> hud;
  for (const char* name : {"LevelPanel", "MoneyPanel", "Timer", "AttemptText", "RestartButton"})
    if (const engine::GameObject* o = Find(name))
      hud.push_back(o->GetComponent<engine::ui::RectTransform>()->ScreenRect());
  int skyLike = 0, all = 0;
  // Rows count from the bottom, so the top tenth is 864 to 959. Taking every second pixel both
  // ways gives 48 * 270 = 12960 samples before the HUD is left out.
  for (int y = kHeight - kHeight / 10; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const glm::vec2 at(static_cast<float>(x), static_cast<float>(y));
      if (std::any_of(hud.begin(), hud.end(), [at](const engine::ui::Rect& r) { return r.Contains(at); })) continue;
      ++all;
      const Rgb c = PixelAt(frame, x, y);
      // The shade expected at a given height is not worked out here; the pixel is held against
      // points all along the gradient and the nearest one counts.
      float best = 1e9f;
      for (float t = 0.0f; t <= 1.0f; t += 0.05f)
        best = std::min(best, Distance(c, {top.r + (horizon.r - top.r) * t, top.g + (horizon.g - top.g) * t,
                                           top.b + (horizon.b - top.b) * t}));
      if (best < 40.0f) ++skyLike;
    }
  // If the HUD covered every sample, both counts would be 0 and the check would fail rather than
  // pass on nothing.
  EXPECT_GT(skyLike, all * 6 / 10) << skyLike << " of " << all << " pixels in the top tenth look like sky";
}

TEST_F(LevelPicture, HeroStandsNearTheCentreInItsOwnColour) {
  const engine::Bitmap& frame = Draw(2);
  engine::GameObject* hero = Find("Player");
  ASSERT_NE(hero, nullptr);
  const glm::vec2 at = OnScreen(*hero);
  EXPECT_GT(at.x, kWidth * 0.3f);
  EXPECT_LT(at.x, kWidth * 0.7f);
  EXPECT_GT(at.y, kHeight * 0.2f);
  EXPECT_LT(at.y, kHeight * 0.7f);
  // Its own colour: the commonest vertex colour of its model under its material.
  auto* look = hero->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(look, nullptr);
  const engine::MeshData* mesh = engine::FindMesh(look->mesh);
  const engine::Material* material = look->MaterialFor(0);
  ASSERT_TRUE(mesh && material);
  std::map<std::tuple<float, float, float>, int> counts;
  for (const engine::Vertex& v : mesh->vertices) ++counts[{v.color.r, v.color.g, v.color.b}];
  // Needs a mesh with at least one vertex, since the result is dereferenced below.
  const auto commonest =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const auto [r, g, b] = commonest->first;
  float hue = 0.0f, saturation = 0.0f;
  HueSaturation(FromLinear(material->color * glm::vec4(r, g, b, 1.0f)), hue, saturation);
  // The search below goes by hue, which says little about a colour close to grey.
  ASSERT_GT(saturation, 0.3f) << "the hero's material should carry a strong colour";
  // Light and shade change brightness more than hue, so a pixel matches within 25 degrees of hue.
  // Very dark pixels are left out, as tiny differences decide their hue.
  const int heroColoured = CountAround(frame, at, 40, [&](Rgb c) {
    float h = 0.0f, s = 0.0f;
    HueSaturation(c, h, s);
    return s > 0.25f && HueGap(h, hue) < 25.0f && Luminance(c) > 25.0f;
  });
  EXPECT_GT(heroColoured, 150) << "pixels in the hero's colour around its place on screen";
}

TEST_F(LevelPicture, LevelAndMoneyLabelsCarryText) {
  const engine::Bitmap& frame = Draw(2);
  for (const char* name : {"LevelText", "MoneyText"}) {
    SCOPED_TRACE(name);
    engine::GameObject* label = Find(name);
    ASSERT_NE(label, nullptr);
    const auto* text = label->GetComponent<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->text.empty());
    const engine::ui::Rect r = label->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    // The dark outline and blended glyph edges lie far from this colour, so mostly the inside of
    // the letters counts.
    const Rgb ink = FromLinear(text->color);
    int inked = 0;
    for (int y = int(r.min.y); y < int(r.max.y); ++y)
      for (int x = int(r.min.x); x < int(r.max.x); ++x)
        if (Distance(PixelAt(frame, x, y), ink) < 60.0f) ++inked;
    EXPECT_GT(inked, 40) << "pixels of the label's colour inside its rectangle";
  }
}

TEST_F(LevelPicture, JoystickBaseAppearsWhereTheFingerLands) {
  // The level has to be running before a press can bring up the joystick.
  Tap("StartButton");
  Frames(10);
  const glm::vec2 at{kWidth * 0.5f, kHeight * 0.3f};
  // A copy, because the next Draw hands out the same display's kept frame and the two pictures are
  // compared below.
  const engine::Bitmap before = Draw(1);
  input.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
  const engine::Bitmap& touched = Draw(2);
  engine::GameObject* base = Find("JoystickBase");
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(base->ActiveInHierarchy());
  const glm::vec2 centre = base->GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
  // The base must be centred on the finger to within 2 pixels.
  EXPECT_LT(glm::distance(centre, at), 2.0f);
  int changed = 0;
  for (int y = int(at.y) - 30; y <= int(at.y) + 30; ++y)
    for (int x = int(at.x) - 30; x <= int(at.x) + 30; ++x)
      if (Distance(PixelAt(touched, x, y), PixelAt(before, x, y)) > 30.0f) ++changed;
  // The square holds 61 * 61 = 3721 pixels, of which more than 1240 must differ.
  EXPECT_GT(changed, 61 * 61 / 3) << "pixels under the finger that changed when the joystick appeared";
  // Far from the finger the picture is as it was.
  int farChanged = 0;
  // A patch of 40 by 40 pixels from row 588 up; fewer than 40 of its 1600 may differ, which leaves
  // room for small movements in the scene.
  for (int y = int(at.y) + 300; y < int(at.y) + 340; ++y)
    for (int x = 20; x < 60; ++x)
      if (Distance(PixelAt(touched, x, y), PixelAt(before, x, y)) > 30.0f) ++farChanged;
  EXPECT_LT(farChanged, 40);
}

TEST_F(LevelPicture, LockedPickupsAreBlackAndUnlockedOnesInTheirColours) {
  const engine::Bitmap& frame = Draw(2);
  int lockedSeen = 0, unlockedSeen = 0;
  for (engine::GameObject* o : runtime->ActiveScene()->FindAllWithTag("Pickable")) {
    auto* pickup = o->GetComponent<game::PickupDisplay>();
    // Other objects may share the tag without being pickups on show.
    if (!pickup) continue;
    const glm::vec2 at = OnScreen(*o);
    if (at.x < 30 || at.y < 30 || at.x > kWidth - 30 || at.y > kHeight * 0.72f) continue;  // clear of the HUD
    auto* look = o->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    const engine::Material* body = look->MaterialFor(0);
    ASSERT_NE(body, nullptr);
    // Explosive types wait inactive in their own colours; a locked pickup wears the black material.
    const bool black = look->sharedMaterials.front() == data->content->bulletBlackMaterial;
    if (black) {
      // More than 40 of the 81 pixels must be dark, so at least half of the square.
      const int dark = CountAround(frame, at, 4, [](Rgb c) { return Luminance(c) < 45.0f; });
      EXPECT_GT(dark, 40) << o->name << " is locked and should be black";
      ++lockedSeen;
    } else {
      float hue = 0.0f, saturation = 0.0f;
      HueSaturation(FromLinear(body->color), hue, saturation);
      // A material close to grey has no hue to rely on, so a pale pixel is enough for it.
      // Otherwise the hue must fit: for a material at 120 degrees, a pixel at 95 with saturation
      // 0.5 counts, but one at 85 does not.
      const int own = CountAround(frame, at, 6, [&](Rgb c) {
        float h = 0.0f, s = 0.0f;
        HueSaturation(c, h, s);
        return Luminance(c) > 45.0f && (saturation < 0.25f ? s < 0.35f : (s > 0.2f && HueGap(h, hue) < 30.0f));
      });
      EXPECT_GT(own, 15) << o->name << " is collectable and should show its own colour";
      ++unlockedSeen;
    }
  }
  // Both kinds must have been in view, or the loop could pass without checking one of them.
  EXPECT_GT(lockedSeen, 0);
  EXPECT_GT(unlockedSeen, 0);
}

}  // namespace
