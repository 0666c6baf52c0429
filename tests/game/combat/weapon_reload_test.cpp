// The weapon's shot: when it takes a magazine from the line, how it seats it, and the hero's reload squash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/blend_shapes.h"
#include "engine/anim/controllers.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/combat/weapon_display.h"
#include "game/core/bullet_type_so.h"
#include "game/core/game_manager.h"
#include "game/magazine/magazine_slot.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"

namespace {

// The runtime steps by this much, while Seconds and SquashedWithin turn seconds into frames with a
// plain 60, so a new frame rate has to be entered in all three places.
constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::vec3 kWaitPoint{2.0f, 1.0f, 0.0f};  // the hero's magazineWaitTransform, hero at the origin
// The hero and the weapon keep scale 1 in Build, so this is also the seat's world scale while the
// hero is not squashed. Dividing a slot's world scale by it gives the local scale expected once
// seated.
constexpr float kSeatScale = 0.5f;                 // magazineSlotPosition's own scale

// A hero with one weapon, the game manager and three parked magazine slots: A1 and A2 of type A at the scene's
// top level, B of type B under a parent of scale 2.
class WeaponReloadTest : public ::testing::Test {
 protected:
  // The values index `slots`, so their order has to match the rows of kSlots in Build.
  enum SlotId { kA1, kA2, kB };

  // The log, the preferences and the tweens outlive a single test, so they are reset before a
  // scene is built. The index given to `b` is its place in the manager's bulletTypes list.
  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::Clear();
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    engine::tween::KillAll();
    a.itemName = "A";
    b.itemName = "B";
    b.itemIndex = 1;
  }
  // The runtime goes before the tweens are killed, and while `a` and `b`, which its scene points
  // to, still exist.
  void TearDown() override {
    runtime.reset();
    engine::tween::KillAll();
    engine::log::SetEcho(true);
  }

  // May be called several times in one test. Every call builds a new scene and refills the raw
  // pointers below, so a transform, bullet or slot taken before the call must not be used after
  // it.
  void Load(bool reloadWhenMagEmpty) {
    std::vector<engine::SceneDefinition> list;
    list.push_back({"Weapon", [this, reloadWhenMagEmpty](engine::Scene& scene) { Build(scene, reloadWhenMagEmpty); }});
    runtime.reset();  // first: a runtime going away clears the current clock
    runtime = std::make_unique<engine::Runtime>(std::move(list), kFrame);
    runtime->Start(0);
  }
  void Frames(long long n) { runtime->RunFrames(n); }
  // Rounds to the nearest whole frame, so 0.15 s is 9 frames and 0.75 s is 45; truncating could
  // lose a frame to floating-point error.
  void Seconds(double s) { Frames(std::llround(s * 60.0)); }

  // A collected bullet of the slot's type that rides in that slot.
  game::PickupDisplay& BulletIn(SlotId id) {
    // The bullet stays at the top level of the scene and is tied to its slot by placedMagazine
    // alone. That link is what tells A1 from A2, since both carry the same type and Fire hands the
    // weapon a type and a bullet but no slot.
    game::MagazineSlot& slot = *slots[id];
    engine::GameObject& o = runtime->ActiveScene()->CreateObject("Bullet");
    auto& bullet = o.AddComponent<game::PickupDisplay>();
    bullet.bulletTypeSo = slot.bulletTypeSo;
    bullet.isPicked = true;
    bullet.placedMagazine = &slot;
    return bullet;
  }
  void Fire(SlotId id) { weapon->Fire(*slots[id]->bulletTypeSo, BulletIn(id)); }
  // Steps `seconds` and answers whether the hero squashed (the reload's mark) meanwhile.
  bool SquashedWithin(double seconds) {
    // The squash springs back, so a look at the end could miss it; the smallest scale over the
    // frames is kept instead. A hero already squashed on entry counts too, so callers first wait
    // for it to be back at 1. The limit of 0.95 lies between that rest scale and the 0.7 of a full
    // squash.
    float smallest = hero->transform().LocalScale().x;
    for (long long i = 0; i < std::llround(seconds * 60.0); ++i) {
      Frames(1);
      smallest = std::min(smallest, hero->transform().LocalScale().x);
    }
    return smallest < 0.95f;
  }
  engine::Transform& Seat() const { return weapon->magazineSlotPosition->transform(); }
  engine::Transform& SlotT(SlotId id) const { return slots[id]->transform(); }

