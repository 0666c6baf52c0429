// Pools of template copies: filling, handing out inactive copies, growth, and
// the list swap helper.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/core/pool_object.h"

namespace {

// The two heights tell which path placed a copy: SpawnPool puts copies at -5, while growth in
// GetNonActive and parking in ResetAll use -50.
constexpr glm::vec3 kFilled{0.0f, -5.0f, 0.0f};
constexpr glm::vec3 kGrown{0.0f, -50.0f, 0.0f};

// Accepts points less than 0.0001 units apart, by comparing the squared distance with 1e-8. An
// exact comparison could fail on rounding when a world position is worked out through a moved
// parent.
MATCHER_P(Near, expected, "") {
  const glm::vec3 d = arg - expected;
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-8f;
}

class PoolObjectTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so it is cleared here to let a test count its own
  // entries. The echo is off because one test provokes log lines on purpose, and TearDown turns it
  // back on for other tests.
  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::Clear();
    engine::GameObject& x = templates.CreateObject("X");
    x.transform().SetPosition({3.0f, 7.0f, 1.0f});  // copies must not keep the template's place
    // Gives the template a child, so the tests can see whether a whole hierarchy is copied or just
    // its root.
    templates.CreateObject("Spark", &x.transform());
    pool.poolObject = &x;
    pool.count = 3;
    scene->Awaken();
  }
  void TearDown() override { engine::log::SetEcho(true); }

  // Takes a copy and puts it to use, as the effect owners do.
  engine::GameObject* Use() {
    // GetNonActive reserves nothing. A copy counts as taken only once it is active, so without
    // this activation the next request would return the same one.
    engine::GameObject* o = pool.GetNonActive();
    if (o) o->SetActive(true);
    return o;
  }
  engine::GameObject* At(std::size_t i) const { return pool.spawnedPool.at(i).Get(); }

  // The template lives in a scene of its own, so it survives when a test destroys the level scene.
  engine::Scene templates{"Templates", -1, engine::Scene::Kind::Templates};
  // Held by pointer so that a test can end this scene and start another while the pool object
  // lives on.
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Level", 1);
  game::PoolObject pool;
};

// The template stands at (3, 7, 1), so finding the copies at (0, -5, 0) shows that the position is
// set and not inherited. The copies must also belong to the level scene, not to the one holding
// the template.
TEST_F(PoolObjectTest, FillMakesInactiveCopiesBelowTheFloorUnderANamedParent) {
  pool.SpawnPool(*scene);
  engine::GameObject* parent = scene->FindByName("X Pool");
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->transform().Parent(), nullptr);
  ASSERT_EQ(pool.spawnedPool.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* copy = At(i);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pool.poolObject.Get());
    EXPECT_EQ(&copy->scene(), scene.get());
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->transform().Parent(), &parent->transform());
    EXPECT_THAT(copy->transform().Position(), Near(kFilled));
    EXPECT_EQ(copy->transform().ChildCount(), 1u) << "the template's children come along";
  }
  EXPECT_EQ(parent->transform().ChildCount(), 3u);
}

// The parent stands at (10, 2, 0), so a copy placed in local space would end up at (10, -3, 0).
// The check for (0, -5, 0) shows that the height is a world position.
TEST_F(PoolObjectTest, FillUnderAGivenParentKeepsItsNameAndTheWorldPlace) {
  engine::GameObject& canvas = scene->CreateObject("OnUiObjects");
  canvas.transform().SetPosition({10.0f, 2.0f, 0.0f});
  // Counting objects before and after catches an extra parent under any name: three copies with
  // one child each add exactly 6.
  const std::size_t before = scene->ObjectCount();
  pool.SpawnPool(canvas.transform());
  EXPECT_EQ(canvas.name, "OnUiObjects");
  EXPECT_EQ(scene->FindByName("X Pool"), nullptr);
  EXPECT_EQ(scene->ObjectCount(), before + 3 * 2) << "three copies with their child, no parent of their own";
  ASSERT_EQ(pool.spawnedPool.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(At(i)->transform().Parent(), &canvas.transform());
    EXPECT_THAT(At(i)->transform().Position(), Near(kFilled));
  }
  // A copy grown later lives under the same parent, at its own world place.
  for (int i = 0; i < 3; ++i) Use();
  // All three copies are active by now, so this request has to create a fourth one.
  engine::GameObject* grown = pool.GetNonActive();
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->transform().Parent(), &canvas.transform());
  EXPECT_THAT(grown->transform().Position(), Near(kGrown));
}

// Three requests use up the filled copies in list order. The fourth adds a copy at the end of the
// list, under the same parent as the others, and returns it inactive.
TEST_F(PoolObjectTest, RequestsHandOutCopiesInOrderAndGrowWhenAllAreInUse) {
  pool.SpawnPool(*scene);
  const engine::Transform* parent = &scene->FindByName("X Pool")->transform();
  EXPECT_EQ(Use(), At(0));
  EXPECT_EQ(Use(), At(1));
  EXPECT_EQ(Use(), At(2));
  EXPECT_THAT(At(0)->transform().Position(), Near(kFilled)) << "a copy is handed out unmoved";

  engine::GameObject* fourth = pool.GetNonActive();
  ASSERT_NE(fourth, nullptr);
  ASSERT_EQ(pool.spawnedPool.size(), 4u);
  EXPECT_EQ(At(3), fourth);
  EXPECT_FALSE(fourth->ActiveSelf()) << "the caller activates it";
  EXPECT_EQ(fourth->transform().Parent(), parent);
  EXPECT_THAT(fourth->transform().Position(), Near(kGrown));
}

