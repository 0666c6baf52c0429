// Shared set-up for the picture tests: a headless GL context, a renderer, a
// live scene with a camera and a sun, meshes from the primitives, and ways
// to look at the picture (colour at a point, averages over regions, pixels
// that differ between two pictures). Targets are small, so each test is fast.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/visual_effects.h"
#include "engine/scene/scene.h"

namespace render_test {

// 0..1 colour of one pixel (x right, y up from the bottom-left).
inline glm::vec4 At(const engine::Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.At(x, y);
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Mean colour over [x0, x1) x [y0, y1).
inline glm::vec4 Mean(const engine::Bitmap& b, int x0, int y0, int x1, int y1) {
  glm::vec4 sum(0.0f);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += At(b, x, y);
  return sum / static_cast<float>((x1 - x0) * (y1 - y0));
}

// Pixels whose colour differs by more than `tolerance` (0..255, any channel) between two pictures.
inline int DifferentPixels(const engine::Bitmap& a, const engine::Bitmap& b, int tolerance = 8) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
        ++count;
        break;
      }
  return count;
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 96;

  void SetUp() override {
    std::string error;
    context_ = engine::CreateHeadlessContext(kSize, kSize, error);
    ASSERT_TRUE(context_) << error;
    ASSERT_TRUE(renderer_.Init(error)) << error;
    renderer_.options.shadowMapSize = 512;
    engine::application::SetScreenSize(kSize, kSize);
    engine::ClearMeshes();
    engine::ClearMaterials();
    engine::primitives::RegisterPrimitiveMeshes();
    engine::CurrentRenderSettings() = engine::RenderSettings{};
    engine::log::Clear();

    engine::GameObject& eye = scene.CreateObject("Camera");
    eye.tag = "MainCamera";
    camera = &eye.AddComponent<engine::Camera>();
    camera->clearFlags = engine::ClearFlags::SolidColor;
    camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    eye.transform().SetPosition({0.0f, 0.0f, -5.0f});

    engine::GameObject& sunObject = scene.CreateObject("Sun");
    sun = &sunObject.AddComponent<engine::Light>();
    sunObject.transform().SetRotation(engine::LookRotation(glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f))));
  }

  void TearDown() override {
    scene.Unload();
    engine::CurrentRenderSettings() = engine::RenderSettings{};
    engine::ClearMaterials();
  }

  // An object drawing `mesh` with a new material of that colour (and shader).
  engine::GameObject& Add(const std::string& mesh, glm::vec4 colour, glm::vec3 position,
                          const std::string& shader = "Standard") {
    engine::GameObject& o = scene.CreateObject(mesh + std::to_string(scene.ObjectCount()));
    o.transform().SetPosition(position);
    const std::string materialName = "m" + std::to_string(scene.ObjectCount());
    engine::Material material;
    material.shader = shader;
    material.color = colour;
    engine::RegisterMaterial(materialName, material);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.sharedMaterials = {materialName};
    return o;
  }

  // Awakens the scene on first use, draws it and reads the picture back.
  engine::Bitmap Render() {
    if (!awake_) {
      scene.Awaken();
      awake_ = true;
    }
    context_->BindTarget();
    renderer_.RenderScene(scene, kSize, kSize);
    return context_->ReadPixels();
  }

  std::unique_ptr<engine::GlContext> context_;
  engine::Renderer renderer_;
  engine::Scene scene{"render test"};
  engine::Camera* camera = nullptr;
  engine::Light* sun = nullptr;

 private:
  bool awake_ = false;
};

}  // namespace render_test
