// The decorative motion scripts: LookAt, MouseOrbit and AsteroidRotation, over
// real frames at 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "game/fx/asteroid_rotation.h"
#include "game/fx/look_at.h"
#include "game/fx/mouse_orbit.h"
#include "support/scene_test.h"

namespace {

// The length of one simulated frame in seconds. The ease test multiplies it by 5 to predict by
// hand how far a single frame blends, about 0.083 of the way.
constexpr float kFrame = 1.0f / 60.0f;

// Pointer events for the next frame only.
class PointerScript : public engine::input::Source {
 public:
  std::vector<engine::input::Event> next;
  void Poll(long long, std::vector<engine::input::Event>& out) override {
    // The queued events are handed over once and then dropped, so a movement counts in a single
    // frame and every later frame polls nothing until Move fills the list again.
    out.insert(out.end(), next.begin(), next.end());
    next.clear();
  }
};

// The dot product is taken without its sign because a quaternion and its negative are the same
// rotation, and capped at 1 because rounding can push it just above, where acos gives NaN. Two
// rotations 60 degrees apart have a dot of 0.866, whose acos is 30 degrees, doubled to 60.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(std::abs(glm::dot(a, b)), 1.0f)));
}

class MotionScriptsTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::input::Reset();
  }
  engine::GameObject& Object(const char* name) { return *runtime->ActiveScene()->FindByName(name); }
  void Move(glm::vec2 from, glm::vec2 to) {
    using T = engine::input::Event::Type;
    // Press and movement arrive in the same poll, with the press first so that the distance is
    // measured from `from`. The assignment replaces anything still waiting, and no release is
    // sent.
    pointer.next = {{T::PointerDown, engine::input::Key::Unknown, from},
                    {T::PointerMove, engine::input::Key::Unknown, to}};
  }
  // The tests give the runtime this object's address, so it has to stay alive for as long as
  // frames run.
  PointerScript pointer;
};

TEST_F(MotionScriptsTest, LookAtTurnsTheForwardAxisOntoTheTargetEveryFrame) {
  StartScenes({{"look", [](engine::Scene& scene) {
                  engine::GameObject& target = scene.CreateObject("Target");
                  target.transform().SetPosition({5.0f, 2.0f, 3.0f});
                  engine::GameObject& dish = scene.CreateObject("Dish");
                  // The offset to the target is (4, 2, 4), of length 6. It has a height as well as
                  // a sideways part, so facing the target needs a pitch and the level check below
                  // is not met by a mere turn about y.
                  dish.transform().SetPosition({1.0f, 0.0f, -1.0f});
                  dish.AddComponent<game::LookAt>().Target = &target;
                }}});
  // The dot of two unit vectors, 1 only when the forward axis points straight at the target. Both
  // positions are read at each call, so the same check serves after the target has moved.
  const auto facing = [this] {
    const engine::Transform& t = Object("Dish").transform();
    return glm::dot(t.Forward(), glm::normalize(Object("Target").transform().Position() - t.Position()));
  };
  runtime->RunFrames(1);
  EXPECT_NEAR(facing(), 1.0f, 1e-5f);
  EXPECT_NEAR(Object("Dish").transform().Right().y, 0.0f, 1e-5f) << "world up keeps it level";
  // From the dish this is the offset (-5, -1, 1), far from the first direction. A single frame has
  // to reach it, so the script may neither ease nor keep a direction worked out at the start.
  Object("Target").transform().SetPosition({-4.0f, -1.0f, 0.0f});
  runtime->RunFrames(1);
  EXPECT_NEAR(facing(), 1.0f, 1e-5f) << "follows a moving target";
}

