/*
 * Keeps shape names and their weights in two parallel lists, where one index addresses both.
 * AddShape is the one place that grows them, always together, and the overloads taking a name look
 * up the index first.
 */
#include "engine/anim/blend_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::anim {

BlendShapes::BlendShapes(std::vector<std::string> shapeNames) {
  for (std::string& name : shapeNames) AddShape(std::move(name));
}

int BlendShapes::AddShape(std::string name) {
  // Must run before the name is moved from. A repeated name keeps its present weight, so building
  // from a, b, a gives two shapes.
  if (const int existing = IndexOf(name); existing >= 0) return existing;
  names_.push_back(std::move(name));
  weights_.push_back(0.0f);
  return Count() - 1;
}

int BlendShapes::IndexOf(std::string_view name) const {
  const auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

const std::string& BlendShapes::Name(int index) const {
  // Static, because the function returns a reference that has to outlive the call even for a bad
  // index.
  static const std::string kNone;
  return index >= 0 && index < Count() ? names_[index] : kNone;
}

bool BlendShapes::ValidIndex(int index, const char* action) const {
  if (index >= 0 && index < Count()) return true;
  log::Warn("anim", std::string(action) + ": no blend shape " + std::to_string(index) + " (the mesh has " +
                        std::to_string(Count()) + ")");
  return false;
}

void BlendShapes::SetWeight(int index, float weight) {
  if (!ValidIndex(index, "SetWeight")) return;
  // Checked apart because clamp would let NaN through. Infinities are clamped like other values:
  // 130 and infinity become 100, -5 becomes 0.
  if (std::isnan(weight)) {
    log::Warn("anim", "SetWeight: NaN refused for blend shape \"" + names_[index] + "\"");
    return;
  }
  weights_[index] = std::clamp(weight, 0.0f, kMaxWeight);
}

void BlendShapes::SetWeight(std::string_view name, float weight) {
  const int index = IndexOf(name);
  if (index < 0) {
    log::Warn("anim", "SetWeight: no blend shape \"" + std::string(name) + "\"");
    return;
  }
  // The index overload does the NaN check and the clamping.
  SetWeight(index, weight);
}

float BlendShapes::Weight(int index) const { return ValidIndex(index, "Weight") ? weights_[index] : 0.0f; }

float BlendShapes::Weight(std::string_view name) const {
  const int index = IndexOf(name);
  if (index < 0) {
    log::Warn("anim", "Weight: no blend shape \"" + std::string(name) + "\"");
    return 0.0f;
  }
  return weights_[index];
}

}  // namespace engine::anim
