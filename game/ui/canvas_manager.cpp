/*
 * Drives the in-game counters and the end-of-level pages from the saved preferences and the
 * current level. During play ChangeProgressBar shows the score and saves the best one, which
 * OnEnable reads back. LevelCompleteUi records the outcome and picks the pages: a win opens the
 * bullet page and leaves the coin and weapon page to ShowOtherRewardUi, a failure goes straight to
 * the coins. ClaimRewardAndLoadNextLevel pays by the outcome stored there, so LevelCompleteUi has
 * to run first.
 */
#include "game/ui/canvas_manager.h"

#include <cstdio>

#include "engine/prefs/prefs.h"
#include "engine/tween/shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/default_analytics.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/core/singleton.h"
#include "game/level/level_display.h"
#include "game/meta/upgrade_manager.h"
#include "game/ui/coin_explotion.h"

namespace game {

namespace tw = engine::tween;

engine::Ref<CanvasManager> CanvasManager::instance;

std::string FormatF(float value) {
  // The longest float in this format needs a sign, 39 digits, the point and two decimals, 43
  // characters, so 64 never truncates.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

namespace {

// Entry `index` of a list, or nullptr past its end: the lists are authored, the index comes from the save.
template <class T>
T* Entry(const std::vector<T*>& list, long long index) {
  // The comparison is signed so that a negative index is rejected before the cast could turn it
  // into a huge one. Callers add their offset as long long, which keeps a large saved number from
  // overflowing int.
  return index >= 0 && index < static_cast<long long>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

void ShowSprite(const engine::Ref<engine::ui::Image>& image, const std::string* sprite) {
  if (!image) return;
  if (sprite) image->sprite = *sprite;
  // Past the end of the authored list there is nothing to preview: hide the picture rather than show a stale one.
  image->gameObject().SetActive(sprite != nullptr);
}

const std::vector<BulletTypeSO*>& BulletTypes() {
  // Static, because the function returns a reference that has to outlive the call when there is no
  // GameManager.
  static const std::vector<BulletTypeSO*> kNone;
  return GameManager::instance ? GameManager::instance->bulletTypes : kNone;
}

}  // namespace

void CanvasManager::OnCreate() { RegisterSingleton(instance, *this); }

void CanvasManager::OnEnable() {
  using engine::prefs::GetFloat;
  using engine::prefs::GetInt;
  if (maxScoreSlider) {
    // The first-game flag is set by LevelCompleteUi, so the best-score marker stays hidden until
    // one level has ended, won or lost.
    if (GetInt(keys::kFirstGamePlayed) == 0) maxScoreSlider->gameObject().SetActive(false);
    maxScoreSlider->SetValueWithoutNotify(GetFloat(keys::kMaxScoreSlider));
  }
  if (maxScoreText) maxScoreText->text = FormatF(GetFloat(keys::kMaxScore));
  if (attemptText) attemptText->text = "Attempt:" + std::to_string(GetInt(keys::kAttempt));
}

void CanvasManager::OnStart() {
  // With level 3 saved this asks for index 5; a list of five types ends at index 4, so the preview
  // is hidden.
  const BulletTypeSO* next = Entry(BulletTypes(), engine::prefs::GetInt(keys::kLevel) + 2LL);
  ShowSprite(nextBulletUnlock, next ? &next->blackSprite : nullptr);
}

void CanvasManager::OnUpdate() {
  // Read every frame so that the text follows the gauge while FillTo animates it: a fill of 0.5
  // reads "%50.00".
  if (fillValueText && newWeaponFillImage)
    fillValueText->text = "%" + FormatF(newWeaponFillImage->FillAmount() * 100.0f);
}

void CanvasManager::UpdateMoney(int newValue) {
  if (!moneyText) return;
  moneyText->text = std::to_string(newValue);
  engine::Transform& label = moneyText->transform();
  // A shake still running would read its rest from mid-shake and leave the counter tilted.
  tw::Kill(&label);
  label.SetLocalEulerAngles(glm::vec3(0.0f));
  tw::ShakeRotation(label, {0.2f, glm::vec3(3.6f), 6, 90.0f, false, true});
}

void CanvasManager::ChangeProgressBar(float value, float valueLimit) {
  using engine::prefs::GetFloat;
  using engine::prefs::SetFloat;
  // An empty field has no ratio; count it as done rather than writing NaN into the save.
  const float ratio = valueLimit > 0.0f ? value / valueLimit : 1.0f;
  SetFloat(keys::kCurrentScore, ratio);
  // The best is judged by ratio, not by value, so scores against different limits compare fairly.
  // With 30 of 40 and a saved ratio of 0.5, 0.75 wins and both 30 and 0.75 are saved; an equal
  // ratio changes nothing.
  if (ratio > GetFloat(keys::kMaxScoreSlider)) {
    SetFloat(keys::kMaxScore, value);
    SetFloat(keys::kMaxScoreSlider, ratio);
    if (maxScoreText) maxScoreText->text = FormatF(value);
    if (maxScoreSlider) maxScoreSlider->gameObject().SetActive(false);
  }
  if (currentScoreSlider) currentScoreSlider->SetValueWithoutNotify(ratio);
  if (currentScoreText) currentScoreText->text = FormatF(value);
  if (progressFillImage) engine::ui::FillTo(*progressFillImage, ratio, 0.4f);
}

engine::Routine CanvasManager::ShowSizeUpScale() {
  if (!sizeUpText) co_return;
  engine::Transform& label = sizeUpText->transform();
  label.gameObject().SetActive(true);
  // Each tween is awaited, so the label is switched off only after it has grown for 0.5 s and
  // shrunk for 0.2 s.
  co_await tw::WaitForCompletion(
      tw::ScaleTo(label, glm::vec3(2.0f), 0.5f).From(glm::vec3(0.0f)).SetEase(tw::Ease::OutElastic));
  co_await tw::WaitForCompletion(tw::ScaleTo(label, glm::vec3(0.0f), 0.2f));
  label.gameObject().SetActive(false);
}

void CanvasManager::NotEnoughSizeText() {
  if (!notEnoughSizeText) return;
  engine::Transform& notice = notEnoughSizeText->transform();
  // The steps are chained by callbacks, grow 0.5 s, shake 0.3 s, shrink 0.2 s, and the call
  // returns at once. The lambdas refer to the Transform itself, not to a local, so it must outlive
  // the whole chain.
  tw::ScaleTo(notice, glm::vec3(1.0f), 0.5f).From(glm::vec3(0.0f)).SetEase(tw::Ease::OutElastic).OnComplete([&notice] {
    tw::ShakeScale(notice, {0.3f, glm::vec3(0.4f), 10, 90.0f, false, true}).OnComplete([&notice] {
      tw::ScaleTo(notice, glm::vec3(0.0f), 0.2f);
    });
  });
}

engine::Routine CanvasManager::TimeIsUp() {
  if (!timeIsUp) co_return;
  engine::Transform& notice = timeIsUp->transform();
  timeIsUp->SetActive(true);
  co_await tw::WaitForCompletion(tw::ScaleTo(notice, glm::vec3(1.0f), 0.5f).From(glm::vec3(0.0f)));
  co_await engine::WaitSeconds{1.2f};
  // Not awaited: the routine ends as the shrink begins, and the notice stays active at scale zero.
  tw::ScaleTo(notice, glm::vec3(0.0f), 0.5f);
}

void CanvasManager::SecondStage() { StartRoutine(TimeIsUp()); }

void CanvasManager::LevelCompleteUi(bool isLevelCompleted) {
  using engine::prefs::GetInt;
  using engine::prefs::SetFloat;
  using engine::prefs::SetInt;
  SetInt(keys::kFirstGamePlayed, 1);
  _isLevelCompleted = isLevelCompleted;
  const LevelDisplay* level = LevelDisplay::instance.Get();
  if (isLevelCompleted) {
    const BulletTypeSO* unlocked = Entry(BulletTypes(), GetInt(keys::kLevel) + 1LL);
    ShowSprite(newBulletImage, unlocked ? &unlocked->sprite : nullptr);
    DefaultAnalytics::LevelCompleted();
    // The attempts and best score belong to the level just won, so they start over. A failure
    // keeps the best score and adds an attempt.
    SetInt(keys::kAttempt, 0);
    SetFloat(keys::kMaxScore, 0.0f);
    SetFloat(keys::kMaxScoreSlider, 0.0f);
    if (GameManager* gm = GameManager::instance.Get(); gm && gm->upgradeManager) gm->upgradeManager->Reset();
    if (bulletRewardUi) {
      bulletRewardUi->SetActive(true);
      // Zero from the start, so the page cannot be seen during the 0.5 s delay before it grows.
      bulletRewardUi->transform().SetLocalScale(glm::vec3(0.0f));
      tw::ScaleTo(bulletRewardUi->transform(), glm::vec3(1.0f), 0.8f)
          .From(glm::vec3(0.0f))
          .SetDelay(0.5f)
          .SetEase(tw::Ease::OutBounce);
    }
    // ShowOtherRewardUi tests this object's active flag, so hiding it here also skips the weapon
    // pictures there.
    if (GetInt(keys::kUsingIndex) >= 2 && weaponRewardUi) weaponRewardUi->SetActive(false);
    if (coinText) coinText->text = std::to_string(level ? level->winCoinReward : 0);
    // Past the last bullet type there is no new one to show: the empty first page is skipped.
    if (!unlocked) {
      if (bulletRewardUi) bulletRewardUi->SetActive(false);
      ShowOtherRewardUi();
    }
  } else {
    DefaultAnalytics::LevelFailed();
    if (coinText) coinText->text = std::to_string(level ? level->failCoinReward : 0);
    if (bulletRewardUi) bulletRewardUi->SetActive(false);
    if (weaponRewardUi) weaponRewardUi->SetActive(false);
    if (otherRewardsUi) otherRewardsUi->SetActive(true);
    SetInt(keys::kAttempt, GetInt(keys::kAttempt) + 1);
    if (levelCompletedText) levelCompletedText->text = "REWARD";
    if (rewardText) rewardText->gameObject().SetActive(false);
    if (otherRewardsUi) tw::LocalMoveTo(otherRewardsUi->transform(), glm::vec3(0.0f, 260.0f, 0.0f), 0.6f);
  }
  if (nextLevelButton) nextLevelButton->text = isLevelCompleted ? "NEXT LEVEL" : "PLAY AGAIN";
  if (endGamePanel) endGamePanel->SetActive(true);
}

// Only opens the panel; the texts, rewards and saved attempt of a failure are handled by
// LevelCompleteUi(false).
void CanvasManager::LevelFailedUi() {
  if (endGamePanel) endGamePanel->SetActive(true);
}

void CanvasManager::ShowOtherRewardUi() {
  using engine::prefs::GetFloat;
  using engine::prefs::GetInt;
  using engine::prefs::SetFloat;
  if (bulletRewardUi) tw::ScaleTo(bulletRewardUi->transform(), glm::vec3(0.0f), 0.3f).SetEase(tw::Ease::OutBounce);
  if (weaponRewardUi && weaponRewardUi->ActiveSelf()) {
    const GameManager* gm = GameManager::instance.Get();
    const PurchasableSO* next = gm ? Entry(gm->weapons, GetInt(keys::kUsingIndex) + 1LL) : nullptr;
    if (next && newWeaponFillImage) newWeaponFillImage->sprite = next->fillImage;
    if (next && newWeaponBackgroundImage) newWeaponBackgroundImage->sprite = next->backgroundImage;
    // The gauge is put back at the saved fill first, so the animation below continues from where
    // the last win left it.
    if (newWeaponFillImage) newWeaponFillImage->SetFillAmount(GetFloat(keys::kLastFillValue));
  }
  if (otherRewardsUi) {
    otherRewardsUi->SetActive(true);
    tw::ScaleTo(otherRewardsUi->transform(), glm::vec3(1.0f), 0.3f).From(glm::vec3(0.0f)).SetEase(tw::Ease::OutBounce);
  }
  const LevelDisplay* level = LevelDisplay::instance.Get();
  const bool completesWeapon = level && level->isCompletingRewardWeapon;
  if (newWeaponFillImage) engine::ui::FillTo(*newWeaponFillImage, completesWeapon ? 1.0f : 0.5f, 1.0f);
  // A win that does not complete the weapon fills the gauge to 0.5 and saves 0.5; the completing
  // one fills it to 1 but saves 0, so the next weapon starts empty.
  SetFloat(keys::kLastFillValue, completesWeapon ? 0.0f : 0.5f);
  // Unlocking comes last, so the pictures above are chosen from the weapon index as it was before
  // the unlock.
  if (completesWeapon)
    if (GameManager* gm = GameManager::instance.Get()) gm->UnlockNewWeapon();
}

void CanvasManager::ClaimRewardAndLoadNextLevel() {
  const LevelDisplay* level = LevelDisplay::instance.Get();
  // Without a level the reward is 0, the same fallback the coin text uses, so the amount paid
  // matches the one shown.
  const int coins = level ? (_isLevelCompleted ? level->winCoinReward : level->failCoinReward) : 0;
  if (CoinExplotion* burst = CoinExplotion::Instance.Get()) burst->AddMoneyExplotion(coins);
}

void CanvasManager::StartTheGame() {
  if (GameManager* gm = GameManager::instance.Get()) gm->ToGameScreen();
}

void CanvasManager::ResetLevel() {
  if (GameManager* gm = GameManager::instance.Get()) gm->LoadSameLevel();
}

}  // namespace game
