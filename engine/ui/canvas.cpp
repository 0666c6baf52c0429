#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

// Enabled canvases in the order they were enabled. Refs, so a canvas that goes
// without its OnDisable (never happens in a live scene) reads as empty.
std::vector<Ref<Canvas>>& Registry() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
  if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) return;
  for (Graphic* g : object.GetComponents<Graphic>())
    if (g->Enabled()) out.push_back(g);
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
  auto& list = Registry();
  std::erase_if(list, [this](const Ref<Canvas>& c) { return !c || c.Get() == this; });
  list.emplace_back(this);
  LayoutCanvas(*this);
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Canvas>& c) { return !c || c.Get() == this; });
}

std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene) {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& ref : Registry())
    if (Canvas* c = ref.Get(); c && &c->gameObject().scene() == &scene && c->IsActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

std::vector<Graphic*> GraphicsInDrawOrder(const Canvas& canvas) {
  std::vector<Graphic*> out;
  CollectGraphics(canvas.gameObject(), out);
  return out;
}

}  // namespace engine::ui
