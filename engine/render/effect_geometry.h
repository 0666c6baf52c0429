// Camera-facing geometry built on the CPU every frame for particles
// (billboards) and trails (ribbons), in world space, and the streaming buffer
// that draws it. Vertex colours carry each particle's colour and each trail
// point's fade; uvs run 0..1 over a billboard and along/across a ribbon.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/gl/gles.h"
#include "engine/render/mesh_data.h"
#include "engine/render/trail_points.h"

namespace engine {

class ParticleSystem;

struct EffectGeometry {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// One quad per living particle, square to the camera (`right` and `up` are the camera's world axes).
void AppendParticleQuads(const ParticleSystem& system, const glm::vec3& right, const glm::vec3& up,
                         EffectGeometry& out);

// A ribbon `width` wide from `head` (the object's current position) through the trail's points, turned
// towards `eye`, fully opaque at the head and fading to nothing at the age `time`.
void AppendTrailRibbon(const TrailPointList& points, const glm::vec3& head, float width, float time,
                       const glm::vec3& eye, EffectGeometry& out);

// Streams EffectGeometry to the GPU and draws it (attributes as mesh_data.h's Vertex, locations 0..3).
class DynamicMesh {
 public:
  void Draw(const EffectGeometry& geometry);
  void Destroy();

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
};

}  // namespace engine
