/*
 * Mixes two poses bone by bone; the weight is clamped first, so values beyond either end give that
 * end's pose, never an extrapolation.
 */
#include "engine/anim/pose.h"

#include <algorithm>

namespace engine::anim {

Pose Blend(const Pose& from, const Pose& to, float w) {
  w = std::clamp(w, 0.0f, 1.0f);
  Pose out;
  for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
    out.bones[i].rotation = glm::slerp(from.bones[i].rotation, to.bones[i].rotation, w);
    out.bones[i].offset = from.bones[i].offset + (to.bones[i].offset - from.bones[i].offset) * w;
  }
  return out;
}

}  // namespace engine::anim
