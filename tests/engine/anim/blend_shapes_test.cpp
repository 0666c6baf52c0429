// Blend-shape weights: clamped to 0..100, bad input refused with a log line.
#include <cmath>
#include <limits>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/blend_shapes.h"

namespace {

using engine::anim::BlendShapes;

// Sets weights by index and by name on a component with two shapes, Squash at 0 and Open at 1,
// then reads them back and counts log lines. The reference is bound after the base fixture has
// made its scene, and each test gets a new one.
class BlendShapesTest : public AnimTest {
 protected:
  BlendShapes& shapes =
      scene.CreateObject("mesh").AddComponent<BlendShapes>(std::vector<std::string>{"Squash", "Open"});
};

TEST_F(BlendShapesTest, WeightsAreClampedToTheRange) {
  struct Case {
    float in, out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Infinities are clamped like other values too large or too small. Only NaN has no nearest
  // limit, and it is tested with the bad input.
  const std::vector<Case> cases = {{-5, 0}, {0, 0}, {37.5f, 37.5f}, {100, 100}, {250, 100}, {inf, 100}, {-inf, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    shapes.SetWeight(0, c.in);
    EXPECT_EQ(shapes.Weight(0), c.out);
    shapes.SetWeight("Open", c.in);
    EXPECT_EQ(shapes.Weight("Open"), c.out);
    // Open is index 1, so the weight set by name must also be seen by index.
    EXPECT_EQ(shapes.Weight(1), c.out);
  }
  // Clamping is silent, unlike the refused input below.
  EXPECT_EQ(LogCount(), 0u);
}

TEST_F(BlendShapesTest, ShapesAreFoundByNameAndIndex) {
  EXPECT_EQ(shapes.Count(), 2);
  EXPECT_EQ(shapes.IndexOf("Open"), 1);
  EXPECT_EQ(shapes.Name(1), "Open");
  // Adding a known name gives back its old index and uses up no new one, so the next new shape
  // gets 2.
  EXPECT_EQ(shapes.AddShape("Squash"), 0) << "a name is added once";
  EXPECT_EQ(shapes.AddShape("Stretch"), 2);
  EXPECT_EQ(shapes.Weight("Stretch"), 0.0f);
  shapes.SetWeight(1, 60);
  EXPECT_EQ(shapes.Weight(0), 0.0f) << "weights are per shape";
}

TEST_F(BlendShapesTest, BadInputLogsOnceAndChangesNothing) {
  shapes.SetWeight(0, 40);
  // Two different weights, neither of them 0, so a write to the wrong shape or a reset would show.
  shapes.SetWeight(1, 70);
  struct Case {
    const char* label;
    void (*call)(BlendShapes&);
  };
  const std::vector<Case> cases = {
      {"NaN by index", [](BlendShapes& s) { s.SetWeight(0, std::nanf("")); }},
      {"NaN by name", [](BlendShapes& s) { s.SetWeight("Open", std::nanf("")); }},
      {"unknown name", [](BlendShapes& s) { s.SetWeight("Blink", 10); }},
      {"index past the end", [](BlendShapes& s) { s.SetWeight(2, 10); }},
      {"negative index", [](BlendShapes& s) { s.SetWeight(-1, 10); }},
      {"reading a bad index", [](BlendShapes& s) { EXPECT_EQ(s.Weight(5), 0.0f); }},
      {"reading an unknown name", [](BlendShapes& s) { EXPECT_EQ(s.Weight("Blink"), 0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto before = LogCount();
    c.call(shapes);
    EXPECT_EQ(LogCount(), before + 1);
    EXPECT_EQ(shapes.Weight(0), 40.0f);
    EXPECT_EQ(shapes.Weight(1), 70.0f);
  }
}

TEST_F(BlendShapesTest, CopyKeepsShapesAndWeights) {
  shapes.SetWeight("Squash", 100);
  engine::GameObject& copy = scene.Instantiate(shapes.gameObject());
  auto* copied = copy.GetComponent<BlendShapes>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Weight("Squash"), 100.0f);
  // The copy has weights of its own: setting its Squash to 0 leaves the original at 100.
  copied->SetWeight("Squash", 0);
  EXPECT_EQ(shapes.Weight("Squash"), 100.0f);
}

}  // namespace
