// Meshes by name, registered by art code at start-up and looked up by the
// renderer (MeshRenderer::mesh). Main thread only. Registering a name again
// replaces the mesh and bumps its revision, so GPU copies know to re-upload.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/mesh_data.h"

namespace engine {

void RegisterMesh(std::string name, MeshData mesh);
// nullptr for an unknown name. Valid until the name is registered again or the library cleared.
const MeshData* FindMesh(std::string_view name);
// 0 for an unknown name; rises by one at every registration of the name.
std::uint64_t MeshRevision(std::string_view name);
// Clears the far versions too.
void ClearMeshes();

// A coarser version of mesh `name` (the same sub-meshes), drawn in its place by a camera that sees the mesh's
// bounding sphere less than `belowPixels` in radius on screen. Kept in the library under `FarMeshName(name)`.
void RegisterFarMesh(std::string name, MeshData far, float belowPixels);
struct FarMesh {
  std::string name;
  float belowPixels = 0.0f;
};
// nullptr when `name` has no far version.
const FarMesh* FindFarMesh(std::string_view name);
std::string FarMeshName(std::string_view name);

}  // namespace engine
