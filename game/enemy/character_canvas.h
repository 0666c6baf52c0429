// CharacterCanvas: the health bar over an enemy's head, always facing the
// camera. Shown by each hit; a bar at 2 % or less hides when its fill tween
// ends.
#pragma once

#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"

namespace game {

class CharacterCanvas : public engine::Cloneable<CharacterCanvas> {
 public:
  static constexpr float kFillSeconds = 0.4f;
  static constexpr float kHideAtOrBelow = 0.02f;

  engine::Ref<engine::ui::Image> healthFillBar;

  // Tweens the bar to `value` (0..1).
  void ChangeHealthBar(float value);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(healthFillBar);
    map.Remap(_playerCam);
  }

 protected:
  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  engine::Ref<engine::Camera> _playerCam;
};

// The health-bar template (a world-space canvas with a CharacterCanvas), filled into `root`.
void BuildCharacterCanvasTemplate(engine::GameObject& root);

}  // namespace game
