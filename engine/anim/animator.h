// Animator: runs an AnimatorController on a scene object and poses the HumanoidSkeleton found on the
// object or below it. Without a skeleton it only runs the state machine (a weapon's animator).
//
// The frame loop advances every enabled animator once per frame (anim_update.h), after the game's
// updates: parameters set during a frame take effect in that frame's animation step. Play() switches
// state at once. A disabled animator keeps its state and leaves the bones where they are, so a ragdoll
// can take over. Unknown parameter or state names are bad data: one log line per call, nothing changes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/pose.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine::anim {

class HumanoidSkeleton;

class Animator : public Cloneable<Animator, Component> {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  // A copy has the same controller, parameters, state and speed, and finds its own skeleton.
  Animator(const Animator& other);

  // Starts the controller afresh: parameters at their defaults, in the default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // false for unknown names (logged)
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  void Play(std::string_view stateName);
  std::string_view CurrentStateName() const;  // empty without a controller
  bool IsInState(std::string_view stateName) const;
  float StateTime() const { return time_; }  // seconds in the current state, scaled by speed
  bool IsBlending() const { return blendDuration_ > 0.0f && blendElapsed_ < blendDuration_; }

  float Speed() const { return speed_; }
  // Playback rate; 0 freezes. Negative or non-finite rates are refused with a log line.
  void SetSpeed(float speed);

  // One animation step: transitions, then the pose. The frame loop calls it; tests may too, on an
  // animator that belongs to an object.
  void Advance(float dt);
  // Looks for the skeleton again (after bones were added or replaced under the animator).
  void Rebind();
  HumanoidSkeleton* Skeleton();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int FindParameterLogged(std::string_view name, ParameterType type, const char* action) const;
  bool ConditionsHold(const Transition& t) const;
  const Transition* DueTransition() const;
  void Enter(int state, float blend);
  void ApplyPose(HumanoidSkeleton& skeleton);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<char> values_;  // one per parameter: a bool's value or a trigger's set flag
  int state_ = AnimatorController::kNotFound;
  float time_ = 0.0f;
  float speed_ = 1.0f;
  Pose lastPose_;  // what was last put on the bones; a cross-fade starts from it
  Pose blendFrom_;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  Ref<HumanoidSkeleton> skeleton_;
  bool skeletonSearched_ = false;
};

}  // namespace engine::anim
