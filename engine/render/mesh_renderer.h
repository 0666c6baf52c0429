// What a mesh looks like: the mesh by name and its materials by name. The
// game swaps materials (a locked pickup turns black); the renderer draws it.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Cloneable<MeshRenderer, Component> {
 public:
  std::string mesh;
  std::vector<std::string> sharedMaterials;
};

// The streak behind a moving object; off until something turns it on.
class TrailRenderer : public Cloneable<TrailRenderer, Component> {
 public:
  bool emitting = true;
  float time = 0.3f;  // seconds a point of the trail lasts
  float width = 0.2f;
};

}  // namespace engine
