// A full-screen popup of the start screen: a dim on the panel object itself
// (it takes every touch that misses the window) and the window as its first
// child. Opening pops the window in and fades the dim; closing ends both at once.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace game {

inline constexpr float kPopupDimAlpha = 0.65f;
inline constexpr float kPopupInSeconds = 0.25f;

// Shows `panel`, the window popping in from a smaller size. Opening an open panel replays it.
void OpenPopup(engine::GameObject& panel);
// Hides `panel`, settling any tween of it first so the next opening starts from rest.
void ClosePopup(engine::GameObject& panel);
// Moves `t` after its siblings, so that it draws, and takes the pointer, above them.
inline void RaiseAboveSiblings(engine::Transform& t) {
  if (const engine::Transform* parent = t.Parent()) t.SetSiblingIndex(parent->ChildCount() - 1);
}

}  // namespace game
