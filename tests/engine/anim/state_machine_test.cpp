// The animator's state machine on the game's ready-made controllers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/controllers.h"

namespace {

using engine::anim::Animator;
using engine::anim::AnimatorController;

// Drives animators through parameters and direct Play calls, then checks which state they are in,
// how long they have been there and what was logged. Make puts an animator with a given controller
// into the fixture's scene, where Run advances it. Some tests use a scene of their own and call
// Advance directly, which keeps their cases apart. Bools and triggers wait for the next step
// before they act, while Play switches at once, so the order of set, step and check matters
// throughout.
class StateMachineTest : public AnimTest {
 protected:
  Animator& Make(std::shared_ptr<const AnimatorController> controller) {
    Animator& a = scene.CreateObject("animated").AddComponent<Animator>(std::move(controller));
    Wake();
    return a;
  }
};

struct DefaultsCase {
  const char* label;
  // A factory and not a finished controller, so each case builds its own when it runs.
  std::function<std::shared_ptr<const AnimatorController>()> controller;
  std::vector<std::string> triggers;
  std::vector<std::string> bools;
};

TEST_F(StateMachineTest, StartsIdleWithEveryParameterAtItsDefault) {
  const std::vector<DefaultsCase> cases = {
      {"hero", engine::anim::HeroController, {"Fire"}, {}},
      {"weapon", engine::anim::WeaponController, {"Fire"}, {}},
      {"enemy", engine::anim::EnemyController, {"Damage"}, {"isWalking"}},
  };
  for (const DefaultsCase& c : cases) {
    SCOPED_TRACE(c.label);
    // No scene object is involved: the default state and parameters must be in place as soon as
    // the animator is constructed.
    Animator a(c.controller());
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    for (const std::string& t : c.triggers) EXPECT_FALSE(a.IsTriggerSet(t));
    for (const std::string& b : c.bools) EXPECT_FALSE(a.GetBool(b));
  }
  EXPECT_EQ(LogCount(), 0u);
}

TEST_F(StateMachineTest, TriggerFiresOnceAndIsConsumed) {
  Animator& weapon = Make(engine::anim::WeaponController());
  weapon.SetTrigger("Fire");
  EXPECT_TRUE(weapon.IsTriggerSet("Fire"));
  EXPECT_TRUE(weapon.IsInState("Idle")) << "parameters act in the next animation step";
  Run(kFrame);
  EXPECT_TRUE(weapon.IsInState("Fire"));
  EXPECT_FALSE(weapon.IsTriggerSet("Fire"));
  Run(0.5f);
  EXPECT_TRUE(weapon.IsInState("Idle")) << "the recoil ends by itself";
  // The trigger was cleared when its transition was taken; if it had stayed set, the recoil would
  // start again during this second.
  Run(1.0f);
  EXPECT_TRUE(weapon.IsInState("Idle")) << "a consumed trigger does not fire again";
}

TEST_F(StateMachineTest, NewTriggerRestartsARunningRecoil) {
  Animator& weapon = Make(engine::anim::WeaponController());
  weapon.SetTrigger("Fire");
  Run(0.2f);
  ASSERT_TRUE(weapon.IsInState("Fire"));
  const float before = weapon.StateTime();
  weapon.SetTrigger("Fire");
  Run(kFrame);
  EXPECT_TRUE(weapon.IsInState("Fire"));
  // Without a restart the time would have grown by another frame. A smaller value shows that Fire
  // was entered afresh from itself.
  EXPECT_LT(weapon.StateTime(), before);
  EXPECT_FALSE(weapon.IsTriggerSet("Fire"));
}

TEST_F(StateMachineTest, ResetTriggerCancelsAPendingTrigger) {
  Animator& weapon = Make(engine::anim::WeaponController());
  weapon.SetTrigger("Fire");
  // Set and reset both happen before any step, so the state machine never gets to see the trigger.
  weapon.ResetTrigger("Fire");
  Run(0.1f);
  EXPECT_TRUE(weapon.IsInState("Idle"));
}

TEST_F(StateMachineTest, BoolSwitchesBetweenWalkAndIdleBothWays) {
  Animator& enemy = Make(engine::anim::EnemyController());
  enemy.SetBool("isWalking", true);
  EXPECT_TRUE(enemy.GetBool("isWalking"));
  Run(kFrame);
  EXPECT_TRUE(enemy.IsInState("Walk"));
  Run(2.0f);
  EXPECT_TRUE(enemy.IsInState("Walk")) << "walking loops while the bool holds";
  enemy.SetBool("isWalking", false);
  Run(kFrame);
  EXPECT_TRUE(enemy.IsInState("Idle"));
}

TEST_F(StateMachineTest, DamageFlinchesFromAnyStateThenGoesWhereTheBoolSays) {
  for (bool walking : {true, false}) {
    SCOPED_TRACE(walking ? "walking" : "standing");
    engine::Scene local("local");
    Animator& enemy = local.CreateObject("enemy").AddComponent<Animator>(engine::anim::EnemyController());
    local.Awaken();
    enemy.SetBool("isWalking", walking);
    // One step lets the bool act first, so the flinch starts from Walk in one case and from Idle
    // in the other.
    enemy.Advance(kFrame);
    enemy.SetTrigger("Damage");
    enemy.Advance(kFrame);
    EXPECT_TRUE(enemy.IsInState("Damage"));
    EXPECT_FALSE(enemy.IsTriggerSet("Damage"));
    // Long enough for the flinch to finish. The bool is untouched by it and decides where the
    // enemy goes next.
    for (int i = 0; i < 60; ++i) enemy.Advance(kFrame);
    EXPECT_TRUE(enemy.IsInState(walking ? "Walk" : "Idle"));
  }
}

TEST_F(StateMachineTest, PlaySwitchesAtOnceAndReloadReturnsToIdle) {
  Animator& hero = Make(engine::anim::HeroController());
  Run(0.5f);
  hero.Play("Reload");
  EXPECT_TRUE(hero.IsInState("Reload"));
  // Play needs no step: the new state is current and its time is exactly zero when the call
  // returns.
  EXPECT_EQ(hero.StateTime(), 0.0f);
  Run(1.0f);
  EXPECT_TRUE(hero.IsInState("Reload"));
  // Together with the second before, this brackets the reload: still running at 1.0 s and finished
  // by 1.4 s.
  Run(0.4f);
  EXPECT_TRUE(hero.IsInState("Idle"));
}

TEST_F(StateMachineTest, FireDuringReloadWaitsForTheReloadToEnd) {
  Animator& hero = Make(engine::anim::HeroController());
  hero.SetTrigger("Fire");
  hero.Play("Reload");
  Run(0.5f);
  EXPECT_TRUE(hero.IsInState("Reload"));
  // The trigger stays pending because nothing consumes it while the reload plays.
  EXPECT_TRUE(hero.IsTriggerSet("Fire"));
  Run(1.0f);
  // At 1.5 s the reload is over and the trigger used up. Only leaving Reload is required, so the
  // check does not depend on how far the recoil has got.
  EXPECT_FALSE(hero.IsTriggerSet("Fire"));
  EXPECT_FALSE(hero.IsInState("Reload"));
}

TEST_F(StateMachineTest, SpeedScalesStateTimeAndBadSpeedsAreRefused) {
  Animator& hero = Make(engine::anim::HeroController());
  hero.SetSpeed(2.0f);
  hero.Play("Reload");
  Run(0.5f);
  // Half a second at double speed gives 0.5 * 2 = 1.0 s of state time.
  EXPECT_NEAR(hero.StateTime(), 1.0f, 1e-3f);
  for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
    const auto before = LogCount();
    hero.SetSpeed(bad);
    EXPECT_EQ(LogCount(), before + 1);
    // A refused speed leaves the last valid one in force, so all three bad values still find 2.0.
    EXPECT_EQ(hero.Speed(), 2.0f);
  }
  // Zero is a valid speed, unlike the values above: it freezes the state time without disabling
  // the animator.
  hero.SetSpeed(0.0f);
  const float frozen = hero.StateTime();
  Run(0.5f);
  EXPECT_EQ(hero.StateTime(), frozen);
}

