#include "game/bot/autoplay.h"

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_routing.h"
#include "engine/ui/rect_transform.h"
#include "game/bot/steering.h"
#include "game/combat/fire_buttons_group_display.h"
#include "game/core/phase.h"
#include "game/level/level_display.h"

namespace game {

using engine::input::Event;

bool Autoplay::TapButton(std::string_view name, long long frame, std::vector<Event>& out) {
  engine::Scene* scene = engine::Scenes() ? engine::Scenes()->ActiveScene() : nullptr;
  return scene && TapObject(scene->FindByName(name), frame, out);
}

bool Autoplay::TapPointedButton(long long frame, std::vector<Event>& out) {
  // A tutorial's hand rests on the one button to press next: the upgrade walk-through holds the start button back.
  engine::Scene* scene = engine::Scenes() ? engine::Scenes()->ActiveScene() : nullptr;
  engine::GameObject* hand = scene ? scene->FindByName("TutorialHand") : nullptr;
  engine::Transform* slot = hand ? hand->transform().Parent() : nullptr;
  engine::Transform* button = slot ? slot->Find("UpgradeButton") : nullptr;
  return button && button->gameObject().ActiveInHierarchy() && TapObject(&button->gameObject(), frame, out);
}

bool Autoplay::TapObject(engine::GameObject* object, long long frame, std::vector<Event>& out) {
  if (!object) return false;
  const auto* button = object->GetComponent<engine::ui::Button>();
  const auto* rect = object->GetComponent<engine::ui::RectTransform>();
  if (!button || !rect || !button->interactable) return false;
  const auto box = rect->ScreenRect();
  // A button scaled to nothing (a page that tweened away) cannot be hit; a finger would not try.
  if (box.Size().x < 1.0f || box.Size().y < 1.0f) return false;
  const glm::vec2 centre = box.Center();
  out.push_back({Event::Type::PointerDown, engine::input::Key::Unknown, centre});
  releaseFrame_ = frame + 1;
  releaseAt_ = centre;
  nextTapFrame_ = frame + kTapSpacing;
  ++taps_;
  return true;
}

bool Autoplay::Steer(std::vector<Event>& out) {
  engine::Scene* scene = engine::Scenes() ? engine::Scenes()->ActiveScene() : nullptr;
  const auto aim = scene && CurrentPhase() == "first" ? bot::ChooseAim() : std::nullopt;
  if (!aim) {
    if (steering_) out.push_back({Event::Type::PointerUp, engine::input::Key::Unknown, finger_});
    steering_ = false;
    return false;
  }
  if (!steering_) {
    finger_ = kTouchPoint;
    out.push_back({Event::Type::PointerDown, engine::input::Key::Unknown, finger_});
    steering_ = true;
    return true;
  }
  const engine::Camera* camera = engine::Camera::Main(*scene);
  const float heading = camera ? camera->transform().EulerAngles().y : 0.0f;
  finger_ = kTouchPoint + bot::DragFor(aim->direction, heading, kDragPixels);
  out.push_back({Event::Type::PointerMove, engine::input::Key::Unknown, finger_});
  return true;
}

namespace {

bool Spent(const BulletInteractButtonDisplay& button) {
  return !button.gameObject().ActiveInHierarchy() || !button.bulletTypeSo || button.bulletTypeSo->collectedCount <= 0;
}

std::optional<glm::vec2> CentreOf(const engine::GameObject& object) {
  const auto* rect = object.GetComponent<engine::ui::RectTransform>();
  if (!rect) return std::nullopt;
  const auto box = rect->ScreenRect();
  if (box.Size().x < 1.0f || box.Size().y < 1.0f) return std::nullopt;
  return box.Center();
}

// Whether a finger on the button's centre reaches it (no overlay, such as a tutorial's dim, takes the press).
bool Reachable(const BulletInteractButtonDisplay& button) {
  const engine::Scene* scene = engine::Scenes() ? engine::Scenes()->ActiveScene() : nullptr;
  const auto centre = CentreOf(button.gameObject());
  const engine::GameObject* hit = scene && centre ? engine::ui::Raycast(*scene, *centre) : nullptr;
  for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent())
    if (&t->gameObject() == &button.gameObject()) return true;
  return false;
}

// The heaviest type first: its shots matter most while the enemies are still far away.
BulletInteractButtonDisplay* Heaviest(const LevelDisplay& level, bool reachableOnly) {
  BulletInteractButtonDisplay* best = nullptr;
  for (const auto& slot : level.fireButtonsGroupDisplay->fireButtons)
    if (slot && !Spent(*slot) && (!reachableOnly || Reachable(*slot)) &&
        (!best || slot->bulletTypeSo->power > best->bulletTypeSo->power))
      best = slot.Get();
  return best;
}

}  // namespace

bool Autoplay::HoldFire(long long frame, std::vector<Event>& out) {
  const bool fighting = CurrentPhase() == "second";
  const LevelDisplay* level = LevelDisplay::instance.Get();
  if (held_) {
    // Keep holding while the button has it: it fires at its own rate. A press that missed (the row was still
    // being laid out) is let go and tried again. A lighter button, pressed because a tutorial left only it free,
    // is let go after its first shot.
    const bool pressed = held_->button && held_->button->IsPressed();
    const bool heaviest = level && level->fireButtonsGroupDisplay && Heaviest(*level, false) == held_.Get();
    if (fighting && !Spent(*held_) && pressed && heaviest) return true;
    out.push_back({Event::Type::PointerUp, engine::input::Key::Unknown, finger_});
    held_ = {};
    nextTapFrame_ = frame + kTapSpacing;
    return true;
  }
  if (!fighting || !level || !level->fireButtonsGroupDisplay) return false;
  BulletInteractButtonDisplay* best = Heaviest(*level, true);
  if (!best) return false;
  const auto centre = CentreOf(best->gameObject());
  if (!centre) return false;
  finger_ = *centre;
  out.push_back({Event::Type::PointerDown, engine::input::Key::Unknown, finger_});
  held_ = best;
  return true;
}

void Autoplay::Poll(long long frame, std::vector<Event>& out) {
  if (frame == releaseFrame_) {
    out.push_back({Event::Type::PointerUp, engine::input::Key::Unknown, releaseAt_});
    return;
  }
  if (frame < nextTapFrame_) return;
  if (Steer(out)) return;
  if (HoldFire(frame, out)) return;
  if (TapPointedButton(frame, out)) return;
  // The first match wins: whatever screen is showing has only one of these buttons active.
  for (std::string_view name : {"StartButton", "ContinueButton", "ClaimButton"})
    if (TapButton(name, frame, out)) return;
}

}  // namespace game
