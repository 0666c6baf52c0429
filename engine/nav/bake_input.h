// What a navigation mesh is baked from: walkable triangles, boxes that block,
// and the size of the agents the mesh is made for.
//
// World units throughout. A triangle is walkable when it faces up, that is
// (b - a) x (c - a) points up, and its slope is within slopeDegrees; anything
// else only blocks. Obstacle boxes carve their footprint out of every surface
// whose standing room (height above it) they cut into; the carve grows by the
// agent radius like any wall.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine::nav {

struct BakeSettings {
  float radius = 0.4f;         // agent radius: how far the mesh keeps from walls and obstacles
  float height = 2.0f;         // standing room an agent needs
  float climb = 0.4f;          // highest step an agent walks up
  float slopeDegrees = 45.0f;  // steepest walkable slope
  float cellSize = 0.3f;       // horizontal voxel size; smaller is finer and slower
  float cellHeight = 0.2f;     // vertical voxel size
};

// A box given as the map of the unit cube [-0.5, 0.5]^3 onto it (so rotation and scale come along).
struct ObstacleBox {
  glm::mat4 unitToWorld{1.0f};
};

ObstacleBox AlignedBox(const glm::vec3& centre, const glm::vec3& size);

struct BakeInput {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<ObstacleBox> obstacles;
  BakeSettings settings;
};

// Appends the twelve outward-facing triangles of a box (unit cube mapped by `unitToWorld`); its top is walkable.
void AddBoxTriangles(BakeInput& input, const glm::mat4& unitToWorld);
inline void AddBoxTriangles(BakeInput& input, const ObstacleBox& box) { AddBoxTriangles(input, box.unitToWorld); }

}  // namespace engine::nav
