#include "engine/ui/pointer_routing.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

// The press in progress: who took its down.
struct Press {
  bool down = false;
  Ref<Button> button;
  Ref<EventTrigger> trigger;
  glm::vec2 last{0.0f};
};

Press& Current() {
  static Press press;
  return press;
}

template <class T>
T* FirstActive(const GameObject& object) {
  T* first = nullptr;
  object.ForEachComponent<T>([&first](T& c) {
    if (!first && c.IsActiveAndEnabled()) first = &c;
  });
  return first;
}

GameObject* HandlerOf(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent()) {
    GameObject& o = t->gameObject();
    if (FirstActive<Button>(o) || FirstActive<EventTrigger>(o)) return &o;
  }
  return nullptr;
}

bool Hits(const Graphic& g, glm::vec2 point) {
  if (!g.raycastTarget) return false;
  const RectTransform* rect = g.Rectangle();
  return rect && rect->Contains(point) && IsVisibleThroughMasks(g.gameObject(), point, g.cutout);
}

void Down(const Scene& scene, glm::vec2 point) {
  Press& p = Current();
  p = Press{};
  p.down = true;
  p.last = point;
  GameObject* handler = HandlerOf(Raycast(scene, point));
  if (!handler) return;
  if (Button* b = FirstActive<Button>(*handler); b && b->Press()) p.button = b;
  if (EventTrigger* t = FirstActive<EventTrigger>(*handler)) {
    p.trigger = t;
    t->pointerDown.Invoke();
  }
}

void Drag(glm::vec2 point) {
  Press& p = Current();
  if (point == p.last) return;
  p.last = point;
  if (EventTrigger* t = p.trigger.Get(); t && t->IsActiveAndEnabled()) t->drag.Invoke();
}

void Up(const Scene& scene, glm::vec2 point, bool mayClick = true) {
  const Press p = Current();
  Current() = Press{};
  if (!p.down) return;
  if (Button* b = p.button.Get()) b->Release(mayClick && HandlerOf(Raycast(scene, point)) == &b->gameObject());
  if (EventTrigger* t = p.trigger.Get(); t && t->IsActiveAndEnabled()) t->pointerUp.Invoke();
}

}  // namespace

GameObject* Raycast(const Scene& scene, glm::vec2 screenPoint) {
  const std::vector<Canvas*>& canvases = CanvasesInDrawOrder(scene);
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    if ((*c)->renderMode != RenderMode::ScreenSpace) continue;
    static std::vector<Graphic*> graphics;  // main thread only; kept so a raycast needs no allocation
    GraphicsInDrawOrder(**c, graphics);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
      if (Hits(**g, screenPoint)) return &(*g)->gameObject();
  }
  return nullptr;
}

void ProcessPointer(Scene& scene) {
  UpdateLayout(scene);
  const glm::vec2 point = input::PointerPosition();
  const bool pressed = input::PointerPressed();
  const bool released = input::PointerReleased();
  const bool held = input::PointerHeld();
  // The frame's events in the order they came: a press lands where the finger went down and a move in the same
  // frame is a drag from there; released and pressed again within one frame, the old press ends first.
  const glm::vec2 downAt = input::PointerPressPosition();
  const glm::vec2 upAt = input::PointerReleasePosition();
  const bool upFirst = pressed && released && held;
  if (upFirst) Up(scene, upAt);
  if (pressed) {
    if (Current().down) Up(scene, downAt, false);  // a press whose release was never seen
    Down(scene, downAt);
  }
  if (held && Current().down) Drag(point);
  if (released && !upFirst) Up(scene, upAt);
}

}  // namespace engine::ui
