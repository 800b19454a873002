/*
 * Runs the method calls that scene data attaches to UI events, and converts them to and from JSON.
 * Loading checks component, method and argument against the type registry and throws LoadError on
 * a mismatch. Firing looks everything up again by name, picks the argument and makes the call
 * through the engine's Guard; a failed lookup there is logged and skips just that binding. The
 * kind of value an event supplies matters in both steps, since it decides whether a binding may
 * leave out its own argument.
 */
#include "platform/ui/ui_event.h"

#include <cmath>
#include <cstdlib>

#include "platform/engine/engine.h"

namespace platform {
namespace {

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
    case ArgKind::None:
      throw LoadError(what + " takes no argument");
    case ArgKind::Int:
      if (a.is_number_integer()) return a;
      // A float with a whole value is stored as an integer: 3.0 becomes 3, while 3.5 falls through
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

bool ArgReadsAs(const Json& arg, const std::string& text) {
  if (arg.is_string()) return arg.get<std::string>() == text;
  if (arg.is_boolean()) return text == (arg.get<bool>() ? "true" : "false");
  if (arg.is_number()) {
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "5px" is refused. Empty text needs its own test, because
    // strtod then stops at the start, which is also the end.
    if (text.empty() || end != text.c_str() + text.size()) return false;
    double a = arg.get<double>();
    // The tolerance is absolute up to 1 and relative above it: 0.000001 for 0.5, but 0.002 for
    // 2000.
    return std::fabs(a - d) <= 1e-6 * std::max(1.0, std::fabs(a));
  }
  // A null argument ends up here, so a binding without one matches no text, not even an empty one.
  return false;
}

}  // namespace

// ---- bindings -----------------------------------------------------------------------------------

std::string UiBinding::Describe() const {
  std::string s = component + "." + method;
  if (!arg.is_null()) s += "(" + arg.dump() + ")";
  return s;
}

void UiBinding::Invoke(const Json& value, ArgKind valueKind) const {
  std::string from = source.empty() ? std::string() : " (" + source + ")";
  SceneObject* o = target.get();
  if (!o) {
    Log::Error("UI event {}{}: the target object is missing", Describe(), from);
    return;
  }
  const TypeDesc* t = TypeRegistry::Find(component);
  if (!t) {
    Log::Error("UI event {}{}: there is no component type \"{}\"", Describe(), from, component);
    return;
  }
  Component* c = o->GetComponent(t);
  if (!c) {
    Log::Error("UI event {}{}: {} has no {} component", Describe(), from, o->path(), component);
    return;
  }
  // The search uses the component's actual type, not the type named in the binding.
  const MethodDesc* m = c->type()->FindMethod(method);
  if (!m) {
    Log::Error("UI event {}{}: {} has no method \"{}\"", Describe(), from, c->typeName(), method);
    return;
  }
  Json a;
  if (m->arg != ArgKind::None) {
    // The binding's own argument wins over the event's value: a slider binding with arg 0.5 passes
    // 0.5 wherever the slider stands. The event's value is used only when its kind is exactly the
    // method's; an int is not widened to a float.
    if (!arg.is_null()) a = arg;
    else if (valueKind == m->arg) a = value;
    else {
      Log::Error("UI event {}{}: {}.{} needs {} argument", Describe(), from, c->typeName(), method, KindName(m->arg));
      return;
    }
  }
  Engine::Get().Guard(c, method.c_str(), [&] { m->call(c, a); });
}

bool UiBinding::Calls(std::string_view type, std::string_view m, const std::string* argText) const {
  if (method != m) return false;
  // "*" accepts any component; otherwise the name must equal the stored one, with no regard to
  // base types.
  if (type != "*" && type != component) return false;
  if (argText && !ArgReadsAs(arg, *argText)) return false;
  return true;
}

void UiEventBase::InvokeBindings(const Json& value, ArgKind valueKind) const {
  // A call may add bindings to this very event; run the list as it was when the event fired.
  std::vector<UiBinding> now = bindings_;
  for (auto& b : now) b.Invoke(value, valueKind);
}

void UiEventBase::GuardListener(const std::function<void()>& call) {
  // Without an engine the listener runs directly, and whatever it throws reaches the caller.
  if (Engine* e = Engine::TryGet()) e->Guard(nullptr, "UI event listener", call);
  else call();
}

// ---- codecs -------------------------------------------------------------------------------------

Json UiBindingCodec::Save(const void* v) const {
  auto& b = *static_cast<const UiBinding*>(v);
  SceneObject* o = b.target.get();
  Json out = {{"target", o ? Json(NameOfObject(o)) : Json(nullptr)}, {"component", b.component}, {"method", b.method}};
  if (!b.arg.is_null()) out["arg"] = b.arg;
  return out;
}

void UiBindingCodec::Load(void* v, const Json& j, LoadContext& ctx) const {
  auto& b = *static_cast<UiBinding*>(v);
  // Starts from a blank binding, so no argument or source from an earlier load survives.
  b = UiBinding();
  if (!j.is_object())
    throw LoadError("expected a binding {\"target\", \"component\", \"method\"}, got " + j.dump());
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    // Refusing unknown keys makes a misspelt "arg" an error instead of a silently dropped
    // argument; "comment" is accepted and ignored.
    if (k != "target" && k != "component" && k != "method" && k != "arg" && k != "comment")
      throw LoadError("unknown binding key \"" + k + "\" (use target, component, method, arg)");
  }
  if (!j.contains("component") || !j["component"].is_string()) throw LoadError("a binding needs a \"component\" type name");
  if (!j.contains("method") || !j["method"].is_string()) throw LoadError("a binding needs a \"method\" name");
  if (!j.contains("target") || j["target"].is_null()) throw LoadError("a binding needs a \"target\" object");
  b.component = j["component"].get<std::string>();
  b.method = j["method"].get<std::string>();
  const TypeDesc* t = TypeRegistry::Find(b.component);
  if (!t || !t->isComponent) throw LoadError("unknown component type \"" + b.component + "\"");
  const MethodDesc* m = t->FindMethod(b.method);
  if (!m) throw LoadError(b.component + " has no method \"" + b.method + "\"");
  std::string what = b.component + "." + b.method;
  // A null argument counts as none. Without one, the method must take nothing or take just the
  // kind the event supplies: a float method loads on a float event but throws on an event without
  // a value. This mirrors the choice made in Invoke.
  if (j.contains("arg") && !j["arg"].is_null()) {
    b.arg = CheckedArg(j["arg"], m->arg, what);
  } else if (m->arg != ArgKind::None && m->arg != valueKind_) {
    throw LoadError(what + " needs " + KindName(m->arg) + " \"arg\"");
  }
  // Kept so that Invoke can name the binding's place in the scene data when a call fails.
  b.source = ctx.Where();
  // The address of b.target may be held after this returns, so the binding must not move until the
  // reference is resolved.
  DeferOrResolveRef(&b.target, CodecOf<Ref<SceneObject>>(), j["target"], ctx);
}

