// The magazine line's wagons and the magazines they carry.
//
// A slot (wagon) rides kSlotRideHeight above the ground (the height the hero
// builder gives the line's anchor): its origin, where an explosive bullet
// sits in a cradle ring, is that high, and its chassis and four wheels hang
// below it down to the ground. +Z points at the wagon in front. A magazine is
// a tray with one socket per stacking point, drawn in the Magazine object's
// frame (the slot's): the stacking points are at its origin, and the sockets'
// tops just under them, where a bullet's base lands.
#pragma once

#include <glm/vec4.hpp>

#include "engine/render/mesh_data.h"

namespace game::art {

inline constexpr float kSlotRideHeight = 0.3f;  // a wagon's origin over the ground, at a hero's scale of 1

engine::MeshData MagazineSlotModel();
// `stackingPoints` sockets `spacing` apart along X, centred, as the slot template places them.
engine::MeshData MagazineModel(int stackingPoints, float spacing, glm::vec4 bulletColor);

}  // namespace game::art
