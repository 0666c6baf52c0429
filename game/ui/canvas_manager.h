// CanvasManager: the level scene's interface.
//
// Money counter, level number, the first phase's progress panel with the best
// attempt, the size-up / too-small / time-is-up notices and the level-end
// panel with its two pages. Besides showing things it keeps the level-end
// bookkeeping of the preference store (attempts, best progress, weapon
// progress) and reports level completion or failure to analytics.
// Reached through `instance`; buttons are bound to StartTheGame,
// ShowOtherRewardUi, ClaimRewardAndLoadNextLevel and ResetLevel.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/meta/tutorial.h"

namespace game {

class CanvasManager : public engine::Cloneable<CanvasManager> {
 public:
  static engine::Ref<CanvasManager> instance;

  engine::Ref<engine::ui::Text> moneyText;
  engine::Ref<engine::GameObject> gamePanel;
  engine::Ref<engine::GameObject> endGamePanel;
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::GameObject> scoreProgressPanel;
  engine::Ref<Tutorial> bulletButtonTutorial;  // its object is shown when the second phase begins
  engine::Ref<engine::ui::Image> progressFillImage;
  engine::Ref<engine::ui::Slider> maxScoreSlider;
  engine::Ref<engine::ui::Slider> currentScoreSlider;
  engine::Ref<engine::ui::Text> maxScoreText;
  engine::Ref<engine::ui::Text> currentScoreText;
  engine::Ref<engine::GameObject> notEnoughSizeText;
  engine::Ref<engine::ui::Image> newBulletImage;
  engine::Ref<engine::ui::Image> newWeaponBackgroundImage;
  engine::Ref<engine::ui::Image> newWeaponFillImage;
  engine::Ref<engine::ui::Text> fillValueText;
  engine::Ref<engine::ui::Text> coinText;
  engine::Ref<engine::ui::Text> attemptText;
  engine::Ref<engine::ui::Text> levelCompletedText;
  engine::Ref<engine::ui::Text> rewardText;
  engine::Ref<engine::GameObject> onUiObjectParent;
  engine::Ref<engine::ui::Text> sizeUpText;
  engine::Ref<engine::GameObject> timeIsUp;
  engine::Ref<engine::ui::Text> newBulletUnlockedText;
  engine::Ref<engine::ui::Image> nextBulletUnlock;
  engine::Ref<engine::GameObject> bulletRewardUi;
  engine::Ref<engine::GameObject> otherRewardsUi;
  engine::Ref<engine::GameObject> weaponRewardUi;
  engine::Ref<engine::ui::Text> nextLevelButton;

  void UpdateMoney(int newValue);
  void ChangeProgressBar(float value, float valueLimit);
  engine::Routine ShowSizeUpScale();
  void NotEnoughSizeText();
  engine::Routine TimeIsUp();
  void SecondStage();
  void LevelCompleteUi(bool isLevelCompleted);
  void LevelFailedUi();
  void ShowOtherRewardUi();
  void ClaimRewardAndLoadNextLevel();
  void StartTheGame();
  void ResetLevel();

  bool IsLevelCompleted() const { return _isLevelCompleted; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  bool _isLevelCompleted = false;
};

// Fixed-point with two decimals, the game's "F" format.
std::string FormatF(float value);

}  // namespace game
