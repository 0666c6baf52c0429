// The notices and the progress panel as a new player reads them: every
// notice fits the screen at a small and a tall phone size, stands out from
// every level's field, and the panel's elements keep clear of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/display.h"
#include "engine/core/application.h"
#include "engine/render/ui/draw_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/art.h"
#include "support/level_fixture.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The label of each notice, shown in turn.
const char* const kNotices[] = {"SizeUpText", "NotEnoughSizeText", "TimeIsUp", "HalfTimeText"};

float Luminance(const std::uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

class NoticeTest : public testing_support::LevelFixture {
 protected:
  void TearDown() override {
    runtime.reset();
    display.reset();
    engine::application::SetScreenSize(kWidth, kHeight);
    LevelFixture::TearDown();
  }
  // Level scene `index` on a screen of this size, started (its notices are in the first phase's panel).
  void Start(int index, int width, int height) {
    engine::application::SetScreenSize(width, height);
    runtime.reset();
    LoadGame();
    StartLevelScene(index);
    Frames(1);
  }
  // Any object of the scene by name, active or not.
  engine::GameObject* Named(const char* name) const {
    for (const auto& o : runtime->ActiveScene()->Objects())
      if (o && o->name == name) return o.get();
    return nullptr;
  }
  // Shows a notice as its tween leaves it at full size.
  engine::ui::Text& Show(const char* name) {
    engine::GameObject* o = Named(name);
    EXPECT_NE(o, nullptr) << name;
    o->SetActive(true);
    o->transform().SetLocalScale(glm::vec3(1.0f));
    for (engine::Transform* t = o->transform().Parent(); t; t = t->Parent()) t->gameObject().SetActive(true);
    return *o->GetComponent<engine::ui::Text>();
  }
  void Hide(const char* name) { Named(name)->SetActive(false); }

  std::unique_ptr<app::Display> display;
};

TEST_F(NoticeTest, EveryNoticeFitsTheScreenAtEverySize) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{540, 960}, Size{1080, 2340}}) {
    Start(1, size.width, size.height);
    for (const char* name : kNotices) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(size.width) + " x " + std::to_string(size.height));
      engine::ui::Text& label = Show(name);
      const auto list = engine::ui_draw::BuildDrawList(*runtime->ActiveScene());
      const auto items = engine::ui_draw::ItemsOf(list, label);
      ASSERT_EQ(items.size(), 1u) << "the notice is drawn";
      for (std::uint32_t i = items[0]->firstIndex; i < items[0]->firstIndex + items[0]->indexCount; ++i) {
        const glm::vec3 p = list.vertices[list.indices[i]].position;
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, static_cast<float>(size.width));
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, static_cast<float>(size.height));
        if (p.x < 0.0f || p.x > static_cast<float>(size.width)) break;
      }
      Hide(name);
    }
  }
}

// The glyphs' own pixels against the pixels right round them (the outline, over whatever field lies behind).
TEST_F(NoticeTest, EveryNoticeStandsOutFromEveryLevelsField) {
  std::string error;
  display = app::Display::OpenHeadless(kWidth, kHeight, error);
  ASSERT_NE(display, nullptr) << error;
  LoadGame();
  game::RegisterArt(*data->content);
  for (int level = 1; level <= static_cast<int>(data->content->levels.size()); ++level) {
    Start(level, kWidth, kHeight);
    bool draw = false;
    runtime->SetDrawHook([&](engine::Scene& scene, float dt) { display->Frame(scene, dt, draw, draw); });
    for (const char* name : kNotices) {
      SCOPED_TRACE(data->content->levels[static_cast<std::size_t>(level - 1)].name + ": " + name);
      engine::ui::Text& label = Show(name);
      draw = true;
      Frames(1);
      draw = false;
      const engine::Bitmap& frame = display->KeptFrame();
      const engine::ui::Rect box = label.gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect();
      const glm::vec4 c = label.color * 255.0f;
      auto isGlyph = [&](int x, int y) {
        const std::uint8_t* p = frame.At(x, y);
        return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) < 60.0f;
      };
      double glyph = 0.0, around = 0.0;
      int glyphs = 0, arounds = 0;
      for (int y = std::max(2, int(box.min.y)); y < std::min(kHeight - 2, int(box.max.y)); ++y)
        for (int x = std::max(2, int(box.min.x)); x < std::min(kWidth - 2, int(box.max.x)); ++x) {
          if (isGlyph(x, y)) {
            glyph += Luminance(frame.At(x, y));
            ++glyphs;
          } else if (isGlyph(x - 2, y) || isGlyph(x + 2, y) || isGlyph(x, y - 2) || isGlyph(x, y + 2)) {
            around += Luminance(frame.At(x, y));
            ++arounds;
          }
        }
      ASSERT_GT(glyphs, 200) << "the notice's own colour shows";
      ASSERT_GT(arounds, 100);
      EXPECT_GT(std::abs(glyph / glyphs - around / arounds), 70.0) << "a clear edge round every glyph";
      Hide(name);
    }
  }
}

// The progress panel and the HUD around it: no element's rectangle runs into another's.
TEST_F(NoticeTest, TheHudsElementsKeepClearOfEachOther) {
  const char* const kElements[] = {
      "LevelPanel",         "MoneyPanel",    "Timer",       "AttemptText",      "CollectedCaption",  "BestCaption",
      "ScoreProgressPanel", "GrowthCaption", "GrowthGauge", "NextBulletUnlock", "NextUnlockCaption", "RestartButton"};
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{540, 960}, Size{1080, 2340}, Size{720, 1280}}) {
    Start(2, size.width, size.height);
    Named("NextBulletUnlock")->SetActive(true);
    engine::ui_draw::BuildDrawList(*runtime->ActiveScene());  // lays the canvas out
    std::vector<std::pair<std::string, engine::ui::Rect>> rects;
    for (const char* name : kElements) {
      const engine::GameObject* o = Named(name);
      ASSERT_NE(o, nullptr) << name;
      rects.emplace_back(name, o->GetComponent<engine::ui::RectTransform>()->ScreenRect());
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const engine::ui::Rect& a = rects[i].second;
        const engine::ui::Rect& b = rects[j].second;
        const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        EXPECT_FALSE(overlap) << rects[i].first << " runs into " << rects[j].first << " at " << size.width << " x "
                              << size.height;
      }
  }
}

}  // namespace
