// What one frame draws of the scene's meshes: one item per visible sub-mesh
// with its material, program and world placement, split into opaque and
// transparent; and, per camera, the culled items grouped into runs of equal
// draws (same program, material, mesh and sub-mesh) for instanced drawing.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/gpu_mesh_cache.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/instance_buffer.h"
#include "engine/render/material.h"

namespace engine {

class Scene;
class ShaderLibrary;
class BlendShapeMeshes;

struct DrawItem {
  const gl::GpuMesh* mesh = nullptr;  // what is drawn: fullMesh or, far enough away, farMesh
  const gl::GpuMesh* fullMesh = nullptr;
  const gl::GpuMesh* farMesh = nullptr;  // nullptr: the mesh has no far version
  float farBelowPixels = 0.0f;
  std::size_t submesh = 0;
  const Material* material = nullptr;
  const gl::ShaderProgram* program = nullptr;
  InstanceData instance;
  glm::vec3 centre{0.0f};  // world bounding sphere
  float radius = 0.0f;
  bool castShadows = true;
  bool mirrored = false;  // negative scale: front faces wind the other way
};

struct DrawList {
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
};

// Gathers every enabled MeshRenderer of the scene. Sub-meshes without a material draw with a plain white
// "Standard" one, so vertex colours still show.
void BuildDrawList(const Scene& scene, ShaderLibrary& shaders, BlendShapeMeshes& blendShapes, DrawList& out);

// For one camera: each item with a far version draws it where its bounding sphere is less than
// `farBelowPixels` in radius on screen, its full mesh elsewhere. `pixelsPerRadian` is half the screen height
// over the tangent of half the vertical field of view.
void ChooseDetail(std::vector<DrawItem>& items, const glm::vec3& eye, float pixelsPerRadian);

struct Frustum {
  glm::vec4 planes[6];  // inside: dot(plane.xyz, p) + plane.w >= 0
  static Frustum FromMatrix(const glm::mat4& viewProjection);
  bool Intersects(const glm::vec3& centre, float radius) const;
};

struct DrawRun {
  const DrawItem* item = nullptr;  // what every instance of the run shares
  std::size_t first = 0;           // into the instance list
  std::size_t count = 0;
};

// The items inside the frustum, sorted so equal draws are neighbours, as runs over `instances`.
void BuildOpaqueRuns(const std::vector<DrawItem>& items, const Frustum& frustum, std::vector<DrawRun>& runs,
                     std::vector<InstanceData>& instances);
// The items inside the frustum, farthest from the eye first, one run each.
void BuildTransparentRuns(const std::vector<DrawItem>& items, const Frustum& frustum, const glm::vec3& eye,
                          std::vector<DrawRun>& runs, std::vector<InstanceData>& instances);

}  // namespace engine
