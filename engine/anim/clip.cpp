/*
 * Turns elapsed seconds into a clip's sample time: with length 2, 5 becomes 1 when looping,
 * otherwise 2.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

float ClipTime(const Clip& clip, float elapsed) {
  const float length = clip.length > 0.0f ? clip.length : 1.0f;
  if (elapsed <= 0.0f) return 0.0f;
  if (!clip.loop) return std::min(elapsed, length);
  return std::fmod(elapsed, length);
}

}  // namespace engine::anim
