// Blend-shape weights of a mesh: named shapes, each weighted 0 (off) to 100 (fully applied).
// The renderer reads the weights; nothing here deforms vertices.
//
// Out-of-range weights are clamped; NaN, unknown names and bad indices are bad data: one log line,
// nothing changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine::anim {

class BlendShapes : public Cloneable<BlendShapes, Component> {
 public:
  static constexpr float kMaxWeight = 100.0f;

  BlendShapes() = default;
  explicit BlendShapes(std::vector<std::string> shapeNames);

  // Adds a shape (weight 0) and answers its index; a name already present answers the existing one.
  int AddShape(std::string name);
  int Count() const { return static_cast<int>(names_.size()); }
  // The shape's index, or -1.
  int IndexOf(std::string_view name) const;
  const std::string& Name(int index) const;

  void SetWeight(int index, float weight);
  void SetWeight(std::string_view name, float weight);
  float Weight(int index) const;  // 0 for a bad index (logged)
  float Weight(std::string_view name) const;

 private:
  bool ValidIndex(int index, const char* action) const;

  std::vector<std::string> names_;
  std::vector<float> weights_;
};

}  // namespace engine::anim
