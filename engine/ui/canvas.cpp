#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

// The enabled canvases of one scene in the order they were enabled, and the draw order made from them.
// Refs, so a canvas that goes without its OnDisable (never happens in a live scene) reads as empty.
class CanvasRegistry {
 public:
  // Room for the canvases a scene shows, made with the scene rather than when one first appears.
  explicit CanvasRegistry(Scene&) {
    enabled_.reserve(kRoom);
    ordered_.reserve(kRoom);
    sortOrders_.reserve(kRoom);
  }

  void Add(Canvas& canvas) {
    Remove(canvas);
    enabled_.emplace_back(&canvas);
  }
  void Remove(const Canvas& canvas) {
    std::erase_if(enabled_, [&canvas](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
    stale_ = true;
  }

  const std::vector<Canvas*>& DrawOrder() {
    if (stale_ || Changed()) Sort();
    return ordered_;
  }

 private:
  // A steady frame finds the same canvases, all still there, with the sortOrders they were sorted by.
  bool Changed() const {
    if (ordered_.size() != enabled_.size()) return true;  // one was left out: look again
    for (const Ref<Canvas>& ref : enabled_)
      if (const Canvas* c = ref.Get(); !c || !c->IsActiveAndEnabled()) return true;
    for (std::size_t i = 0; i < ordered_.size(); ++i)
      if (ordered_[i]->sortOrder != sortOrders_[i]) return true;
    return false;
  }

  // Stable by sortOrder; an insertion sort, as there are few canvases and it needs no buffer.
  void Sort() {
    ordered_.clear();
    for (const Ref<Canvas>& ref : enabled_) {
      Canvas* c = ref.Get();
      if (!c || !c->IsActiveAndEnabled()) continue;
      auto at = ordered_.end();
      while (at != ordered_.begin() && (*(at - 1))->sortOrder > c->sortOrder) --at;
      ordered_.insert(at, c);
    }
    sortOrders_.clear();
    for (const Canvas* c : ordered_) sortOrders_.push_back(c->sortOrder);
    stale_ = false;
  }

  static constexpr std::size_t kRoom = 32;
  std::vector<Ref<Canvas>> enabled_;
  std::vector<Canvas*> ordered_;
  std::vector<int> sortOrders_;  // of ordered_, when it was sorted
  bool stale_ = true;
};

void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
  if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) return;
  object.ForEachComponent<Graphic>([&out](Graphic& g) {
    if (g.Enabled()) out.push_back(&g);
  });
  for (const Transform* child : object.transform().Children())
    if (!child->gameObject().GetComponent<Canvas>()) CollectGraphics(child->gameObject(), out);
}

}  // namespace

float Canvas::ScaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) {
    if (!warned_) {
      warned_ = true;
      log::Warn("ui", "canvas \"" + gameObject().name + "\" has no usable reference resolution; scale 1 is used");
    }
    return 1.0f;
  }
  const float w = static_cast<float>(application::ScreenWidth());
  const float h = static_cast<float>(application::ScreenHeight());
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float logWidth = std::log2(w / referenceResolution.x);
  const float logHeight = std::log2(h / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * m);
}

glm::vec2 Canvas::Size() const {
  if (renderMode == RenderMode::WorldSpace) return referenceResolution;
  const glm::vec2 screen(static_cast<float>(application::ScreenWidth()),
                         static_cast<float>(application::ScreenHeight()));
  return screen / ScaleFactor();
}

Rect Canvas::LocalRect() const {
  const glm::vec2 half = Size() * 0.5f;
  return {-half, half};
}

void Canvas::OnEnable() {
  gameObject().scene().Module<CanvasRegistry>().Add(*this);
  LayoutCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* registry = gameObject().scene().FindModule<CanvasRegistry>()) registry->Remove(*this);
}

const std::vector<Canvas*>& CanvasesInDrawOrder(const Scene& scene) {
  static const std::vector<Canvas*> kNone;
  auto* registry = scene.FindModule<CanvasRegistry>();
  return registry ? registry->DrawOrder() : kNone;
}

std::vector<Graphic*> GraphicsInDrawOrder(const Canvas& canvas) {
  std::vector<Graphic*> out;
  GraphicsInDrawOrder(canvas, out);
  return out;
}

void GraphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out) {
  out.clear();
  CollectGraphics(canvas.gameObject(), out);
}

}  // namespace engine::ui
