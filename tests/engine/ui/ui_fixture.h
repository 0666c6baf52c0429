// Shared by the interface tests: a 1080 x 1920 screen (canvas scale 1, so canvas units are pixels),
// a scene to build in, element helpers and frames of real input events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_routing.h"
#include "engine/ui/rect_transform.h"

// Counts the calls of the channel it listens to.
struct Counter {
  int calls = 0;
  void Hit() { ++calls; }
};

inline void ExpectRect(const engine::ui::Rect& actual, glm::vec2 min, glm::vec2 max, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.min.x, min.x, tolerance);
  EXPECT_NEAR(actual.min.y, min.y, tolerance);
  EXPECT_NEAR(actual.max.x, max.x, tolerance);
  EXPECT_NEAR(actual.max.y, max.y, tolerance);
}

class UiTest : public ::testing::Test {
 protected:
  engine::Scene scene{"t"};

  void SetUp() override {
    engine::application::SetScreenSize(1080, 1920);
    engine::input::Reset();
  }
  void TearDown() override { engine::input::Reset(); }

  engine::ui::Canvas& MakeCanvas(const std::string& name = "canvas", int sortOrder = 0) {
    auto& canvas = scene.CreateObject(name).AddComponent<engine::ui::Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
  }

  // A rectangle with an image, `offset` from the bottom-left corner of the parent's rectangle.
  engine::GameObject& Box(const std::string& name, engine::GameObject& parent, glm::vec2 offset, glm::vec2 size) {
    engine::GameObject& o = scene.CreateObject(name, &parent.transform());
    auto& rect = o.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.0f);
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
    o.AddComponent<engine::ui::Image>();
    return o;
  }

  // One frame: this frame's pointer events, then the routing.
  void Frame(const std::vector<engine::input::Event>& events = {}) {
    engine::input::BeginFrame(++frame_, nullptr);
    engine::input::Apply(events);
    engine::ui::ProcessPointer(scene);
  }

  static engine::input::Event Down(float x, float y) { return {engine::input::Event::Type::PointerDown, {}, {x, y}}; }
  static engine::input::Event Move(float x, float y) { return {engine::input::Event::Type::PointerMove, {}, {x, y}}; }
  static engine::input::Event Up(float x, float y) { return {engine::input::Event::Type::PointerUp, {}, {x, y}}; }

 private:
  long long frame_ = 0;
};
