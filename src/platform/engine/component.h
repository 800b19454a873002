// Component: the unit of game behaviour attached to a SceneObject.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/type_registry.h"

namespace platform {

class SceneObject;
class Transform;
class Collider;
struct Contact;

// Differs from every earlier value once, anywhere in the process, an object joined or left a scene,
// changed parent or sibling place or active state, or a component was added, destroyed, enabled
// or disabled. What a walk of a scene finds, and in which order, stays the same until it changes,
// so a pass that walks every frame can keep its last walk.
inline uint64_t& HierarchyChanges() {
  static uint64_t n = 0;
  return n;
}
inline uint64_t HierarchyVersion() { return HierarchyChanges(); }
inline void NoteHierarchyChange() { ++HierarchyChanges(); }

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  const TypeDesc* type() const { return type_; }
  std::string_view typeName() const;
  const std::string& name() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Routines: start runs the routine up to its first wait, at once.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle& h);
  void StopAllRoutines();

  // Delayed calls of this component's registered methods, by name, on scaled time.
  void Invoke(std::string_view method, double delay);
  void InvokeRepeating(std::string_view method, double delay, double rate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Lifecycle hooks (see the engine's frame order).
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The default per-frame hooks mark themselves unused, so the engine stops calling them.
  virtual void Update() { MarkUnused(1); }
  virtual void LateUpdate() { MarkUnused(2); }
  virtual void FixedUpdate() { MarkUnused(4); }
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnContactStart(const Contact&) {}
  virtual void OnIK(int /*layer*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnAppQuit() {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  const TypeDesc* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;        // OnCreate ran
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;        // OnStart ran or is queued
  bool startRan_ = false;       // OnStart ran
  bool destroyed_ = false;      // marked for destruction at the end of the frame
  bool runnable_ = false;       // enabled, active, started: receives updates
  uint32_t routineCount_ = 0;
  uint8_t unusedHooks_ = 0;  // kHook* bits of default hooks that were called once
  void MarkUnused(uint8_t hook);
};

// The component as a T, or null. Nothing derives from a final type, so its exact type says it
// without searching the class tree.
template <typename T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

}  // namespace platform
