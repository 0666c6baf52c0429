// Bakes bake input into Detour navigation-mesh data with Recast: one tile for
// the whole level, every walkable polygon flagged kWalkableFlag.
//
// Pure computation, no logging: a refusal comes back as an error message for
// the caller's one log line.
#pragma once

#include <memory>
#include <string>

#include "engine/nav/bake_input.h"

namespace engine::nav {

inline constexpr unsigned short kWalkableFlag = 1;

struct DetourFree {
  void operator()(unsigned char* data) const;
};

struct MeshData {
  std::unique_ptr<unsigned char, DetourFree> bytes;  // hand over to dtNavMesh::init with DT_TILE_FREE_DATA
  int size = 0;
  int polygonCount = 0;
  std::string error;  // empty when baked
};

MeshData BuildMeshData(const BakeInput& input);

}  // namespace engine::nav
