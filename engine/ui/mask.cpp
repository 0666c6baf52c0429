/*
 * Works out which masks apply to an element and whether a screen point shows through them.
 * Clipping masks are gathered on the way up the parents, then the point is tested against each
 * one's rectangle.
 */
#include "engine/ui/mask.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

bool Mask::Contains(glm::vec2 screenPoint) const {
  const auto* rect = gameObject().GetComponent<RectTransform>();
  return !rect || rect->Contains(screenPoint);
}

bool Mask::Clips() const {
  if (!IsActiveAndEnabled()) return false;
  if (gameObject().GetComponent<RectTransform>()) return true;
  // Asked again on every walk, so the flag keeps this to one warning per mask.
  if (!warned_) {
    warned_ = true;
    log::Warn("ui", "mask \"" + gameObject().name + "\" has no RectTransform; it clips nothing");
  }
  return false;
}

std::vector<const Mask*> EnclosingMasks(const GameObject& element) {
  std::vector<const Mask*> out;
  for (const Transform* t = element.transform().Parent(); t; t = t->Parent()) {
    const GameObject& o = t->gameObject();
    for (const Mask* m : o.GetComponents<Mask>())
      if (m->Clips()) out.push_back(m);
    // Checked after the object's masks are gathered, so a mask on the canvas's own object still
    // counts.
    if (o.GetComponent<Canvas>()) break;  // masks do not reach across canvases
  }
  std::reverse(out.begin(), out.end());
  return out;
}

bool IsVisibleThroughMasks(const GameObject& element, glm::vec2 screenPoint, bool cutout) {
  const std::vector<const Mask*> masks = EnclosingMasks(element);
  const bool insideAll =
      std::all_of(masks.begin(), masks.end(), [&](const Mask* m) { return m->Contains(screenPoint); });
  if (!cutout) return insideAll;
  // all_of is true for an empty list, so without this test a cutout under no mask would be hidden.
  return masks.empty() || !insideAll;
}

}  // namespace engine::ui
