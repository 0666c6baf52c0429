/*
 * Turns a scene's mesh renderers into draw items, then into runs of instances for one view.
 * BuildDrawList resolves mesh, material and program; ChooseDetail then picks the full or far mesh
 * for an eye position, and the two run builders cull and order the items. ChooseDetail has to come
 * before BuildOpaqueRuns, because the chosen mesh is part of the grouping key. Runs point into the
 * item vectors, which must stay unchanged while the runs are in use.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/render/blend_shape_meshes.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_lists.h"
#include "engine/render/shader_library.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A single static instance keeps the pointers stored in items valid and gives all sub-meshes
// without a material the same address, so they can share runs.
const Material& PlainMaterial() {
  static const Material plain;
  return plain;
}

}  // namespace

void BuildDrawList(const Scene& scene, ShaderLibrary& shaders, BlendShapeMeshes& blendShapes, DrawList& out) {
  out.opaque.clear();
  out.transparent.clear();
  const RenderLists* lists = FindRenderLists(scene);
  if (!lists) return;
  for (const MeshRenderer* renderer : lists->meshRenderers.Items()) {
    if (renderer->mesh.empty()) continue;
    const MeshData* data = FindMesh(renderer->mesh);
    if (!data) continue;
    // The renderer's own deformed copy takes precedence over the shared buffers.
    const gl::GpuMesh* gpu = blendShapes.For(*renderer, *data, MeshRevision(renderer->mesh));
    if (!gpu) gpu = gl::MeshBuffers(renderer->mesh);
    if (!gpu) continue;

    DrawItem item;
    item.mesh = gpu;
    item.fullMesh = gpu;
    // A deformed copy of the renderer's own has no far version.
    if (gpu->revision > 0)
      if (const FarMesh* far = FindFarMesh(renderer->mesh))
        if (const gl::GpuMesh* farGpu = gl::MeshBuffers(far->name);
            farGpu && farGpu->submeshes.size() == gpu->submeshes.size()) {
          // The sub-mesh counts must match because the same sub-mesh index is later used with
          // whichever mesh is chosen.
          item.farMesh = farGpu;
          item.farBelowPixels = far->belowPixels;
        }
    item.castShadows = renderer->castShadows;
    const glm::mat4& model = renderer->transform().LocalToWorld();
    item.instance.model = model;
    const glm::mat3 linear(model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale, where
    // the model matrix itself would tilt them.
    item.instance.normalMatrix = glm::transpose(glm::inverse(linear));
    // An odd number of negative axes mirrors: scale (-1, 1, 1) has determinant -1, while (-1, -1,
    // 1) has 1 and keeps the winding.
    item.mirrored = glm::determinant(linear) < 0.0f;
    item.centre = glm::vec3(model * glm::vec4(gpu->bounds.Center(), 1.0f));
    // The longest matrix column is the largest axis scale. Scale (1, 3, 2) gives 3, so the sphere
    // still encloses the stretched box.
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    item.radius = glm::length(gpu->bounds.Size()) * 0.5f * scale;

    for (std::size_t s = 0; s < gpu->submeshes.size(); ++s) {
      if (gpu->submeshes[s].count == 0) continue;
      const Material* material = renderer->MaterialFor(s);
      item.submesh = s;
      item.material = material ? material : &PlainMaterial();
      item.program = &shaders.Program(item.material->shader, ShaderLibrary::Use::Mesh);
      (item.material->Transparent() ? out.transparent : out.opaque).push_back(item);
    }
  }
}

void ChooseDetail(std::vector<DrawItem>& items, const glm::vec3& eye, float pixelsPerRadian) {
  for (DrawItem& item : items) {
    if (!item.farMesh) continue;
    // radius * pixelsPerRadian / distance < farBelowPixels, without the division.
    const float reach = item.radius * pixelsPerRadian;
    // With radius 2, 1000 pixels per radian and distance 100, the sphere covers 20 pixels. For a
    // threshold of 30 this compares 2000 with 3000 and picks the far mesh. At distance 0 the limit
    // is 0 and the full mesh stays.
    const float limit = item.farBelowPixels * glm::length(item.centre - eye);
    item.mesh = reach < limit ? item.farMesh : item.fullMesh;
  }
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  Frustum f;
  // glm stores columns, so the transpose makes t[i] row i. A point is inside when -w <= x <= w and
  // likewise for y and z; row 3 plus row 0 expresses x >= -w.
  const glm::mat4 t = glm::transpose(m);
  f.planes[0] = t[3] + t[0];
  f.planes[1] = t[3] - t[0];
  f.planes[2] = t[3] + t[1];
  f.planes[3] = t[3] - t[1];
  f.planes[4] = t[3] + t[2];
  f.planes[5] = t[3] - t[2];
  // Unit normals make the plane test a distance in world units, which Intersects can compare with
  // a radius.
  for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

// The test is conservative: a sphere outside near a corner may pass, but one that touches the
// frustum is not rejected.
bool Frustum::Intersects(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

void BuildOpaqueRuns(const std::vector<DrawItem>& items, const Frustum& frustum, std::vector<DrawRun>& runs,
                     std::vector<InstanceData>& instances) {
  std::vector<const DrawItem*> visible;
  visible.reserve(items.size());
  for (const DrawItem& item : items)
    if (frustum.Intersects(item.centre, item.radius)) visible.push_back(&item);
  const auto key = [](const DrawItem* d) {
    return std::make_tuple(d->program, d->material, d->mesh, d->submesh, d->mirrored);
  };
  std::stable_sort(visible.begin(), visible.end(),
                   [&](const DrawItem* a, const DrawItem* b) { return key(a) < key(b); });
  runs.clear();
  instances.clear();
  for (const DrawItem* item : visible) {
    // Keys A, A, B give runs with first 0, count 2 and first 2, count 1. The run is opened before
    // its instance is pushed, so first is that instance's index.
    if (runs.empty() || key(runs.back().item) != key(item)) runs.push_back({item, instances.size(), 0});
    instances.push_back(item->instance);
    ++runs.back().count;
  }
}

void BuildTransparentRuns(const std::vector<DrawItem>& items, const Frustum& frustum, const glm::vec3& eye,
                          std::vector<DrawRun>& runs, std::vector<InstanceData>& instances) {
  std::vector<std::pair<float, const DrawItem*>> visible;
  for (const DrawItem& item : items)
    if (frustum.Intersects(item.centre, item.radius))
      visible.emplace_back(glm::dot(item.centre - eye, item.centre - eye), &item);
  // Squared distances sort the same as distances. Neighbours are not merged into runs, and
  // blending gets its back-to-front order.
  std::stable_sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  runs.clear();
  instances.clear();
  for (const auto& [distance, item] : visible) {
    runs.push_back({item, instances.size(), 1});
    instances.push_back(item->instance);
  }
}

}  // namespace engine
