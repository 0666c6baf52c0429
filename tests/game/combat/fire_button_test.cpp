// The fire buttons: which slot shows which bullet type, and when a held button fires.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/fire_buttons_builder.h"
#include "game/combat/fire_manager.h"
#include "game/core/game_manager.h"
#include "game/level/level_display.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"
#include "support/level_fixture.h"
#include "support/scene_test.h"

namespace {

// Drives the fire buttons frame by frame and reads the outcome from the bullet counts, the slot
// texts and the pictures. Most tests use a small scene: Arm loads it, hands the hero bullets,
// enters firing mode and has the group assign types to slots, after which a test presses or
// releases a slot's button directly. The bullet types belong to the fixture and are shared by the
// scene, the hero's bullets and the buttons. The last test starts a whole level and sends pointer
// events through the input instead.
constexpr int kTypes = 6;
constexpr float kFireRate = 0.5f;  // 30 frames: a held button fires every 31

// The canvas with the built fire buttons (one slot per type), a game manager with six bullet types, a hero in
// firing mode and an enemy for it to aim at.
class FireButtonTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    for (int i = 0; i < kTypes; ++i) {
      types[i].itemIndex = i;
      types[i].itemName = "Type" + std::to_string(i);
      types[i].sprite = "picture" + std::to_string(i);
      types[i].outlineSprite = "outline" + std::to_string(i);
      types[i].fireRate = kFireRate;
    }
  }
  // Builds the scene afresh; no frame yet.
  void Load() {
    // Each load builds new objects and points `hero` and `group` at them, so a slot reference
    // taken before a reload must not be used after it.
    std::vector<engine::SceneDefinition> list;
    list.push_back({"Buttons", [this](engine::Scene& scene) { Build(scene); }});
    StartScenes(std::move(list));
  }
  void Frames(long long n) { runtime->RunFrames(n); }

  // Hands the hero `n` bullets of type `t`.
  void Carry(int t, int n) {
    // The hero's list and the type's count have to grow together: the list holds the bullets
    // themselves, while the count is what the buttons show. Needs a loaded scene, because the
    // bullets are created in the active one.
    for (int i = 0; i < n; ++i) {
      auto& bullet = runtime->ActiveScene()->CreateObject("Bullet").AddComponent<game::PickupDisplay>();
      bullet.bulletTypeSo = &types[t];
      bullet.isPicked = true;
      hero->pickedUpBulletTypes.emplace_back(&bullet);
      types[t].IncreaseCount();
    }
  }
  // Loads, carries `counts`, enters firing mode and loads the buttons; the buttons have seen their types.
  void Arm(const std::vector<int>& counts, bool outlined = true) {
    // The order matters: Load sets `group` and `hero`, and both the picture style and the counts
    // must be in place before LoadButtons reads them.
    Load();
    group->useOutlinedSprite = outlined;
    for (int t = 0; t < kTypes; ++t) Carry(t, counts[static_cast<std::size_t>(t)]);
    hero->SecondPhase();
    group->LoadButtons();
    Frames(10);
  }
  game::BulletInteractButtonDisplay& Slot(int i) const { return *group->fireButtons[static_cast<std::size_t>(i)]; }

  game::BulletTypeSO types[kTypes];
  game::FireButtonsGroupDisplay* group = nullptr;
  game::Player* hero = nullptr;

 private:
  void Build(engine::Scene& scene) {
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.AddComponent<engine::ui::RectTransform>();
    auto& gm = scene.CreateObject("GameManager").AddComponent<game::GameManager>();
    // The manager keeps pointers into the fixture's array, so the types outlive every scene built
    // in a test. Their order here is the order the slots follow.
    for (auto& t : types) gm.bulletTypes.push_back(&t);
    scene.CreateObject("LevelDisplay").AddComponent<game::LevelDisplay>();
    scene.CreateObject("FireManager").AddComponent<game::FireManager>();
    engine::GameObject& heroObject = scene.CreateObject("Player");
    hero = &heroObject.AddComponent<game::Player>();
    // The mask and the enemy's layer have to name the same layer, and the enemy needs its
    // collider, for the hero to find something to aim at.
    hero->enemyLayer = engine::physics::LayerMask({"Enemy"});
    gm.player = hero;
    engine::GameObject& enemy = scene.CreateObject("Enemy");
    enemy.layer = engine::physics::LayerIndex("Enemy");
    enemy.transform().SetPosition({0.0f, 0.0f, 20.0f});
    enemy.AddComponent<engine::physics::SphereCollider>(0.5f);
    group = &game::BuildFireButtons(scene, canvas.transform(), kTypes);
  }
};

TEST_F(FireButtonTest, CarriedTypesTakeTheSlotsInTheGamesOrderWithoutGaps) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    std::vector<int> shown;  // type of each visible slot, in order
    // The grid's constraint count: 1 for none, two or five visible slots, 2 for six.
    int constraint;
    bool outlined;
  };
  const Case cases[] = {
      {"A and C of A, B, C", {2, 0, 1, 0, 0, 0}, {0, 2}, 1, true},
      {"five types, plain pictures", {1, 1, 0, 1, 1, 1}, {0, 1, 3, 4, 5}, 1, false},
      {"six types", {1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5}, 2, true},
      {"nothing carried", {0, 0, 0, 0, 0, 0}, {}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The types are kept from case to case, so these expectations also need the counts to start
    // from zero on each load: the first case carries a C, the second expects C to be absent.
    Arm(c.counts, c.outlined);
    EXPECT_TRUE(group->gameObject().ActiveSelf());
    const int n = static_cast<int>(c.shown.size());
    EXPECT_EQ(group->VisibleCount(), n);
    EXPECT_EQ(group->gridLayoutGroup->constraintCount, c.constraint);
    for (int i = 0; i < kTypes; ++i) {
      SCOPED_TRACE("slot " + std::to_string(i));
      EXPECT_EQ(Slot(i).gameObject().ActiveSelf(), i < n);
      // A hidden slot is checked for being inactive and nothing else; its type and picture are
      // left open.
      if (i >= n) continue;
      const game::BulletTypeSO& type = types[c.shown[static_cast<std::size_t>(i)]];
      EXPECT_EQ(Slot(i).bulletTypeSo, &type);
      EXPECT_EQ(Slot(i).countText->text, std::to_string(type.collectedCount));
      EXPECT_EQ(Slot(i).image->sprite, c.outlined ? type.outlineSprite : type.sprite);
    }
  }
}

