// Canvas: the root of an interface tree.
//
// Screen-space canvases (the default) follow one rule: an element's Transform
// world position IS its screen position in pixels, origin bottom-left, y up.
// To get there the canvas places its own Transform at the screen centre, with
// no rotation and a uniform scale of ScaleFactor(); its rectangle is the whole
// screen, Size() canvas units wide and high, centred on that Transform. Keep a
// canvas at the scene root (or under unscaled, unrotated parents).
//
// ScaleFactor() scales the reference resolution to the screen the way common
// canvas scalers do: match 0 follows the width, 1 the height, in between is
// interpolated in log2 space. Canvas units times ScaleFactor() = pixels.
//
// A world-space canvas (a health bar over an enemy) keeps its Transform; its
// rectangle is referenceResolution local units, centred, scale factor 1, and it
// takes no pointer input.
//
// Canvases do not nest: each one is the root of its own tree. Between
// canvases, a higher sortOrder draws (and takes the pointer) on top; with equal
// sortOrder, the one enabled later is on top. Inside a canvas, hierarchy
// order decides (GraphicsInDrawOrder), for the renderer and the pointer alike.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"

namespace engine {
class Scene;
}

namespace engine::ui {

enum class RenderMode { ScreenSpace, WorldSpace };

class Canvas final : public Cloneable<Canvas, Component> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpace;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float match = 0.5f;  // 0 = width, 1 = height
  int sortOrder = 0;

  // Pixels per canvas unit for the current screen size (application::ScreenWidth/Height).
  float ScaleFactor() const;
  // The canvas rectangle in canvas units.
  glm::vec2 Size() const;
  // The canvas rectangle in its own local space (centred on the Transform).
  Rect LocalRect() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void LayoutCanvas(Canvas& canvas);
  friend void LayoutSubtree(GameObject& root);
  mutable bool warned_ = false;
  detail::LayoutRecord layout_;
};

class Graphic;

// The enabled canvases of a scene, active in the hierarchy, bottom first. Kept between calls and sorted
// again only when a canvas comes, goes or changes its sortOrder; valid until then.
const std::vector<Canvas*>& CanvasesInDrawOrder(const Scene& scene);
// The active, enabled graphics of a canvas's tree, bottom first: parents before their children,
// earlier siblings before later ones (hierarchy order). Another canvas's tree is left out.
std::vector<Graphic*> GraphicsInDrawOrder(const Canvas& canvas);
// The same into a list of the caller's, cleared first, so a list kept between calls needs no allocation.
void GraphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out);

}  // namespace engine::ui
