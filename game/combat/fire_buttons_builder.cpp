#include "game/combat/fire_buttons_builder.h"

#include <algorithm>
#include <string>

#include "engine/ui/grid_layout_group.h"
#include "game/ui/ui_builder.h"

namespace game {

using namespace ui_builder;

namespace {

constexpr glm::vec2 kCell{190.0f, 190.0f};
constexpr glm::vec2 kGap{20.0f, 20.0f};
constexpr glm::vec4 kCountBack{0.08f, 0.1f, 0.16f, 0.85f};

BulletInteractButtonDisplay& Slot(engine::Scene& scene, engine::Transform& group, int index) {
  engine::GameObject& slot = Node(scene, "FireButton" + std::to_string(index), group, kCentre, {0, 0}, kCell);
  Picture(slot, "button_fire");
  auto& display = slot.AddComponent<BulletInteractButtonDisplay>();
  display.button = &slot.AddComponent<engine::ui::Button>();

  // The bullet's picture; it sweeps back in, clockwise from the top, while the button cools down.
  auto& icon = Picture(Node(scene, "Icon", slot.transform(), kCentre, {0, 6}, {136, 136}), "");
  icon.fillMethod = engine::ui::FillMethod::Radial360;
  icon.fillOrigin = 2;
  icon.fillClockwise = true;
  icon.preserveAspect = true;
  icon.raycastTarget = false;
  display.image = &icon;

  engine::GameObject& count = Node(scene, "Count", slot.transform(), {1.0f, 0.0f}, {-34, 30}, {84, 56});
  Picture(count, "pill", kCountBack).raycastTarget = false;
  display.countText = &Label(Node(scene, "CountText", count.transform(), kCentre, {0, 0}, {84, 56}), "0", 40);
  return display;
}

}  // namespace

FireButtonsGroupDisplay& BuildFireButtons(engine::Scene& scene, engine::Transform& canvasRoot, int slotCount) {
  // Two lines of cells at most, over the bottom of the 1080 x 1920 canvas.
  const glm::vec2 area(1040.0f, 2.0f * kCell.y + kGap.y + 20.0f);
  engine::GameObject& group = Node(scene, "FireButtons", canvasRoot, kBottom, {0, 60 + area.y / 2}, area);
  // Under the level-end panel, so the dimmed panel covers the buttons and takes the finger first.
  const auto& siblings = canvasRoot.Children();
  if (const engine::Transform* end = canvasRoot.Find("EndGamePanel"))
    group.transform().SetSiblingIndex(
        static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), end) - siblings.begin()));

  auto& grid = group.AddComponent<engine::ui::GridLayoutGroup>();
  grid.cellSize = kCell;
  grid.spacing = kGap;
  grid.constraint = engine::ui::GridLayoutGroup::Constraint::FixedRowCount;  // the count is lines of buttons
  grid.constraintCount = 1;
  grid.startCorner = engine::ui::GridLayoutGroup::Corner::UpperLeft;
  grid.startAxis = engine::ui::GridLayoutGroup::Axis::Horizontal;
  grid.childAlignment = engine::ui::Alignment::LowerCenter;

  auto& display = group.AddComponent<FireButtonsGroupDisplay>();
  display.gridLayoutGroup = &grid;
  display.useOutlinedSprite = true;  // the outlined pictures are drawn for these buttons
  for (int i = 0; i < slotCount; ++i) display.fireButtons.emplace_back(&Slot(scene, group.transform(), i));
  group.SetActive(false);
  return display;
}

}  // namespace game
