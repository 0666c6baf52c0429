/*
 * Turns library meshes into GPU buffers and keeps them in a map by name. MeshBuffers is the way
 * in: it compares the stored revision with the library's, calls UploadMesh when they differ and
 * drops the entry when the mesh has gone. UploadMesh, UpdateVertices and DestroyMesh also work on
 * a GpuMesh the caller owns, outside the cache. Everything that touches buffers needs the GL
 * context current.
 */
#include "engine/render/gl/gpu_mesh_cache.h"

#include <cstddef>
#include <map>
#include <string>

#include "engine/render/mesh_library.h"

namespace engine::gl {
namespace {

std::map<std::string, GpuMesh, std::less<>>& Cache() {
  static std::map<std::string, GpuMesh, std::less<>> cache;
  return cache;
}

void Attribute(GLuint location, GLint size, std::size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

void GpuMesh::DrawSubmesh(std::size_t index) const {
  if (index >= submeshes.size() || submeshes[index].count == 0) return;
  glBindVertexArray(vertexArray);
  // The offset is in bytes and an index takes four, so a range starting at index 6 begins at byte
  // 24.
  glDrawElements(GL_TRIANGLES, submeshes[index].count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<std::size_t>(submeshes[index].first) * 4));
}

void UploadMesh(const MeshData& mesh, GpuMesh& gpu, GLenum usage) {
  if (!gpu.vertexArray) {
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  std::vector<std::uint32_t> indices;
  gpu.submeshes.clear();
  const auto vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
  for (const auto& submesh : mesh.submeshes) {
    // Sub-meshes are packed one after another. With four vertices, the indices 0 1 2 2 3 4 lose
    // their second triangle, since 4 is out of range, giving first 0 and count 3; the next
    // sub-mesh starts at 3. An emptied sub-mesh keeps its range, so sub-mesh numbers still match
    // the mesh.
    GpuMesh::Range range{static_cast<GLsizei>(indices.size()), 0};
    // Indices past the vertices would read outside the buffer: drop such triangles.
    for (std::size_t i = 0; i + 2 < submesh.size(); i += 3) {
      if (submesh[i] >= vertexCount || submesh[i + 1] >= vertexCount || submesh[i + 2] >= vertexCount) continue;
      indices.insert(indices.end(), {submesh[i], submesh[i + 1], submesh[i + 2]});
    }
    range.count = static_cast<GLsizei>(indices.size()) - range.first;
    gpu.submeshes.push_back(range);
  }
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
               usage);
  // The element buffer binding is recorded in the vertex array, so it must be made while that
  // array is bound. The attribute pointers below likewise capture the vertex buffer bound above.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  Attribute(kAttribPosition, 3, offsetof(Vertex, position));
  Attribute(kAttribNormal, 3, offsetof(Vertex, normal));
  Attribute(kAttribColor, 4, offsetof(Vertex, color));
  Attribute(kAttribUv, 2, offsetof(Vertex, uv));
  glBindVertexArray(0);
  gpu.vertexCount = static_cast<GLsizei>(mesh.vertices.size());
  gpu.bounds = MeshBounds(mesh);
}

void UpdateVertices(GpuMesh& gpu, const std::vector<Vertex>& vertices) {
  // Another count is ignored, because the buffer's storage was sized by UploadMesh. Bounds keep
  // their values from that upload.
  if (static_cast<GLsizei>(vertices.size()) != gpu.vertexCount) return;
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DestroyMesh(GpuMesh& gpu) {
  if (gpu.vertexArray) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
  }
  // Resetting clears the handles, so a second destroy deletes nothing and a later upload makes new
  // buffers.
  gpu = GpuMesh{};
}

const GpuMesh* MeshBuffers(std::string_view name) {
  const MeshData* mesh = FindMesh(name);
  auto& cache = Cache();
  auto it = cache.find(name);
  if (!mesh) {
    if (it != cache.end()) {
      DestroyMesh(it->second);
      cache.erase(it);
    }
    return nullptr;
  }
  if (it == cache.end()) it = cache.emplace(std::string(name), GpuMesh{}).first;
  GpuMesh& gpu = it->second;
  const std::uint64_t revision = MeshRevision(name);
  if (gpu.revision != revision) {
    UploadMesh(*mesh, gpu);
    gpu.revision = revision;
  }
  // A mesh without triangles stays cached at its revision, so asking again does not upload it
  // again.
  for (const auto& range : gpu.submeshes)
    if (range.count > 0) return &gpu;
  return nullptr;
}

void ReleaseMeshBuffers() {
  auto& cache = Cache();
  for (auto& [name, gpu] : cache) DestroyMesh(gpu);
  cache.clear();
}

}  // namespace engine::gl
