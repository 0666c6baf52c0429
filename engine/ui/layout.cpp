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
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.object->StructureRevision() != e.revision) {
      const std::size_t now = RecordAgain(i);
      if (now == 0) return false;
      i += now - 1;
      continue;
    }
    if (e.grid && !e.grid->ArrangedAsIs()) return false;
    if (!e.rect || e.rect->LaidOutAsIs(e.object->transform().LocalPosition())) continue;
    if (e.gridCell || !e.rect->placed_ || !e.rect->SameFields()) return false;
    e.rect->Place(e.parentRect);
  }
  return true;
}

std::size_t LayoutRecord::RecordAgain(std::size_t at) {
  const Entry e = entries_[at];
  // The canvas's own object, another canvas, a grid's cell (its grid arranges every cell again) and an object
  // that has just become a canvas are left to a whole pass.
  if (at == 0 || e.foreign || e.gridCell || e.object->GetComponent<Canvas>()) return 0;
  std::size_t end = at + 1;
  while (end < entries_.size() && entries_[end].depth > e.depth) ++end;
  scratch_.clear();
  LayoutPass::Node(*e.object, e.parentRect, &scratch_, false, e.depth);
  const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(at);
  entries_.insert(entries_.erase(first, entries_.begin() + static_cast<std::ptrdiff_t>(end)), scratch_.begin(),
                  scratch_.end());
  return scratch_.size();
}

void LayoutRecord::Record(GameObject& root, const Rect& canvasRect) {
  entries_.clear();
  LayoutPass::Node(root, {}, &entries_);
  canvasRect_ = canvasRect;
  valid_ = true;
}

void LayoutPass::Node(GameObject& object, const Rect& parentRect, std::vector<LayoutRecord::Entry>* record,
                      bool gridCell, std::uint32_t depth) {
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
  if (record)
    record->push_back({&object, object.StructureRevision(), depth, placed, grid, parentRect, gridCell, false});
  for (Transform* child : object.transform().Children()) {
    GameObject& c = child->gameObject();
    if (!c.GetComponent<Canvas>())
      Node(c, own, record, grid != nullptr, depth + 1);
    else if (record)  // not ours to lay out, but a grid here may count it as a cell
      record->push_back({&c, c.StructureRevision(), depth + 1, nullptr, nullptr, {}, false, true});
  }
}

}  // namespace detail

void LayoutSubtree(GameObject& root) {
  const auto* rect = root.GetComponent<RectTransform>();
  detail::LayoutPass::Node(root, rect ? rect->ParentRect() : Rect{}, nullptr);
  // Laid out on its own, a part lands where its canvas's next pass would put it, and that pass's record sees
  // the new fields as laid out. Not so for a grid cell given its own size or place: the grid sets them again
  // in a full pass, so let that pass run.
  const Transform* parent = root.transform().Parent();
  const auto* grid = parent ? parent->gameObject().GetComponent<GridLayoutGroup>() : nullptr;
  if (!grid || !grid->Enabled()) return;
  for (const Transform* t = parent; t; t = t->Parent())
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
