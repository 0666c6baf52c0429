// BulletTypeSO: one kind of collectable bullet (data asset).
//
// Authored in content/bullet_types.json; lives for the process. Only
// collectedCount changes at run time; whether the player owns the type lives
// in the preference store under itemName + "IsUnlocked".
#pragma once

#include <string>

namespace game {

struct BulletTypeSO {
  int levelToUnlock = 0;      // growth stage from which its pickups can be collected
  std::string sprite;         // picture (fire button, level-end reward)
  std::string outlineSprite;  // outlined picture (fire buttons)
  std::string blackSprite;    // black silhouette (next-unlock preview)
  float power = 0.0f;         // counts towards growth when collected; damage when it hits
  int damage = 0;             // designer value; nothing reads it
  float fireRate = 0.0f;      // seconds between two shots
  bool canExplode = false;
  float explodeRadius = 0.0f;  // world units
  int collectedCount = 0;      // bullets of this type carried in the current level; never saved
  int itemIndex = 0;           // magazine model and multiplier index; 0 is the starting type
  std::string itemName;        // prefixes the unlock key
  bool isUnlocked = false;     // authored as owned
  int priceToUnlock = 0;       // coins

  void IncreaseCount() { ++collectedCount; }
  void FireOneBullet() {
    if (collectedCount > 0) --collectedCount;
  }
  void ResetCount() { collectedCount = 0; }
  bool IsUnlocked();
  bool Unlock();
};

}  // namespace game
