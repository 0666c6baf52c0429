// One finger on the screen: the floating joystick, the input converter and the touch area.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/player/player.h"
#include "game/player/player_input.h"
#include "support/level_fixture.h"

namespace {

using engine::input::Event;

// Down, Move and Up push one pointer event and then run one frame, so when they return the
// joystick has handled it and hero->Movement() holds the result.
class SteeringTest : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Boot();
    // These pointers are raw and belong to the scene that Boot leaves active. A test that changed
    // the scene would have to look them up again.
    joystick = runtime->ActiveScene()->FindComponent<game::Joystick>();
    ASSERT_NE(joystick, nullptr);
    hero = game::GameManager::instance->player.Get();
    playerInput = hero->gameObject().GetComponent<game::PlayerInput>();
  }
  void Down(glm::vec2 p) {
    input.Push({Event::Type::PointerDown, engine::input::Key::Unknown, p});
    Frames(1);
  }
  void Move(glm::vec2 p) {
    input.Push({Event::Type::PointerMove, engine::input::Key::Unknown, p});
    Frames(1);
  }
  void Up(glm::vec2 p) {
    input.Push({Event::Type::PointerUp, engine::input::Key::Unknown, p});
    Frames(1);
  }
  engine::GameObject& Base() const { return joystick->joystickImage->gameObject(); }
  // The position is local, so a zero vector means a centred knob wherever the base was placed on
  // the screen.
  glm::vec3 Knob() const { return joystick->joystick->transform().LocalPosition(); }

  game::Joystick* joystick = nullptr;
  game::Player* hero = nullptr;
  game::PlayerInput* playerInput = nullptr;
};

TEST_F(SteeringTest, ATouchThatDoesNotMoveShowsTheBaseThereAndSendsAZeroVector) {
  EXPECT_FALSE(Base().ActiveSelf());
  // The hero gets a non-zero vector first. A zero at the end then proves that the touch sent one,
  // and not that the movement was zero from the start.
  hero->SetInput({1, 0, 0});
  Down({100, 300});
  EXPECT_TRUE(Base().ActiveSelf());
  EXPECT_NEAR(glm::distance(Base().transform().Position(), glm::vec3(100, 300, 0)), 0.0f, 1e-3f);
  EXPECT_EQ(Knob(), glm::vec3(0.0f));
  EXPECT_EQ(hero->Movement(), glm::vec3(0.0f));
}

TEST_F(SteeringTest, DraggingFarKeepsTheKnobOnItsCircleAndTheVectorFollowsTheFinger) {
  Down({200, 200});
  // The offset (600, 450) has length 750 and slope 0.75. The knob's distance is cut to max, yet
  // the movement vector must keep that slope, which is checked below as v.z / v.x.
  Move({200 + 600, 200 + 450});  // far beyond the knob's travel, up and to the right
  EXPECT_NEAR(glm::length(glm::vec2(Knob())), joystick->max, 1e-3f);
  const glm::vec3 v = hero->Movement();
  EXPECT_LE(glm::length(v), 1.0f + 1e-6f);
  // The default camera looks along +Z: screen right is +X, screen up is +Z on the ground.
  EXPECT_NEAR(v.z / v.x, 450.0f / 600.0f, 1e-3f);
  EXPECT_FLOAT_EQ(v.y, 0.0f);
}

// A flick that moves in the frame it lands (recorded: down at (270, 260), moved to (200, 315) in the same frame)
// steers the way the finger went: left and up, from where it landed.
TEST_F(SteeringTest, AFlickInTheFrameItLandsSteersTheWayTheFingerWent) {
  // Both events are queued before a single Frames call. The Down and Move helpers would spend a
  // frame each and miss this case.
  input.Push({Event::Type::PointerDown, engine::input::Key::Unknown, {270, 260}});
  input.Push({Event::Type::PointerMove, engine::input::Key::Unknown, {200, 315}});
  Frames(1);
  EXPECT_EQ(glm::vec2(Base().transform().Position()), glm::vec2(270, 260)) << "the base sits where the finger landed";
  // The finger went from (270, 260) to (200, 315), which is -70 in x and +55 in y, so the knob
  // must sit left of centre and above it.
  EXPECT_LT(Knob().x, 0.0f);
  EXPECT_GT(Knob().y, 0.0f);
  // The two movement checks below equate screen directions with world axes. That holds only at a
  // camera heading of zero, so the test stops here if the heading is different.
  const float heading = engine::Camera::Main(*runtime->ActiveScene())->transform().EulerAngles().y;
  ASSERT_NEAR(heading, 0.0f, 1e-3f) << "the camera looks along +z";
  EXPECT_LT(hero->Movement().x, 0.0f) << "left on the screen is -x on the ground";
  EXPECT_GT(hero->Movement().z, 0.0f);
}

TEST_F(SteeringTest, TheVectorTurnsWithTheCameraHeading) {
  engine::Camera::Main(*runtime->ActiveScene())->transform().SetEulerAngles({45, 90, 0});
  Down({200, 200});
  Move({260, 200});  // straight to the right of the screen
  // The vector's length depends on sensitivity and frame time, so it is normalized and only its
  // direction is compared.
  const glm::vec3 v = glm::normalize(hero->Movement());
  const glm::vec3 cameraRight = engine::Camera::Main(*runtime->ActiveScene())->transform().Right();
  // The camera's right vector is flattened onto the ground before the comparison. The dot product
  // of two unit vectors is 1 when they agree and -1 when they are opposite, so a flipped sign
  // would fail too.
  EXPECT_NEAR(glm::dot(v, glm::normalize(glm::vec3(cameraRight.x, 0, cameraRight.z))), 1.0f, 1e-4f);
  EXPECT_NEAR(v.x, 0.0f, 1e-4f) << "not along world x";
}

