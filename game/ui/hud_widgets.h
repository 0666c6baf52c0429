// Small HUD widgets: the floating power number that pops up for every
// collected bullet, a score row and a slider with a bullet picture.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

// On a pooled text object under the canvas: the hero activates one per collected bullet.
class PowerIncreaseUi : public engine::Cloneable<PowerIncreaseUi> {
 public:
  // Local start of every pop-up under its parent, canvas units; `position` does not move it.
  static constexpr glm::vec3 kStart{0.0f, 360.0f, 0.0f};

  engine::Ref<engine::ui::Text> powerText;

  void SetPowerText(glm::vec3 position, float power);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(powerText); }

 private:
  engine::Routine PopUp();
};

class ScorePanelDisplay : public engine::Cloneable<ScorePanelDisplay> {
 public:
  std::vector<engine::Ref<engine::ui::Image>> images;
  engine::Ref<engine::ui::Text> countText;
  std::string name;

  void SetCount(int count);
  void Set(glm::vec4 color, const std::string& playerName);
};

class BulletSlider : public engine::Cloneable<BulletSlider> {
 public:
  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<engine::ui::Image> bulletSprite;
};

}  // namespace game