// Five bullets are more than the three shots a case can fire, so no case ends for lack of bullets.
// A press made while cooling is lost even if it is held on: in the second case the finger is down
// from frame 10 to the end without a second shot.
TEST_F(FireButtonTest, AHeldButtonFiresOnceACoolDownAndAPressDuringOneIsIgnored) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> fingers;  // (frame, down) before that frame
    std::vector<int> shots;                     // frames that fire
  };
  const Case cases[] = {
      {"held from before the cool-down", {{0, true}}, {0, 31, 62}},
      {"released and pressed again during the cool-down", {{0, true}, {5, false}, {10, true}}, {0}},
      {"released during the cool-down, pressed after it", {{0, true}, {5, false}, {40, true}}, {0, 40, 71}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arm({5, 0, 0, 0, 0, 0});
    game::BulletInteractButtonDisplay& slot = Slot(0);
    std::vector<int> shots;
    // Eighty frames leave room for shots at 0, 31 and 62, while the next one, at 93, falls
    // outside. Pressing at 40 gives 40 and 71.
    for (int f = 0; f < 80; ++f) {
      for (const auto& [at, down] : c.fingers)
        if (at == f) down ? (void)slot.button->Press() : slot.button->Release(true);
      // A shot shows as a drop in the count across a single frame, which ties it to frame f.
      const int before = types[0].collectedCount;
      Frames(1);
      if (types[0].collectedCount == before) continue;
      shots.push_back(f);
      EXPECT_EQ(slot.countText->text, std::to_string(types[0].collectedCount));
      EXPECT_LT(slot.image->FillAmount(), 0.1f) << "the picture fills again over the cool-down";
    }
    EXPECT_EQ(shots, c.shots);
  }
}

TEST_F(FireButtonTest, TheLastBulletLeavesTheButtonSpentAndFilled) {
  Arm({1, 0, 0, 0, 0, 0});
  game::BulletInteractButtonDisplay& slot = Slot(0);
  slot.button->Press();
  Frames(1);
  EXPECT_EQ(types[0].collectedCount, 0);
  EXPECT_EQ(slot.countText->text, "0");
  // Longer than the 31 frames between shots, so the cool-down is over and the picture is full
  // again.
  Frames(40);
  EXPECT_FLOAT_EQ(slot.image->FillAmount(), 1.0f);
  // The routine has ended: a bullet handed over now is not fired, however long the button is held.
  Carry(0, 1);
  // The button has been held since the first press, so a routine still waiting would spend the new
  // bullet within these frames.
  Frames(60);
  EXPECT_EQ(types[0].collectedCount, 1);
  EXPECT_TRUE(slot.gameObject().ActiveSelf());
}

TEST_F(FireButtonTest, AButtonHiddenWhileHeldAndCoolingIsFreshWhenShownAgain) {
  Arm({5, 0, 0, 0, 0, 0});
  game::BulletInteractButtonDisplay& slot = Slot(0);
  slot.button->Press();
  // Three frames leave the button in the middle of its cool-down when it is hidden.
  Frames(3);
  EXPECT_EQ(types[0].collectedCount, 4);
  slot.gameObject().SetActive(false);  // no release reaches a hidden button
  slot.gameObject().SetActive(true);
  // Well past a cool-down: a hold that survived the hiding would have fired by now and left 3.
  Frames(60);
  EXPECT_EQ(types[0].collectedCount, 4) << "not held any more";
  // Fires in the very next frame, so no remainder of the old cool-down holds it back.
  slot.button->Press();
  Frames(1);
  EXPECT_EQ(types[0].collectedCount, 3);
}

class FireButtonsInALevelTest : public testing_support::LevelFixture {};

TEST_F(FireButtonsInALevelTest, AFingerOnAFireButtonHoldsItUntilItLifts) {
  StartLevelScene(1);
  Frames(2);
  game::FireButtonsGroupDisplay& buttons = *game::LevelDisplay::instance->fireButtonsGroupDisplay;
  EXPECT_EQ(buttons.fireButtons.size(), data->content->bulletTypes.size());
  EXPECT_FALSE(buttons.gameObject().ActiveSelf()) << "hidden until the second phase";
  // Raises the count alone, without giving the hero bullets. That is enough for LoadButtons to
  // show the slot, and the test looks at the held state, not at shots.
  game::GameManager::instance->bulletTypes[0]->collectedCount = 2;
  buttons.LoadButtons();
  Frames(1);
  game::BulletInteractButtonDisplay& slot = *buttons.fireButtons[0];
  // Read after the slot is shown and a frame has run, so the finger goes down on the button as it
  // is laid out.
  const glm::vec2 at = slot.gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
  input.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
  Frames(1);
  EXPECT_TRUE(slot.isFiring);
  input.Push({engine::input::Event::Type::PointerUp, engine::input::Key::Unknown, at});
  Frames(1);
  EXPECT_FALSE(slot.isFiring);
}

}  // namespace
