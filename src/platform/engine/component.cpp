/*
 * Passes a component's requests on to two places: its scene object answers for transform, name and
 * tag, and the running engine carries out routines, delayed calls and enable changes. Routines and
 * delayed calls are handed over together with this component, which is how the engine finds them
 * again to stop or cancel them.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace platform {

Transform& Component::transform() const { return object_->transform(); }
std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }

void Component::MarkUnused(uint8_t hook) {
  unusedHooks_ |= hook;
  Engine::Get().NoteUnusedHook(hook);
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  NoteHierarchyChange();
  // An object outside a scene needs only the flag; the engine reads it when the object is
  // activated.
  if (object_ && object_->inScene_) Engine::Get().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine r) { return Engine::Get().StartRoutine(this, std::move(r)); }

void Component::StopRoutine(RoutineHandle& h) {
  Engine::Get().StopRoutine(h);
  h = RoutineHandle();
}

void Component::StopAllRoutines() { Engine::Get().StopAllRoutines(this); }

// A negative repeat means one call; zero or more re-arms it.
void Component::Invoke(std::string_view method, double delay) { Engine::Get().Invoke(this, method, delay, -1); }

void Component::InvokeRepeating(std::string_view method, double delay, double rate) {
  Engine::Get().Invoke(this, method, delay, rate);
}

void Component::CancelInvoke(std::string_view method) { Engine::Get().CancelInvoke(this, method); }
// The empty name matches all of this component's delayed calls.
void Component::CancelInvoke() { Engine::Get().CancelInvoke(this, {}); }
bool Component::IsInvoking(std::string_view method) const { return Engine::Get().IsInvoking(this, method); }

}  // namespace platform
