// Mesh data on the CPU: what art code builds and the renderer uploads.
//
// Units are metres, +Y up. Each sub-mesh is a triangle list (counter-clockwise
// seen from outside) drawn with the material of the same index in a
// MeshRenderer's material list. Vertex colours multiply the material colour,
// so one material can shade a model painted in several colours. Blend shapes
// are per-vertex offsets, applied at weight / 100 (engine/anim/blend_shapes.h
// holds the weights, matched by index).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec4 color{1.0f};
  glm::vec2 uv{0.0f};
};

struct BlendShapeData {
  std::string name;
  std::vector<glm::vec3> positionDeltas;  // one per vertex
  std::vector<glm::vec3> normalDeltas;    // one per vertex, or empty
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::vector<std::uint32_t>> submeshes;  // triangle lists into vertices
  std::vector<BlendShapeData> blendShapes;
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
};

// The box around every vertex; a zero box at the origin for an empty mesh.
Bounds MeshBounds(const MeshData& mesh);

}  // namespace engine
