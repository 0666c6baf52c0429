/*
 * Turns anchors, pivot and size into a rectangle around the pivot and a position in the parent's
 * space. Place writes that position to the Transform and remembers it, so that its next call can
 * tell an outside move from its own. The setters change fields and reach Place through Layout.
 * Screen queries combine the current fields with the Transform, so the two agree only after a
 * layout.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

struct Placement {
  Rect rect;          // in the element's own space
  glm::vec2 pivotAt;  // in the parent's space
};

Placement Compute(const RectTransform& r, const Rect& parent) {
  const glm::vec2 parentSize = parent.Size();
  const glm::vec2 lo = parent.min + r.anchorMin * parentSize;
  const glm::vec2 hi = parent.min + r.anchorMax * parentSize;
  // With a parent from -100 to 100, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the size is 180,
  // the rectangle runs from -90 to 90 and the pivot lands at 0.
  const glm::vec2 size = (hi - lo) + r.sizeDelta;
  return {{-r.pivot * size, (glm::vec2(1.0f) - r.pivot) * size}, lo + (hi - lo) * r.pivot + r.anchoredPosition};
}

}  // namespace

Rect RectTransform::ParentRect() const {
  const Transform* parent = transform().Parent();
  if (!parent) return {};
  const GameObject& p = parent->gameObject();
  if (const auto* canvas = p.GetComponent<Canvas>()) return canvas->LocalRect();
  if (const auto* rect = p.GetComponent<RectTransform>()) return rect->LocalRect();
  return {};
}

Rect RectTransform::LocalRect() const {
  if (const auto* canvas = gameObject().GetComponent<Canvas>()) return canvas->LocalRect();
  // Climbs through the parents' fields up to a canvas or a parent without a rectangle, so it needs
  // no earlier layout.
  return Compute(*this, ParentRect()).rect;
}

Rect RectTransform::Place(const Rect& parent) {
  Transform& t = transform();
  const glm::vec3 current = t.LocalPosition();
  // Must precede Compute: an element placed at x 10 and found at 15 gains 5 here, otherwise it
  // would snap back.
  if (placed_ && current != lastPlaced_) anchoredPosition += glm::vec2(current - lastPlaced_);
  const Placement placement = Compute(*this, parent);
  lastPlaced_ = glm::vec3(placement.pivotAt, current.z);
  placed_ = true;
  // Taken after the fold, so a folded move does not later pass for a field change.
  laidOut_ = CurrentFields();
  if (lastPlaced_ != current) t.SetLocalPosition(lastPlaced_);
  return placement.rect;
}

void RectTransform::Layout() { LayoutSubtree(gameObject()); }

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  anchoredPosition = position;
  placed_ = false;  // the new value replaces any move since the last layout
  Layout();
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
  sizeDelta = size;
  Layout();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin = min;
  anchorMax = max;
  Layout();
}

Rect RectTransform::ScreenRect() const {
  const Rect local = LocalRect();
  const glm::vec2 corners[] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
  // Starts from a real corner, since a zero start would stretch the bounds to the screen origin.
  Rect out{glm::vec2(transform().TransformPoint(glm::vec3(corners[0], 0.0f))), {}};
  out.max = out.min;
  for (const glm::vec2& c : corners) {
    const glm::vec2 p(transform().TransformPoint(glm::vec3(c, 0.0f)));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

bool RectTransform::Contains(glm::vec2 screenPoint) const {
  const glm::vec3 local = transform().InverseTransformPoint(glm::vec3(screenPoint, transform().Position().z));
  return LocalRect().Contains(glm::vec2(local));
}

}  // namespace engine::ui
