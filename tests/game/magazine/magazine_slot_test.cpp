// One slot of the magazine line: following its target, the type check, the flights into a magazine or
// onto the slot, the squash pulse, the move to the front of the line and the built-in slot template.
#include "line_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include "game/magazine/slerp_position.h"

namespace {

using namespace magazine_test;

// Tests the curved step between two positions first, then a single slot inside a real line, and
// last the built-in slot template. Most slot tests go through the line's PlaceBullet and compare
// the state right after the call with the state some frames later, because counting happens at
// once while parenting, flights and reordering need frames. Where a test needs a certain
// situation, it writes the slot's fields or parents bullets directly.
TEST(SlerpPositionTest, TurnsTheDirectionAndMovesTheLengthByTheFactor) {
  struct Case {
    glm::vec3 a, b;
    float t;
    glm::vec3 expected;
  };
  // A fifth of a right angle is 0.2 x 90 = 18 degrees. The length moves by the same factor: from
  // 10 towards 20 it becomes 10 + 0.2 x 10 = 12.
  const float c18 = std::cos(glm::radians(18.0f)), s18 = std::sin(glm::radians(18.0f));
  for (const Case& c : {
           Case{{10, 0, 0}, {0, 0, 10}, 0.2f, {10 * c18, 0, 10 * s18}},  // a fifth of a right angle
           Case{{10, 0, 0}, {0, 0, 20}, 0.2f, {12 * c18, 0, 12 * s18}},  // length 10 -> 20 by a fifth
           Case{{0, 0, 8}, {0, 0, 10}, 0.2f, {0, 0, 8.4f}},              // same direction: length only
           Case{{0, 0, 0}, {0, 0, 10}, 0.2f, {0, 0, 2}},                 // from the origin: straight
           Case{{0, 0, 10}, {0, 0, 10}, 1.0f, {0, 0, 10}},               // already there
           Case{{3, 4, 0}, {-4, 3, 0}, 1.0f, {-4, 3, 0}},                // lands on b at 1
       }) {
    ExpectNear(game::SlerpPosition(c.a, c.b, c.t), c.expected, 1e-4f, "slerp");
  }
  // Opposite directions: some half-way turn, at the interpolated length.
  const glm::vec3 half = game::SlerpPosition({0, 0, 10}, {0, 0, -10}, 0.5f);
  // Opposite directions leave the plane of the turn open, so only what holds for every plane is
  // checked: the length, and that half of a half turn is square to both ends.
  EXPECT_NEAR(glm::length(half), 10.0f, 1e-4f);
  EXPECT_NEAR(half.z, 0.0f, 1e-4f);
}

// 3 points x 2 bullets for every index.
class MagazineSlotTest : public LineFixture {
 protected:
  MagazineSlotTest() : LineFixture({1, 1, 1, 1, 1, 1}) {}

