/*
 * Feeds scripted events into the input state one frame at a time and checks what the queries
 * answer, then checks the parser's error messages and a recording round trip. BeginFrame takes the
 * events of its frame from the source and updates state shared by the whole process. Frames are
 * therefore begun in rising order, after a Reset.
 */
#include <gtest/gtest.h>

#include <sstream>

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
  // Clears keys and pointer state that an earlier test may have left behind.
  engine::input::Reset();

  engine::input::BeginFrame(1, &*script);
  EXPECT_TRUE(engine::input::GetKeyDown(Key::M));
  EXPECT_TRUE(engine::input::GetKey(Key::M));
  engine::input::BeginFrame(2, &*script);
  EXPECT_FALSE(engine::input::GetKeyDown(Key::M)) << "down lasts one frame";
  // One "key" line makes two events: down on its own frame and up on the next.
  EXPECT_TRUE(engine::input::GetKeyUp(Key::M));
  EXPECT_TRUE(engine::input::PointerPressed());
  EXPECT_TRUE(engine::input::PointerHeld());
  engine::input::BeginFrame(3, &*script);
  EXPECT_FALSE(engine::input::PointerPressed());
  EXPECT_TRUE(engine::input::PointerHeld());
  // The delta is the new position minus the last: 130 - 100 = 30 and 180 - 200 = -20. The axis is
  // a tenth of the horizontal part.
  EXPECT_EQ(engine::input::PointerDelta(), glm::vec2(30, -20));
  EXPECT_FLOAT_EQ(engine::input::GetAxis("Mouse X"), 3.0f);
  engine::input::BeginFrame(4, &*script);
  EXPECT_TRUE(engine::input::PointerReleased());
  EXPECT_FALSE(engine::input::PointerHeld());
  engine::input::BeginFrame(5, &*script);
  EXPECT_FALSE(engine::input::PointerReleased());
  // A frame without events brings the delta back to zero instead of repeating the last movement.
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
    // rfind with position 0 matches at the start alone, so a message may go on after the expected
    // text.
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
  }
}

}  // namespace

namespace {

TEST(RecordingTest, ARecordedSessionReplaysTheSameEvents) {
  engine::input::ScriptedSource original;
  original.KeyPress(3, Key::Q);
  // Fractional positions check that the written text keeps them. These values are exact in binary,
  // so they can be compared for equality.
  original.At(5, {engine::input::Event::Type::PointerDown, Key::Unknown, {12.5f, 300.0f}});
  original.At(6, {engine::input::Event::Type::PointerMove, Key::Unknown, {40.25f, 310.0f}});
  original.At(9, {engine::input::Event::Type::PointerUp, Key::Unknown, {40.25f, 310.0f}});
  std::ostringstream file;
  // Passes on the events of the source it wraps and writes them to the stream as it is polled.
  engine::input::RecordingSource recorder(original, file);
  // Ten slots let the frame number be the index; slot 0 stays empty because frames start at 1.
  std::vector<std::vector<engine::input::Event>> seen(10);
  for (long long f = 1; f < 10; ++f) recorder.Poll(f, seen[static_cast<std::size_t>(f)]);

  std::string error;
  auto replay = engine::input::ScriptedSource::Parse(file.str(), "recorded", error);
  ASSERT_TRUE(replay) << error;
  for (long long f = 1; f < 10; ++f) {
    std::vector<engine::input::Event> again;
    replay->Poll(f, again);
    const auto& before = seen[static_cast<std::size_t>(f)];
    // Quiet frames are compared too, so an event that moved to another frame is caught.
    ASSERT_EQ(again.size(), before.size()) << "frame " << f;
    for (std::size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].type, before[i].type);
      EXPECT_EQ(again[i].key, before[i].key);
      EXPECT_EQ(again[i].position, before[i].position);
    }
  }
}

}  // namespace
