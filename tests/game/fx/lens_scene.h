// A small scene for the black-hole lens: a main camera at the origin looking
// along +Z with BlackHoleCamera on it, and the black hole 20 units ahead.
// Stepped by the real frame loop at 1/60 s; with Draw() each frame is drawn
// offscreen and read back, as the game draws it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/render/black_hole_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/fx/black_hole_camera.h"
#include "support/scene_test.h"

namespace lens_test {

class LensScene : public testing_support::SceneTest {
 protected:
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 128;
  static constexpr glm::vec3 kHole{0.0f, 0.0f, 20.0f};

  void SetUp() override {
    SceneTest::SetUp();
    engine::application::SetScreenSize(kWidth, kHeight);
    engine::RegisterBlackHoleShaders();
  }
  void TearDown() override {
    SceneTest::TearDown();
    renderer_.reset();
    context_.reset();
    engine::ClearMaterials();
    engine::CurrentRenderSettings() = engine::RenderSettings{};
  }

  // Builds and loads the scene: the camera and the black hole, then whatever `more` adds.
  void Start(std::function<void(engine::Scene&)> more = {}) {
    StartScenes({{"lens", [this, more](engine::Scene& scene) {
                    engine::GameObject& eye = scene.CreateObject("Main Camera");
                    eye.tag = "MainCamera";
                    camera = &eye.AddComponent<engine::Camera>();
                    camera->farClipPlane = 500.0f;
                    hole = &scene.CreateObject("BlackHole");
                    hole->transform().SetPosition(kHole);
                    lens = &eye.AddComponent<game::BlackHoleCamera>();
                    lens->BlackHoleTransform = hole;
                    lens->Radius = radius;
                    lens->EinsteinRadiusCompliance = einstein;
                    if (more) more(scene);
                  }}});
  }
  engine::Scene& Scene() { return *runtime->ActiveScene(); }

  // Draws every later frame offscreen; the last one is kept in `picture`.
  void Draw() {
    std::string error;
    context_ = engine::CreateHeadlessContext(kWidth, kHeight, error);
    ASSERT_TRUE(context_) << error;
    renderer_ = std::make_unique<engine::Renderer>();
    ASSERT_TRUE(renderer_->Init(error)) << error;
    engine::ClearMeshes();
    engine::primitives::RegisterPrimitiveMeshes();
    runtime->SetDrawHook([this](engine::Scene& scene, float) {
      context_->BindTarget();
      renderer_->RenderScene(scene, kWidth, kHeight);
      picture = context_->ReadPixels();
    });
  }

  // An object drawing `mesh` in one unlit colour.
  static engine::GameObject& Add(engine::Scene& scene, const std::string& mesh, glm::vec4 colour, glm::vec3 at,
                                 glm::vec3 scale = glm::vec3(1.0f)) {
    engine::GameObject& o = scene.CreateObject(mesh);
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(scale);
    const std::string name = "colour" + std::to_string(scene.ObjectCount());
    engine::Material m;
    m.shader = "Unlit";
    m.color = colour;
    engine::RegisterMaterial(name, m);
    auto& look = o.AddComponent<engine::MeshRenderer>();
    look.mesh = mesh;
    look.sharedMaterials = {name};
    return o;
  }

  float radius = 2.0f;
  bool einstein = false;
  engine::Camera* camera = nullptr;
  engine::GameObject* hole = nullptr;
  game::BlackHoleCamera* lens = nullptr;
  engine::Bitmap picture;

 private:
  std::unique_ptr<engine::GlContext> context_;
  std::unique_ptr<engine::Renderer> renderer_;
};

}  // namespace lens_test