TEST_F(SteeringTest, ConversionIsProportionalToFrameTimeClampedToOneAndIgnoresZ) {
  struct Case {
    glm::vec3 delta;
    float frameTime;
    float length;
  };
  const float s = playerInput->sensitivity;
  // The expected length is delta times sensitivity times frame time. Doubling the frame time
  // doubles it, a z of 55 adds nothing, and the huge last delta is cut to a length of 1.
  for (const Case& c : {Case{{10, 0, 0}, 1.0f / 60.0f, 10 * s / 60.0f}, Case{{10, 0, 0}, 1.0f / 30.0f, 10 * s / 30.0f},
                        Case{{10, 0, 55}, 1.0f / 60.0f, 10 * s / 60.0f}, Case{{100000, 0, 0}, 1.0f / 60.0f, 1.0f}}) {
    engine::Clock clock(c.frameTime);
    clock.BeginFrame(0);
    // The current clock is a pointer to a local, swapped in just for the conversion. It must be
    // put back before the loop body ends, or it would point at a destroyed clock.
    engine::SetCurrentClock(&clock);
    playerInput->SetDeltaJoystick(c.delta);
    engine::SetCurrentClock(&runtime->GetClock());
    EXPECT_NEAR(glm::length(hero->Movement()), c.length, 1e-5f) << c.delta.x << " " << c.delta.z << " @" << c.frameTime;
  }
}

TEST_F(SteeringTest, LiftingHidesTheBaseAndTheNextTouchStartsCentredWhereItLands) {
  Down({200, 200});
  Move({300, 260});
  // Movement keeps the last vector sent, so lifting leaves it unchanged and does not zero it.
  const glm::vec3 last = hero->Movement();
  Up({300, 260});
  EXPECT_FALSE(Base().ActiveSelf());
  Frames(3);
  EXPECT_EQ(hero->Movement(), last) << "nothing is sent after the finger lifts";
  Down({400, 700});
  EXPECT_TRUE(Base().ActiveSelf());
  EXPECT_NEAR(glm::distance(Base().transform().Position(), glm::vec3(400, 700, 0)), 0.0f, 1e-3f);
  EXPECT_EQ(Knob(), glm::vec3(0.0f));
}

TEST_F(SteeringTest, TheTouchAreaRelaysDownAndUpToTheHerosInput) {
  Down({150, 500});
  EXPECT_TRUE(playerInput->IsPressing());
  EXPECT_EQ(playerInput->FirstMousePosition(), glm::vec2(150, 500));
  Up({150, 520});
  EXPECT_FALSE(playerInput->IsPressing());
}

// Steering hard at each edge of the field for 10 s leaves the hero's whole body on the field.
class FieldEdgeTest : public testing_support::LevelFixture {};

TEST_F(FieldEdgeTest, TheFieldsEdgesHoldTheHero) {
  const glm::vec2 centre{270, 300};
  for (const glm::vec2 drag : {glm::vec2(-400, 0), glm::vec2(400, 0), glm::vec2(0, 400), glm::vec2(0, -400)}) {
    SCOPED_TRACE(testing::Message() << "drag " << drag.x << ", " << drag.y);
    // A fresh runtime for each direction puts the hero back at its start, so one run can't affect
    // the next.
    runtime.reset();
    LoadGame();
    StartLevelScene(2);
    Frames(1);
    Tap("StartButton");
    const game::Player& hero = *game::GameManager::instance->player;
    const glm::vec2 half = hero.fieldHalfSize;
    ASSERT_GT(half.x, 0.0f);
    const glm::vec3 start = hero.transform().Position();
    // Down and move go in together and no lift follows until the checks are done, so the finger
    // stays held out for the whole ten seconds.
    input.Push({Event::Type::PointerDown, engine::input::Key::Unknown, centre});
    input.Push({Event::Type::PointerMove, engine::input::Key::Unknown, centre + drag});
    Seconds(10.0);
    const glm::vec3 at = hero.transform().Position();
    // The radius is multiplied by the hero's scale, so a hero that has grown must stop further
    // from the edge.
    const float body = hero.bodyRadius * hero.transform().LocalScale().x;
    EXPECT_LE(std::abs(at.x) + body, half.x + 1e-3f);
    EXPECT_LE(std::abs(at.z) + body, half.y + 1e-3f);
    // Locked pickups on the way may push it back; it still got well on towards the edge.
    const bool sideways = drag.x != 0.0f;
    const float sign = (sideways ? drag.x : drag.y) > 0.0f ? 1.0f : -1.0f;
    const float went = sign * (sideways ? at.x - start.x : at.z - start.z);
    // Room is the distance from the start to the edge in the drag's direction, less the body. With
    // half.x 20, body 1 and start.x 3, a drag to the left gives 20 - 1 + 3 = 22.
    const float room = (sideways ? half.x : half.y) - body - sign * (sideways ? start.x : start.z);
    // A room of 22 asks for more than 5 units of travel, while a room of 3 asks for more than 2.5,
    // so a start close to the edge can still pass.
    EXPECT_GT(went, std::min(5.0f, room - 0.5f)) << "it ran towards the edge";
    input.Push({Event::Type::PointerUp, engine::input::Key::Unknown, centre + drag});
    Frames(1);
  }
}

}  // namespace
