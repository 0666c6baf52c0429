// Shared by the interface drawing tests: a small screen (canvas scale 1, so canvas units are pixels),
// a scene to build in and element helpers that place rectangles by their bottom-left corner.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class UiDrawTest : public ::testing::Test {
 protected:
  static constexpr int kScreen = 128;
  engine::Scene scene{"ui-draw"};

  void SetUp() override {
    engine::application::SetScreenSize(kScreen, kScreen);
    engine::log::Clear();
  }

  engine::ui::Canvas& MakeCanvas(const std::string& name = "canvas", int sortOrder = 0) {
    auto& canvas = scene.CreateObject(name).AddComponent<engine::ui::Canvas>();
    canvas.referenceResolution = {kScreen, kScreen};
    canvas.sortOrder = sortOrder;
    return canvas;
  }

  // A bare rectangle `offset` from the bottom-left corner of the parent's rectangle.
  engine::GameObject& Node(const std::string& name, engine::GameObject& parent, glm::vec2 offset, glm::vec2 size) {
    engine::GameObject& o = scene.CreateObject(name, &parent.transform());
    auto& rect = o.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.0f);
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
    return o;
  }

  engine::ui::Image& Box(const std::string& name, engine::GameObject& parent, glm::vec2 offset, glm::vec2 size,
                         glm::vec4 color = glm::vec4(1.0f)) {
    auto& image = Node(name, parent, offset, size).AddComponent<engine::ui::Image>();
    image.color = color;
    return image;
  }

  engine::ui::Text& Label(const std::string& name, engine::GameObject& parent, glm::vec2 offset, glm::vec2 size,
                          const std::string& text, float fontSize = 20.0f) {
    auto& label = Node(name, parent, offset, size).AddComponent<engine::ui::Text>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
  }
};
