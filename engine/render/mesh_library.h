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
void ClearMeshes();

}  // namespace engine
