// RectTransform: the rectangle of an interface element inside its parent's rectangle.
//
// All lengths are canvas units. anchorMin/anchorMax are fractions (0..1) of the
// parent rectangle; equal anchors give a fixed-size element, spread anchors
// stretch with the parent. sizeDelta is the size beyond the anchor span;
// anchoredPosition is where the pivot sits relative to the anchor point (the
// anchor span at the pivot's fraction). The parent rectangle is the parent's
// RectTransform, or the canvas on the parent, or else a zero-size rectangle at
// the parent's Transform origin.
//
// Layout() writes the resulting local position (x, y; z is kept) into the
// object's Transform; rotation and scale stay the game's. Layout runs on its
// own for a whole canvas in the frame after anything in it changed (see
// layout.h), when the element is enabled, and after the Set* helpers below;
// after writing the fields directly call Layout() when the new place is needed
// at once. Moving the Transform
// after a layout (Transform::SetPosition, a tween) is folded into
// anchoredPosition by the next layout, so the element stays where it was put.
//
// On a canvas's own object the canvas drives the Transform; LocalRect() is the canvas rectangle.
#pragma once

#include <bit>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine::ui {

namespace detail {
class LayoutPass;
class LayoutRecord;
}  // namespace detail

class RectTransform final : public Cloneable<RectTransform, Component> {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // The rectangle in this object's local space, the pivot at the origin. Computed from the fields.
  Rect LocalRect() const;
  glm::vec2 Size() const { return LocalRect().Size(); }
  // The rectangle this one is placed in, in the parent's local space.
  Rect ParentRect() const;

  // Places this rectangle and everything below it.
  void Layout();
  void SetAnchoredPosition(glm::vec2 position);
  void SetSizeDelta(glm::vec2 size);
  void SetAnchors(glm::vec2 min, glm::vec2 max);

  // Bounds on screen in pixels, from the Transform as last laid out (canvas and ancestors' scale included).
  Rect ScreenRect() const;
  // Whether a screen point falls inside the rectangle (exact for rotated and scaled elements).
  bool Contains(glm::vec2 screenPoint) const;

 protected:
  void OnEnable() override { Layout(); }

 private:
  friend class detail::LayoutPass;
  friend class detail::LayoutRecord;
  friend class GridLayoutGroup;  // drives its cells: their moves are not kept
  struct Fields {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  Fields CurrentFields() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
  // Writes the local position inside `parent` and answers the own rectangle;
  // folds in any move of the Transform since the last write.
  Rect Place(const Rect& parent);
  // Whether the fields and the Transform's local position are as the last Place left them. Compared bit for
  // bit: cheaper than float compares, and a zero of the other sign only costs a layout pass.
  bool LaidOutAsIs(const glm::vec3& localPosition) const {
    return placed_ && Bits(glm::vec2(localPosition)) == Bits(glm::vec2(lastPlaced_)) &&
           std::bit_cast<std::uint32_t>(localPosition.z) == std::bit_cast<std::uint32_t>(lastPlaced_.z) && SameFields();
  }
  bool SameFields() const {
    return ((Bits(anchoredPosition) ^ Bits(laidOut_.anchoredPosition)) | (Bits(sizeDelta) ^ Bits(laidOut_.sizeDelta)) |
            (Bits(anchorMin) ^ Bits(laidOut_.anchorMin)) | (Bits(anchorMax) ^ Bits(laidOut_.anchorMax)) |
            (Bits(pivot) ^ Bits(laidOut_.pivot))) == 0;
  }
  static std::uint64_t Bits(glm::vec2 v) { return std::bit_cast<std::uint64_t>(v); }

  bool placed_ = false;
  glm::vec3 lastPlaced_{0.0f};
  Fields laidOut_{};  // the fields the last Place used
};

}  // namespace engine::ui
