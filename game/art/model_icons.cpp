/*
 * Draws interface pictures from the 3D models in two steps. The first builds the model, hashes it
 * with its view and colours, and gets the pictures through the icon cache; the second, returned as
 * a closure, registers them as sprites. A shared pointer carries the result from one to the other.
 * The bullet type or weapon is held by reference, so it must outlive both steps.
 */
#include "game/art/model_icons.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/render/icon_cache.h"
#include "engine/render/icon_raster.h"
#include "engine/render/sprite_library.h"
#include "game/art/art_names.h"
#include "game/art/bullet_models.h"
#include "game/art/model_kit.h"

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

// The outline: a white band with a thin dark edge round it, as the fire buttons show a chosen type.
constexpr float kBand = 0.035f * kBulletIconSize;
// About 3 pixels at 256, outside a band of about 9, so the whole outline adds some 12 pixels round
// the bullet.
constexpr float kEdge = 0.012f * kBulletIconSize;
constexpr glm::vec4 kBandColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kEdgeColor{0.1f, 0.12f, 0.18f, 1.0f};
constexpr glm::vec4 kWeaponShadow{0.16f, 0.18f, 0.24f, 0.9f};

void Report(const engine::icon::Cached& cached) {
  if (!cached.damage.empty()) engine::log::Warn("art", cached.damage);
}

}  // namespace

ArtJob BulletIconsJob(const BulletTypeSO& type) {
  // Looked up now and captured by value, so the job itself asks nothing of the material registry.
  const auto colors = engine::icon::MaterialColors({PickupMaterial(type), PickupMetalMaterial(type)});
  return [&type, colors]() -> Registration {
    MeshData leaning;
    prim::Append(leaning, BulletModel(type), prim::Place({}, {0.0f, 35.0f, -32.0f}));
    const engine::icon::View view = BulletView();
    engine::icon::Fingerprint key;
    // Whatever changes the pictures has to go into the key, or a stale picture could come back
    // from the cache.
    key.Add(leaning).Add(colors).Add(view).Add(kBulletIconSize).Add(kBand).Add(kEdge);
    key.Add(&kBandColor, sizeof kBandColor).Add(&kEdgeColor, sizeof kEdgeColor);
    auto make = [&] {
      const engine::Bitmap picture = engine::icon::Rasterize(leaning, colors, kBulletIconSize, kBulletIconSize, view);
      engine::Bitmap outlined = engine::icon::Outline(picture, kBand, kBandColor);
      // Applied to the result of the first outline, so the dark edge lies outside the white band.
      outlined = engine::icon::Outline(outlined, kEdge, kEdgeColor);
      return std::vector<engine::Bitmap>{picture, std::move(outlined), engine::icon::Silhouette(picture)};
    };
    auto cached =
        std::make_shared<engine::icon::Cached>(engine::icon::MakeCached("bullet_" + type.sprite, key.Value(), make));
    return [&type, cached] {
      Report(*cached);
      // The indices below follow the order make returns: picture, outlined, silhouette. Any other
      // count registers nothing.
      if (cached->pictures.size() != 3) return;
      // The bitmaps are moved out of the shared result, so this registration is good for a single
      // run.
      engine::RegisterSprite(type.blackSprite, std::move(cached->pictures[2]));
      engine::RegisterSprite(type.outlineSprite, std::move(cached->pictures[1]));
      engine::RegisterSprite(type.sprite, std::move(cached->pictures[0]));
    };
  };
}

Registration MakeWeaponPictures(const PurchasableSO& weapon, const WeaponModels& models) {
  // Neither picture is named, so nothing is drawn and the caller gets a null Registration.
  if (weapon.fillImage.empty() && weapon.backgroundImage.empty()) return nullptr;
  const MeshData whole = WholeWeapon(models);
  const engine::icon::View view = WeaponView();
  engine::icon::Fingerprint key;
  key.Add(whole).Add(view).Add(kWeaponPictureSize).Add(&kWeaponShadow, sizeof kWeaponShadow);
  auto make = [&] {
    engine::Bitmap picture = engine::icon::Rasterize(whole, {}, kWeaponPictureSize, kWeaponPictureSize, view);
    engine::Bitmap shadow = engine::icon::Silhouette(picture, kWeaponShadow);
    return std::vector<engine::Bitmap>{std::move(picture), std::move(shadow)};
  };
  // Both pictures are made even if one name is empty. The cache entry is named after the fill
  // picture, or after the background when there is no fill.
  const std::string name = "weapon_" + (weapon.fillImage.empty() ? weapon.backgroundImage : weapon.fillImage);
  auto cached = std::make_shared<engine::icon::Cached>(engine::icon::MakeCached(name, key.Value(), make));
  return [&weapon, cached] {
    Report(*cached);
    if (cached->pictures.size() != 2) return;
    if (!weapon.backgroundImage.empty()) engine::RegisterSprite(weapon.backgroundImage, cached->pictures[1]);
    if (!weapon.fillImage.empty()) engine::RegisterSprite(weapon.fillImage, cached->pictures[0]);
  };
}

}  // namespace game::art
