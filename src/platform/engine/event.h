// Events: a component's report that scene data binds to other components' methods — the click of
// a button, the value change of a slider, a station's "finished", a vehicle's "parked". An event
// carries bindings written in scene data (target object, component type, method name and an
// optional argument, all resolved through the type registry) and listeners added by code.
//
// Scene data, one binding:
//   {"target": "/GameManager", "component": "GameManager", "method": "OpenStickerPanel", "arg": 3}
//   "target" may also be {"ref": "Child/Sub"}; "arg" is an int, float, string or bool.
//   "target": {"live": true} names no object of the file: the call goes to the first live
//   component of the named type when the event fires (a station in a level template reporting to
//   the gameplay scene's controller).
// An event field is a list of bindings: "onClick": [ {...}, {...} ].
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/codecs.h"
#include "platform/engine/handle.h"
#include "platform/engine/type_registry.h"

namespace platform {

// One scene-data binding of an event.
struct EventBinding {
  Ref<SceneObject> target;
  std::string component;  // registered type name of the component on the target
  std::string method;     // registered method of that type
  Json arg;               // null: none; else a bool, number or string
  std::string source;     // where the binding was written (file: object: field), for messages
  bool live = false;      // no target object: the first live component of that type, found per call

  // A binding to the live component of `component` when the event fires.
  static EventBinding Live(std::string component, std::string method);

  // Calls the method inside the engine's guard. `value` is the event's own value (a slider's
  // float...), passed when the binding has no "arg" and the method takes an argument of that kind.
  // A missing target, component or method is logged as an error and nothing is called.
  void Invoke(const Json& value = Json(), ArgKind valueKind = ArgKind::None) const;

  // Whether this binding calls `type`.`method` ("*" matches any type), and, when `argText` is
  // given, with an argument that reads as that text (3 matches "3", true matches "true").
  bool Calls(std::string_view type, std::string_view method, const std::string* argText = nullptr) const;

  std::string Describe() const;  // "GameManager.Pause(3)" for messages
};

// The parts of an event that do not depend on the value it carries.
class EventBase {
 public:
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  std::vector<EventBinding>& mutableBindings() { return bindings_; }
  void AddBinding(EventBinding b) { bindings_.push_back(std::move(b)); }
  // Scene data that writes the field replaces these bindings.
  void SetBindings(std::vector<EventBinding> b) { bindings_ = std::move(b); }
  size_t listenerCount() const { return listeners_; }

 protected:
  void InvokeBindings(const Json& value, ArgKind valueKind) const;
  // Runs a code listener inside the engine's guard.
  static void GuardListener(const std::function<void()>& call);

  std::vector<EventBinding> bindings_;
  size_t listeners_ = 0;
};

namespace detail {
template <typename A>
constexpr ArgKind EventArgKind() {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_integral_v<T>)
    return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<T>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<T, std::string>)
    return ArgKind::String;
  else
    return ArgKind::None;  // pointer data and the like reach code listeners only
}
template <typename A>
Json EventArgJson(const A& a) {
  if constexpr (EventArgKind<A>() == ArgKind::None)
    return Json();
  else
    return Json(a);
}
}  // namespace detail

// An event with no value (Event) or one value (EventT<float>, EventT<int>...).
template <typename... A>
class EventT : public EventBase {
  static_assert(sizeof...(A) <= 1, "events carry at most one value");

 public:
  using Listener = std::function<void(A...)>;
  using ListenerId = uint64_t;

  static constexpr ArgKind kValueKind = [] {
    if constexpr (sizeof...(A) == 0)
      return ArgKind::None;
    else
      return (detail::EventArgKind<A>(), ...);
  }();

  ListenerId AddListener(Listener l) {
    entries_.push_back({nextId_, std::move(l)});
    listeners_ = entries_.size();
    return nextId_++;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    listeners_ = entries_.size();
  }
  // Removes the listeners added by code; scene-data bindings stay.
  void RemoveAllListeners() {
    entries_.clear();
    listeners_ = 0;
  }

  // Bindings first (in scene-data order), then listeners (in the order they were added). A
  // listener added or removed by a call takes effect from the next invocation.
  void Invoke(A... a) const {
    if constexpr (sizeof...(A) == 0)
      InvokeBindings(Json(), ArgKind::None);
    else
      InvokeBindings(detail::EventArgJson(a...), kValueKind);
    auto copy = entries_;
    for (auto& e : copy) GuardListener([&] { e.call(a...); });
  }

 private:
  struct Entry {
    ListenerId id;
    Listener call;
  };
  std::vector<Entry> entries_;
  ListenerId nextId_ = 1;
};

using Event = EventT<>;

// An event whose one binding reports to the live component of `component` when it fires: the
// default of a report that scene data may rebind.
inline Event LiveEvent(std::string component, std::string method) {
  Event e;
  e.AddBinding(EventBinding::Live(std::move(component), std::move(method)));
  return e;
}

// ---- scene data ---------------------------------------------------------------------------------

// One binding: navigable by the driver as a reference to its target object.
class EventBindingCodec final : public Codec {
 public:
  explicit EventBindingCodec(ArgKind valueKind) : valueKind_(valueKind) {}
  Kind kind() const override { return Kind::Ref; }
  std::string typeName() const override { return "event binding"; }
  Json Save(const void* v) const override;
  void Load(void* v, const Json& j, LoadContext& ctx) const override;
  SceneObject* Target(const void* v) const override;
  bool Assign(void* v, SceneObject* o, std::string_view componentType) const override;

 private:
  ArgKind valueKind_;
};

const Codec* EventBindingCodecFor(ArgKind valueKind);

// Loads and saves a list of bindings (shared by every event type).
Json SaveBindings(const EventBase& e);
void LoadBindings(EventBase& e, const Json& j, LoadContext& ctx, ArgKind valueKind);

// A list of bindings.
template <typename E>
class EventCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Array; }
  std::string typeName() const override { return "event"; }
  const Codec* element() const override { return EventBindingCodecFor(E::kValueKind); }
  size_t Size(const void* v) const override { return static_cast<const E*>(v)->bindings().size(); }
  void* At(void* v, size_t i) const override {
    auto& b = static_cast<E*>(v)->mutableBindings();
    return i < b.size() ? &b[i] : nullptr;
  }
  Json Save(const void* v) const override { return SaveBindings(*static_cast<const E*>(v)); }
  void Load(void* v, const Json& j, LoadContext& ctx) const override {
    LoadBindings(*static_cast<E*>(v), j, ctx, E::kValueKind);
  }
};

template <typename... A>
struct CodecFor<EventT<A...>> {
  static const Codec* Get() {
    static EventCodec<EventT<A...>> c;
    return &c;
  }
};

}  // namespace platform
