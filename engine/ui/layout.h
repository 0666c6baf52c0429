// Layout passes: turning rectangle fields into Transform positions.
//
// A pass goes down the tree, parents before children, so a grid arranges its
// cells before they are placed. It covers inactive objects too (so a panel is
// in place the moment it is shown) and stops at another canvas, which is laid
// out on its own. UpdateLayout runs every frame, first thing in ProcessPointer;
// the renderer calls it again before drawing, so changes made during the frame
// show at once.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::ui {

class Canvas;

// Places a screen-space canvas on the screen (see canvas.h), then lays out its tree.
void LayoutCanvas(Canvas& canvas);
// Lays out `root` (when it is a rectangle) and every rectangle below it.
void LayoutSubtree(GameObject& root);
// Every enabled canvas of the scene.
void UpdateLayout(const Scene& scene);

}  // namespace engine::ui
