// Shadows of casters that hold still come from a layer drawn once: the
// picture must be the one a renderer drawing everything afresh makes.
#include "engine/render/still_casters.h"
#include "render_fixture.h"

namespace {

class StillShadowTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    camera->transform().SetPosition({0.0f, 6.0f, -6.0f});
    camera->transform().LookAt({0.0f, 0.0f, 0.0f});
    sun->transform().SetRotation(engine::LookRotation(glm::normalize(glm::vec3(0.2f, -1.0f, 0.3f))));
    Add("plane", {0.6f, 0.6f, 0.6f, 1.0f}, {0, 0, 0});
    still = &Add("cube", {0.5f, 0.5f, 0.5f, 1.0f}, {-1.2f, 1.2f, 0.0f});
    moving = &Add("sphere", {0.5f, 0.5f, 0.5f, 1.0f}, {1.2f, 1.2f, 0.0f});
  }

  // Draws `frames` frames, the sphere hopping between two places metres apart; answers the last picture.
  engine::Bitmap Play(int frames) {
    engine::Bitmap picture;
    for (int i = 0; i < frames; ++i) {
      hop = !hop;
      moving->transform().SetPosition({1.2f, 1.2f, hop ? -2.0f : 1.5f});
      picture = Render();
    }
    return picture;
  }

  // The same scene drawn by a renderer that has kept nothing.
  engine::Bitmap Afresh() {
    std::string error;
    EXPECT_TRUE(renderer_.Init(error)) << error;
    renderer_.options.shadowMapSize = 512;
    return Render();
  }

  engine::GameObject* still = nullptr;
  engine::GameObject* moving = nullptr;
  bool hop = false;
};

TEST_F(StillShadowTest, TheKeptLayerDrawsTheSamePictureAsDrawingEverything) {
  const engine::Bitmap kept = Play(engine::kShadowSettleFrames + 4);
  EXPECT_EQ(render_test::DifferentPixels(kept, Afresh(), 0), 0);

  // The still cube moves away: its shadow must go with it, not stay in the kept layer.
  Play(engine::kShadowSettleFrames + 4);
  still->transform().SetPosition({-1.2f, 1.2f, 1.5f});
  const engine::Bitmap moved = Play(1);
  EXPECT_EQ(render_test::DifferentPixels(moved, Afresh(), 0), 0);
  const engine::Bitmap settled = Play(engine::kShadowSettleFrames + 4);
  EXPECT_EQ(render_test::DifferentPixels(settled, Afresh(), 0), 0);
}

}  // namespace
