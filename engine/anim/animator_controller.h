// Animator controller: the state machine an Animator runs, as plain data shared by every animator
// that uses it (build it once, hand out a shared_ptr<const AnimatorController>).
//
// Parameters are bools and triggers with defaults. States have a name and a clip. Transitions go
// from one state, or from any state, to another when all their conditions hold and, if they have
// an exit time, once the source state has played that fraction of its length (1 = one full play;
// it counts on past 1 while a looping state keeps playing). A bool condition wants the bool equal
// to its value; a trigger condition wants the trigger set, and firing the transition clears it.
// Any-state transitions are checked first, then the current state's, each in the order added.
// Built by code: an unknown state or parameter name while building is a programmer mistake (assert).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"

namespace engine::anim {

enum class ParameterType { Bool, Trigger };

struct Parameter {
  std::string name;
  ParameterType type = ParameterType::Bool;
  bool defaultValue = false;  // triggers start unset
};

struct AnimState {
  std::string name;
  Clip clip;
};

struct Condition {
  std::string parameter;
  bool value = true;  // a bool's wanted value; ignored for triggers
};

struct TransitionOptions {
  std::vector<Condition> conditions{};
  std::optional<float> exitTime{};   // normalized time of the source state
  float blend = 0.1f;                // seconds of cross-fade from the pose it leaves
  bool canTransitionToSelf = false;  // any-state transitions only: may restart the current state
};

struct Transition {
  static constexpr int kAnyState = -1;
  struct ResolvedCondition {
    int parameter;
    bool value;
  };
  int from = kAnyState;
  int to = 0;
  std::vector<ResolvedCondition> conditions;
  std::optional<float> exitTime;
  float blend = 0.1f;
  bool canTransitionToSelf = false;
};

class AnimatorController {
 public:
  static constexpr int kNotFound = -1;

  int AddBool(std::string name, bool defaultValue = false);
  int AddTrigger(std::string name);
  // The first state added is the default until SetDefaultState says otherwise.
  int AddState(std::string name, Clip clip = {});
  void SetDefaultState(std::string_view name);
  void AddTransition(std::string_view from, std::string_view to, TransitionOptions options = {});
  void AddAnyStateTransition(std::string_view to, TransitionOptions options = {});

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  const std::vector<Parameter>& Parameters() const { return parameters_; }
  const std::vector<AnimState>& States() const { return states_; }
  const std::vector<Transition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }

 private:
  void Add(int from, std::string_view to, TransitionOptions&& options);

  std::vector<Parameter> parameters_;
  std::vector<AnimState> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = kNotFound;
};

}  // namespace engine::anim
