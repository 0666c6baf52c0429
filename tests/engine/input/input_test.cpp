#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_source.h"

namespace {

using engine::input::Key;

TEST(ScriptedInputTest, KeysAndPointerFollowTheScriptFrameByFrame) {
  std::string error;
  auto script = engine::input::ScriptedSource::Parse(
      "# start, then drag\n"
      "1 key M\n"
      "2 pointer_down 100 200\n"
      "3 pointer_move 130 180\n"
      "4 pointer_up 130 180\n",
      "test", error);
  ASSERT_TRUE(script) << error;
  engine::input::Reset();

  engine::input::BeginFrame(1, &*script);
  EXPECT_TRUE(engine::input::GetKeyDown(Key::M));
  EXPECT_TRUE(engine::input::GetKey(Key::M));
  engine::input::BeginFrame(2, &*script);
  EXPECT_FALSE(engine::input::GetKeyDown(Key::M)) << "down lasts one frame";
  EXPECT_TRUE(engine::input::GetKeyUp(Key::M));
  EXPECT_TRUE(engine::input::PointerPressed());
  EXPECT_TRUE(engine::input::PointerHeld());
  engine::input::BeginFrame(3, &*script);
  EXPECT_FALSE(engine::input::PointerPressed());
  EXPECT_TRUE(engine::input::PointerHeld());
  EXPECT_EQ(engine::input::PointerDelta(), glm::vec2(30, -20));
  EXPECT_FLOAT_EQ(engine::input::GetAxis("Mouse X"), 3.0f);
  engine::input::BeginFrame(4, &*script);
  EXPECT_TRUE(engine::input::PointerReleased());
  EXPECT_FALSE(engine::input::PointerHeld());
  engine::input::BeginFrame(5, &*script);
  EXPECT_FALSE(engine::input::PointerReleased());
  EXPECT_EQ(engine::input::PointerDelta(), glm::vec2(0, 0));
}

TEST(ScriptedInputTest, BadLinesNameTheSourceAndLine) {
  struct Case {
    const char* text;
    const char* fault;
  };
  for (const Case& c :
       {Case{"1 key Banana", "test:1: unknown key"}, Case{"\n0 key M", "test:2: frame numbers start at 1"},
        Case{"3 tap 10", "test:1: \"tap\" needs two coordinates"}, Case{"x key M", "test:1: expected a frame number"},
        Case{"2 jump", "test:1: unknown event"}, Case{"2 key M extra", "test:1: unexpected \"extra\""}}) {
    std::string error;
    EXPECT_FALSE(engine::input::ScriptedSource::Parse(c.text, "test", error)) << c.text;
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
  }
}

}  // namespace
