// The 3D renderer: draws a scene through its cameras with GL ES 3.0.
//
// Per frame, after UpdateVisualEffects: RenderScene draws every enabled camera
// of the scene in increasing depth into the framebuffer bound at the call
// (the context's target), each camera over the whole width x height pixels:
// the main light's shadow map, the sky or clear, opaque meshes nearest first, transparent
// meshes back to front, trails, particles, then the camera's image effects.
// The interface is drawn on top afterwards (engine/render/ui). RenderScene
// leaves the same framebuffer bound with the viewport over it, depth test,
// blending and culling off.
//
// Needs the current context from Init on; destroy the Renderer before the
// context. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/blend_shape_meshes.h"
#include "engine/render/draw_list.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/frame_uniforms.h"
#include "engine/render/instance_buffer.h"
#include "engine/render/mesh_pieces.h"
#include "engine/render/particle_batches.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_library.h"
#include "engine/render/shadow_pass.h"
#include "engine/render/sky_pass.h"

namespace engine {

class Scene;
class Camera;
class ImageEffect;

class Renderer {
 public:
  struct Options {
    int shadowMapSize = 2048;      // texels along an edge
    float shadowDistance = 60.0f;  // metres from the camera that shadows cover
  };
  Options options;

  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  // Builds the shaders; false with a message when the context cannot run them.
  bool Init(std::string& error);
  void RenderScene(const Scene& scene, int width, int height);
  // Clears the bound framebuffer to the neutral colour, as a frame with no camera looks.
  void ClearOnly(int width, int height);
  // What the latest RenderScene drew: every camera with its shadows, sky and effects, not the interface.
  const RenderStats& Stats() const { return stats_; }

 private:
  void RenderCamera(const Scene& scene, const Camera& camera, GLuint outer, int width, int height);
  void DrawOpaque(const Frustum& frustum);
  void DrawTransparent(const Frustum& frustum, const glm::vec3& eye);
  void DrawEffects(const Scene& scene, const Camera& camera, const Frustum& frustum);
  void DrawRuns(const std::vector<DrawRun>& runs, InstanceBuffer& instances);
  const gl::ShaderProgram& Prepare(const gl::ShaderProgram& program);
  void RunImageEffects(const Camera& camera, const std::vector<ImageEffect*>& effects, GLuint destination, int width,
                       int height);
  void Release();

  bool ready_ = false;
  RenderStats stats_;
  ShaderLibrary shaders_;
  ShadowPass shadow_;
  SkyPass sky_;
  BlendShapeMeshes blendShapes_;
  DrawList drawList_;
  MeshPieces pieces_;
  std::vector<DrawItem> opaquePieces_;  // drawList_.opaque with big meshes cut into pieces
  FrameUniforms frame_;
  std::vector<const gl::ShaderProgram*> prepared_;  // programs given this camera's frame uniforms
  std::vector<DrawRun> runs_;
  std::vector<std::pair<float, DrawRun>> nearestFirst_;
  std::vector<InstanceData> instanceData_;
  InstanceBuffer opaqueInstances_;
  InstanceBuffer transparentInstances_;
  EffectGeometry effectGeometry_;
  DynamicMesh effectMesh_;
  std::vector<ParticleEntry> particles_;
  std::vector<ParticleBatch> particleBatches_;
  RenderTarget effectTargets_[2];
  std::map<std::string, RenderTarget, std::less<>> namedTargets_;
};

}  // namespace engine
