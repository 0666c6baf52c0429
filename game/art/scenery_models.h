// The places: each level's first-phase field and second-phase arena, what
// lies around them, its sky, and the coin.
//
// Grounds are drawn in the frame of the ground object of the field builder:
// a box as big as its collider (width x 1 x length, top at y = 0.5), tiled
// on top. Surroundings share that frame: a border of curb stones on the
// ground's rim, a lower bank with scenery beside it and a wide apron beyond
// (water, lava or land) that reaches into the fog. The level's name picks a
// theme (meadow, canyon, harbour, glacier, volcano; any other name one of
// them by its letters). Scenery is scattered by a fixed seed: every run
// draws the same place. One sub-mesh each, vertex colours under white.
#pragma once

#include <string_view>

#include <glm/vec4.hpp>

#include "engine/render/mesh_data.h"
#include "game/core/content.h"

namespace game::art {

struct SkyColors {
  glm::vec4 sky;
  glm::vec4 horizon;
  glm::vec4 ground;
};

// A known sky name has its own colours; others take the lighting's. With fog on, the horizon is the
// fog's colour, so that distant ground melts into the sky.
SkyColors SkyColorsFor(std::string_view skyName, const LightingEnvironmentSO* lighting);

engine::MeshData FieldGround(const LevelDefinition& level);
engine::MeshData FieldSurroundings(const LevelDefinition& level);
engine::MeshData ArenaGround(const LevelDefinition& level);
engine::MeshData ArenaSurroundings(const LevelDefinition& level);
// Standing on its edge, facing +Z, 0.6 across.
engine::MeshData CoinModel();

}  // namespace game::art
