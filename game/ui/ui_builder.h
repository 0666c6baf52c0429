// Small helpers for building interface trees by code: a node is a scene
// object with a rectangle anchored at one point of its parent.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game::ui_builder {

// Anchor points on the parent, as (x, y) fractions from its bottom-left corner.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};

// A rectangle of `size` canvas units whose centre sits `offset` away from the anchor point.
engine::GameObject& Node(engine::Scene& scene, const std::string& name, engine::Transform& parent, glm::vec2 anchor,
                         glm::vec2 offset, glm::vec2 size);
// A rectangle that covers its parent.
engine::GameObject& Fill(engine::Scene& scene, const std::string& name, engine::Transform& parent);
// A label with a dark outline that shrinks to fit its rectangle's width.
engine::ui::Text& Label(engine::GameObject& node, const std::string& text, float fontSize,
                        glm::vec4 colour = {1, 1, 1, 1});
engine::ui::Image& Picture(engine::GameObject& node, const std::string& sprite, glm::vec4 colour = {1, 1, 1, 1});
// A button with a background picture and a caption label child named "Caption".
engine::ui::Button& Button(engine::Scene& scene, engine::GameObject& node, const std::string& sprite,
                           const std::string& caption, float fontSize);

}  // namespace game::ui_builder
