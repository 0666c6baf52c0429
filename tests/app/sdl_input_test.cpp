// The window's events as the game sees them: SDL events pushed into SDL's own
// queue (on its display-less "dummy" video driver) come out as pointer and key
// events in the game's screen space.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/sdl_input.h"
#include "engine/core/application.h"

namespace {

using engine::input::Event;
using engine::input::Key;

// Checks how app::SdlInput turns queued SDL events into engine events. Tests queue input with
// Mouse, Finger or Push, and one Poll then drains the queue, so a whole gesture comes back in
// order as one list. Width and height differ, so swapped axes or a y that was not flipped show up
// in the expected numbers.
class SdlInputTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200, kHeight = 400;

  void SetUp() override {
    // SDL picks its video driver when the subsystem starts, so this has to come first. The final 1
    // replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    input = std::make_unique<app::SdlInput>(window);
  }
  void TearDown() override {
    // The input was built on this window, so it goes before the window, and the window before the
    // subsystem. gtest also runs TearDown after a fatal failure in SetUp, so the window may still
    // be null.
    input.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
  // number on error.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events lay out their fields differently, so the
    // position must be written through the member that matches the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  // Touch positions are fractions of the window from 0 to 1, not pixels, with y counted down from
  // the top.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  std::vector<Event> Poll() {
    std::vector<Event> out;
    input->Poll(1, out);
    return out;
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<app::SdlInput> input;
};

TEST_F(SdlInputTest, TheScreenSizeFollowsTheWindow) {
  EXPECT_EQ(engine::application::ScreenWidth(), kWidth);
  EXPECT_EQ(engine::application::ScreenHeight(), kHeight);
}

TEST_F(SdlInputTest, TheMouseIsThePointerCountedFromTheBottomLeft) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 30);
  Mouse(SDL_MOUSEMOTION, 50, 100);
  Mouse(SDL_MOUSEBUTTONUP, 50, 100);
  const std::vector<Event> events = Poll();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, Event::Type::PointerDown);
  // SDL counts y from the top: 30 down in a window 400 high is 370 up from the bottom.
  EXPECT_EQ(events[0].position, glm::vec2(10, kHeight - 30));
  EXPECT_EQ(events[1].type, Event::Type::PointerMove);
  EXPECT_EQ(events[1].position, glm::vec2(50, kHeight - 100));
  EXPECT_EQ(events[2].type, Event::Type::PointerUp);
}

TEST_F(SdlInputTest, OnlyTheFirstFingerSteersAndTouchMadeMouseEventsAreIgnored) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);  // the same finger, seen again as a mouse
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                    // a second finger: multi-touch is off
  Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
  Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
  Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
  const std::vector<Event> events = Poll();
  // Six events went in. Only finger 7's down, move and up come out.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, Event::Type::PointerDown);
  // A quarter of the way down is three quarters of the way up: (100, 300) in pixels.
  EXPECT_EQ(events[0].position, glm::vec2(0.5f * kWidth, 0.75f * kHeight));
  EXPECT_EQ(events[1].type, Event::Type::PointerMove);
  EXPECT_EQ(events[1].position, glm::vec2(0.25f * kWidth, 0.5f * kHeight));
  EXPECT_EQ(events[2].type, Event::Type::PointerUp);
  // After the first finger is up, the next one down takes over.
  Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);
  ASSERT_EQ(Poll().size(), 1u);
}

TEST_F(SdlInputTest, KeysReachTheGameOncePerPress) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_m;
  Push(down);
  down.key.repeat = 1;  // held: the system repeats it
  Push(down);
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.sym = SDLK_m;
  Push(up);
  const std::vector<Event> events = Poll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, Event::Type::KeyDown);
  EXPECT_EQ(events[0].key, Key::M);
  EXPECT_EQ(events[1].type, Event::Type::KeyUp);
}

TEST_F(SdlInputTest, LosingFocusPausesAndClosingQuits) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  Poll();
  EXPECT_TRUE(input->Paused());
  // The type is still SDL_WINDOWEVENT, so only the window event's kind needs to change.
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  Poll();
  EXPECT_FALSE(input->Paused());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Poll();
  EXPECT_TRUE(input->QuitRequested());
}

}  // namespace
