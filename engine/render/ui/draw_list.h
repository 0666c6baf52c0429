// The interface of a scene as a list of things to draw, built on the CPU.
//
// BuildDrawList lays the canvases out (layout.h) and walks them: world-space
// canvases first (seen through the main camera, in the 3D scene's depth),
// then screen-space ones on top, each in CanvasesInDrawOrder and its graphics
// in GraphicsInDrawOrder. Screen positions are pixels of the application's
// screen size (application.h), origin bottom-left; world-space ones are world
// units. Each graphic is one item: images as their shapes (shapes.h), texts as
// glyph quads, tinted by their colour and a button's look (button_look.h);
// fully transparent graphics are left out.
//
// Masks become stencil items around what they clip: a push before the first
// element inside the mask, a pop after the last. A push marks the mask's shape
// (its own graphic's, or its rectangle) where all masks around it already
// marked; a graphic inside `maskDepth` masks shows where all of them marked,
// a cutout graphic where they did not. A mask's own graphic is drawn as a
// normal item when showMaskGraphic is set. Items point at the scene's
// components: use a list before the scene changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ui/glyph_atlas.h"

namespace engine {
class Scene;
}

namespace engine::ui {
class Canvas;
class Graphic;
class Mask;
}  // namespace engine::ui

namespace engine::ui_draw {

struct UiVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
  float grey = 0.0f;  // desaturation, 0..1
};

// What an item samples: a glyph atlas, or else a sprite by name (empty: plain white).
struct UiTexture {
  std::string sprite;
  const GlyphAtlas* glyphs = nullptr;
  bool operator==(const UiTexture&) const = default;
};

struct DrawCanvas {
  const ui::Canvas* canvas = nullptr;
  bool worldSpace = false;
  glm::mat4 viewProjection{1.0f};  // positions to clip space
};

struct DrawItem {
  enum class Kind { Graphic, MaskPush, MaskPop };
  Kind kind = Kind::Graphic;
  const ui::Graphic* graphic = nullptr;  // the graphic drawn, or the mask's own graphic (nullptr: its rectangle)
  const ui::Mask* mask = nullptr;        // push and pop only
  std::size_t canvas = 0;                // index into DrawList::canvases
  UiTexture texture;
  std::uint32_t firstIndex = 0;  // a range of DrawList::indices, triangles
  std::uint32_t indexCount = 0;
  int maskDepth = 0;  // graphic: the masks it lies in; push and pop: the masks around the mask
  bool cutout = false;
};

struct DrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawItem> items;
  std::vector<DrawCanvas> canvases;
};

DrawList BuildDrawList(const Scene& scene);
// Lays the canvases out and starts baking the glyph atlases their texts will need, without waiting: called
// before the scene is drawn, the interface that follows finds them ready.
void StartSceneAtlases(const Scene& scene);

// The items of one graphic (any kind), in order.
std::vector<const DrawItem*> ItemsOf(const DrawList& list, const ui::Graphic& graphic);

}  // namespace engine::ui_draw
