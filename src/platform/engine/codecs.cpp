/*
 * Converts between scene data and live C++ fields. LoadFields walks a JSON object, finds the
 * description for each key and passes the field's address to its codec; a codec rejects bad input
 * by throwing LoadError, which LoadFields reports under the field's path before it moves on.
 * SaveFields makes the same trip in reverse. References pass through DeferOrResolveRef, which
 * assigns them at once or queues the field's address, so a queued field must not move in memory
 * before it is resolved.
 */
#include "platform/engine/codecs.h"

#include <cstdio>

#include "platform/engine/scene_object.h"

namespace platform {

SceneObject* ObjectOfComponent(Component* c) { return &c->gameObject(); }
Transform* TransformOfObject(SceneObject* o) { return &o->transform(); }
std::string NameOfObject(const SceneObject* o) { return o->name(); }

// Returns the first component, in list order, that is of the named type and also passes `fits`. An
// empty name leaves the choice to `fits` alone; an unregistered name finds nothing.
Component* FindComponentOn(SceneObject* o, std::string_view typeName, const std::function<bool(Component*)>& fits) {
  const TypeDesc* wanted = typeName.empty() ? nullptr : TypeRegistry::Find(typeName);
  if (!typeName.empty() && !wanted) return nullptr;
  // The object's transform is offered here only when Transform is the type asked for. With an
  // empty name the search goes straight to the component list.
  if (wanted == TypeRegistry::Of<Transform>() && fits(&o->transform())) return &o->transform();
  for (auto& c : o->components()) {
    if (wanted && !(c->type() && c->type()->IsA(wanted))) continue;
    if (fits(c.get())) return c.get();
  }
  return nullptr;
}

// Accepts a bare path or an object with a "ref" key and an optional "component". The component
// type is looked up at once, so a misspelt name is an error here even if the path itself is
// resolved later.
void DeferOrResolveRef(void* address, const Codec* codec, const Json& j, LoadContext& ctx) {
  std::string path, component;
  if (j.is_string()) {
    path = j.get<std::string>();
  } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
    path = j["ref"].get<std::string>();
    if (j.contains("component")) {
      if (!j["component"].is_string()) throw LoadError("\"component\" must be a type name");
      component = j["component"].get<std::string>();
      if (!TypeRegistry::Find(component)) throw LoadError("unknown component type \"" + EchoText(component) + "\"");
    }
  } else {
    throw LoadError("expected a reference {\"ref\": \"path\"}, got " + EchoJson(j));
  }
  if (ctx.resolveNow) {
    SceneObject* target = ctx.resolveNow(path, ctx.object);
    if (!target) throw LoadError("the reference \"" + EchoText(path) + "\" names nothing");
    if (!codec->Assign(address, target, component))
      throw LoadError("\"" + EchoText(path) + "\" has no " + (component.empty() ? codec->typeName() : component));
    return;
  }
  // The path may name an object that does not exist yet, so the reference waits in the queue.
  // Where() is taken now because ctx.field will have moved on by the time an error could be
  // reported.
  ctx.pending.push_back({address, codec, path, component, ctx.object, ctx.Where()});
}

// ---- float vectors --------------------------------------------------------------------------

namespace {
// The length picks the format, since sscanf ignores trailing text: "#ff8000zz" would pass the
// three-value pattern by itself, but at 9 characters it must yield four values and fails.
// "#ff8000" gives 1, about 0.5, 0 and full alpha. On failure `c` is not written.
bool ParseHexColor(const std::string& s, Color& c) {
  unsigned r = 0, g = 0, b = 0, a = 255;
  if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
  } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
  } else {
    return false;
  }
  c = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  return true;
}

// Takes from minCount to N numbers. Entries the list does not supply keep what the caller had put
// in `out`.
template <int N>
void ReadFloats(const Json& j, float* out, int minCount) {
  // The number 2 becomes 2, 2, 2. For two or four floats a lone number is refused.
  if (j.is_number() && N == 3 && minCount == 3) {  // a uniform scale written as one number
    out[0] = out[1] = out[2] = j.get<float>();
    return;
  }
  if (!j.is_array() || int(j.size()) < minCount || int(j.size()) > N)
    throw LoadError("expected a list of " + std::to_string(N) + " numbers, got " + EchoJson(j));
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw LoadError("expected numbers, got " + EchoJson(j));
    out[i] = j[i].get<float>();
  }
}
}  // namespace

// A rotation is written as three Euler angles, the form Load reads, which is why Quat is used with
// N = 3.
template <typename T, int N>
Json FloatsCodec<T, N>::Save(const void* v) const {
  Json out = Json::array();
  if constexpr (std::is_same_v<T, Quat>) {
    Vec3 e = QuatToEuler(*static_cast<const Quat*>(v));
    for (int i = 0; i < 3; ++i) out.push_back(e[i]);
  } else if constexpr (std::is_same_v<T, Color>) {
    // Element by element: clang 14 leaks the temporaries of an initializer-list assignment here.
    auto& c = *static_cast<const Color*>(v);
    for (float x : {c.r, c.g, c.b, c.a}) out.push_back(x);
  } else {
    auto& x = *static_cast<const T*>(v);
    for (int i = 0; i < N; ++i) out.push_back(x[i]);
  }
  return out;
}

