/*
 * Runs a controller's state machine and writes the resulting pose to the bones. The parameter
 * setters only change values_; Advance reads them later, when it moves time on, takes at most one
 * due transition and then samples, blends and applies the pose. Each applied pose is kept in
 * lastPose_, which Enter copies as the start of the next cross-fade. Enabling registers the
 * animator in the scene's AnimatorSet, the list that UpdateScene walks to call Advance.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <string>

#include "engine/anim/animator_set.h"
#include "engine/anim/clip.h"
#include "engine/anim/humanoid_skeleton.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine::anim {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// The fade fields are left at their defaults, so a copy taken during a cross-fade shows its
// current state's pose unmixed at its next step. lastPose_ is copied, so the copy's first fade
// still starts from the pose the original had.
Animator::Animator(const Animator& other)
    : Cloneable(other),
      controller_(other.controller_),
      values_(other.values_),
      state_(other.state_),
      time_(other.time_),
      speed_(other.speed_),
      lastPose_(other.lastPose_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  state_ = AnimatorController::kNotFound;
  time_ = 0.0f;
  blendElapsed_ = blendDuration_ = 0.0f;
  if (!controller_) return;
  // One entry per parameter in the controller's order, so an index from FindParameter fits both
  // lists. A trigger starts unset whatever its defaultValue says.
  for (const Parameter& p : controller_->Parameters())
    values_.push_back(p.type == ParameterType::Bool && p.defaultValue);
  state_ = controller_->DefaultState();
}

// Returns an index that is valid for values_ too, or kNotFound after logging one line, so callers
// need only that single test. The type check keeps a trigger from being set through SetBool and
// the reverse.
int Animator::FindParameterLogged(std::string_view name, ParameterType type, const char* action) const {
  const char* kind = type == ParameterType::Bool ? "bool" : "trigger";
  if (!controller_) {
    log::Warn("anim", std::string(action) + " \"" + std::string(name) + "\" on an animator without a controller");
    return AnimatorController::kNotFound;
  }
  const int index = controller_->FindParameter(name);
  if (index == AnimatorController::kNotFound) {
    log::Warn("anim", std::string(action) + ": the controller has no " + kind + " \"" + std::string(name) + "\"");
    return AnimatorController::kNotFound;
  }
  if (controller_->Parameters()[index].type != type) {
    log::Warn("anim", std::string(action) + ": \"" + std::string(name) + "\" is not a " + kind);
    return AnimatorController::kNotFound;
  }
  return index;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = FindParameterLogged(name, ParameterType::Bool, "SetBool");
  if (i != AnimatorController::kNotFound) values_[i] = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = FindParameterLogged(name, ParameterType::Bool, "GetBool");
  return i != AnimatorController::kNotFound && values_[i];
}

void Animator::SetTrigger(std::string_view name) {
  const int i = FindParameterLogged(name, ParameterType::Trigger, "SetTrigger");
  if (i != AnimatorController::kNotFound) values_[i] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = FindParameterLogged(name, ParameterType::Trigger, "ResetTrigger");
  if (i != AnimatorController::kNotFound) values_[i] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = FindParameterLogged(name, ParameterType::Trigger, "IsTriggerSet");
  return i != AnimatorController::kNotFound && values_[i];
}

void Animator::Play(std::string_view stateName) {
  const int s = controller_ ? controller_->FindState(stateName) : AnimatorController::kNotFound;
  if (s == AnimatorController::kNotFound) {
    log::Warn("anim", "Play: no state \"" + std::string(stateName) + "\" in the animator's controller");
    return;
  }
  state_ = s;
  time_ = 0.0f;
  // A zero duration makes IsBlending false, so the new state appears at once instead of fading in.
  // Parameters and set triggers are left as they are.
  blendElapsed_ = blendDuration_ = 0.0f;
}

std::string_view Animator::CurrentStateName() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->States()[state_].name;
}

bool Animator::IsInState(std::string_view stateName) const {
  return controller_ && state_ >= 0 && controller_->States()[state_].name == stateName;
}

void Animator::SetSpeed(float speed) {
  // The finiteness test is needed as well, since NaN would pass the comparison with zero.
  if (!std::isfinite(speed) || speed < 0.0f) {
    log::Warn("anim", "animator speed " + std::to_string(speed) + " refused; it stays " + std::to_string(speed_));
    return;
  }
  speed_ = speed;
}

bool Animator::ConditionsHold(const Transition& t) const {
  for (const Transition::ResolvedCondition& c : t.conditions) {
    // A condition without a valid parameter index fails, which keeps its transition from ever
    // firing.
    if (c.parameter < 0 || c.parameter >= static_cast<int>(values_.size())) return false;
    const bool isTrigger = controller_->Parameters()[c.parameter].type == ParameterType::Trigger;
    const bool value = values_[c.parameter];
    if (isTrigger ? !value : value != c.value) return false;
  }
  return true;
}

// Needs a controller and a valid state_, which Advance checks first. time_ is not wrapped for
// looping clips: 3 s into a 2 s clip gives 1.5, so an exit time of 1 stays met until the state
// changes.
const Transition* Animator::DueTransition() const {
  const auto& states = controller_->States();
  const int stateCount = static_cast<int>(states.size());
  const float normalized = time_ / states[state_].clip.length;
  auto due = [&](const Transition& t) {
    if (t.to < 0 || t.to >= stateCount) return false;
    if (t.exitTime && normalized < *t.exitTime) return false;
    return ConditionsHold(t);
  };
  // Without the self check, a bool condition that stays true would restart the current state on
  // every step.
  for (const Transition& t : controller_->Transitions())
    if (t.from == Transition::kAnyState && (t.to != state_ || t.canTransitionToSelf) && due(t)) return &t;
  for (const Transition& t : controller_->Transitions())
    if (t.from == state_ && due(t)) return &t;
  return nullptr;
}

void Animator::Enter(int state, float blend) {
  state_ = state;
  time_ = 0.0f;
  // If an earlier fade is cut short, lastPose_ is the mixed pose then on the bones, so the new
  // fade starts without a jump.
  blendFrom_ = lastPose_;
  blendElapsed_ = 0.0f;
  blendDuration_ = blend;
}

void Animator::Advance(float dt) {
  // Written as a negated comparison so that a NaN dt is refused along with zero and negative ones.
  if (!controller_ || state_ < 0 || !(dt > 0.0f)) return;
  const float step = dt * speed_;
  time_ += step;
  blendElapsed_ += step;
  if (const Transition* t = DueTransition()) {
    // Only the triggers of the transition taken are used up; others stay set and can fire a later
    // one.
    for (const Transition::ResolvedCondition& c : t->conditions)
      if (controller_->Parameters()[c.parameter].type == ParameterType::Trigger) values_[c.parameter] = false;
    // Enter sets both clocks back to zero, so this step still shows the old pose at full weight.
    // With a 0.1 s blend and steps of 1/60 s, the next two weights are about 0.17 and 0.33.
    Enter(t->to, t->blend);
  }
  if (HumanoidSkeleton* skeleton = Skeleton()) ApplyPose(*skeleton);
}

void Animator::ApplyPose(HumanoidSkeleton& skeleton) {
  const Clip& clip = controller_->States()[state_].clip;
  Pose pose;
  if (clip.sample) clip.sample(ClipTime(clip, time_), pose);
  // IsBlending also guarantees a positive duration for this division.
  if (IsBlending()) pose = Blend(blendFrom_, pose, blendElapsed_ / blendDuration_);
  for (HumanBone role : kAllHumanBones) {
    Transform* bone = skeleton.Bone(role);
    if (!bone) continue;
    const BoneRest& rest = skeleton.Rest(role);
    const BonePose& p = pose[role];
    // Poses are relative to the rest pose: an identity rotation and a zero offset put the bone
    // back at rest.
    bone->SetLocalRotation(rest.rotation * p.rotation);
    bone->SetLocalPosition(rest.position + p.offset);
  }
  lastPose_ = pose;
}

void Animator::Rebind() {
  skeleton_.Reset();
  skeletonSearched_ = false;
}

HumanoidSkeleton* Animator::Skeleton() {
  if (HumanoidSkeleton* s = skeleton_.Get()) return s;
  // A failed search is remembered, so an animator without a skeleton does not walk its children
  // every frame. Only Rebind allows another search.
  if (skeletonSearched_) return nullptr;
  skeletonSearched_ = true;
  skeleton_ = Ref<HumanoidSkeleton>(gameObject().GetComponentInChildren<HumanoidSkeleton>(true));
  return skeleton_.Get();
}

void Animator::OnEnable() {
  Rebind();
  gameObject().scene().Module<AnimatorSet>().Add(*this);
}

void Animator::OnDisable() {
  if (AnimatorSet* set = gameObject().scene().FindModule<AnimatorSet>()) set->Remove(*this);
}

}  // namespace engine::anim
