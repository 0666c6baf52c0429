// Interface pictures drawn from the models (engine/render/icon_raster.h):
// each bullet type's picture, its outlined picture and its black silhouette,
// and each weapon's fill and background pictures for the weapon reward.
// Bullets are drawn in their own materials' colours, so register the
// materials first. Sprites are square, 256 for bullets and 384 for weapons.
#pragma once

#include "game/core/bullet_type_so.h"
#include "game/core/purchasable_so.h"

namespace game::art {

inline constexpr int kBulletIconSize = 256;
inline constexpr int kWeaponPictureSize = 384;

// Registers type.sprite, type.outlineSprite and type.blackSprite.
void RegisterBulletIcons(const BulletTypeSO& type);
// Registers weapon.fillImage and weapon.backgroundImage (when named).
void RegisterWeaponPictures(const PurchasableSO& weapon, int weaponIndex);

}  // namespace game::art