// Each branch parses into a local first and stores at the end, so input that throws leaves the
// field with its old value.
template <typename T, int N>
void FloatsCodec<T, N>::Load(void* v, const Json& j, LoadContext&) const {
  if constexpr (std::is_same_v<T, Quat>) {
    float e[3] = {0, 0, 0};
    ReadFloats<3>(j, e, 3);
    *static_cast<Quat*>(v) = EulerToQuat({e[0], e[1], e[2]});
  } else if constexpr (std::is_same_v<T, Color>) {
    Color c;
    if (j.is_string()) {
      if (!ParseHexColor(j.get<std::string>(), c)) throw LoadError("expected a colour \"#rrggbb\", got " + EchoJson(j));
    } else {
      // The starting alpha of 1 survives a list of three numbers, which makes such a colour
      // opaque.
      float f[4] = {1, 1, 1, 1};
      ReadFloats<4>(j, f, 3);
      c = {f[0], f[1], f[2], f[3]};
    }
    *static_cast<Color*>(v) = c;
  } else {
    float f[N] = {};
    ReadFloats<N>(j, f, N);
    auto& x = *static_cast<T*>(v);
    for (int i = 0; i < N; ++i) x[i] = f[i];
  }
}

// Each Get hands out one codec built on first use. Fields can share it because it holds only its
// type name and receives the field's address with each call.
const Codec* CodecFor<Vec2>::Get() {
  static FloatsCodec<Vec2, 2> c("vec2");
  return &c;
}
const Codec* CodecFor<Vec3>::Get() {
  static FloatsCodec<Vec3, 3> c("vec3");
  return &c;
}
const Codec* CodecFor<Vec4>::Get() {
  static FloatsCodec<Vec4, 4> c("vec4");
  return &c;
}
const Codec* CodecFor<Quat>::Get() {
  static FloatsCodec<Quat, 3> c("rotation");
  return &c;
}
const Codec* CodecFor<Color>::Get() {
  static FloatsCodec<Color, 4> c("color");
  return &c;
}

namespace {
// A template field is stored as its path. Null clears the field, so an empty template survives
// saving and loading.
class TemplateCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Template; }
  std::string typeName() const override { return "template"; }
  Json Save(const void* v) const override {
    auto& t = *static_cast<const Template*>(v);
    return t.valid() ? Json(t.path()) : Json(nullptr);
  }
  void Load(void* v, const Json& j, LoadContext& ctx) const override {
    auto& t = *static_cast<Template*>(v);
    if (j.is_null()) {
      t = Template();
      return;
    }
    std::string path;
    if (j.is_string())
      path = j.get<std::string>();
    else if (j.is_object() && j.contains("template") && j["template"].is_string())
      path = j["template"].get<std::string>();
    else
      throw LoadError("expected a template path, got " + EchoJson(j));
    // Paths are looked up through the context, so a context without a template source refuses even
    // a well-formed path.
    if (!ctx.templates) throw LoadError("templates cannot be named here");
    std::string error;
    auto d = ctx.templates->Get(path, &error);
    if (!d) throw LoadError(error);
    t = Template(d);
  }
};
}  // namespace

const Codec* CodecFor<Template>::Get() {
  static TemplateCodec c;
  return &c;
}

// ---- whole types ----------------------------------------------------------------------------

Json SaveFields(const TypeDesc* t, const void* self) {
  Json out = Json::object();
  // address() takes a mutable pointer, hence the cast; Save receives the result as const.
  for (const FieldDesc* f : t->AllFields()) out[f->name] = f->codec->Save(f->address(const_cast<void*>(self)));
  return out;
}

// One bad field does not stop the rest: unknown keys and LoadErrors are reported and the loop goes
// on. Fields that the JSON does not mention keep their values. `skipKeys` is a list ended by a
// null pointer, and a null list skips nothing.
void LoadFields(const TypeDesc* t, void* self, const Json& j, LoadContext& ctx, const char* skipKeys[]) {
  std::string outer = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool skip = false;
    for (const char** k = skipKeys; k && *k; ++k)
      if (it.key() == *k) skip = true;
    if (skip) continue;
    // Nesting lengthens the path: key "x" inside field "pos" is reported as "pos.x". The outer
    // path is put back after the loop, so the caller's next error is not filed under this object.
    ctx.field = outer.empty() ? it.key() : outer + "." + it.key();
    const FieldDesc* f = t->FindField(it.key());
    if (!f) {
      ctx.Error("unknown field of " + t->name);
      continue;
    }
    try {
      f->codec->Load(f->address(self), it.value(), ctx);
    } catch (const LoadError& e) {
      ctx.Error(e.what());
    }
  }
  ctx.field = outer;
}

}  // namespace platform
