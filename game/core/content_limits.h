// Upper bounds on the counts, indices and amounts a content file may hold. They sit far above anything a
// designer needs and well below what would take minutes to build, run out of memory or overflow an int while
// playing (a pool count builds that many objects at start; a magazine multiplier is multiplied by slot
// counts). The README's Content section lists them.
#pragma once

#include <cstdint>

namespace game::content_limits {

inline constexpr std::uintmax_t kFileBytes = 4u << 20;  // any one content file

inline constexpr int kBulletTypes = 64;
inline constexpr int kWeapons = 64;
inline constexpr int kGrowthStages = 64;
inline constexpr int kUpgradeLevels = 100;  // entries of pricesToUpgradeByLevel and valuesByLevel
inline constexpr int kLevels = 1000;
inline constexpr int kCurveKeys = 256;

inline constexpr int kPoolCount = 1000;
inline constexpr int kMagazineMultiplier = 100;

inline constexpr int kPickupsPerLevel = 5000;
inline constexpr int kWavesPerLevel = 50;
inline constexpr int kEnemiesPerLevel = 500;
inline constexpr int kDecorationsPerLevel = 1000;

inline constexpr int kLevelSeconds = 3600;
inline constexpr int kSubLevelsPerStage = 1000;
inline constexpr int kPrice = 1'000'000'000;  // any price, in coins
inline constexpr int kReward = 1'000'000;     // a level's coin reward
inline constexpr int kDamage = 1'000'000;
inline constexpr int kStagePower = 1'000'000'000;

}  // namespace game::content_limits
