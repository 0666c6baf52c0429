// CoinExplotion: the payout of a claimed reward.
//
// Coins spring from a start point to the scatter points, pause, then fly to
// the end point (the money counter). The first coin to arrive credits the
// whole reward; 0.75 s later the next level scene loads (the same one after a
// failure). One burst per scene: a second claim is ignored.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/tween/ease.h"

namespace game {

class CoinExplotion : public engine::Cloneable<CoinExplotion> {
 public:
  // The last one created wins; there is one per level scene.
  static engine::Ref<CoinExplotion> Instance;

  static constexpr float kGatherDelay = 0.4f;
  static constexpr float kNextLevelDelay = 0.75f;

  bool meta = false;  // designer value; nothing reads it
  engine::Ref<engine::GameObject> startPos;
  engine::Ref<engine::GameObject> endPos;
  std::vector<engine::Ref<engine::GameObject>> dagilma;  // scatter points, one coin each
  engine::Ref<engine::GameObject> moneyPrefab;
  engine::tween::Ease easeType = engine::tween::Ease::OutQuad;
  bool claimMoney = false;

  void AddMoneyExplotion(int para);

  int CoinCount() const { return static_cast<int>(moneyList_.size()); }
  bool IsBursting() const { return pasif_; }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void DagilmaControl();
  engine::Routine Cek(float wait);
  void CloseAllMoney();
  engine::Routine NextLevel();
  void Credit();

  int dagilanSayi_ = 0;
  int cikanSayi_ = 0;
  std::vector<engine::Ref<engine::GameObject>> moneyList_;
  bool pasif_ = false;
  glm::quat standartMoneyRotate_{1, 0, 0, 0};
  int money_ = 0;
};

}  // namespace game