// Copy 3 is released before copy 1, yet copy 1 is returned. The search goes by position in the
// list, not by the time of release.
TEST_F(PoolObjectTest, TheFirstInactiveCopyInCreationOrderIsHandedOut) {
  pool.count = 4;
  pool.SpawnPool(*scene);
  for (int i = 0; i < 4; ++i) Use();
  At(3)->SetActive(false);
  At(1)->SetActive(false);
  EXPECT_EQ(pool.GetNonActive(), At(1));
  EXPECT_EQ(pool.GetNonActive(), At(1)) << "asking does not take a copy";
  EXPECT_EQ(pool.spawnedPool.size(), 4u);
}

// The copies keep their own active flag here, and only the holder is switched off. A copy is
// therefore judged by whether it is active in the hierarchy, so pausing a parent makes its copies
// available again.
TEST_F(PoolObjectTest, ACopyUnderAnInactiveParentCountsAsFree) {
  engine::GameObject& holder = scene->CreateObject("Holder");
  pool.SpawnPool(holder.transform());
  for (int i = 0; i < 3; ++i) Use();
  holder.SetActive(false);
  EXPECT_EQ(pool.GetNonActive(), At(0));
}

// A fill with count 0 still matters, because it gives the pool a parent under which later requests
// can grow. Once a copy is free, growth stops and the list stays at two.
TEST_F(PoolObjectTest, AnEmptyPoolGrowsOnEveryRequestUntilACopyIsFree) {
  pool.count = 0;
  pool.SpawnPool(*scene);
  EXPECT_TRUE(pool.spawnedPool.empty());
  engine::GameObject* first = Use();
  engine::GameObject* second = Use();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(pool.spawnedPool.size(), 2u);
  first->SetActive(false);
  EXPECT_EQ(pool.GetNonActive(), first);
  EXPECT_EQ(pool.spawnedPool.size(), 2u);
}

TEST_F(PoolObjectTest, ARefillStartsANewListAndLeavesTheOldCopiesInTheScene) {
  pool.SpawnPool(*scene);
  // Copies the list of references, because the refill replaces the pool's own list and the old
  // objects could not be checked otherwise.
  std::vector<engine::Ref<engine::GameObject>> first = pool.spawnedPool;
  pool.count = 2;
  pool.SpawnPool(*scene);
  EXPECT_EQ(&pool.GetAllSpawned(), &pool.spawnedPool) << "the pool's own list, not a copy";
  ASSERT_EQ(pool.spawnedPool.size(), 2u);
  for (const auto& old : first) {
    ASSERT_TRUE(old);
    for (const auto& fresh : pool.spawnedPool) EXPECT_NE(old.Get(), fresh.Get());
  }
  // Old copies are never handed out again, even when free.
  for (int i = 0; i < 2; ++i) Use();
  engine::GameObject* grown = pool.GetNonActive();
  for (const auto& old : first) EXPECT_NE(grown, old.Get());
}

TEST_F(PoolObjectTest, ResetAllParksAndDeactivatesEveryCopy) {
  pool.SpawnPool(*scene);
  // Every copy is activated and moved away first, so the reset has both a flag and a position to
  // change.
  for (int i = 0; i < 3; ++i) Use()->transform().SetPosition({1.0f, 1.0f, 1.0f});
  pool.ResetAll();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(At(i)->ActiveSelf());
    EXPECT_THAT(At(i)->transform().Position(), Near(kGrown));
  }
}

// A pool without a living parent can't grow, so it returns null and logs once. That covers a pool
// that was never filled as well as one whose scene is gone.
TEST_F(PoolObjectTest, ARequestBeforeTheFillOfThisSceneAnswersNothingWithOneLogLine) {
  EXPECT_EQ(pool.GetNonActive(), nullptr) << "never filled";
  EXPECT_EQ(engine::log::Entries().size(), 1u);

  // Filled in the previous scene only: its copies and parent went with it.
  pool.SpawnPool(*scene);
  // Destroying the scene takes the copies with it, while the pool keeps its now empty references.
  // The request has to skip them instead of handing one out.
  scene.reset();
  engine::log::Clear();
  EXPECT_EQ(pool.GetNonActive(), nullptr);
  EXPECT_EQ(engine::log::Entries().size(), 1u);

  scene = std::make_unique<engine::Scene>("Next", 2);
  scene->Awaken();
  // The same pool object works again after a fresh fill, so each new scene must call SpawnPool
  // before its first request.
  pool.SpawnPool(*scene);
  ASSERT_NE(Use(), nullptr);
  EXPECT_EQ(&At(0)->scene(), scene.get());
}

// The order of the two indices must not matter, and swapping a position with itself has to leave
// the list as it was.
TEST(ExtensionsSwapTest, ExchangesTwoPositions) {
  struct Case {
    int i, j;
    std::vector<int> expected;
  };
  for (const Case& c :
       {Case{0, 3, {4, 2, 3, 1}}, Case{3, 0, {4, 2, 3, 1}}, Case{1, 2, {1, 3, 2, 4}}, Case{2, 2, {1, 2, 3, 4}}}) {
    SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
    std::vector<int> list{1, 2, 3, 4};
    game::Extensions::Swap(list, c.i, c.j);
    EXPECT_EQ(list, c.expected);
  }
  std::vector<std::string> names{"a", "b"};
  game::Extensions::Swap(names, 0, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
  // Items read through a proxy must still be exchanged, not copied one onto the other.
  std::vector<bool> flags{true, false};
  // With vector<bool>, a temporary declared with auto would hold a reference to the bit and not
  // its value. Swapping {true, false} that way would give {false, false}.
  game::Extensions::Swap(flags, 0, 1);
  EXPECT_EQ(flags, (std::vector<bool>{false, true}));
}

}  // namespace
