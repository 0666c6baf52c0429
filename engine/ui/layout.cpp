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

void LayoutSubtree(GameObject& root) {
  if (auto* rect = root.GetComponent<RectTransform>()) rect->Place();
  if (auto* grid = root.GetComponent<GridLayoutGroup>(); grid && grid->Enabled()) grid->SetCellFields();
  for (Transform* child : root.transform().Children())
    if (!child->gameObject().GetComponent<Canvas>()) LayoutSubtree(child->gameObject());
}

void LayoutCanvas(Canvas& canvas) {
  if (canvas.renderMode == RenderMode::ScreenSpace) PlaceCanvas(canvas);
  LayoutSubtree(canvas.gameObject());
}

void UpdateLayout(const Scene& scene) {
  for (Canvas* canvas : CanvasesInDrawOrder(scene)) LayoutCanvas(*canvas);
}

}  // namespace engine::ui
