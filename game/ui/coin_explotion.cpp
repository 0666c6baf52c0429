/*
 * Runs a reward payout as a chain of tweens and coroutines driven by two arrival counters.
 * AddMoneyExplotion spawns the coins and sends them out; each finished flight calls
 * DagilmaControl, whose last call starts Cek. Each flight home ends in CloseAllMoney, and the
 * first of these calls Credit, which pays and schedules the scene load. Nothing here resets the
 * counters or flags, so one instance serves one payout.
 */
#include "game/ui/coin_explotion.h"

#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/tween/shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/fx/sounds.h"
#include "game/ui/canvas_manager.h"

namespace game {

namespace tw = engine::tween;

engine::Ref<CoinExplotion> CoinExplotion::Instance;

void CoinExplotion::OnCreate() { Instance = engine::Ref<CoinExplotion>(this); }

void CoinExplotion::OnStart() {
  // Kept from the prefab so that Cek can turn the coins back after the scatter points have given
  // each its own rotation.
  if (moneyPrefab) standartMoneyRotate_ = moneyPrefab->transform().Rotation();
  if (CanvasManager* canvas = CanvasManager::instance.Get()) transform().SetParent(&canvas->transform(), true);
}

void CoinExplotion::AddMoneyExplotion(int para) {
  if (pasif_) return;
  money_ = para;
  pasif_ = true;
  if (dagilma.empty() || !moneyPrefab || !startPos) {
    // Without coins nothing would ever arrive: pay at once instead of keeping the reward and the player waiting.
    Credit();
    return;
  }
  engine::Scene& scene = gameObject().scene();
  for (const auto& point : dagilma) {
    engine::GameObject& coin = scene.Instantiate(*moneyPrefab);
    coin.transform().SetPosition(startPos->transform().Position());
    coin.transform().SetRotation(moneyPrefab->transform().Rotation());
    coin.transform().SetParent(&startPos->transform(), true);
    moneyList_.emplace_back(coin);
    // An unset scatter point still gets its coin, which just stays at the start: DagilmaControl
    // waits for as many arrivals as dagilma has entries.
    const glm::vec3 target = point ? point->transform().Position() : startPos->transform().Position();
    const glm::quat turn = point ? point->transform().Rotation() : coin.transform().Rotation();
    tw::MoveTo(coin.transform(), target, engine::random::Range(0.3f, 0.5f)).SetEase(easeType).OnComplete([this] {
      DagilmaControl();
    });
    tw::RotateTo(coin.transform(), turn, 0.3f).SetEase(tw::Ease::Linear);
    coin.transform().SetLocalScale(glm::vec3(1.0f));
  }
}

void CoinExplotion::DagilmaControl() {
  ++dagilanSayi_;
  if (dagilanSayi_ == static_cast<int>(dagilma.size())) StartRoutine(Cek(kGatherDelay));
}

engine::Routine CoinExplotion::Cek(float wait) {
  co_await engine::WaitSeconds{wait};
  const glm::vec3 end = endPos ? endPos->transform().Position() : transform().Position();
  for (const auto& ref : moneyList_) {
    engine::GameObject* coin = ref.Get();
    if (!coin) continue;
    tw::MoveTo(coin->transform(), end, engine::random::Range(0.5f, 0.7f)).SetEase(tw::Ease::Linear).OnComplete([this] {
      CloseAllMoney();
    });
    tw::RotateTo(coin->transform(), standartMoneyRotate_, 0.4f).SetEase(tw::Ease::Linear);
  }
}

// With ten coins, arrival 1 pays while the others are still flying, and arrival 10 destroys them
// all together. Coins that have landed stay visible until then.
void CoinExplotion::CloseAllMoney() {
  ++cikanSayi_;
  sounds::Play(sounds::Cue::Coin);
  if (cikanSayi_ == static_cast<int>(moneyList_.size()) && !moneyList_.empty())
    for (const auto& coin : moneyList_)
      if (coin) engine::Destroy(*coin);
  if (!claimMoney) Credit();
}

void CoinExplotion::Credit() {
  // Set before paying, so that the arrivals still to come find it in CloseAllMoney and do not pay
  // again.
  claimMoney = true;
  {
    // Paid and no longer owed in one commit: a crash neither loses the reward nor pays it twice.
    engine::prefs::WriteGroup group;
    if (GameManager* gm = GameManager::instance.Get()) gm->ChangeMoney(true, money_);
    engine::prefs::SetInt(keys::kPendingReward, 0);
  }
  StartRoutine(NextLevel());
}

engine::Routine CoinExplotion::NextLevel() {
  co_await engine::WaitSeconds{kNextLevelDelay};
  if (GameManager* gm = GameManager::instance.Get()) gm->LoadNextLevel();
}

}  // namespace game
