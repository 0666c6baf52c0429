// The hero's weapons: an always-visible body and the level models that grow
// out of it as the hero grows.
//
// Weapon space: the barrel runs along +Z at height 0.1, the muzzle at z 0.8
// (where the hero builder puts the barrel end), the grip under the origin.
// Every level model carries blend shape 0, kGrowShape: at weight 100 the part is
// pulled into the point where it joins the body (hidden), at 0 it has its
// full shape. The last level model is the weapon's default magazine.
// One sub-mesh each, coloured by vertex colours under a white material.
#pragma once

#include <vector>

#include "engine/render/mesh_data.h"
#include "game/art/art_names.h"
#include "game/core/purchasable_so.h"

namespace game::art {

struct WeaponModels {
  engine::MeshData base;
  std::vector<engine::MeshData> levels;  // kWeaponLevelModels of them
};

// Known weapon names get their own look; others borrow one by index.
WeaponModels WeaponModelsFor(const PurchasableSO& weapon, int weaponIndex);
// Body and every level model at full size, for pictures.
engine::MeshData WholeWeapon(const WeaponModels& models);

}  // namespace game::art