TEST_F(MotionScriptsTest, LookAtWithoutATargetKeepsItsRotationAndSaysSoOnce) {
  StartScenes({{"look", [](engine::Scene& scene) {
                  engine::GameObject& target = scene.CreateObject("Target");
                  engine::GameObject& dish = scene.CreateObject("Dish");
                  // A starting turn other than zero, so that a script falling back to the identity
                  // rotation would show up as a 30 degree difference.
                  dish.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
                  dish.AddComponent<game::LookAt>().Target = &target;
                }}});
  // The component was given a live target when the scene was built. Destroying it now tests a
  // reference that goes empty later, not one that was never set.
  engine::Destroy(Object("Target"));
  const glm::quat before = Object("Dish").transform().Rotation();
  runtime->RunFrames(5);
  EXPECT_LT(AngleBetween(Object("Dish").transform().Rotation(), before), 1e-3f);
  int lines = 0;
  // Each matching entry adds one. Five frames ran without a target, so a script that logged in
  // every frame would give 5 here.
  for (const auto& e : engine::log::Entries()) lines += e.message.find("has no target") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(MotionScriptsTest, MouseOrbitAddsThePointersMovementAndEasesTowardsIt) {
  StartScenes({{"orbit", [](engine::Scene& scene) { scene.CreateObject("Planet").AddComponent<game::MouseOrbit>(); }}});
  runtime->SetInputSource(&pointer);
  // 50 pixels right and 20 up: "Mouse X" 5, "Mouse Y" 2.
  Move({100.0f, 100.0f}, {150.0f, 120.0f});
  runtime->RunFrames(1);
  const auto& orbit = *Object("Planet").GetComponent<game::MouseOrbit>();
  // Vertical movement is subtracted from the x angle and horizontal movement is added to the y
  // angle, so "Mouse Y" 2 gives -2 and "Mouse X" 5 gives 5.
  EXPECT_NEAR(orbit.Angles().x, -2.0f, 1e-5f);
  EXPECT_NEAR(orbit.Angles().y, 5.0f, 1e-5f);
  EXPECT_EQ(orbit.Angles().z, 0.0f);

  const glm::quat goal = engine::QuatFromEuler({-2.0f, 5.0f, 0.0f});
  const float t = kFrame * 5.0f;
  // A straight blend from the identity (w = 1, the rest 0) to the goal, then scaled back to unit
  // length. With t at about 0.083 the planet has turned some 0.45 of the 5.4 degrees to the goal.
  const glm::quat expected = glm::normalize(glm::quat(1.0f - t + goal.w * t, goal.x * t, goal.y * t, goal.z * t));
  EXPECT_LT(AngleBetween(Object("Planet").transform().Rotation(), expected), 1e-3f) << "one frame's ease";

  // No more movement: the angles stay and the rotation keeps easing onto them.
  const float first = AngleBetween(Object("Planet").transform().Rotation(), goal);
  runtime->RunFrames(30);
  EXPECT_NEAR(orbit.Angles().y, 5.0f, 1e-5f);
  const float later = AngleBetween(Object("Planet").transform().Rotation(), goal);
  // Each frame leaves 11/12 of the remaining angle, so after 30 frames about 7 percent is left,
  // well under the 20 percent allowed.
  EXPECT_LT(later, first * 0.2f);
  runtime->RunFrames(300);
  EXPECT_LT(AngleBetween(Object("Planet").transform().Rotation(), goal), 0.01f);
}

TEST_F(MotionScriptsTest, MouseOrbitPastHalfATurnEasesTheShortWay) {
  StartScenes({{"orbit", [](engine::Scene& scene) { scene.CreateObject("Planet").AddComponent<game::MouseOrbit>(); }}});
  runtime->SetInputSource(&pointer);
  Move({0.0f, 0.0f}, {3000.0f, 0.0f});  // 300 degrees about y: 60 back the short way
  runtime->RunFrames(1);
  glm::quat r = Object("Planet").transform().Rotation();
  // The product of y and w keeps its sign when the whole quaternion is negated, so it tells the
  // direction of a small turn whichever sign the script stores. A turn of -5 degrees has a
  // negative y and a positive w.
  EXPECT_LT(r.y * r.w, 0.0f) << "turns backwards, towards -60";
  // One frame covers roughly a twelfth of the way: just under 5 degrees of the short 60, but far
  // more than 6 if it went the long way round.
  EXPECT_LT(AngleBetween(r, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 6.0f);
  runtime->RunFrames(600);
  EXPECT_LT(AngleBetween(Object("Planet").transform().Rotation(), engine::QuatFromEuler({0.0f, 300.0f, 0.0f})), 0.01f);

  // A whole turn more is the same rotation with the other sign: nothing to ease, and never a zero-length blend.
  const glm::quat settled = Object("Planet").transform().Rotation();
  // The y angle goes from 300 to 660 degrees. Their half angles, 150 and 330, have opposite sines
  // and cosines, which is what flips the quaternion's sign.
  Move({0.0f, 0.0f}, {3600.0f, 0.0f});
  runtime->RunFrames(1);
  r = Object("Planet").transform().Rotation();
  EXPECT_FALSE(std::isnan(r.w));
  EXPECT_LT(AngleBetween(r, settled), 0.01f);
}

TEST_F(MotionScriptsTest, AsteroidRotationSpinsAboutItsOwnAxesAtItsRate) {
  StartScenes({{"spin", [](engine::Scene& scene) {
                  engine::GameObject& rock = scene.CreateObject("Rock");
                  rock.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // its own y lies along the world's -z
                  rock.AddComponent<game::AsteroidRotation>().Rot = {0.0f, 90.0f, 0.0f};
                }}});
  const glm::quat start = Object("Rock").transform().Rotation();
  runtime->RunFrames(60);  // one second
  // The spin is multiplied on the right, which turns about the rock's own axes; on the left it
  // would turn about the world's. At 90 degrees per second each of the 60 frames adds 1.5 degrees.
  const glm::quat expected = start * engine::QuatFromEuler({0.0f, 90.0f, 0.0f});
  EXPECT_LT(AngleBetween(Object("Rock").transform().Rotation(), expected), 0.05f);
  EXPECT_LT(glm::distance(Object("Rock").transform().Up(), start * glm::vec3(0, 1, 0)), 1e-4f)
      << "the own spin axis stays put";
}

}  // namespace
