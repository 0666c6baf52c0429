/*
 * Builds billboards and ribbons as plain triangles and streams them to the GPU. The Append
 * functions add to whatever the EffectGeometry already holds, offsetting their indices by the
 * vertices present, so several systems and trails can share one draw. DynamicMesh creates its GL
 * objects at the first non-empty Draw and refills both buffers on each one. Draw and Destroy need
 * the GL context to be current.
 */
#include "engine/render/effect_geometry.h"

#include <algorithm>
#include <cstddef>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/render/gl/gpu_mesh_cache.h"
#include "engine/render/particle_system.h"

namespace engine {
namespace {

// Expects the quad's four corners to have just been pushed. With 8 vertices in the list base is 4,
// giving triangles 4, 5, 6 and 4, 6, 7.
void Quad(EffectGeometry& out) {
  const auto base = static_cast<std::uint32_t>(out.vertices.size() - 4);
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void AppendParticleQuads(const ParticleSystem& system, const glm::vec3& right, const glm::vec3& up,
                         EffectGeometry& out) {
  for (const Particle& p : system.Particles()) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const glm::vec4 colour = glm::mix(system.startColor, system.endColor, t);
    // Half the size to each side of the position makes the quad p.size wide and high when the axes
    // have unit length.
    const glm::vec3 r = right * (p.size * 0.5f);
    const glm::vec3 u = up * (p.size * 0.5f);
    out.vertices.push_back({p.position - r - u, {0, 0, 0}, colour, {0, 0}});
    out.vertices.push_back({p.position + r - u, {0, 0, 0}, colour, {1, 0}});
    out.vertices.push_back({p.position + r + u, {0, 0, 0}, colour, {1, 1}});
    out.vertices.push_back({p.position - r + u, {0, 0, 0}, colour, {0, 1}});
    Quad(out);
  }
}

void AppendTrailRibbon(const TrailPointList& points, const glm::vec3& head, float width, float time,
                       const glm::vec3& eye, EffectGeometry& out) {
  struct Node {
    glm::vec3 position;
    float age;
  };
  std::vector<Node> nodes;
  nodes.reserve(points.size() + 1);
  nodes.push_back({head, 0.0f});
  // Points closer than 1e-4 to the last kept node are dropped, since a segment without length has
  // no direction.
  for (const TrailPoint& p : points)
    if (glm::distance(p.position, nodes.back().position) > 1e-4f) nodes.push_back({p.position, p.age});
  // One node makes no segment, and a zero time would divide by zero in the fade below.
  if (nodes.size() < 2 || time <= 0.0f) return;

  const auto first = static_cast<std::uint32_t>(out.vertices.size());
  glm::vec3 lastSide(0.0f);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // Inner nodes take their direction from both neighbours, which smooths the bends; the end
    // nodes use themselves and their one neighbour.
    const glm::vec3 ahead = nodes[i == 0 ? 0 : i - 1].position;
    const glm::vec3 behind = nodes[std::min(i + 1, nodes.size() - 1)].position;
    const glm::vec3 along = ahead - behind;
    // The cross product is perpendicular to both the trail and the line to the eye, so the
    // ribbon's flat face turns to the viewer.
    glm::vec3 side = glm::cross(along, eye - nodes[i].position);
    // Looking straight down the trail there is no side to turn to: keep the last one.
    side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : lastSide;
    lastSide = side;
    // With time 2 and age 0.5, fade is 0.75 and u is 0.25.
    const float fade = std::clamp(1.0f - nodes[i].age / time, 0.0f, 1.0f);
    const glm::vec4 colour{1.0f, 1.0f, 1.0f, fade};
    const float u = std::clamp(nodes[i].age / time, 0.0f, 1.0f);
    out.vertices.push_back({nodes[i].position - side * (width * 0.5f), {0, 0, 0}, colour, {u, 0.0f}});
    out.vertices.push_back({nodes[i].position + side * (width * 0.5f), {0, 0, 0}, colour, {u, 1.0f}});
  }
  for (std::uint32_t i = 0; i + 1 < nodes.size(); ++i) {
    // Node i owns vertices first + 2i and the one after it. For first 0 and i 1, a is 2 and the
    // triangles are 2, 4, 5 and 2, 5, 3.
    const std::uint32_t a = first + i * 2;
    out.indices.insert(out.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
}

void DynamicMesh::Draw(const EffectGeometry& geometry) {
  if (geometry.indices.empty()) return;
  // The vertex array records the attribute layout and the index buffer binding, so this setup is
  // needed once until Destroy.
  if (!vertexArray_) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto attribute = [](GLuint location, GLint size, std::size_t offset) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attribute(gl::kAttribPosition, 3, offsetof(Vertex, position));
    attribute(gl::kAttribNormal, 3, offsetof(Vertex, normal));
    attribute(gl::kAttribColor, 4, offsetof(Vertex, color));
    attribute(gl::kAttribUv, 2, offsetof(Vertex, uv));
  }
  glBindVertexArray(vertexArray_);
  // The GL_ARRAY_BUFFER binding is not part of the vertex array and must be set again before the
  // upload; the index buffer returns with the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(Vertex)),
               geometry.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
               geometry.indices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(geometry.indices.size()), GL_UNSIGNED_INT, nullptr);
  // Unbinding keeps later index buffer bindings from changing this vertex array.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DynamicMesh::Destroy() {
  if (vertexArray_) {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
  }
  // Zeroed names make a second Destroy harmless and let the next Draw create new objects.
  vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
}

}  // namespace engine
