// Easing curves for tweens: the standard Penner formulas.
//
// Evaluate maps linear progress t in [0, 1] to eased progress. Every curve
// starts at exactly 0 and ends at exactly 1, so a tween lands on its end value;
// Back and Elastic overshoot in between. t outside [0, 1] is clamped.
#pragma once

namespace engine::tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace engine::tween
