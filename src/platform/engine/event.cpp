/*
 * Calls component methods by name when an event fires, and checks, saves and loads the bindings
 * that say which ones. Loading tests a binding's component, method and argument against the type
 * registry, so a wrong name is reported with its place in the scene data. A binding keeps names
 * rather than pointers to a component or method, so firing looks both up again on every call.
 * Bindings added by code never pass the load checks, which is why firing repeats them and logs
 * what is missing instead of throwing.
 */
#include "platform/engine/event.h"

#include <cmath>
#include <cstdlib>

#include "platform/engine/engine.h"

namespace platform {
namespace {

// The article is part of the text because callers put it straight before "argument", as in "takes
// an int argument".
const char* KindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::String: return "a string";
    case ArgKind::Bool: return "a bool";
  }
  return "?";
}

// Checks a scene-data argument against the method's parameter; returns it in the method's form.
Json CheckedArg(const Json& a, ArgKind wanted, const std::string& what) {
  switch (wanted) {
    case ArgKind::None: throw LoadError(what + " takes no argument");
    case ArgKind::Int:
      if (a.is_number_integer()) return a;
      // A whole number written as a float is converted, so 3.0 becomes 3, while 2.5 falls through
      // to the error below.
      if (a.is_number_float() && std::floor(a.get<double>()) == a.get<double>()) return Json(a.get<int64_t>());
      break;
    case ArgKind::Float:
      if (a.is_number()) return a;
      break;
    case ArgKind::String:
      if (a.is_string()) return a;
      break;
    case ArgKind::Bool:
      if (a.is_boolean()) return a;
      break;
  }
  throw LoadError(what + " takes " + KindName(wanted) + " argument, got " + a.dump());
}

// Strings must match exactly, and numbers match by value, so 3 matches "3.0". A null argument
// matches no text, not even an empty one.
bool ArgReadsAs(const Json& arg, const std::string& text) {
  if (arg.is_string()) return arg.get<std::string>() == text;
  if (arg.is_boolean()) return text == (arg.get<bool>() ? "true" : "false");
  if (arg.is_number()) {
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end check turns down "3x", which
    // would otherwise read as 3.
    if (text.empty() || end != text.c_str() + text.size()) return false;
    double a = arg.get<double>();
    // The tolerance is absolute up to 1 and relative above it: 0.000001 for 0.5, but 0.001 for
    // 1000.
    return std::fabs(a - d) <= 1e-6 * std::max(1.0, std::fabs(a));
  }
  return false;
}

}  // namespace

// ---- bindings -----------------------------------------------------------------------------------

std::string EventBinding::Describe() const {
  std::string s = component + "." + method;
  if (!arg.is_null()) s += "(" + arg.dump() + ")";
  return s;
}

EventBinding EventBinding::Live(std::string component, std::string method) {
  EventBinding b;
  b.component = std::move(component);
  b.method = std::move(method);
  b.live = true;
  return b;
}

// Finds the component, then the method, then the argument, and gives up at the first that is
// missing. A live binding without a receiver ends silently; other failures are logged with the
// binding's source.
void EventBinding::Invoke(const Json& value, ArgKind valueKind) const {
  std::string from = source.empty() ? std::string() : " (" + source + ")";
  const TypeDesc* t = TypeRegistry::Find(component);
  Component* c = nullptr;
  if (live) {
    // Nobody listening (no level running, say) is not an error: the report has no receiver.
    Engine* e = Engine::TryGet();
    if (!t || !e) return;
    // Passing true lets a component on an inactive object receive the call too.
    c = e->FindComponent(t, true);
    if (!c) return;
  } else {
    SceneObject* o = target.get();
    if (!o) {
      Log::Error("event {}{}: the target object is missing", Describe(), from);
      return;
    }
    if (!t) {
      Log::Error("event {}{}: there is no component type \"{}\"", Describe(), from, component);
      return;
    }
    c = o->GetComponent(t);
    if (!c) {
      Log::Error("event {}{}: {} has no {} component", Describe(), from, o->path(), component);
      return;
    }
  }
  // Looked up in the found component's own type, not in the type the binding names.
  const MethodDesc* m = c->type()->FindMethod(method);
  if (!m) {
    Log::Error("event {}{}: {} has no method \"{}\"", Describe(), from, c->typeName(), method);
    return;
  }
  Json a;
  // A method without a parameter gets null and the event's value is dropped, so a float event can
  // call it. Otherwise the binding's own argument wins, and the event's value is used only if its
  // kind is the same: an int event does not feed a float method.
  if (m->arg != ArgKind::None) {
    if (!arg.is_null())
      a = arg;
    else if (valueKind == m->arg)
      a = value;
    else {
      Log::Error("event {}{}: {}.{} needs {} argument", Describe(), from, c->typeName(), method, KindName(m->arg));
      return;
    }
  }
  // An exception from the method is logged by the guard, so the event's remaining bindings still
  // run.
  Engine::Get().Guard(c, method.c_str(), [&] { m->call(c, a); });
}

// Looks only at the argument stored in the binding. One that relies on the event's value has none,
// so it fails any argText.
bool EventBinding::Calls(std::string_view type, std::string_view m, const std::string* argText) const {
  if (method != m) return false;
  if (type != "*" && type != component) return false;
  if (argText && !ArgReadsAs(arg, *argText)) return false;
  return true;
}

