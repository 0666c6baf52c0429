// The black-hole level's art: the black hole's sphere with its shaders, the
// asteroids, the beacon that faces the hero, the ringed planet and a field of
// stars. Registered by game::RegisterArt; the black-hole builder
// (game/fx/black_hole_builder.h) uses these names.
#pragma once

#include "game/art/art_jobs.h"

namespace game::art {

inline constexpr char kBlackHoleMesh[] = "black_hole";
inline constexpr char kBlackHoleMaterial[] = "black_hole";
inline constexpr char kAsteroidMesh[] = "asteroid";
inline constexpr char kBeaconMesh[] = "beacon";
inline constexpr char kPlanetMesh[] = "ringed_planet";
inline constexpr char kStarFieldMesh[] = "star_field";
inline constexpr char kStarMaterial[] = "stars";
// Lit, white: the models carry their colours.
inline constexpr char kSpaceRockMaterial[] = "space_rock";

// Jobs that register the black hole, the space rocks, the star field and their materials and shaders.
void AddSpaceArtJobs(ArtJobs& jobs);

}  // namespace game::art
