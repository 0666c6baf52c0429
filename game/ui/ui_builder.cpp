/*
 * Builds interface trees out of scene objects. Node and Fill create a child object together with
 * its rectangle, while Label and Picture put a component on a node that already exists. Button
 * combines them: the picture and the button sit on the given node, and the caption is a Node with
 * a Label beneath it.
 */
#include "game/ui/ui_builder.h"

#include <algorithm>

namespace game::ui_builder {

namespace {

// A 50 unit font gets an outline of 3; below 25 units the floor of 1.5 in Label takes over.
constexpr float kOutlineShare = 0.06f;  // of the font size

}  // namespace

engine::GameObject& Node(engine::Scene& scene, const std::string& name, engine::Transform& parent, glm::vec2 anchor,
                         glm::vec2 offset, glm::vec2 size) {
  engine::GameObject& o = scene.CreateObject(name, &parent);
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  // With both anchors on one point, sizeDelta is the plain size, whatever the parent measures.
  rect.anchorMin = anchor;
  rect.anchorMax = anchor;
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = offset;
  rect.sizeDelta = size;
  return o;
}

engine::GameObject& Fill(engine::Scene& scene, const std::string& name, engine::Transform& parent) {
  engine::GameObject& o = scene.CreateObject(name, &parent);
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  // The anchors already span the parent, so nothing is added to its size.
  rect.sizeDelta = {0.0f, 0.0f};
  return o;
}

engine::ui::Text& Label(engine::GameObject& node, const std::string& text, float fontSize, glm::vec4 colour) {
  auto& label = node.AddComponent<engine::ui::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = colour;
  // A button's caption covers the whole button and must not take its presses.
  label.raycastTarget = false;
  // Every label reads over the sky, the fields and the panels alike, and keeps within its rectangle.
  label.outlineWidth = std::max(1.5f, fontSize * kOutlineShare);
  label.outlineColor = {0.04f, 0.04f, 0.07f, 1.0f};
  label.shrinkToFit = true;
  return label;
}

engine::ui::Image& Picture(engine::GameObject& node, const std::string& sprite, glm::vec4 colour) {
  auto& image = node.AddComponent<engine::ui::Image>();
  image.sprite = sprite;
  image.color = colour;
  return image;
}

engine::ui::Button& Button(engine::Scene& scene, engine::GameObject& node, const std::string& sprite,
                           const std::string& caption, float fontSize) {
  Picture(node, sprite);
  auto& button = node.AddComponent<engine::ui::Button>();
  const auto* rect = node.GetComponent<engine::ui::RectTransform>();
  // Only a point-anchored node keeps its full size in sizeDelta; after Fill it is zero.
  const glm::vec2 size = rect ? rect->sizeDelta : glm::vec2(300.0f, 120.0f);
  Label(Node(scene, "Caption", node.transform(), kCentre, {0, 0}, size), caption, fontSize);
  return button;
}

}  // namespace game::ui_builder