void EventBase::InvokeBindings(const Json& value, ArgKind valueKind) const {
  // A call may add bindings to this very event; run the list as it was when the event fired.
  std::vector<EventBinding> now = bindings_;
  for (auto& b : now) b.Invoke(value, valueKind);
}

// A listener belongs to no component, hence the null. Without an engine the call runs bare, and an
// exception reaches whoever fired the event.
void EventBase::GuardListener(const std::function<void()>& call) {
  if (Engine* e = Engine::TryGet())
    e->Guard(nullptr, "event listener", call);
  else
    call();
}

// ---- codecs -------------------------------------------------------------------------------------

Json EventBindingCodec::Save(const void* v) const {
  auto& b = *static_cast<const EventBinding*>(v);
  SceneObject* o = b.target.get();
  Json target = b.live ? Json{{"live", true}} : o ? Json(NameOfObject(o)) : Json(nullptr);
  Json out = {{"target", target}, {"component", b.component}, {"method", b.method}};
  if (!b.arg.is_null()) out["arg"] = b.arg;
  return out;
}

void EventBindingCodec::Load(void* v, const Json& j, LoadContext& ctx) const {
  auto& b = *static_cast<EventBinding*>(v);
  // Starts from a blank binding so that no earlier argument or live flag survives the load.
  b = EventBinding();
  if (!j.is_object()) throw LoadError("expected a binding {\"target\", \"component\", \"method\"}, got " + j.dump());
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "target" && k != "component" && k != "method" && k != "arg" && k != "comment")
      throw LoadError("unknown binding key \"" + k + "\" (use target, component, method, arg)");
  }
  if (!j.contains("component") || !j["component"].is_string())
    throw LoadError("a binding needs a \"component\" type name");
  if (!j.contains("method") || !j["method"].is_string()) throw LoadError("a binding needs a \"method\" name");
  if (!j.contains("target") || j["target"].is_null()) throw LoadError("a binding needs a \"target\" object");
  b.component = j["component"].get<std::string>();
  b.method = j["method"].get<std::string>();
  const TypeDesc* t = TypeRegistry::Find(b.component);
  if (!t || !t->isComponent) throw LoadError("unknown component type \"" + b.component + "\"");
  const MethodDesc* m = t->FindMethod(b.method);
  if (!m) throw LoadError(b.component + " has no method \"" + b.method + "\"");
  std::string what = b.component + "." + b.method;
  // An argument may be left out when the method takes none or takes the event's own kind. For a
  // float event, a float method passes without one and an int method is refused.
  if (j.contains("arg") && !j["arg"].is_null()) {
    b.arg = CheckedArg(j["arg"], m->arg, what);
  } else if (m->arg != ArgKind::None && m->arg != valueKind_) {
    throw LoadError(what + " needs " + KindName(m->arg) + " \"arg\"");
  }
  b.source = ctx.Where();
  const Json& target = j["target"];
  if (target.is_object() && target.contains("live")) {
    if (target.size() != 1 || target["live"] != true)
      throw LoadError("a live target is written {\"live\": true}, got " + target.dump());
    b.live = true;
    return;
  }
  // The reference may be filled in after this returns, so the binding must stay at its address
  // until then.
  DeferOrResolveRef(&b.target, CodecOf<Ref<SceneObject>>(), target, ctx);
}

SceneObject* EventBindingCodec::Target(const void* v) const {
  return static_cast<const EventBinding*>(v)->target.get();
}

// Only the target changes; the component type asked for is ignored.
bool EventBindingCodec::Assign(void* v, SceneObject* o, std::string_view) const {
  static_cast<EventBinding*>(v)->target = o;
  return true;
}

// The table is indexed by the enum's value, so its rows must follow the order of ArgKind, and a
// new kind needs a row here.
const Codec* EventBindingCodecFor(ArgKind valueKind) {
  static const EventBindingCodec codecs[] = {EventBindingCodec(ArgKind::None), EventBindingCodec(ArgKind::Int),
                                             EventBindingCodec(ArgKind::Float), EventBindingCodec(ArgKind::String),
                                             EventBindingCodec(ArgKind::Bool)};
  return &codecs[static_cast<int>(valueKind)];
}

Json SaveBindings(const EventBase& e) {
  Json out = Json::array();
  // Saving never reads the value kind, so one codec serves every event type.
  const Codec* c = EventBindingCodecFor(ArgKind::None);
  for (auto& b : e.bindings()) out.push_back(c->Save(&b));
  return out;
}

// Replaces all earlier bindings, defaults included; an empty list leaves none. A value that is not
// a list throws before anything is cleared.
void LoadBindings(EventBase& e, const Json& j, LoadContext& ctx, ArgKind valueKind) {
  if (!j.is_array()) throw LoadError("expected a list of bindings, got " + j.dump());
  auto& list = e.mutableBindings();
  list.clear();
  list.resize(j.size());  // sized first: deferred target references keep their addresses
  const Codec* c = EventBindingCodecFor(valueKind);
  std::string field = ctx.field;
  for (size_t i = 0; i < j.size(); ++i) {
    // Adds the index, as in onClick[1], so that errors and the binding's source name the exact
    // entry.
    ctx.field = field + "[" + std::to_string(i) + "]";
    try {
      c->Load(&list[i], j[i], ctx);
    } catch (const LoadError& err) {
      // A bad entry is reported and the rest still load. Its slot stays in the list, holding
      // whatever was read before the error.
      ctx.Error(err.what());
    }
  }
  ctx.field = field;
}

}  // namespace platform