  // Declared before the runtime, so they are destroyed after it; the scene's manager and slots
  // hold plain pointers to them.
  game::BulletTypeSO a, b;
  std::unique_ptr<engine::Runtime> runtime;
  // This pointer and those below do not own anything: Build sets them, and their objects live and
  // die with the runtime's scene.
  game::Player* hero = nullptr;
  engine::anim::Animator* heroAnimator = nullptr;
  game::WeaponDisplay* weapon = nullptr;
  game::MagazineSlot* slots[3] = {};

 private:
  void Build(engine::Scene& scene, bool reloadWhenMagEmpty) {
    auto& gm = scene.CreateObject("GameManager").AddComponent<game::GameManager>();
    gm.reloadWhenMagEmpty = reloadWhenMagEmpty;
    gm.bulletTypes = {&a, &b};

    engine::GameObject& heroObject = scene.CreateObject("Player");
    hero = &heroObject.AddComponent<game::Player>();
    heroAnimator = &heroObject.AddComponent<engine::anim::Animator>(engine::anim::HeroController());
    hero->animator = heroAnimator;
    hero->magazineWaitTransform = &scene.CreateObject("MagazineWait", &heroObject.transform());
    // The hero stands unrotated at the origin with scale 1, so this local position is also the
    // world position that the later-shot test compares with.
    hero->magazineWaitTransform->transform().SetLocalPosition(kWaitPoint);
    engine::GameObject& weaponObject = scene.CreateObject("Weapon", &heroObject.transform());
    weaponObject.transform().SetLocalPosition({0.3f, 0.6f, 0.3f});
    weapon = &weaponObject.AddComponent<game::WeaponDisplay>();
    weapon->animator = &weaponObject.AddComponent<engine::anim::Animator>(engine::anim::WeaponController());
    weapon->magazineSlotPosition = &scene.CreateObject("Seat", &weaponObject.transform());
    weapon->magazineSlotPosition->transform().SetLocalPosition({0.0f, -0.1f, 0.3f});
    weapon->magazineSlotPosition->transform().SetLocalScale(glm::vec3(kSeatScale));
    for (int l = 0; l < 3; ++l) {
      engine::GameObject& model = scene.CreateObject("Level" + std::to_string(l), &weaponObject.transform());
      weapon->levels.emplace_back(&model.AddComponent<engine::anim::BlendShapes>(std::vector<std::string>{"Grow"}));
    }
    hero->weapons = {weapon};
    gm.player = hero;

    engine::GameObject& line = scene.CreateObject("Line");
    // B's slot gets local scale 0.5 under this parent, and 2 x 0.5 = 1, so the three slots start
    // at the same world scale and differ in having a parent or not.
    line.transform().SetLocalScale(glm::vec3(2.0f));
    const struct {
      game::BulletTypeSO* type;
      glm::vec3 position;
      engine::Transform* parent;
    } kSlots[3] = {
        {&a, {-3, -0.5f, 0}, nullptr}, {&a, {-3, -0.5f, 1}, nullptr}, {&b, {-3, -0.5f, 2}, &line.transform()}};
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& o = scene.CreateObject("Slot" + std::to_string(i), kSlots[i].parent);
      // A world position, set once the parent is known: under the line's scale of 2, B's slot ends
      // up with local (-1.5, -0.25, 1).
      o.transform().SetPosition(kSlots[i].position);
      // The quarter turn gives the seating a rotation to undo, which the first test checks.
      o.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
      o.transform().SetLocalScale(glm::vec3(kSlots[i].parent ? 0.5f : 1.0f));
      slots[i] = &o.AddComponent<game::MagazineSlot>();
      slots[i]->bulletTypeSo = kSlots[i].type;
      slots[i]->isStopped = true;
    }
  }
};

