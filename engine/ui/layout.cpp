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

namespace detail {

bool LayoutRecord::Refresh(const Rect& canvasRect) {
  if (!valid_ || canvasRect != canvasRect_) return false;
  // Parents come before their children: a destroyed object is caught at its parent's revision, before its
  // own entry would be read. A rectangle's place depends on its ancestors' fields, never on their places,
  // so a moved one can be placed again alone.
  for (const Entry& e : entries_) {
    if (e.object->StructureRevision() != e.revision) return false;
    if (e.grid && !e.grid->ArrangedAsIs()) return false;
    if (!e.rect || e.rect->LaidOutAsIs(e.object->transform().LocalPosition())) continue;
    if (e.gridCell || !e.rect->placed_ || !e.rect->SameFields()) return false;
    e.rect->Place(e.parentRect);
  }
  return true;
}

void LayoutRecord::Record(GameObject& root, const Rect& canvasRect) {
  entries_.clear();
  LayoutPass::Node(root, {}, this);
  canvasRect_ = canvasRect;
  valid_ = true;
}

void LayoutPass::Node(GameObject& object, const Rect& parentRect, LayoutRecord* record, bool gridCell) {
  Rect own;
  RectTransform* placed = nullptr;
  if (const auto* canvas = object.GetComponent<Canvas>()) {
    own = canvas->LocalRect();
  } else if (auto* rect = object.GetComponent<RectTransform>()) {
    own = rect->Place(parentRect);
    placed = rect;
  }
  auto* grid = object.GetComponent<GridLayoutGroup>();
  if (grid && !grid->Enabled()) grid = nullptr;
  if (grid) grid->SetCellFields(own.Size());
  if (record) record->entries_.push_back({&object, object.StructureRevision(), placed, grid, parentRect, gridCell});
  for (Transform* child : object.transform().Children()) {
    GameObject& c = child->gameObject();
    if (!c.GetComponent<Canvas>())
      Node(c, own, record, grid != nullptr);
    else if (record)  // not ours to lay out, but a grid here may count it as a cell
      record->entries_.push_back({&c, c.StructureRevision(), nullptr, nullptr, {}, false});
  }
}

}  // namespace detail

void LayoutSubtree(GameObject& root) {
  const auto* rect = root.GetComponent<RectTransform>();
  detail::LayoutPass::Node(root, rect ? rect->ParentRect() : Rect{}, nullptr);
  // A part laid out on its own (a grid cell given its own size, say) may differ from what the next full pass
  // of its canvas makes of it: let that pass run.
  for (Transform* t = &root.transform(); t; t = t->Parent())
    if (Canvas* canvas = t->gameObject().GetComponent<Canvas>()) {
      canvas->layout_.Invalidate();
      break;
    }
}

void LayoutCanvas(Canvas& canvas) {
  if (canvas.renderMode == RenderMode::ScreenSpace) PlaceCanvas(canvas);
  const Rect rect = canvas.LocalRect();
  if (!canvas.layout_.Refresh(rect)) canvas.layout_.Record(canvas.gameObject(), rect);
}

void UpdateLayout(const Scene& scene) {
  for (Canvas* canvas : CanvasesInDrawOrder(scene)) LayoutCanvas(*canvas);
}

}  // namespace engine::ui
