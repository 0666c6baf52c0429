// The main light's shadow map: a depth texture rendered from the light with
// an orthographic box fitted around what the camera sees up to the shadow
// distance (and stretched towards the light to catch casters outside the
// view). The box moves in whole texels, so shadows do not shimmer as the
// camera follows the hero. Casters whose shadow cannot fall inside the view
// are left out. Needs the current context; Destroy before it goes.
//
// Casters that hold still are kept in a depth layer of their own, drawn once
// and copied into the map each frame under the casters that move. The layer
// is redrawn when the box, the map size or the still casters change, and only
// once they have held for a frame: while the box slides every frame, the map
// is drawn whole as before. Depth keeps the nearest caster whatever the
// order, so the map is the same either way.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/gl/gles.h"
#include "engine/render/instance_buffer.h"
#include "engine/render/still_casters.h"

namespace engine {

class ShaderLibrary;

struct ShadowMap {
  GLuint texture = 0;
  glm::mat4 matrix{1.0f};   // world -> map coordinates 0..1 (depth in z)
  float texelSize = 0.0f;   // in map coordinates
  float worldTexel = 0.0f;  // metres one texel covers
};

// The light's view box fitted around the corners of the camera's view (world space) and the casters.
// Exposed for tests; `mapSize` is the map's edge in texels.
// `worldTexel`, when given, receives the metres one texel covers.
glm::mat4 FitShadowBox(const glm::vec3 (&corners)[8], const glm::vec3& lightDirection,
                       const std::vector<DrawItem>& casters, int mapSize, float* worldTexel = nullptr);

// Whether anything of a caster's shadow can fall inside `receivers`: the caster's bounding sphere swept along
// the light to the box's far side (`lightViewProjection`, from FitShadowBox) against the frustum's planes.
bool ShadowCanReach(const DrawItem& caster, const glm::vec3& lightDirection, const glm::mat4& lightViewProjection,
                    const Frustum& receivers);

// Texels [x0, x1) x [y0, y1) of a map.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

class ShadowPass {
 public:
  // Renders the opaque casters into the map; `cameraCorners` are the eight corners of the camera's view
  // up to the shadow distance. The box reaches for the casters of `whole` (the same items with big meshes
  // uncut, mesh_pieces.h), so cutting changes nothing in the map. Leaves its framebuffer bound: the caller
  // rebinds its own target.
  // `receivers` is the camera's view up to the shadow distance: a caster whose shadow cannot reach it is
  // left out of the map.
  const ShadowMap& Render(const std::vector<DrawItem>& items, const std::vector<DrawItem>& whole,
                          const glm::vec3 (&cameraCorners)[8], const Frustum& receivers,
                          const glm::vec3& lightDirection, int mapSize, ShaderLibrary& shaders);
  void Destroy();

 private:
  bool Ensure(int size);
  bool EnsureStill(int size);
  // Draws the casters inside the box into the bound framebuffer, over what it holds.
  void DrawCasters(const std::vector<DrawItem>& casters, const glm::mat4& lightViewProjection, ShaderLibrary& shaders);

  GLuint framebuffer_ = 0;
  int size_ = 0;
  bool complete_ = false;
  ShadowMap map_;    // the map drawn into
  ShadowMap shown_;  // what Render answers: the map, or the still layer when nothing moves
  InstanceBuffer instances_;
  std::vector<InstanceData> instanceData_;
  std::vector<DrawRun> runs_;
  std::vector<DrawItem> casters_, wholeCasters_, moving_, still_;

  // The still layer and what it holds.
  GLuint stillFramebuffer_ = 0;
  GLuint stillTexture_ = 0;
  int stillSize_ = 0;
  bool stillComplete_ = false;
  bool stillValid_ = false;
  glm::mat4 stillMatrix_{1.0f};
  std::vector<CasterKey> stillKeys_;
  TexelRect dirty_;  // where the map differs from the still layer
  // The previous call's box and still casters: the layer is drawn only once they held for a call.
  StillCasters ages_;
  glm::mat4 lastMatrix_{0.0f};
  int lastSize_ = 0;
  std::vector<CasterKey> lastKeys_, keys_;
  std::vector<bool> isStill_;
};

}  // namespace engine
