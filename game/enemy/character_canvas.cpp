#include "game/enemy/character_canvas.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace game {

void CharacterCanvas::OnEnable() { _playerCam = engine::Camera::Main(gameObject().scene()); }

void CharacterCanvas::OnLateUpdate() {
  // A camera made after the bar became active is still found.
  if (!_playerCam) _playerCam = engine::Camera::Main(gameObject().scene());
  if (engine::Camera* cam = _playerCam.Get()) transform().SetRotation(cam->transform().Rotation());
}

void CharacterCanvas::ChangeHealthBar(float value) {
  engine::ui::Image* fill = healthFillBar.Get();
  if (!fill) return;
  // One fill tween at a time: an older one would fight the new one and could hide the bar when it ends.
  engine::tween::Kill(fill);
  engine::ui::FillTo(*fill, value, kFillSeconds).OnComplete([bar = engine::Ref<CharacterCanvas>(this), value] {
    if (bar && value <= kHideAtOrBelow) bar->gameObject().SetActive(false);
  });
}

namespace {

constexpr glm::vec2 kBarSize{128.0f, 24.0f};  // canvas units, the shape of the bar pictures
constexpr float kUnitsToMetres = 0.0085f;     // about a metre wide over the head
constexpr float kFillInset = 3.0f;

engine::ui::Image& Picture(engine::GameObject& parent, const char* name, const char* sprite, glm::vec4 color,
                           float inset) {
  engine::GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.sizeDelta = glm::vec2(-2.0f * inset);
  auto& image = o.AddComponent<engine::ui::Image>();
  image.sprite = sprite;
  image.color = color;
  image.raycastTarget = false;
  return image;
}

}  // namespace

void BuildCharacterCanvasTemplate(engine::GameObject& root) {
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.renderMode = engine::ui::RenderMode::WorldSpace;
  canvas.referenceResolution = kBarSize;
  root.transform().SetLocalScale(glm::vec3(kUnitsToMetres));
  Picture(root, "Background", "health_back", {0.1f, 0.08f, 0.1f, 0.85f}, 0.0f);
  engine::ui::Image& fill = Picture(root, "Fill", "health_fill", {0.95f, 0.22f, 0.2f, 1.0f}, kFillInset);
  fill.fillMethod = engine::ui::FillMethod::Horizontal;
  fill.fillOrigin = 0;
  root.AddComponent<CharacterCanvas>().healthFillBar = &fill;
}

}  // namespace game
