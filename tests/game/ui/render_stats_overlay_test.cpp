// The developer line with the frame's draw counts: hidden until F3, shown
// and hidden again by it, in the level scene as the game builds it.
#include "game/ui/render_stats_overlay.h"

#include <gtest/gtest.h>

#include "support/level_fixture.h"

namespace {

class RenderStatsOverlayTest : public testing_support::LevelFixture {};

TEST_F(RenderStatsOverlayTest, F3ShowsTheCountsAndHidesThemAgain) {
  StartLevelScene(2);
  Frames(2);
  EXPECT_EQ(Find("RenderStatsText"), nullptr) << "hidden at the start";
  PressKey(engine::input::Key::F3);
  engine::GameObject* line = Find("RenderStatsText");
  ASSERT_NE(line, nullptr);
  const auto* text = line->GetComponent<engine::ui::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text.rfind("draws ", 0), 0u) << text->text;
  PressKey(engine::input::Key::F3);
  EXPECT_EQ(Find("RenderStatsText"), nullptr);
}

TEST(RenderStatsFormat, GroupsThousands) {
  struct Case {
    int draws;
    long long triangles;
    int changes;
    const char* expected;
  };
  for (const Case& c : {Case{0, 0, 0, "draws 0  triangles 0  state changes 0"},
                        Case{52, 1481928, 175, "draws 52  triangles 1,481,928  state changes 175"},
                        Case{1000, 999, 123456, "draws 1,000  triangles 999  state changes 123,456"}})
    EXPECT_EQ(game::FormatRenderStats(c.draws, c.triangles, c.changes), c.expected);
}

}  // namespace
