// The magazine line: creation, slot choice, spacing by growth stage, parking for the second phase,
// bullets in quick succession, and the growth of the line when no slot takes a bullet.
#include "line_fixture.h"

#include "engine/physics/rigidbody.h"

namespace {

using namespace magazine_test;

// Index 0: 3 x 2 bullets, index 1: 3 x 1.
class LineSystemTest : public LineFixture {
 protected:
  LineSystemTest() : LineFixture({1, 0, 1, 1, 1, 1}) {}

  // Compares the slot object itself, so the answer is its present place in the line, or -1 when
  // the bullet's slot is not in it.
  int SlotIndexOf(const PickupDisplay& bullet) const {
    for (std::size_t i = 0; i < line->points.size(); ++i)
      if (bullet.placedMagazine.Get() == line->points[i].Get()) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(LineSystemTest, SlotsStartBehindTheAnchorAlongWorldZAndThenFollowItsHeading) {
  // The start row ignores the anchor's heading; the following does not.
  for (float yaw : {0.0f, 90.0f}) {
    SCOPED_TRACE(yaw);
    Build();
    // Turned before the scene awakes, so a start row that used the heading would already differ at
    // 90 degrees; both cases expect the same start places.
    line->transform().SetEulerAngles({0, yaw, 0});
    Start();
    ASSERT_EQ(line->points.size(), 3u);
    const glm::vec3 starts[] = {{0, 0, 10}, {0, 0, 8.5f}, {0, 0, 7}};
    for (std::size_t i = 0; i < 3; ++i) {
      ExpectNear(Slot(i).transform().Position(), starts[i], kNear, "start of slot " + std::to_string(i));
      EXPECT_EQ(Slot(i).transform().Parent(), nullptr);
      // The slots form a chain: the first follows the line object, each later one the slot before
      // it.
      EXPECT_EQ(Slot(i).target.Get(), i == 0 ? &line->gameObject() : &Slot(i - 1).gameObject());
      EXPECT_FLOAT_EQ(Slot(i).positionOffset, 1.5f);
      EXPECT_EQ(Slot(i).placedBulletIndex, -1);
    }
    // Long enough for the chain to settle, as each slot can only come to rest after the one it
    // follows.
    Seconds(3.0f);
    // The first slot starts on the anchor but settles 1.5 behind it, so slot i ends at 1.5 x (i +
    // 1). With yaw 90 the anchor faces +X and the slots rest at x = -1.5, -3 and -4.5.
    const glm::vec3 forward = line->transform().Forward();
    for (std::size_t i = 0; i < 3; ++i)
      ExpectNear(Slot(i).transform().Position(), glm::vec3(0, 0, 10) - forward * 1.5f * static_cast<float>(i + 1),
                 1e-2f, "following place of slot " + std::to_string(i));
  }
}

TEST_F(LineSystemTest, ActivatingTheLineAgainAppendsAnotherRowAndLinksTheWholeLine) {
  Start();
  Seconds(0.5f);
  // Switching the object off and on runs the creation of slots a second time; the old three stay
  // in the line.
  line->gameObject().SetActive(false);
  line->gameObject().SetActive(true);
  ASSERT_EQ(line->points.size(), 6u);
  // The new row starts at the anchor again, at z = 10, 8.5 and 7, and not behind the third slot.
  for (std::size_t i = 3; i < 6; ++i)
    ExpectNear(Slot(i).transform().Position(), {0, 0, 10 - 1.5f * static_cast<float>(i - 3)}, kNear,
               "new slot " + std::to_string(i));
  // The link across the two rows: without it the new slots would form a chain of their own.
  EXPECT_EQ(Slot(3).target.Get(), &Slot(2).gameObject());
}

TEST_F(LineSystemTest, EachBulletGoesToTheFirstSlotThatAcceptsIt) {
  struct Case {
    const char* name;
    bool mix;
    std::vector<game::BulletTypeSO*> bullets;  // placed one after another, two frames apart
    std::vector<int> slots;
  };
  // The types are chosen by item index: plain0 and other0 share index 0 and so one magazine model,
  // which leaves the type itself to decide. A missile takes a whole slot, so it needs one that
  // carries no magazine.
  const std::vector<Case> cases = {
      {"a new type opens the first empty slot, a known one joins its magazine",
       false,
       {&plain0, &plain1, &plain0},
       {0, 1, 0}},
      {"mixing puts every type into the first slot that is not full", true, {&plain0, &plain1, &plain0}, {0, 0, 0}},
      {"the first explosive skips a slot that carries a magazine", false, {&plain0, &missile}, {0, 1}},
      {"the first explosive skips a magazine slot when mixing too", true, {&plain0, &missile}, {0, 1}},
      {"an explosive fills its slot at once", false, {&missile, &plain0, &missile}, {0, 1, 2}},
      // Index 0 stacks two per point: after two bullets of one type its first point holds that type.
      {"a full first stacking point of another type turns the bullet away",
       false,
       {&plain0, &plain0, &other0},
       {0, 0, 1}},
      {"mixing ignores the type in the first stacking point", true, {&plain0, &plain0, &other0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bullets placed in one case would change the slot choice of the next, so each starts with an
    // empty line.
    Build();
    line->mixBulletInMagazine = c.mix;
    Start();
    for (std::size_t i = 0; i < c.bullets.size(); ++i) {
      PickupDisplay& bullet = Bullet(*c.bullets[i]);
      line->PlaceBullet(bullet);
      EXPECT_EQ(SlotIndexOf(bullet), c.slots[i]) << "bullet " << i;
      // A bullet becomes a child of its stacking point only on the next frame, and the type check
      // looks at those children. Without the wait the third bullet would be judged against a point
      // that still looks empty.
      Seconds(2 * kFrame);
    }
  }
}

TEST_F(LineSystemTest, ASlotIsFullAtStackingPointsTimesMultiplierPlusOneAndPlaysItsEffectThen) {
  struct Case {
    game::BulletTypeSO* type;
    int capacity;
  };
  // Three points times (multiplier + 1): index 0 has multiplier 1 and holds 3 x 2 = 6, index 1 has
  // multiplier 0 and holds 3 x 1 = 3.
  for (const Case& c : {Case{&plain0, 6}, Case{&plain1, 3}}) {
    SCOPED_TRACE(c.type->itemIndex);
    Build();
    Start();
    MagazineSlot& slot = Slot(0);
    for (int i = 1; i <= c.capacity; ++i) {
      line->PlaceBullet(Bullet(*c.type));
      // Read without running a frame in between, as the count and the full mark change within the
      // call that places the bullet.
      EXPECT_EQ(slot.pickedCount, i);
      EXPECT_EQ(slot.isFull, i == c.capacity) << "after bullet " << i;
      // Stays at 0 up to the last bullet and is 1 right after it, so the effect is tied to filling
      // the slot and not to each arrival.
      EXPECT_EQ(slot.particleSystem->PlayCount(), i == c.capacity ? 1 : 0) << "after bullet " << i;
      // Gives the bullet time to join its stacking point, so that the next one sees the true stack
      // height and moves on when the point is full.
      Seconds(2 * kFrame);
    }
    PickupDisplay& next = Bullet(*c.type);
    // One bullet beyond the capacity must open the next slot and leave the full slot's count
    // alone.
    line->PlaceBullet(next);
    EXPECT_EQ(SlotIndexOf(next), 1);
    EXPECT_EQ(slot.pickedCount, c.capacity);
    Seconds(1.0f);
    // Spread over the stacking points in order, (multiplier + 1) to each.
    const game::Magazine& magazine = *slot.magazines[static_cast<std::size_t>(c.type->itemIndex)];
    for (const auto& point : magazine.bulletSlot)
      EXPECT_EQ(static_cast<int>(point->transform().ChildCount()), c.capacity / 3);
  }
}

TEST_F(LineSystemTest, BulletsCollectedInOneFrameAreAllCountedAndNoneIsLost) {
  Start();
  std::vector<PickupDisplay*> bullets;
  // One more than the six that fit: the seventh shows that the full mark already works within the
  // same frame.
  for (int i = 0; i < 7; ++i) {
    bullets.push_back(&Bullet(plain0));
    line->PlaceBullet(*bullets.back());
  }
  // Counting happens at the take; the stacks grow a frame later, so this frame's six share one point.
  EXPECT_EQ(Slot(0).pickedCount, 6);
  EXPECT_TRUE(Slot(0).isFull);
  EXPECT_EQ(SlotIndexOf(*bullets[6]), 1);
  Seconds(1.0f);
  const game::Magazine& magazine = *Slot(0).magazines[0];
  // All six chose their point before any of them had become its child, so they share the first
  // one, although it normally takes two.
  EXPECT_EQ(magazine.bulletSlot[0]->transform().ChildCount(), 6u);
  for (PickupDisplay* bullet : bullets)
    EXPECT_TRUE(bullet->transform().IsChildOf(bullet->placedMagazine->transform())) << "a bullet missed its slot";
}

TEST_F(LineSystemTest, PlacingABulletTakesItOffThePhysics) {
  Start();
  PickupDisplay& bullet = Bullet(plain0);
  // Added by hand, because the bullets of the fixture have no body.
  bullet.gameObject().AddComponent<engine::physics::Rigidbody>();
  line->PlaceBullet(bullet);
  // Checked before any frame runs: the body is gone as soon as the call returns, not at the end of
  // the frame.
  EXPECT_EQ(bullet.gameObject().GetComponent<engine::physics::Rigidbody>(), nullptr);
  Frame();
  EXPECT_EQ(SlotIndexOf(bullet), 0);
}

TEST_F(LineSystemTest, AStageSetsTheSpacingAndScaleOfEverySlot) {
  Start();
  game::UpgradeSO stage;
  stage.firstDistanceToPlayer = 2.5f;
  stage.eachBetweenDistance = 1.0f;
  stage.scaleOfMagazines = glm::vec3(1.5f);
  line->UpdateValues(stage);
  EXPECT_FLOAT_EQ(line->distanceToPlayer, 2.5f);
  EXPECT_FLOAT_EQ(line->distanceToEachOther, 1.0f);
  for (std::size_t i = 0; i < 3; ++i) {
    // The first distance belongs only to slot 0, measured from the line object; the other slots
    // use the distance between neighbours.
    EXPECT_FLOAT_EQ(Slot(i).positionOffset, i == 0 ? 2.5f : 1.0f);
    EXPECT_EQ(Slot(i).transform().LocalScale(), glm::vec3(1.5f));
  }
  Seconds(3.0f);
  // The offsets above are only settings; after settling, the real gaps have to match them, 2.5 to
  // the first slot and 1.0 between slots.
  EXPECT_NEAR(glm::distance(Slot(0).transform().Position(), line->transform().Position()), 2.5f, 1e-2f);
  for (std::size_t i = 1; i < 3; ++i)
    EXPECT_NEAR(glm::distance(Slot(i).transform().Position(), Slot(i - 1).transform().Position()), 1.0f, 1e-2f);
}

TEST_F(LineSystemTest, HiddenSlotsAreParkedAndStayPutWhateverTheHeroDoes) {
  // Switched on so that the check below proves that hiding turns it off.
  line->moveLikeSnake = true;
  Start();
  Seconds(0.2f);
  line->HideMagazines();
  EXPECT_FALSE(line->moveLikeSnake);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Slot(i).isStopped);
    ExpectNear(Slot(i).transform().Position(), LineSystem::kParkPosition, kNear, "parked");
    // Parked slots take a fixed small scale.
    EXPECT_EQ(Slot(i).transform().LocalScale(), glm::vec3(0.22f));
  }
  // Moves and turns the anchor, which would pull along any slot that still followed it.
  line->transform().SetPosition({20, 0, -5});
  line->transform().SetEulerAngles({0, 135, 0});
  Seconds(1.0f);
  for (std::size_t i = 0; i < 3; ++i)
    ExpectNear(Slot(i).transform().Position(), LineSystem::kParkPosition, kNear, "moved");
}

// Every slot full, or every slot carrying a magazine for an explosive: the bullet must still land somewhere.
TEST_F(LineSystemTest, ABulletNoSlotAcceptsGrowsTheLineByOneSlotAtItsBack) {
  struct Case {
    const char* name;
    std::vector<game::BulletTypeSO*> before;
    game::BulletTypeSO* bullet;
    bool hidden;
  };
  // Each missile fills one slot, so three fill the line. The three plain types have different item
  // indices and open one slot each, which leaves none without a magazine for the missile.
  const std::vector<Case> cases = {
      {"every slot full", {&missile, &missile, &missile}, &plain0, false},
      {"no slot without a magazine", {&plain0, &plain1, &plain3}, &missile, false},
      {"after the line was parked", {&missile, &missile, &missile}, &plain1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    Start();
    game::UpgradeSO stage;
    stage.firstDistanceToPlayer = 2.0f;
    stage.eachBetweenDistance = 1.25f;
    stage.scaleOfMagazines = glm::vec3(1.5f);
    // Applied before the line grows, so the new slot has to take over spacing 1.25 and scale 1.5
    // from the line rather than start with the defaults.
    line->UpdateValues(stage);
    for (game::BulletTypeSO* type : c.before) line->PlaceBullet(Bullet(*type));
    Seconds(1.0f);
    if (c.hidden) line->HideMagazines();
    // Read after the line has settled or been parked, right before the placing, since the new
    // slot's start is measured from it.
    const glm::vec3 last = Slot(2).transform().Position();
    engine::log::Clear();

    PickupDisplay& bullet = Bullet(*c.bullet);
    line->PlaceBullet(bullet);
    ASSERT_EQ(line->points.size(), 4u);
    MagazineSlot& grown = Slot(3);
    // The bullet that caused the growth goes into the new slot within the same call.
    EXPECT_EQ(SlotIndexOf(bullet), 3);
    EXPECT_TRUE(engine::log::Contains("the line grew to 4 slots"));
    EXPECT_EQ(grown.target.Get(), &Slot(2).gameObject());
    // The new slot is never the first, so it gets the distance between neighbours, 1.25, and not
    // the 2.0 to the player.
    EXPECT_FLOAT_EQ(grown.positionOffset, 1.25f);
    if (c.hidden) {
      EXPECT_TRUE(grown.isStopped);
      ExpectNear(grown.transform().Position(), LineSystem::kParkPosition, kNear, "parked with the others");
      EXPECT_EQ(grown.transform().LocalScale(), glm::vec3(0.22f));
    } else {
      // It starts 1.5 further back along world Z, not at the stage's 1.25; following its target
      // closes the gap in later frames.
      ExpectNear(grown.transform().Position(), last + glm::vec3(0, 0, -1.5f), kNear, "behind the last slot");
      EXPECT_EQ(grown.transform().LocalScale(), glm::vec3(1.5f));
    }
    Seconds(1.0f);
    // The flight has to end on the new slot in the parked case too, where the slot itself stands
    // still.
    EXPECT_TRUE(bullet.transform().IsChildOf(grown.transform()));
  }
}

TEST_F(LineSystemTest, WithoutASlotTemplateTheLineUsesTheBuiltInSlot) {
  // Has to happen before Start, because the template is used when the line awakes.
  line->pointPrefab = nullptr;
  Start();
  ASSERT_EQ(line->points.size(), 3u);
  EXPECT_TRUE(engine::log::Contains("using the built-in slot"));
  // The built-in slot brings one magazine for each default model index.
  EXPECT_EQ(Slot(0).magazines.size(), static_cast<std::size_t>(game::kDefaultMagazineModelCount));
}

}  // namespace
