#include "engine/ui/layout.h"

#include "engine/core/application.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

void PlaceCanvas(Canvas& canvas) {
  Transform& t = canvas.transform();
  const float scale = canvas.ScaleFactor();
  const glm::vec3 centre(static_cast<float>(application::ScreenWidth()) * 0.5f,
                         static_cast<float>(application::ScreenHeight()) * 0.5f, 0.0f);
  glm::vec3 local(scale);
  if (const Transform* parent = t.Parent()) {
    const glm::vec3 ps = parent->LossyScale();
    local = {ps.x != 0.0f ? scale / ps.x : scale, ps.y != 0.0f ? scale / ps.y : scale,
             ps.z != 0.0f ? scale / ps.z : scale};
  }
  if (t.LocalScale() != local) t.SetLocalScale(local);
  if (t.Rotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (t.Position() != centre) t.SetPosition(centre);
}

}  // namespace

void detail::LayoutNode(GameObject& object, const Rect& parentRect) {
  Rect own;
  if (const auto* canvas = object.GetComponent<Canvas>())
    own = canvas->LocalRect();
  else if (auto* rect = object.GetComponent<RectTransform>())
    own = rect->Place(parentRect);
  if (auto* grid = object.GetComponent<GridLayoutGroup>(); grid && grid->Enabled()) grid->SetCellFields(own.Size());
  for (Transform* child : object.transform().Children())
    if (!child->gameObject().GetComponent<Canvas>()) LayoutNode(child->gameObject(), own);
}

void LayoutSubtree(GameObject& root) {
  const auto* rect = root.GetComponent<RectTransform>();
  detail::LayoutNode(root, rect ? rect->ParentRect() : Rect{});
}

void LayoutCanvas(Canvas& canvas) {
  if (canvas.renderMode == RenderMode::ScreenSpace) PlaceCanvas(canvas);
  detail::LayoutNode(canvas.gameObject(), {});
}

void UpdateLayout(const Scene& scene) {
  for (Canvas* canvas : CanvasesInDrawOrder(scene)) LayoutCanvas(*canvas);
}

}  // namespace engine::ui
