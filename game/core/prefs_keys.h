// Every fixed key of the preference store, and the suffixes of the keys built
// from a data asset's name. The texts are the saved data's format: never change them.
#pragma once

#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kMoney = "money";
inline constexpr std::string_view kUsingIndex = "usingIndex";
inline constexpr std::string_view kLastFillValue = "lastFillValue";
inline constexpr std::string_view kFirstGamePlayed = "firstGamePlayed";
inline constexpr std::string_view kAttempt = "Attempt";
inline constexpr std::string_view kMaxScore = "maxScore";
inline constexpr std::string_view kMaxScoreSlider = "maxScoreSlider";
inline constexpr std::string_view kCurrentScore = "currentScore";
inline constexpr std::string_view kSelectedIndex = "SelectedIndex";

// Keys of our own, beyond the game's save format above.
// Coins of a level end not yet claimed: paid at the next scene start if the game closed before the claim.
inline constexpr std::string_view kPendingReward = "pendingReward";

inline constexpr std::string_view kUnlockedSuffix = "IsUnlocked";
inline constexpr std::string_view kUpgradeLevelSuffix = "level";
inline constexpr std::string_view kTutorialSuffix = "completed";

// The name comes first, the suffix second, with no separator.
inline std::string Built(std::string_view name, std::string_view suffix) {
  std::string key(name);
  key += suffix;
  return key;
}

}  // namespace game::keys