TEST_F(WeaponReloadTest, TheFirstShotSeatsTheBulletsMagazineWithoutTakingOneOut) {
  struct Case {
    const char* what;
    SlotId slot;
    bool reloadWhenMagEmpty;
    float seatedLocalScale;  // world scale over the seat's 0.5
  };
  // The expected local scales are 0.22 / 0.5 = 0.44 and 1 / 0.5 = 2. The reload setting differs as
  // well, because a first shot loads the weapon under either value.
  for (const Case& c : {Case{"a slot with no parent is shrunk to 0.22 first", kA1, false, 0.22f / kSeatScale},
                        Case{"a slot with a parent keeps its world scale", kB, true, 1.0f / kSeatScale}}) {
    SCOPED_TRACE(c.what);
    Load(c.reloadWhenMagEmpty);
    Frames(2);
    const glm::vec3 before = SlotT(c.slot).Position();
    Fire(c.slot);
    // No frame runs between the shot and these checks, so the new parent, the scale and the kept
    // world position must be in place when Fire returns.
    EXPECT_EQ(weapon->currentMagazine.Get(), slots[c.slot]);
    EXPECT_EQ(SlotT(c.slot).Parent(), &Seat());
    EXPECT_NEAR(SlotT(c.slot).LocalScale().x, c.seatedLocalScale, 1e-4f);
    EXPECT_NEAR(glm::distance(SlotT(c.slot).Position(), before), 0.0f, 1e-4f) << "seated where it stood";
    EXPECT_TRUE(heroAnimator->IsInState("Reload"));
    EXPECT_TRUE(weapon->animator->IsTriggerSet("Fire"));

    Seconds(0.15);
    EXPECT_NEAR(glm::length(SlotT(c.slot).LocalPosition()), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value. It is 1 for
    // no rotation, while the slot's original quarter turn would give about 0.707.
    EXPECT_NEAR(std::abs(SlotT(c.slot).LocalRotation().w), 1.0f, 1e-4f);
    Seconds(0.15);
    EXPECT_NEAR(hero->transform().LocalScale().x, 0.7f, 0.01f) << "squashed at 0.3 s";
    // Brings the time since the shot to 1.05 s, just past the end of the spring, so the scale can
    // be compared with exactly 1.
    Seconds(0.75);
    EXPECT_FLOAT_EQ(hero->transform().LocalScale().x, 1.0f) << "sprung back by 1 s";
  }
}

TEST_F(WeaponReloadTest, ALaterShotReloadsOnlyFromAnotherMagazineOfAnotherTypeOrWhenTheLoadedOneIsSpent) {
  struct Case {
    const char* what;
    bool reloadWhenMagEmpty;
    SlotId next;
    bool hideWeapon;
    bool reloads;
  };
  // The spent-magazine setting matters just for the second magazine of the same type: off keeps A1
  // loaded, on swaps it. Another type swaps even with the setting off, unless the weapon is
  // hidden.
  const Case cases[] = {
      {"the loaded magazine again", false, kA1, false, false},
      {"the loaded magazine again, spent magazines reload", true, kA1, false, false},
      {"the same type from another magazine", false, kA2, false, false},
      {"the same type from another magazine, spent magazines reload", true, kA2, false, true},
      {"another type", false, kB, false, true},
      {"another type on a hidden weapon", false, kB, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.reloadWhenMagEmpty);
    Frames(2);
    Fire(kA1);
    Seconds(1.2);  // seated, and the hero has sprung back
    if (c.hideWeapon) weapon->gameObject().SetActive(false);

    Fire(c.next);
    // A seated slot has the seat as its parent, so a null parent means it was taken out. Comparing
    // two booleans lets one line check both the cases that reload and those that do not.
    EXPECT_EQ(SlotT(kA1).Parent() == nullptr, c.reloads) << "the loaded magazine comes out at once";
    EXPECT_EQ(weapon->currentMagazine.Get(), slots[kA1]) << "the new one goes in after";
    EXPECT_TRUE(weapon->animator->IsTriggerSet("Fire"));
    // This also moves time on by 30 frames, which the checks after it need: the new magazine
    // becomes current during that time, not in the Fire call.
    EXPECT_EQ(SquashedWithin(0.5), c.reloads);
    EXPECT_EQ(weapon->currentMagazine.Get(), slots[c.reloads ? c.next : kA1]);
    if (c.reloads) {
      EXPECT_NEAR(glm::distance(SlotT(kA1).Position(), kWaitPoint), 0.0f, 1e-4f) << "parked at the wait point";
      EXPECT_EQ(SlotT(c.next).Parent(), &Seat());
    } else {
      EXPECT_EQ(SlotT(kA1).Parent(), &Seat());
    }
  }
}

TEST_F(WeaponReloadTest, TheSecondPhaseHidesTheDefaultMagazineEvenWhenItWasRevealed) {
  Load(false);
  // Levels 0 and 2 are switched on by hand so their results do not depend on what loading left
  // behind. Level 2 must go off and level 0 must stay on; level 1 is not touched here and just has
  // to end up off.
  weapon->levels[0]->gameObject().SetActive(true);
  weapon->levels[2]->gameObject().SetActive(true);
  weapon->HideDefaultMagazine();
  EXPECT_TRUE(weapon->levels[0]->gameObject().ActiveSelf());
  EXPECT_FALSE(weapon->levels[1]->gameObject().ActiveSelf());
  EXPECT_FALSE(weapon->levels[2]->gameObject().ActiveSelf());
}

}  // namespace
