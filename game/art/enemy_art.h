// What enemies carry: a steel helmet over the head and a pack on the back,
// each in its bone's frame (the head's, the chest's) of the standard enemy
// skeleton, so they sit on the drawn parts and fall off as they are. One
// sub-mesh each, vertex colours under the white "enemy_item" material.
#pragma once

#include "engine/render/mesh_data.h"

namespace game::art {

inline constexpr char kEnemyHelmetMesh[] = "enemy_helmet";
inline constexpr char kEnemyPackMesh[] = "enemy_pack";
inline constexpr char kEnemyItemMaterial[] = "enemy_item";

engine::MeshData EnemyHelmet();
engine::MeshData EnemyPack();

// Registers the two meshes and their material.
void RegisterEnemyArt();

}  // namespace game::art
