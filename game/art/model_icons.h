// Interface pictures drawn from the models (engine/render/icon_raster.h):
// each bullet type's picture, its outlined picture and its black silhouette,
// and each weapon's fill and background pictures for the weapon reward.
// Bullets are drawn in their own materials' colours, so register the
// materials first. Sprites are square, 256 for bullets and 384 for weapons.
// The pictures go through the icon cache (engine/render/icon_cache.h), keyed
// by the model, its colours and the view, when a cache folder is set.
#pragma once

#include "game/art/art_jobs.h"
#include "game/art/weapon_models.h"
#include "game/core/bullet_type_so.h"
#include "game/core/purchasable_so.h"

namespace game::art {

inline constexpr int kBulletIconSize = 256;
inline constexpr int kWeaponPictureSize = 384;

// Makes and then registers type.sprite, type.outlineSprite and type.blackSprite. Reads the material colours
// when called, so call on the main thread.
ArtJob BulletIconsJob(const BulletTypeSO& type);
// Makes the weapon's pictures from its models (any thread); what it answers registers weapon.fillImage and
// weapon.backgroundImage (when named).
Registration MakeWeaponPictures(const PurchasableSO& weapon, const WeaponModels& models);

}  // namespace game::art
