#include "game/art/model_icons.h"

#include "engine/render/icon_raster.h"
#include "engine/render/sprite_library.h"
#include "game/art/art_names.h"
#include "game/art/bullet_models.h"
#include "game/art/model_kit.h"
#include "game/art/weapon_models.h"

namespace game::art {
namespace {

// Bullets lean to the right and are seen from a little above, the way ammunition icons show them.
engine::icon::View BulletView() {
  engine::icon::View v;
  v.forward = {0.0f, -0.42f, 1.0f};
  v.light = {0.55f, -0.75f, 0.45f};
  v.margin = 0.1f;
  v.ambient = 0.5f;
  v.highlight = 0.35f;
  return v;
}

// Weapons from their right side, the muzzle to the right.
engine::icon::View WeaponView() {
  engine::icon::View v;
  v.forward = {-1.0f, -0.25f, 0.12f};
  v.light = {-0.4f, -0.8f, 0.45f};
  v.margin = 0.06f;
  v.ambient = 0.5f;
  v.supersample = 2;  // big enough to be smooth with four samples a pixel
  return v;
}

}  // namespace

void RegisterBulletIcons(const BulletTypeSO& type) {
  MeshData leaning;
  prim::Append(leaning, BulletModel(type), prim::Place({}, {0.0f, 35.0f, -32.0f}));
  const auto colors = engine::icon::MaterialColors({PickupMaterial(type), PickupMetalMaterial(type)});
  const engine::Bitmap picture =
      engine::icon::Rasterize(leaning, colors, kBulletIconSize, kBulletIconSize, BulletView());
  // The outline: a white band with a thin dark edge round it, as the fire buttons show a chosen type.
  const float band = 0.035f * kBulletIconSize;
  engine::Bitmap outlined = engine::icon::Outline(picture, band, {1.0f, 1.0f, 1.0f, 1.0f});
  outlined = engine::icon::Outline(outlined, 0.012f * kBulletIconSize, {0.1f, 0.12f, 0.18f, 1.0f});
  engine::RegisterSprite(type.blackSprite, engine::icon::Silhouette(picture));
  engine::RegisterSprite(type.outlineSprite, std::move(outlined));
  engine::RegisterSprite(type.sprite, picture);
}

void RegisterWeaponPictures(const PurchasableSO& weapon, int weaponIndex) {
  const MeshData whole = WholeWeapon(WeaponModelsFor(weapon, weaponIndex));
  const engine::Bitmap picture =
      engine::icon::Rasterize(whole, {}, kWeaponPictureSize, kWeaponPictureSize, WeaponView());
  if (!weapon.backgroundImage.empty())
    engine::RegisterSprite(weapon.backgroundImage, engine::icon::Silhouette(picture, {0.16f, 0.18f, 0.24f, 0.9f}));
  if (!weapon.fillImage.empty()) engine::RegisterSprite(weapon.fillImage, picture);
}

}  // namespace game::art
