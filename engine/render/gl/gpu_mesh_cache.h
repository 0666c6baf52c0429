// GPU copies of the mesh library (mesh_library.h): one vertex array per mesh,
// uploaded on first use and again when the mesh's revision changes.
//
// Vertex attributes sit at fixed locations for every shader that draws meshes
// (see the constants). Indices are 32-bit; each sub-mesh is a range of the one
// index buffer. Needs the current context; answers stay valid until the next
// call for the same name or until the context goes (GlContext releases the cache).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/gl/gles.h"
#include "engine/render/mesh_data.h"

namespace engine::gl {

inline constexpr GLuint kAttribPosition = 0;
inline constexpr GLuint kAttribNormal = 1;
inline constexpr GLuint kAttribColor = 2;
inline constexpr GLuint kAttribUv = 3;

struct GpuMesh {
  struct Range {
    GLsizei first = 0;  // in indices
    GLsizei count = 0;
  };
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  std::vector<Range> submeshes;
  GLsizei vertexCount = 0;
  Bounds bounds;
  std::uint64_t revision = 0;

  // Draws sub-mesh `index` (nothing for a bad index); binds the vertex array.
  void DrawSubmesh(std::size_t index) const;
};

// The mesh's buffers; nullptr for an unknown name or a mesh with no triangles.
const GpuMesh* MeshBuffers(std::string_view name);

// Uploads `mesh` into `gpu` (making the buffers on first use). GL_DYNAMIC_DRAW for meshes deformed often.
void UploadMesh(const MeshData& mesh, GpuMesh& gpu, GLenum usage = GL_STATIC_DRAW);
// Replaces the vertices of an uploaded mesh (same count).
void UpdateVertices(GpuMesh& gpu, const std::vector<Vertex>& vertices);
void DestroyMesh(GpuMesh& gpu);
// Deletes every cached mesh. GlContext calls it before the context goes.
void ReleaseMeshBuffers();

}  // namespace engine::gl
