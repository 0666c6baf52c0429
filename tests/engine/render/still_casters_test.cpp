#include "engine/render/still_casters.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

engine::DrawItem Caster(const engine::gl::GpuMesh* mesh, glm::vec3 at) {
  engine::DrawItem d;
  d.mesh = mesh;
  d.instance.model = glm::translate(glm::mat4(1.0f), at);
  return d;
}

struct Frame {
  std::vector<engine::CasterKey> still;
  std::vector<bool> isStill;
};

Frame Settle(engine::StillCasters& ages, const std::vector<engine::DrawItem>& casters, int frames) {
  Frame f;
  for (int i = 0; i < frames; ++i) ages.Update(casters, f.still, f.isStill);
  return f;
}

TEST(StillCastersTest, ACasterTurnsStillAfterSettlingAndStopsBeingStillWhenItMoves) {
  engine::gl::GpuMesh rock, crate;
  rock.revision = crate.revision = 1;
  engine::StillCasters ages;
  std::vector<engine::DrawItem> casters = {Caster(&rock, {0, 0, 0}), Caster(&crate, {2, 0, 0})};
  Frame f = Settle(ages, casters, engine::kShadowSettleFrames);
  EXPECT_TRUE(f.still.empty()) << "not yet settled";
  f = Settle(ages, casters, 1);
  EXPECT_EQ(f.still.size(), 2u);
  EXPECT_EQ(f.isStill, (std::vector<bool>{true, true}));

  // The crate moves, and the list comes in another order: the rock stays still all the same.
  casters = {Caster(&crate, {2, 0.01f, 0}), Caster(&rock, {0, 0, 0})};
  f = Settle(ages, casters, 1);
  EXPECT_EQ(f.isStill, (std::vector<bool>{false, true}));
  ASSERT_EQ(f.still.size(), 1u);
  EXPECT_EQ(f.still[0].mesh, &rock);
  f = Settle(ages, casters, engine::kShadowSettleFrames);
  EXPECT_EQ(f.isStill, (std::vector<bool>{true, true})) << "the crate settled where it stopped";
}

TEST(StillCastersTest, TwinsAtOnePlaceAreCountedOnceEachAndDeformedCopiesNeverSettle) {
  engine::gl::GpuMesh shared, deformed;
  shared.revision = 3;
  deformed.revision = 0;  // a renderer's own copy: its vertices change under the same key
  engine::StillCasters ages;
  std::vector<engine::DrawItem> casters = {Caster(&shared, {1, 0, 0}), Caster(&shared, {1, 0, 0}),
                                           Caster(&deformed, {0, 0, 0})};
  Frame f = Settle(ages, casters, engine::kShadowSettleFrames + 1);
  EXPECT_EQ(f.isStill, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(f.still.size(), 2u);

  // A third twin appears: it must settle on its own before it counts.
  casters.push_back(Caster(&shared, {1, 0, 0}));
  f = Settle(ages, casters, 1);
  EXPECT_EQ(f.still.size(), 2u);

  // A new revision of the mesh is a change.
  shared.revision = 4;
  f = Settle(ages, casters, 1);
  EXPECT_TRUE(f.still.empty());
}

}  // namespace
