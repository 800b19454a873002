/*
 * Keeps named parameters in a table built on first use and lets them drive a small state machine
 * and an IK callback pass. Setters go through Find, which adds unknown names and refuses a wrong
 * type; getters go through FindConst, which adds nothing. Each LateUpdate ages the current state,
 * takes at most one transition and then, with ikPass on, clears the goals and lets the object's
 * other components fill them. Parameter access calls EnsureTable first, so a value set before
 * OnCreate is not overwritten by the defaults later.
 */
#include "platform/media/animator.h"

#include <algorithm>

namespace platform {

namespace {
const char* TypeName(AnimatorParameterType t) {
  const std::string* n = DescribeEnum(static_cast<AnimatorParameterType*>(nullptr)).NameOf(int(t));
  return n ? n->c_str() : "?";
}
}  // namespace

// Const because a getter may be the first to need the table; the members it fills are mutable. If
// a name is declared twice, the later entry wins. A trigger starts unset even when its defaultBool
// is true.
void Animator::EnsureTable() const {
  if (tableReady_) return;
  tableReady_ = true;
  for (auto& p : parameters) {
    Value v{p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    values_[p.name] = v;
  }
  state_ = states.empty() ? std::string() : states.front();
}

void Animator::OnCreate() {
  EnsureTable();
  for (auto& t : transitions)
    if (std::find(states.begin(), states.end(), t.to) == states.end())
      Log::Error("Animator on {}: a transition leads to the unknown state \"{}\"", gameObject().path(), t.to);
}

// A new name takes the type of the setter that first uses it, so SetFloat on "x" followed by
// SetInteger on "x" is refused. Null tells the caller to write nothing.
Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType wanted, const char* op) {
  EnsureTable();
  auto it = values_.find(name);
  if (it == values_.end()) it = values_.emplace(std::string(name), Value{wanted}).first;
  // SetBool may drive a trigger, but SetTrigger and ResetTrigger do not accept a Bool.
  bool fits = it->second.type == wanted ||
              (wanted == AnimatorParameterType::Bool && it->second.type == AnimatorParameterType::Trigger);
  if (!fits) {
    Log::Warning("Animator.{} on {}: parameter \"{}\" is a {}, not a {}", op, gameObject().path(), name,
                 TypeName(it->second.type), TypeName(wanted));
    return nullptr;
  }
  return &it->second;
}

const Animator::Value* Animator::FindConst(std::string_view name) const {
  EnsureTable();
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(std::string_view name, float v) {
  if (Value* p = Find(name, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
void Animator::SetInteger(std::string_view name, int v) {
  if (Value* p = Find(name, AnimatorParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetBool(std::string_view name, bool v) {
  if (Value* p = Find(name, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
void Animator::SetTrigger(std::string name) {
  if (Value* p = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string name) {
  if (Value* p = Find(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}

float Animator::GetFloat(std::string_view name) const {
  const Value* p = FindConst(name);
  return p && p->type == AnimatorParameterType::Float ? p->f : 0.f;
}
int Animator::GetInteger(std::string_view name) const {
  const Value* p = FindConst(name);
  return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}
bool Animator::GetBool(std::string_view name) const {
  const Value* p = FindConst(name);
  return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) && p->b;
}
bool Animator::HasParameter(std::string_view name) const { return FindConst(name) != nullptr; }

void Animator::Rebind() {
  std::map<std::string, Value, std::less<>> added;
  // Names that only setters added keep their entry and type but drop to zero or false.
  for (auto& [n, v] : values_) added[n] = Value{v.type};
  values_ = std::move(added);
  tableReady_ = false;
  EnsureTable();  // declared parameters take their scene-data defaults again
  stateTime_ = 0;
  goals_ = {};
  lookAtWeight_ = 0;
}

// Values become floats first, Int 3 as 3.0 and a set trigger as 1, so one switch serves all types.
// An unknown parameter fails every mode, IfNot and NotEqual included.
bool Animator::Holds(const AnimatorCondition& c) const {
  const Value* v = FindConst(c.parameter);
  if (!v) return false;
  float x = v->type == AnimatorParameterType::Int     ? float(v->i)
            : v->type == AnimatorParameterType::Float ? v->f
                                                      : (v->b ? 1.f : 0.f);
  switch (c.mode) {
    case AnimatorConditionMode::If: return x != 0;
    case AnimatorConditionMode::IfNot: return x == 0;
    case AnimatorConditionMode::Greater: return x > c.threshold;
    case AnimatorConditionMode::Less: return x < c.threshold;
    case AnimatorConditionMode::Equals: return x == c.threshold;
    case AnimatorConditionMode::NotEqual: return x != c.threshold;
  }
  return false;
}

void Animator::StepStates(double dt) {
  EnsureTable();
  if (states.empty()) return;
  stateTime_ += dt;
  for (auto& t : transitions) {
    bool any = t.from.empty() || t.from == "Any";
    // An "Any" transition is skipped when it leads to the current state; otherwise it would
    // restart that state every frame while its conditions hold.
    if (!(any ? t.to != state_ : t.from == state_)) continue;
    // With exitTime 0.5 and steps of 0.2, the state is left on the third step, at 0.6; the extra
    // 0.1 is not carried into the next state.
    if (t.exitTime >= 0 && stateTime_ < t.exitTime) continue;
    bool ok = true;
    for (auto& c : t.conditions) ok = ok && Holds(c);
    if (!ok) continue;
    // Triggers are used up only once all conditions hold, so one that waits on another condition
    // stays set for later frames.
    for (auto& c : t.conditions) {
      auto it = values_.find(c.parameter);
      if (it != values_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
    }
    state_ = t.to;
    stateTime_ = 0;
    break;  // one transition per frame
  }
}

void Animator::RunIK() {
  goals_ = {};
  lookAtWeight_ = 0;
  ++ikPasses_;
  // A separate list, so that an OnIK which adds a component does not change the list being walked.
  std::vector<Component*> targets;
  for (auto& c : gameObject().components())
    if (c.get() != this) targets.push_back(c.get());
  Engine& e = Engine::Get();
  for (Component* c : targets)
    if (c->isActiveAndEnabled()) e.Guard(c, "OnIK", [c] { c->OnIK(0); });
}

void Animator::LateUpdate() {
  // States step before the IK pass, so OnIK sees the state chosen in this frame.
  StepStates(Time::deltaTime() * speed);
  if (ikPass) RunIK();
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  Goal(goal).positionWeight = std::clamp(weight, 0.f, 1.f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  Goal(goal).rotationWeight = std::clamp(weight, 0.f, 1.f);
}
void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) { Goal(goal).position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) { Goal(goal).rotation = rotation; }

}  // namespace platform
