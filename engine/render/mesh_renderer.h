// What a mesh looks like: the mesh by name (mesh_library.h) and its materials
// by name (material.h), one per sub-mesh. The game swaps the names (a locked
// pickup turns black); the renderer draws it. Blend-shape weights come from an
// engine::anim::BlendShapes on the same object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Cloneable<MeshRenderer, Component> {
 public:
  std::string mesh;
  std::vector<std::string> sharedMaterials;
  bool castShadows = true;

  MeshRenderer() = default;
  // A copy gets its own copies of the instances, never the original's.
  MeshRenderer(const MeshRenderer& other);
  MeshRenderer& operator=(const MeshRenderer&) = delete;

  // This renderer's own copy of material `index`, made from the shared one on first use (a default
  // material for a missing name). Used instead of the shared material from then on.
  Material& MaterialInstance(std::size_t index = 0);
  // The material drawn for sub-mesh `index`: the instance, else the shared one, else nullptr.
  const Material* MaterialFor(std::size_t index) const;

 protected:
  // Keep the scene's list of what the renderer draws (render_lists.h).
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::unique_ptr<Material>> instances_;
};

// The streak behind a moving object; off until something turns it on. The
// renderer keeps the points (one per frame while emitting, each living `time`).
class TrailRenderer : public Cloneable<TrailRenderer, Component> {
 public:
  bool emitting = true;
  float time = 0.3f;  // seconds a point of the trail lasts
  float width = 0.2f;
  std::string material = "Trail";

 protected:
  // Keep the scene's list of trails; a disabled trail loses its points.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
