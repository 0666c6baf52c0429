#include "game/meta/tutorial_builder.h"

#include <algorithm>

#include "engine/ui/mask.h"
#include "game/art/tutorial_art.h"
#include "game/meta/cutout_mask.h"
#include "game/ui/start_screen.h"
#include "game/ui/ui_builder.h"

namespace game {

using namespace ui_builder;

namespace {

constexpr glm::vec4 kGold{1.0f, 0.83f, 0.2f, 1.0f};
constexpr glm::vec4 kDim{0.02f, 0.03f, 0.06f, 0.72f};
constexpr glm::vec4 kGrey{0.12f, 0.12f, 0.14f, 0.7f};
constexpr float kHoleMargin = 12.0f;
constexpr float kHandSide = 170.0f;

// Puts `object` right before its sibling named `name`, when there is one.
void PlaceBefore(engine::GameObject& object, const char* name) {
  engine::Transform* parent = object.transform().Parent();
  const engine::Transform* sibling = parent ? parent->Find(name) : nullptr;
  if (!sibling) return;
  const auto& children = parent->Children();
  object.transform().SetSiblingIndex(
      static_cast<std::size_t>(std::find(children.begin(), children.end(), sibling) - children.begin()));
}

// A hand pointing down at the top of `display`'s buttons, hidden.
engine::Ref<engine::GameObject> Hand(engine::Scene& scene, UpgradeButtonDisplay& display) {
  // The fingertip rests just inside the button's top edge; the rest of the hand stands above it.
  const glm::vec2 tipToCentre = kHandSide * glm::vec2(0.5f - art::kHandTipX, 0.5f - art::kHandTipY);
  engine::GameObject& hand = Node(scene, "TutorialHand", display.transform(), kTop,
                                  glm::vec2(0.0f, -30.0f) + tipToCentre, {kHandSide, kHandSide});
  Picture(hand, art::kTutorialHand).raycastTarget = false;  // the press goes to the button under it
  hand.SetActive(false);
  return &hand;
}

}  // namespace

engine::Ref<Tutorial> BuildFireButtonTutorial(engine::Scene& scene, const Hud& hud,
                                              FireButtonsGroupDisplay& fireButtons) {
  engine::GameObject& object = Fill(scene, "BulletButtonTutorial", hud.canvasObject->transform());
  // Over the fire buttons, under the level-end panel: a level that ends meanwhile still takes the finger.
  PlaceBefore(object, "EndGamePanel");
  // The restart button stays over the dim: it answers at every moment of a level.
  if (engine::Transform* restart = object.transform().Parent()->Find("RestartButton"))
    PlaceBefore(restart->gameObject(), "EndGamePanel");
  auto& tutorial = object.AddComponent<Tutorial>();
  tutorial.tutName = "BulletButton";
  BulletInteractButtonDisplay* first = fireButtons.fireButtons.empty() ? nullptr : fireButtons.fireButtons[0].Get();
  if (first) tutorial.targetButton = first->button;

  engine::GameObject& mask = Fill(scene, "FireButtonMask", object.transform());
  tutorial.maskObject = mask.GetComponent<engine::ui::RectTransform>();
  // No hole until it has found the button: the row is only laid out once the second phase loads it.
  engine::GameObject& hole = Node(scene, "Hole", mask.transform(), kCentre, {0, 0}, {0, 0});
  // Round like the button; the shape only marks the hole, it neither draws nor takes the finger.
  hole.AddComponent<engine::ui::Mask>().showMaskGraphic = false;
  Picture(hole, art::kTutorialHole).raycastTarget = false;
  auto& follow = hole.AddComponent<CutoutHole>();
  if (first) follow.target = first->gameObject().GetComponent<engine::ui::RectTransform>();
  follow.margin = kHoleMargin;
  engine::GameObject& dim = Node(scene, "Dim", hole.transform(), kCentre, {0, 0}, {kCutoutReach, kCutoutReach});
  dim.AddComponent<CutoutMask>().color = kDim;
  mask.SetActive(false);

  engine::GameObject& hint = Node(scene, "FireHint", object.transform(), kBottom, {0, 540}, {1000, 120});
  Label(hint, "HOLD A BUTTON TO FIRE", 60, kGold);
  hint.SetActive(false);
  tutorial.objectToShowAtTutorial = &hint;

  object.SetActive(false);  // the level controller shows it when the second phase begins
  if (hud.canvas) hud.canvas->bulletButtonTutorial = &tutorial;
  return &tutorial;
}

engine::Ref<UpgradeButtonTutorial> BuildUpgradeButtonTutorial(engine::Scene& scene, const Hud& hud,
                                                              UpgradeManager& upgradeManager) {
  engine::GameObject* start = hud.startPanel.Get();
  if (!start) return {};
  engine::GameObject& grey = Fill(scene, "TutorialGreyBackground", start->transform());
  PlaceBefore(grey, upgradeManager.gameObject().name.c_str());  // the panel's buttons stay bright above it
  Picture(grey, "dim", kGrey);                                  // and it takes the finger everywhere else
  grey.SetActive(false);

  engine::GameObject& object = scene.CreateObject("UpgradeButtonTutorial", &start->transform());
  auto& tutorial = object.AddComponent<UpgradeButtonTutorial>();
  tutorial.tutName = "UpgradeButton";
  tutorial.firstUpgradeButtonDisplay = upgradeManager.timeButtonDisplay;
  tutorial.secondUpgradeButtonDisplay = upgradeManager.sizeButtonDisplay;
  tutorial.thirdUpgradeButtonDisplay = upgradeManager.speedButtonDisplay;
  tutorial.greyBackground = &grey;
  engine::Ref<engine::GameObject>* hands[] = {&tutorial.handFirst, &tutorial.handSecond, &tutorial.handThird};
  const engine::Ref<UpgradeButtonDisplay>* displays[] = {
      &upgradeManager.timeButtonDisplay, &upgradeManager.sizeButtonDisplay, &upgradeManager.speedButtonDisplay};
  for (int i = 0; i < 3; ++i)
    if (UpgradeButtonDisplay* display = displays[i]->Get()) *hands[i] = Hand(scene, *display);
  // The start button waits for the end of the walk-through, which only starts when it can be finished.
  if (const auto* screen = start->GetComponent<StartScreen>(); screen && screen->startButton)
    tutorial.toHideObject = &screen->startButton->gameObject();
  return &tutorial;
}

}  // namespace game