struct BadCall {
  const char* label;
  std::function<void(Animator&)> call;
};

// Each bad call is made on a fresh enemy in the middle of a walk, so a wrong reset to idle, a
// restarted clip or a changed parameter would all show.
TEST_F(StateMachineTest, UnknownOrMistypedNamesLogOnceAndChangeNothing) {
  const std::vector<BadCall> cases = {
      {"unknown bool", [](Animator& a) { a.SetBool("isRunning", true); }},
      {"unknown trigger", [](Animator& a) { a.SetTrigger("Jump"); }},
      {"unknown reset", [](Animator& a) { a.ResetTrigger("Jump"); }},
      {"trigger set as bool", [](Animator& a) { a.SetBool("Damage", true); }},
      {"bool set as trigger", [](Animator& a) { a.SetTrigger("isWalking"); }},
      {"unknown state", [](Animator& a) { a.Play("Dance"); }},
      {"empty state", [](Animator& a) { a.Play(""); }},
  };
  for (const BadCall& c : cases) {
    SCOPED_TRACE(c.label);
    engine::Scene local("local");
    Animator& enemy = local.CreateObject("enemy").AddComponent<Animator>(engine::anim::EnemyController());
    local.Awaken();
    enemy.SetBool("isWalking", true);
    enemy.Advance(kFrame);
    ASSERT_TRUE(enemy.IsInState("Walk"));
    // No step lies between this reading and the check, so the times must match exactly.
    const float time = enemy.StateTime();
    const auto before = LogCount();
    c.call(enemy);
    EXPECT_EQ(LogCount(), before + 1);
    EXPECT_TRUE(enemy.IsInState("Walk"));
    EXPECT_EQ(enemy.StateTime(), time);
    EXPECT_TRUE(enemy.GetBool("isWalking"));
    EXPECT_FALSE(enemy.IsTriggerSet("Damage"));
    // A bad call could also leave a change waiting for the next step, which only shows after one
    // more advance.
    enemy.Advance(kFrame);
    EXPECT_TRUE(enemy.IsInState("Walk")) << "nothing was left pending either";
  }
}

