/*
 * Fits a hole's rectangle over a target elsewhere on the canvas by turning the target's screen
 * rectangle into anchors within the hole's own parent.
 */
#include "game/meta/cutout_mask.h"

#include "engine/scene/game_object.h"

namespace game {

void CutoutHole::Follow() {
  auto* own = gameObject().GetComponent<engine::ui::RectTransform>();
  const engine::ui::RectTransform* goal = target.Get();
  const engine::Transform* parent = transform().Parent();
  const auto* area = parent ? parent->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!own || !goal || !area || !goal->gameObject().ActiveInHierarchy()) return;
  // Anchors are fractions of the parent: the target's screen rectangle over the parent's gives them.
  const engine::ui::Rect from = area->ScreenRect();
  const engine::ui::Rect to = goal->ScreenRect();
  const glm::vec2 size = from.Size();
  // Guards the divisions below; written as a negation so that a NaN size is turned away too.
  if (!(size.x > 0.0f && size.y > 0.0f)) return;
  // With a parent from 0 to 1000 and a target from 200 to 400, the anchors become 0.2 and 0.4.
  own->anchorMin = (to.min - from.min) / size;
  own->anchorMax = (to.max - from.min) / size;
  own->pivot = {0.5f, 0.5f};
  own->anchoredPosition = {0.0f, 0.0f};
  // Both sides share the extra size around the central pivot: a margin of 10 adds 20, 10 on each
  // side.
  own->sizeDelta = glm::vec2(2.0f * margin);
  own->Layout();
}

}  // namespace game
