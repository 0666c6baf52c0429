// GridLayoutGroup: arranges the active child rectangles of its object in cells.
//
// Lengths are canvas units. Cells are filled from startCorner along startAxis
// (Horizontal: along a row first), in child order; children that are inactive
// (SetActive(false)) or have no RectTransform take no cell. The grid sets each
// cell's anchors, size and anchoredPosition; the pass that arranges is every
// layout pass over the grid (layout.h: after its fields, its area or its
// children changed), or Arrange() at once. The grid object's
// own RectTransform is the area: the cell block is placed inside its padding by
// childAlignment.
//
// constraintCount applies to FixedColumnCount / FixedRowCount; values below 1 count as 1.
// Flexible fits as many columns (or rows, along a vertical startAxis) as the area holds.
#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/alignment.h"
#include "engine/ui/rect.h"

namespace engine::ui {

namespace detail {
class LayoutPass;
class LayoutRecord;
}  // namespace detail

struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  bool operator==(const Padding&) const = default;
};

class GridLayoutGroup final : public Cloneable<GridLayoutGroup, Component> {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  glm::vec2 cellSize{100.0f};
  glm::vec2 spacing{0.0f};
  Padding padding;
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Alignment childAlignment = Alignment::UpperLeft;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  // Arranges the cells and lays them out now.
  void Arrange();

 protected:
  void OnEnable() override { Arrange(); }

 private:
  friend class detail::LayoutPass;
  friend class detail::LayoutRecord;
  struct Fields {
    glm::vec2 cellSize, spacing;
    Padding padding;
    Corner startCorner;
    Axis startAxis;
    Alignment childAlignment;
    Constraint constraint;
    int constraintCount;
    bool operator==(const Fields&) const = default;
  };
  Fields CurrentFields() const {
    return {cellSize, spacing, padding, startCorner, startAxis, childAlignment, constraint, constraintCount};
  }
  // Sets the cells' anchors, size and place in an area of this size.
  void SetCellFields(glm::vec2 area);
  // Whether the fields are those the last arrangement used.
  bool ArrangedAsIs() const { return arranged_ && CurrentFields() == arrangedWith_; }

  bool warned_ = false;
  bool arranged_ = false;
  Fields arrangedWith_{};
};

}  // namespace engine::ui
