// An overlay with a hole: the pieces a tutorial uses to dim the screen around
// the one element the player is to press.
//
// CutoutMask is an image that draws, and takes the pointer, everywhere except
// inside the shape of its masking parent (an engine::ui::Mask): the parent is
// the hole, the CutoutMask the dim around it. Give it a rectangle that reaches
// past every screen edge from wherever the hole sits (kCutoutReach), so the
// dim covers the whole screen. A press inside the hole falls through to what
// lies beneath.
//
// CutoutHole keeps the rectangle of its object (the masking parent) over a
// target element elsewhere on the canvas, `margin` canvas units wider on every
// side, so the hole follows the target wherever layout moves it. It reads the
// target's last layout once per frame; its own parent must be a rectangle.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

// Canvas units: a side long enough for a dim centred anywhere on a 1080 x 1920 canvas to cover any screen.
inline constexpr float kCutoutReach = 20000.0f;

class CutoutMask : public engine::Cloneable<CutoutMask, engine::ui::Image> {
 public:
  CutoutMask() { cutout = true; }
};

class CutoutHole : public engine::Cloneable<CutoutHole> {
 public:
  engine::Ref<engine::ui::RectTransform> target;
  float margin = 0.0f;

  // Places the hole over the target now; nothing happens while the target is hidden.
  void Follow();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(target); }

 protected:
  void OnEnable() override { Follow(); }
  void OnLateUpdate() override { Follow(); }
};

}  // namespace game