SceneObject* UiBindingCodec::Target(const void* v) const { return static_cast<const UiBinding*>(v)->target.get(); }

bool UiBindingCodec::Assign(void* v, SceneObject* o, std::string_view) const {
  static_cast<UiBinding*>(v)->target = o;
  return true;
}

const Codec* UiBindingCodecFor(ArgKind valueKind) {
  // Indexed by the enum's value, so the entries must stay in the order of ArgKind's values. Being
  // static, they outlive any caller that keeps the pointer.
  static const UiBindingCodec codecs[] = {UiBindingCodec(ArgKind::None), UiBindingCodec(ArgKind::Int),
                                          UiBindingCodec(ArgKind::Float), UiBindingCodec(ArgKind::String),
                                          UiBindingCodec(ArgKind::Bool)};
  return &codecs[static_cast<int>(valueKind)];
}

Json SaveBindings(const UiEventBase& e) {
  Json out = Json::array();
  // Save doesn't look at the codec's value kind, so the None codec serves events of every kind.
  const Codec* c = UiBindingCodecFor(ArgKind::None);
  for (auto& b : e.bindings()) out.push_back(c->Save(&b));
  return out;
}

void LoadBindings(UiEventBase& e, const Json& j, LoadContext& ctx, ArgKind valueKind) {
  if (!j.is_array()) throw LoadError("expected a list of bindings, got " + j.dump());
  auto& list = e.mutableBindings();
  // Loading replaces the earlier bindings rather than adding to them.
  list.clear();
  list.resize(j.size());  // sized first: deferred target references keep their addresses
  const Codec* c = UiBindingCodecFor(valueKind);
  std::string field = ctx.field;
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.field = field + "[" + std::to_string(i) + "]";
    // Catching inside the loop reports a failure under its own entry's path, such as "[2]" for the
    // third; the failed entry keeps its slot in the list.
    try {
      c->Load(&list[i], j[i], ctx);
    } catch (const LoadError& err) {
      ctx.Error(err.what());
    }
  }
  ctx.field = field;
}

}  // namespace platform