  engine::GameObject& Point(MagazineSlot& slot, int itemIndex, std::size_t point) const {
    return *slot.magazines.at(static_cast<std::size_t>(itemIndex))->bulletSlot.at(point);
  }
  // Which slots, by their index before the test touched the order, stand in the line now.
  std::vector<int> Order(const std::vector<MagazineSlot*>& before) const {
    // Walks the present line and writes down each slot's old index: {2, 0, 1} means the former
    // third slot now leads and the other two moved back one place.
    std::vector<int> order;
    for (const auto& p : line->points)
      for (std::size_t i = 0; i < before.size(); ++i)
        if (p.Get() == before[i]) order.push_back(static_cast<int>(i));
    return order;
  }
};

TEST_F(MagazineSlotTest, StraightSlotsSwingBehindATurningAnchorWhileSnakeSlotsKeepTheirSide) {
  struct Case {
    bool snake;
    glm::vec3 front;  // where slot 0 settles after the anchor at (0, 0, 10) turns to face +X
  };
  // The anchor turns to face +X. A straight slot goes to 1.5 behind the new heading, at x = -1.5;
  // a snake slot stays on the side where it already was, at z = 8.5.
  for (const Case& c : {Case{false, {-1.5f, 0, 10}}, Case{true, {0, 0, 8.5f}}}) {
    SCOPED_TRACE(c.snake ? "snake" : "straight");
    Build();
    Start();
    Seconds(1.0f);  // the front slot starts on the anchor itself, where a snake slot has no side yet
    // Switched on only after the first second, when the front slot has left the anchor and has a
    // direction to keep.
    line->moveLikeSnake = c.snake;
    line->transform().SetEulerAngles({0, 90, 0});
    Seconds(3.0f);
    ExpectNear(Slot(0).transform().Position(), c.front, 1e-2f, "front slot");
    for (std::size_t i = 0; i < 3; ++i) {
      const glm::vec3 followed = Slot(i).target->transform().Position();
      // The distance to the followed object is the same in both modes; only the side differs.
      EXPECT_NEAR(glm::distance(Slot(i).transform().Position(), followed), 1.5f, 1e-2f) << "slot " << i;
      // At rest the place a slot aims for is the place where it stands.
      ExpectNear(Slot(i).TargetPos(), Slot(i).transform().Position(), 1e-2f, "settled");
      // Every slot faces what it follows.
      EXPECT_NEAR(glm::dot(Slot(i).transform().Forward(), glm::normalize(followed - Slot(i).transform().Position())),
                  1.0f, 1e-3f);
    }
  }
}

TEST_F(MagazineSlotTest, ASlotWithoutTargetDoesNotMove) {
  Start();
  // Only the middle slot loses its target, before any frame has run, so it has to remain at its
  // start place, z = 8.5.
  Slot(1).target.Reset();
  line->transform().SetPosition({5, 0, 20});
  Seconds(1.0f);
  ExpectNear(Slot(1).transform().Position(), {0, 0, 8.5f}, kNear, "untargeted slot");
}

TEST_F(MagazineSlotTest, IsSameTypeLooksAtTheMagazineInUseAndItsFirstStackingPoint) {
  struct Case {
    const char* name;
    bool returnTrue;
    int placedIndex;
    std::vector<game::BulletTypeSO*> inFirstPoint;
    game::BulletTypeSO* bullet;
    bool expected;
  };
  // A point of index 0 holds two bullets here. One bullet of another type leaves room and is no
  // obstacle; two make the point full, and then its type decides. An index of -1 means that no
  // magazine is in use.
  const std::vector<Case> cases = {
      {"mixing accepts any", true, 1, {}, &plain0, true},
      {"another index in use", false, 1, {}, &plain0, false},
      {"empty slot", false, -1, {}, &plain0, true},
      {"first point not yet full, whatever it holds", false, 0, {&other0}, &plain0, true},
      {"first point full of the same type", false, 0, {&plain0, &plain0}, &plain0, true},
      {"first point full of another type", false, 0, {&other0, &other0}, &plain0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    Start();
    MagazineSlot& slot = Slot(0);
    // Written directly, so that each case tests the check alone without bullets having been
    // placed.
    slot.placedBulletIndex = c.placedIndex;
    // Parenting puts the bullets into the stack at once, without flights.
    for (game::BulletTypeSO* type : c.inFirstPoint)
      Bullet(*type).transform().SetParent(&Point(slot, c.bullet->itemIndex, 0).transform());
    EXPECT_EQ(slot.IsSameType(Bullet(*c.bullet), c.returnTrue), c.expected);
  }
}

TEST_F(MagazineSlotTest, ABulletHopsOnceIntoItsStackingPointAndLandsAtItsOrigin) {
  Start();
  MagazineSlot& slot = Slot(0);
  PickupDisplay& bullet = Bullet(plain0, {3, 0, 8.5f});  // level with the point, so the arc is the hop alone
  bullet.transform().SetEulerAngles({30, 60, 0});
  line->PlaceBullet(bullet);
  // The magazine of the bullet's index is switched on within the call, before the bullet has
  // arrived; the others remain off.
  EXPECT_TRUE(slot.magazines[0]->gameObject().ActiveSelf());
  EXPECT_TRUE(slot.IsSpawned());
  EXPECT_FALSE(slot.magazines[1]->gameObject().ActiveSelf());
  EXPECT_EQ(slot.placedBulletIndex, 0);
  EXPECT_TRUE(slot.isForMagazineBullets);
  EXPECT_EQ(slot.bulletTypeSo, &plain0);
  EXPECT_EQ(bullet.transform().Parent(), nullptr) << "parented only on the next frame";

  engine::Transform& point = Point(slot, 0, 0).transform();
  float peak = -1.0f, previous = 0.0f;
  int turns = 0;
  bool rising = true;
  for (int i = 0; i < 60; ++i) {
    Frame();
    // Until the bullet belongs to the point, its local position is measured from elsewhere and
    // would spoil the peak.
    if (bullet.transform().Parent() != &point) continue;
    const float y = bullet.transform().LocalPosition().y;
    peak = std::max(peak, y);
    if (rising && y < previous - 1e-5f) {
      rising = false;
      ++turns;
    }
    previous = y;
  }
  // The tolerance is wide because the height is read once a frame and the true top can lie between
  // two frames.
  EXPECT_NEAR(peak, 4.0f, 0.05f);
  EXPECT_EQ(turns, 1) << "one hop";
  ExpectNear(bullet.transform().LocalPosition(), glm::vec3(0.0f), kNear, "landing");
  // A rotation and its negated quaternion are the same turn, so the sign of the product is
  // dropped; 1 means no rotation is left relative to the point.
  EXPECT_NEAR(std::abs(glm::dot(bullet.transform().LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
  EXPECT_EQ(bullet.transform().LocalScale(), glm::vec3(0.5f));
}

TEST_F(MagazineSlotTest, AnExplosiveFliesAboveTheSlotThenHopsOntoIt) {
  Start();
  MagazineSlot& slot = Slot(0);
  // A copy taken before the placing: the flight aims above this place although the slot itself
  // moves on.
  const glm::vec3 slotAt = slot.transform().Position();  // moving on towards its following place
  PickupDisplay& bullet = Bullet(missile);
  line->PlaceBullet(bullet);
  // One explosive fills the slot at once and uses no magazine, so the index stays at -1.
  EXPECT_TRUE(slot.isFull);
  EXPECT_FALSE(slot.isForMagazineBullets);
  EXPECT_EQ(slot.placedBulletIndex, -1);
  // Ends after the first flight, one unit above the noted place; the bullet is not yet a child of
  // the slot.
  Seconds(0.2f);
  ExpectNear(bullet.transform().Position(), slotAt + glm::vec3(0, 1, 0), kNear, "lifted above where the slot was");
  EXPECT_EQ(bullet.transform().Parent(), nullptr);
  // At 0.9 seconds in all, the hop is over too. The bullet now belongs to the slot and moves with
  // it, so its place is checked in local coordinates.
  Seconds(0.7f);
  EXPECT_EQ(bullet.transform().Parent(), &slot.transform());
  ExpectNear(bullet.transform().LocalPosition(), glm::vec3(0.0f), kNear, "on the slot");
  EXPECT_EQ(bullet.transform().LocalScale(), glm::vec3(0.5f));
  EXPECT_EQ(bullet.placedMagazine.Get(), &slot);
}

TEST_F(MagazineSlotTest, OverlappingArrivalsPlayOneSquashAndTheSlotReturnsToItsScale) {
  struct Case {
    const char* name;
    int framesBetween;  // between the two takes
  };
  // Zero frames lets both arrivals ask for the pulse together; three frames put the second arrival
  // into a pulse already under way.
  for (const Case& c : {Case{"same frame", 0}, Case{"while the first pulse plays", 3}}) {
    SCOPED_TRACE(c.name);
    Build();
    Start();
    MagazineSlot& slot = Slot(0);
    line->PlaceBullet(Bullet(plain0));
    for (int i = 0; i < c.framesBetween; ++i) Frame();
    line->PlaceBullet(Bullet(plain0));
    float smallest = 1.0f;
    // 90 frames are 1.5 seconds, enough for both flights and the pulse to end.
    for (int i = 0; i < 90; ++i) {
      Frame();
      smallest = std::min(smallest, slot.transform().LocalScale().x);
    }
    // One pulse goes down to 0.88. Two multiplied into each other would reach about 0.88 x 0.88 =
    // 0.77, and the slot might not find back to scale 1.
    EXPECT_NEAR(smallest, 0.88f, 1e-3f);
    ExpectNear(slot.transform().LocalScale(), glm::vec3(1.0f), 1e-5f, "rest scale");
    EXPECT_FALSE(slot.canShake);
  }
}

TEST_F(MagazineSlotTest, ATakeThatReachesAFullSlotIsLoggedAndTheBulletFindsAnotherSlot) {
  Start();
  MagazineSlot& full = Slot(0);
  // Marked full by hand, so no bullets are needed and the count can be checked to stay at 0.
  full.isFull = true;
  PickupDisplay& bullet = Bullet(plain0);
  // Calls the slot's own take and goes round the line's choice, which would have skipped a full
  // slot.
  line->StartRoutine(full.TakeBulletToMagazine(bullet));
  EXPECT_TRUE(engine::log::Contains("tried to put bullet to full magazine"));
  EXPECT_EQ(full.pickedCount, 0);
  // The slot turns the bullet away and it lands in the next free slot. No frame is run here, so
  // the whole detour happens while the routine is being started.
  EXPECT_EQ(bullet.placedMagazine.Get(), &Slot(1));
  EXPECT_EQ(Slot(1).pickedCount, 1);
}

TEST_F(MagazineSlotTest, WithMoveToFrontAReceivingSlotLeadsTheLine) {
  struct Case {
    const char* name;
    bool magazineBefore;  // slot 2 already carries the magazine of the bullet's type
    game::BulletTypeSO* bullet;
    std::vector<int> order;  // original slot indices, front first
    bool aheadOfFront;       // placed ahead of the old front slot, else traded places with it
  };
  const std::vector<Case> cases = {
      {"a new magazine goes ahead of the front slot", false, &plain0, {2, 0, 1}, true},
      {"a known magazine trades places with the front slot", true, &plain0, {2, 1, 0}, false},
      {"an explosive counts as new", false, &missile, {2, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    Start();
    Seconds(0.5f);
    const std::vector<MagazineSlot*> before = {&Slot(0), &Slot(1), &Slot(2)};
    // With the first two slots full, the third is the only one that can receive, so a move to the
    // front is needed.
    before[0]->isFull = before[1]->isFull = true;
    // Placed before the option is switched on, so that slot 2 gets its magazine without a reorder.
    if (c.magazineBefore) line->PlaceBullet(Bullet(plain0));
    const glm::vec3 frontAt = before[0]->transform().Position();
    // Ahead means along the front slot's own heading, by the offset of the slot that moves.
    const glm::vec3 ahead = frontAt + before[0]->transform().Forward() * before[2]->positionOffset;
    const glm::vec3 thirdAt = before[2]->transform().Position();
    const int countBefore = before[2]->pickedCount;

    line->moveNewMagazineToFront = true;
    PickupDisplay& bullet = Bullet(*c.bullet);
    line->PlaceBullet(bullet);
    EXPECT_EQ(Order(before), c.order);
    // Without targets the slots stand still, so the places set by the reorder can be compared
    // exactly.
    for (MagazineSlot* slot : before) EXPECT_FALSE(slot->target) << "the line waits while it is reordered";
    if (c.aheadOfFront) {
      ExpectNear(before[2]->transform().Position(), ahead, kNear, "ahead of the front slot");
      ExpectNear(before[0]->transform().Position(), frontAt, kNear, "old front stays");
    } else {
      ExpectNear(before[2]->transform().Position(), frontAt, kNear, "in the front slot's place");
      ExpectNear(before[0]->transform().Position(), thirdAt, kNear, "front slot in its place");
    }
    // The take itself is put off, so the count still has its old value right after the call.
    EXPECT_EQ(before[2]->pickedCount, countBefore) << "counted only after the reorder";
    EXPECT_FALSE(c.bullet->canExplode && before[2]->isFull) << "a missile's slot fills only after the reorder";

    // Enough for the reorder to finish and for the waiting bullet to be taken.
    Seconds(2 * kFrame);
    // An explosive does not raise the count; its slot is marked full instead.
    EXPECT_EQ(before[2]->pickedCount, countBefore + (c.bullet->canExplode ? 0 : 1));
    EXPECT_EQ(bullet.placedMagazine.Get(), before[2]);
    EXPECT_TRUE(!c.bullet->canExplode || before[2]->isFull);
    // The chain is linked again in the new order, front slot to line object and each other slot to
    // the one before it.
    EXPECT_EQ(Slot(0).target.Get(), &line->gameObject());
    // The new front slot also needs the distance to the player, having had the distance between
    // neighbours until now.
    EXPECT_FLOAT_EQ(Slot(0).positionOffset, line->distanceToPlayer);
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(Slot(i).target.Get(), &Slot(i - 1).gameObject());
  }
}

TEST_F(MagazineSlotTest, TheFrontSlotTakesItsBulletAtOnceWithoutMoving) {
  Start();
  line->moveNewMagazineToFront = true;
  const glm::vec3 at = Slot(0).transform().Position();
  MagazineSlot* front = &Slot(0);
  line->PlaceBullet(Bullet(plain0));
  // No frame has run: a slot that already leads skips the reorder, so the bullet is counted at
  // once.
  EXPECT_EQ(front->pickedCount, 1);
  EXPECT_EQ(&Slot(0), front);
  EXPECT_TRUE(front->target) << "no reorder started";
  ExpectNear(front->transform().Position(), at, kNear, "front slot");
}

TEST(MagazineSlotTemplateTest, HasOneInactiveMagazinePerIndexAndItsCopyPointsAtItsOwnParts) {
  engine::Scene scene("Copy");
  scene.Awaken();
  const engine::GameObject& original = game::MagazineSlotTemplate(4);
  // The same address for the same count shows that the template is kept. It is shared, so tests
  // work on copies.
  EXPECT_EQ(&game::MagazineSlotTemplate(4), &original) << "built once";
  engine::GameObject& copy = scene.Instantiate(original);
  const auto* slot = copy.GetComponent<MagazineSlot>();
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->magazines.size(), 4u);
  ASSERT_TRUE(slot->particleSystem);
  // References inside the copy have to lead to the copy's own children. If they still led to the
  // template, all slots would play and fill the same shared objects.
  EXPECT_EQ(slot->particleSystem->gameObject().transform().Parent(), &copy.transform());
  for (const auto& magazine : slot->magazines) {
    ASSERT_TRUE(magazine);
    EXPECT_EQ(magazine->transform().Parent(), &copy.transform()) << "a reference into the template";
    // The magazines start switched off; a slot turns one on when it receives a bullet of that
    // index.
    EXPECT_FALSE(magazine->gameObject().ActiveSelf());
    ASSERT_EQ(magazine->bulletSlot.size(), static_cast<std::size_t>(game::kStackingPointsPerMagazine));
    for (const auto& point : magazine->bulletSlot) EXPECT_EQ(point->transform().Parent(), &magazine->transform());
  }
  scene.Unload();
}

}  // namespace
