/*
 * Builds the state machine's tables, turning names into list indices as transitions are added so
 * that animators work with integers while running. States and parameters must therefore be added
 * before the transitions that name them. Entries are only ever appended, which keeps the stored
 * indices valid.
 */
#include "engine/anim/animator_controller.h"

#include <cassert>

namespace engine::anim {

int AnimatorController::AddBool(std::string name, bool defaultValue) {
  assert(FindParameter(name) == kNotFound && "parameter added twice");
  parameters_.push_back({std::move(name), ParameterType::Bool, defaultValue});
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddTrigger(std::string name) {
  assert(FindParameter(name) == kNotFound && "parameter added twice");
  parameters_.push_back({std::move(name), ParameterType::Trigger, false});
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddState(std::string name, Clip clip) {
  assert(FindState(name) == kNotFound && "state added twice");
  // Animator divides the state's time by this length to get the normalized time for exit times.
  assert(clip.length > 0.0f && "a clip needs a positive length");
  states_.push_back({std::move(name), std::move(clip)});
  if (defaultState_ == kNotFound) defaultState_ = 0;
  return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view name) {
  const int index = FindState(name);
  assert(index != kNotFound && "default state is not a state of this controller");
  defaultState_ = index;
}

void AnimatorController::AddTransition(std::string_view from, std::string_view to, TransitionOptions options) {
  const int source = FindState(from);
  assert(source != kNotFound && "transition from a state this controller lacks");
  Add(source, to, std::move(options));
}

void AnimatorController::AddAnyStateTransition(std::string_view to, TransitionOptions options) {
  Add(Transition::kAnyState, to, std::move(options));
}

void AnimatorController::Add(int from, std::string_view to, TransitionOptions&& options) {
  Transition t;
  t.from = from;
  t.to = FindState(to);
  assert(t.to != kNotFound && "transition to a state this controller lacks");
  // With neither, a transition would be due on the first step after its source state is entered.
  assert((!options.conditions.empty() || options.exitTime) && "a transition needs a condition or an exit time");
  for (const Condition& c : options.conditions) {
    // The name is resolved once here; for a trigger the stored value plays no part when conditions
    // are tested.
    const int p = FindParameter(c.parameter);
    assert(p != kNotFound && "transition condition on a parameter this controller lacks");
    t.conditions.push_back({p, c.value});
  }
  t.exitTime = options.exitTime;
  // A negative or NaN blend fails the comparison and becomes 0, which makes the transition a hard
  // cut.
  t.blend = options.blend > 0.0f ? options.blend : 0.0f;
  t.canTransitionToSelf = options.canTransitionToSelf;
  transitions_.push_back(std::move(t));
}

// Linear search by exact name; the index returned also addresses the matching entry in each
// animator's values_.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return kNotFound;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return kNotFound;
}

}  // namespace engine::anim