TEST_F(StateMachineTest, AnimatorWithoutControllerLogsAndStaysEmpty) {
  Animator& a = Make(nullptr);
  // Counted after Make, so only the two calls below are measured; each must log one line of its
  // own.
  const auto before = LogCount();
  a.SetBool("isWalking", true);
  a.Play("Idle");
  EXPECT_EQ(LogCount(), before + 2);
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "");
}

TEST_F(StateMachineTest, DisabledAnimatorDoesNotAdvance) {
  Animator& weapon = Make(engine::anim::WeaponController());
  weapon.SetEnabled(false);
  weapon.SetTrigger("Fire");
  Run(0.2f);
  EXPECT_TRUE(weapon.IsInState("Idle"));
  // Nothing consumes a trigger while the animator is off, so it fires in the first step after
  // being enabled again.
  EXPECT_TRUE(weapon.IsTriggerSet("Fire")) << "a disabled animator keeps its parameters";
  weapon.SetEnabled(true);
  Run(kFrame);
  EXPECT_TRUE(weapon.IsInState("Fire"));
}

TEST_F(StateMachineTest, InactiveObjectAndDestroyedAnimatorAreSkipped) {
  Animator& a = Make(engine::anim::WeaponController());
  Animator& b = scene.CreateObject("other").AddComponent<Animator>(engine::anim::WeaponController());
  a.gameObject().SetActive(false);
  a.SetTrigger("Fire");
  engine::Destroy(b);
  // The animator is really gone after this, so the next update must not touch it. The inactive one
  // still exists and has to be passed over with its trigger kept.
  scene.FlushDestroyed();
  Run(0.1f);
  EXPECT_TRUE(a.IsInState("Idle"));
  a.gameObject().SetActive(true);
  Run(kFrame);
  EXPECT_TRUE(a.IsInState("Fire"));
}

TEST_F(StateMachineTest, CustomControllerHonoursExitTimeAndConditionOrder) {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("go");
  c->AddState("A", {.sample = {}, .length = 1.0f, .loop = true});
  c->AddState("B", {.sample = {}, .length = 1.0f, .loop = false});
  c->AddState("C", {.sample = {}, .length = 1.0f, .loop = false});
  // The default is named explicitly; it is not simply the state added first, which would be A.
  c->SetDefaultState("B");
  // Leaves B only after half of it, and only when "go" is set.
  c->AddTransition("B", "A", {.conditions = {{"go", true}}, .exitTime = 0.5f});
  // Has the same condition as the transition before it but no exit time. Which one is taken
  // therefore depends on the time spent in B and on the order of adding.
  c->AddTransition("B", "C", {.conditions = {{"go", true}}});
  c->AddTransition("A", "B", {.conditions = {{"go", false}}});
  Animator& a = Make(c);
  EXPECT_TRUE(a.IsInState("B"));
  Run(0.1f);
  EXPECT_TRUE(a.IsInState("B"));
  a.SetBool("go", true);
  Run(kFrame);
  // B is only a little over 0.1 s old here, short of half its 1.0 s length, so the transition to A
  // is passed over and the next one is taken.
  EXPECT_TRUE(a.IsInState("C")) << "the first transition is not due before its exit time";

  // Cleared before Play, because with it still set B would move on to C in the next step.
  a.SetBool("go", false);
  a.Play("B");
  // Now 0.6 s is past the exit time, but with the bool unset neither transition may fire, so B
  // holds.
  Run(0.6f);
  ASSERT_TRUE(a.IsInState("B"));
  a.SetBool("go", true);
  Run(kFrame);
  EXPECT_TRUE(a.IsInState("A")) << "with both due, the one added first wins";
}

}  // namespace
