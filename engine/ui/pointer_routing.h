// Pointer routing: hands the primary pointer to the interface element under it.
//
// ProcessPointer runs once per frame right after input, before the frame's
// behaviours: it lays out the scene's canvases (layout.h) and then, on pointer
// down, finds the topmost hit (Raycast) and its handler: the nearest object,
// from the hit upwards, with an active, enabled Button or EventTrigger. That
// handler's Button and EventTrigger get the down; the trigger gets a drag on
// every later frame the held pointer moved; both get the up, wherever the
// pointer is by then (a Button clicks only when released over itself). A hit
// without a handler swallows the press; no hit: nothing happens. A down and an
// up in the same frame are a press and a release, in that order. Main thread only.
#pragma once

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::ui {

void ProcessPointer(Scene& scene);

// The object of the topmost graphic at a screen point that takes the pointer (active, enabled,
// raycastTarget, inside its rectangle, visible through its masks), or nullptr. Screen-space
// canvases only; within a canvas the last in draw order wins, between canvases the highest sortOrder.
GameObject* Raycast(const Scene& scene, glm::vec2 screenPoint);

}  // namespace engine::ui
