// Icons from models: a small CPU rasteriser that draws a mesh into a Bitmap,
// and the silhouette effects the interface uses (an outlined picture, a flat
// black silhouette).
//
// The view is orthographic along `forward`, the picture the way the game's
// cameras show the left-handed world (looking along +Z, +X is to the right,
// so a model seen along -Z appears mirrored left to right, as from its front).
// The model is scaled to fill the
// picture inside the margin and centred on its projected box. Shading is
// lambert with an ambient floor and a small highlight, the colour being the
// vertex colour times the sub-mesh's colour. Back faces are culled, so meshes
// must be wound as mesh_data.h asks. Edges are anti-aliased by drawing
// `supersample` x `supersample` samples per pixel. Output rows run bottom to
// top like every Bitmap; alpha is straight (not premultiplied).
// Deterministic; plain functions, any thread.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh_data.h"
#include "engine/render/sprite_library.h"

namespace engine::icon {

struct View {
  glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the way the viewer looks, model space
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float margin = 0.08f;                   // empty border, a fraction of each side
  glm::vec3 light{0.35f, -0.75f, 0.55f};  // the way the light travels, model space: from the upper left
  float ambient = 0.45f;                  // shade of faces turned away from the light
  float highlight = 0.25f;                // strength of the glossy spot
  int supersample = 3;                    // samples per pixel along each axis, 1..8
};

// The mesh lit and coloured; `submeshColors[i]` tints sub-mesh i (white past the end of the list).
// An empty mesh, or a size below 1, gives a transparent picture of at least 1 x 1.
Bitmap Rasterize(const MeshData& mesh, const std::vector<glm::vec4>& submeshColors, int width, int height,
                 const View& view = {});

// The picture over a border of `color` that follows its silhouette `thickness` pixels wide (the border
// reaches past the picture's edge, so leave a margin at least that wide).
Bitmap Outline(const Bitmap& picture, float thickness, glm::vec4 color);

// The picture's shape in one colour: every pixel `color`, alpha the picture's times color.a.
Bitmap Silhouette(const Bitmap& picture, glm::vec4 color = {0.0f, 0.0f, 0.0f, 1.0f});

// Colours of named materials (material.h) for Rasterize; white for an unknown name. Main thread only.
std::vector<glm::vec4> MaterialColors(const std::vector<std::string>& materialNames);

}  // namespace engine::icon
