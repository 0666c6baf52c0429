// Easing curves against the Penner formulas, sampled at reference points worked out by hand.
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::Evaluate;

// The two samples lie on either side of 0.5, so both halves of the InOut curves are exercised.
struct EaseCase {
  Ease ease;
  const char* name;
  float at03;
  float at08;
};

constexpr EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.3000000f, 0.8000000f},
    {Ease::InSine, "InSine", 0.1089935f, 0.6909830f},
    {Ease::OutSine, "OutSine", 0.4539905f, 0.9510565f},
    {Ease::InOutSine, "InOutSine", 0.2061074f, 0.9045085f},
    {Ease::InQuad, "InQuad", 0.0900000f, 0.6400000f},
    {Ease::OutQuad, "OutQuad", 0.5100000f, 0.9600000f},
    {Ease::InOutQuad, "InOutQuad", 0.1800000f, 0.9200000f},
    {Ease::InCubic, "InCubic", 0.0270000f, 0.5120000f},
    {Ease::OutCubic, "OutCubic", 0.6570000f, 0.9920000f},
    {Ease::InOutCubic, "InOutCubic", 0.1080000f, 0.9680000f},
    {Ease::InBack, "InBack", -0.0801995f, 0.2941978f},
    {Ease::OutBack, "OutBack", 0.9071323f, 1.0464506f},
    {Ease::InOutBack, "InOutBack", -0.0788335f, 1.0925557f},
    {Ease::InElastic, "InElastic", -0.0039062f, -0.1250000f},
    {Ease::OutElastic, "OutElastic", 0.8750000f, 1.0019531f},
    {Ease::InOutElastic, "InOutElastic", 0.0239389f, 1.0039062f},
    {Ease::InBounce, "InBounce", 0.0693750f, 0.6975000f},
    {Ease::OutBounce, "OutBounce", 0.6806250f, 0.9400000f},
    {Ease::InOutBounce, "InOutBounce", 0.0450000f, 0.8862500f},
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndFollowsItsFormula) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The ends are compared exactly, so that a finished tween lands on its end value; the samples
    // between them are allowed rounding error.
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(Evaluate(c.ease, 0.3f), c.at03, 1e-5f);
    EXPECT_NEAR(Evaluate(c.ease, 0.8f), c.at08, 1e-5f);
    // Progress outside [0, 1] is clamped rather than extrapolated.
    EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
  }
}

}  // namespace
