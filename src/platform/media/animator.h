// Animator: named float, int, bool and trigger parameters that game code sets, an optional state
// table driven by them, and the inverse-kinematics pass (OnIK on the components of its object).
// No skeleton is animated here: the states and goals are what the renderer and tests read.
//
// Scene data: "parameters": [{"name": "state", "type": "Int", "defaultInt": 0}, ...],
// "states": ["Idle", "Wash", "Done"] (the first is the default), "transitions": [{"from": "Idle"
// or "Any", "to": "Wash", "conditions": [{"parameter": "state", "mode": "Equals", "threshold": 1}],
// "exitTime": seconds or -1}], "ikPass": true, "speed": 1.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

SB_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger)
SB_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)
SB_ENUM(AvatarIKGoal, LeftFoot, RightFoot, LeftHand, RightHand)

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;

  static void Describe(TypeInfo<AnimatorParameter>& t) {
    t.field("name", &AnimatorParameter::name)
        .field("type", &AnimatorParameter::type)
        .field("defaultFloat", &AnimatorParameter::defaultFloat)
        .field("defaultInt", &AnimatorParameter::defaultInt)
        .field("defaultBool", &AnimatorParameter::defaultBool);
  }
};

// If / IfNot test a bool or trigger; the others compare a float or int with the threshold.
struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;

  static void Describe(TypeInfo<AnimatorCondition>& t) {
    t.field("parameter", &AnimatorCondition::parameter)
        .field("mode", &AnimatorCondition::mode)
        .field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorTransition {
  std::string from;  // a state name, or "Any" / empty for every state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; triggers they test are used up
  float exitTime = -1;                        // seconds in the state first (negative: none)

  static void Describe(TypeInfo<AnimatorTransition>& t) {
    t.field("from", &AnimatorTransition::from)
        .field("to", &AnimatorTransition::to)
        .field("conditions", &AnimatorTransition::conditions)
        .field("exitTime", &AnimatorTransition::exitTime);
  }
};

struct IKGoalState {
  float positionWeight = 0;
  float rotationWeight = 0;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
};

class Animator final : public Component {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<std::string> states;
  std::vector<AnimatorTransition> transitions;
  bool ikPass = false;  // call OnIK(0) on the object's components every frame
  float speed = 1;

  // Parameters. Setting one that scene data does not declare adds it (default zero / false),
  // so that a controller needs no declaration for every parameter it drives. Setting a
  // parameter through the wrong type is logged and ignored; reading an unknown one gives 0.
  void SetFloat(std::string_view name, float v);
  void SetInteger(std::string_view name, int v);
  void SetBool(std::string_view name, bool v);
  void SetTrigger(std::string name);
  void ResetTrigger(std::string name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
  bool HasParameter(std::string_view name) const;

  // Every parameter back to its default, triggers cleared, the default state, IK goals cleared.
  void Rebind();

  const std::string& currentState() const { return state_; }
  bool IsInState(std::string_view s) const { return state_ == s; }
  double stateTime() const { return stateTime_; }

  // IK goals, for components' OnIK. Weights and goals are cleared at the start of each pass.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
  Vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
  Quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
  const IKGoalState& ikGoal(AvatarIKGoal goal) const { return Goal(goal); }
  void SetLookAtPosition(const Vec3& p) { lookAtPosition_ = p; }
  void SetLookAtWeight(float w) { lookAtWeight_ = w; }
  Vec3 lookAtPosition() const { return lookAtPosition_; }
  float lookAtWeight() const { return lookAtWeight_; }
  int ikPassCount() const { return ikPasses_; }

  static void Describe(TypeInfo<Animator>& t) {
    t.field("parameters", &Animator::parameters)
        .field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("ikPass", &Animator::ikPass)
        .field("speed", &Animator::speed)
        .method("Rebind", &Animator::Rebind)
        .method("SetTrigger", &Animator::SetTrigger)
        .method("ResetTrigger", &Animator::ResetTrigger);
  }

  // The state table and the IK pass run after every Update, as an animation pass would.
  void LateUpdate() override;

 protected:
  void OnCreate() override;

 private:
  struct Value {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;  // bools and triggers
  };
  void EnsureTable() const;
  Value* Find(std::string_view name, AnimatorParameterType wanted, const char* op);
  const Value* FindConst(std::string_view name) const;
  bool Holds(const AnimatorCondition& c) const;
  void StepStates(double dt);
  void RunIK();
  const IKGoalState& Goal(AvatarIKGoal g) const { return goals_[size_t(g) % goals_.size()]; }
  IKGoalState& Goal(AvatarIKGoal g) { return goals_[size_t(g) % goals_.size()]; }

  mutable bool tableReady_ = false;
  mutable std::map<std::string, Value, std::less<>> values_;
  mutable std::string state_;
  double stateTime_ = 0;
  std::array<IKGoalState, 4> goals_{};
  Vec3 lookAtPosition_{0, 0, 0};
  float lookAtWeight_ = 0;
  int ikPasses_ = 0;
};

}  // namespace platform
