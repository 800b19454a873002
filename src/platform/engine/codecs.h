// Field codecs: how each C++ field type reads from scene data, writes to JSON (dump, scripts) and
// is navigated by the automation driver.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/templates.h"
#include "platform/engine/type_registry.h"

namespace platform {

// Non-template helpers so that codecs need only forward declarations of the scene types.
SceneObject* ObjectOfComponent(Component* c);
Transform* TransformOfObject(SceneObject* o);
Component* FindComponentOn(SceneObject* o, std::string_view typeName, const std::function<bool(Component*)>& fits);
std::string NameOfObject(const SceneObject* o);
// The typed store is left to codec->Assign, which lets this one function serve references to every
// type. `address` must stay valid until a queued reference has been resolved.
void DeferOrResolveRef(void* address, const Codec* codec, const Json& j, LoadContext& ctx);

// Handles bool, integers, floating-point numbers and strings. Bool is tested before the integers
// because it is itself an integral type; in the other order it would be called "int" and read as a
// number.
template <typename T>
class ScalarCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Scalar; }
  std::string typeName() const override {
    if constexpr (std::is_same_v<T, bool>)
      return "bool";
    else if constexpr (std::is_integral_v<T>)
      return "int";
    else if constexpr (std::is_floating_point_v<T>)
      return "float";
    else
      return "string";
  }
  Json Save(const void* v) const override { return *static_cast<const T*>(v); }
  void Load(void* v, const Json& j, LoadContext&) const override {
    T& out = *static_cast<T*>(v);
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) throw LoadError("expected true or false, got " + EchoJson(j));
      out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      out = IntegerFromJson<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) throw LoadError("expected a number, got " + EchoJson(j));
      const double d = j.get<double>();
      // A finite number beyond the range of T is refused before the narrowing cast: 1e39 fits a
      // double, but a float ends near 3.4e38. When T is double the condition cannot be met.
      if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<T>::max()))
        throw LoadError("the number " + EchoJson(j) + " is too large for a float");
      out = static_cast<T>(d);
    } else {
      if (!j.is_string()) throw LoadError("expected a string, got " + EchoJson(j));
      out = j.get<std::string>();
    }
  }
};

template <typename T>
struct CodecFor<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static const Codec* Get() {
    static ScalarCodec<T> c;
    return &c;
  }
};
template <>
struct CodecFor<std::string> {
  static const Codec* Get() {
    static ScalarCodec<std::string> c;
    return &c;
  }
};

// Saves the enumerator's name, or the bare number if the value has none. Load takes either form
// but requires a number to have a name, so scene data cannot put an undescribed value into the
// field.
template <DescribedEnum E>
class EnumCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Enum; }
  // The null pointer carries no value, just the type E that selects the right DescribeEnum.
  const std::string* EnumName(int v) const override { return DescribeEnum(static_cast<E*>(nullptr)).NameOf(v); }
  std::string typeName() const override { return DemangledName(typeid(E)); }
  Json Save(const void* v) const override {
    int i = static_cast<int>(*static_cast<const E*>(v));
    if (auto* n = DescribeEnum(static_cast<E*>(nullptr)).NameOf(i)) return *n;
    return i;
  }
  void Load(void* v, const Json& j, LoadContext&) const override {
    const EnumDesc& d = DescribeEnum(static_cast<E*>(nullptr));
    int value = 0;
    if (j.is_string()) {
      if (!d.ValueOf(j.get<std::string>(), value)) throw LoadError("unknown " + typeName() + " value " + EchoJson(j));
    } else if (j.is_number_integer()) {
      value = IntegerFromJson<int>(j);
      if (!d.NameOf(value)) throw LoadError("no " + typeName() + " has the number " + EchoJson(j));
    } else {
      throw LoadError("expected a " + typeName() + " name, got " + EchoJson(j));
    }
    *static_cast<E*>(v) = static_cast<E>(value);
  }
};
template <DescribedEnum E>
struct CodecFor<E> {
  static const Codec* Get() {
    static EnumCodec<E> c;
    return &c;
  }
};

// Fixed-size float vectors: [x, y, z] (Quat: Euler degrees; Color: [r, g, b, a] or "#rrggbb[aa]").
template <typename T, int N>
class FloatsCodec final : public Codec {
 public:
  explicit FloatsCodec(const char* name) : name_(name) {}
  Kind kind() const override { return Kind::Scalar; }
  std::string typeName() const override { return name_; }
  Json Save(const void* v) const override;
  void Load(void* v, const Json& j, LoadContext& ctx) const override;

 private:
  // Holds the pointer and not a copy, so the name must outlive the codec. The string literals
  // passed by the Get functions do.
  const char* name_;
};
template <>
struct CodecFor<Vec2> {
  // Get is declared here and defined in the source file because the bodies of FloatsCodec's Save
  // and Load are there too, and are instantiated through it. The same goes for the other
  // specialisations that only declare Get.
  static const Codec* Get();
};
template <>
struct CodecFor<Vec3> {
  static const Codec* Get();
};
template <>
struct CodecFor<Vec4> {
  static const Codec* Get();
};
template <>
struct CodecFor<Quat> {
  static const Codec* Get();
};
template <>
struct CodecFor<Color> {
  static const Codec* Get();
};
template <>
struct CodecFor<Template> {
  static const Codec* Get();
};

// Passes each element to the codec of E, so lists of records, references or further lists need no
// code of their own.
template <typename E>
class VectorCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Array; }
  std::string typeName() const override { return CodecOf<E>()->typeName() + "[]"; }
  const Codec* element() const override { return CodecOf<E>(); }
  size_t Size(const void* v) const override { return static_cast<const std::vector<E>*>(v)->size(); }
  // Gives null past the end. The pointer it returns lasts until the vector is resized or reloaded.
  void* At(void* v, size_t i) const override {
    auto& vec = *static_cast<std::vector<E>*>(v);
    if constexpr (std::is_same_v<E, bool>)
      return nullptr;  // packed bits have no address
    else
      return i < vec.size() ? static_cast<void*>(&vec[i]) : nullptr;
  }
  Json Save(const void* v) const override {
    Json out = Json::array();
    if constexpr (std::is_same_v<E, bool>) {
      for (bool b : *static_cast<const std::vector<E>*>(v)) out.push_back(b);
    } else {
      for (auto& e : *static_cast<const std::vector<E>*>(v)) out.push_back(element()->Save(&e));
    }
    return out;
  }
  // Input that is not a list throws before the vector is touched. A bad element is reported under
  // its index and the rest still load; it keeps its place, so the length matches the JSON list and
  // later elements do not shift.
  void Load(void* v, const Json& j, LoadContext& ctx) const override {
    if (!j.is_array()) throw LoadError("expected a list, got " + EchoJson(j));
    auto& vec = *static_cast<std::vector<E>*>(v);
    // Clearing first makes resize build fresh elements. Otherwise a record that the data sets only
    // in part would keep values from the old list.
    vec.clear();
    vec.resize(j.size());  // sized first: deferred references keep element addresses
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      // Errors inside an element then carry a path such as "prices[2]". The list's own path is put
      // back after the loop.
      ctx.field = field + "[" + std::to_string(i) + "]";
      try {
        if constexpr (std::is_same_v<E, bool>) {
          // Packed bits cannot be passed by address, so the value goes through a local. If loading
          // throws, the entry stays false.
          bool b = false;
          element()->Load(&b, j[i], ctx);
          vec[i] = b;
        } else {
          element()->Load(&vec[i], j[i], ctx);
        }
      } catch (const LoadError& e) {
        ctx.Error(e.what());
      }
    }
    ctx.field = field;
  }
};
template <typename E>
struct CodecFor<std::vector<E>> {
  static const Codec* Get() {
    static VectorCodec<E> c;
    return &c;
  }
};

// References to objects, transforms or components: {"ref": "path"} or {"ref": "path", "component": "Type"}.
template <typename T>
class RefCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Ref; }
  std::string typeName() const override { return "ref " + DemangledName(typeid(T)); }
  // For a component or transform reference, the name written is that of the object that carries
  // it.
  Json Save(const void* v) const override {
    SceneObject* o = Target(v);
    return o ? Json(NameOfObject(o)) : Json(nullptr);
  }
  // The reference is cleared before anything else, so null leaves it empty and a queued reference
  // reads as empty until it is resolved, not as its old target.
  void Load(void* v, const Json& j, LoadContext& ctx) const override {
    *static_cast<Ref<T>*>(v) = nullptr;
    if (j.is_null()) return;
    DeferOrResolveRef(v, this, j, ctx);
  }
  SceneObject* Target(const void* v) const override {
    T* p = static_cast<const Ref<T>*>(v)->get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
      return p;
    else
      return ObjectOfComponent(p);
  }
  // A scene object is not a component, so a reference to one has none to give.
  Component* TargetComponent(const void* v) const override {
    if constexpr (std::is_same_v<T, SceneObject>)
      return nullptr;
    else
      return static_cast<const Ref<T>*>(v)->get();
  }
  // Object and transform references ignore componentType and succeed, as an object can supply
  // both. A component reference becomes null and returns false if nothing fits, which
  // DeferOrResolveRef turns into a LoadError when it resolves at once.
  bool Assign(void* v, SceneObject* o, std::string_view componentType) const override {
    auto& ref = *static_cast<Ref<T>*>(v);
    if constexpr (std::is_same_v<T, SceneObject>) {
      ref = o;
      return true;
    } else if constexpr (std::is_same_v<T, Transform>) {
      ref = TransformOfObject(o);
      return true;
    } else {
      // The type name in the data only narrows the search. The cast still demands a T, so naming a
      // component of an unrelated type finds nothing.
      Component* c = FindComponentOn(o, componentType, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
      ref = c ? dynamic_cast<T*>(c) : nullptr;
      return c != nullptr;
    }
  }
};
template <typename T>
struct CodecFor<Ref<T>> {
  static const Codec* Get() {
    static RefCodec<T> c;
    return &c;
  }
};

// Shared assets (materials, meshes, sprites, clips): a name or an inline description.
template <typename A>
class AssetCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Asset; }
  std::string typeName() const override { return AssetTraits<A>::kind; }
  Json Save(const void* v) const override {
    auto& p = *static_cast<const std::shared_ptr<A>*>(v);
    return p ? Json(p->name) : Json(nullptr);
  }
  // The result is stored before it is tested, so a failed load leaves the field null and does not
  // keep the previous asset.
  void Load(void* v, const Json& j, LoadContext& ctx) const override {
    auto& p = *static_cast<std::shared_ptr<A>*>(v);
    if (j.is_null()) {
      p = nullptr;
      return;
    }
    std::string error;
    p = Assets::Load<A>(j, ctx, &error);
    if (!p) throw LoadError(error);
  }
};
// Applies only to shared pointers whose target derives from Asset, since AssetCodec needs a loader
// and an AssetTraits kind for the type.
template <typename A>
struct CodecFor<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static const Codec* Get() {
    static AssetCodec<A> c;
    return &c;
  }
};

// Records: plain structs with a static Describe, stored as JSON objects.
template <Record R>
class RecordCodec final : public Codec {
 public:
  Kind kind() const override { return Kind::Record; }
  std::string typeName() const override { return record()->name; }
  // Of registers R on first use, so a record needs no registration call before it can be a field.
  const TypeDesc* record() const override { return TypeRegistry::Of<R>(); }
  Json Save(const void* v) const override;
  void Load(void* v, const Json& j, LoadContext& ctx) const override;
};
template <Record R>
struct CodecFor<R> {
  static const Codec* Get() {
    static RecordCodec<R> c;
    return &c;
  }
};

// Saves and loads every field a type describes (records and components alike).
Json SaveFields(const TypeDesc* t, const void* self);
void LoadFields(const TypeDesc* t, void* self, const Json& j, LoadContext& ctx, const char* skipKeys[] = nullptr);

template <Record R>
Json RecordCodec<R>::Save(const void* v) const {
  return SaveFields(record(), v);
}
// Input that is not an object is refused as a whole by throwing. Trouble in a single field is
// reported inside LoadFields instead, so the other fields of the record still load.
template <Record R>
void RecordCodec<R>::Load(void* v, const Json& j, LoadContext& ctx) const {
  if (!j.is_object()) throw LoadError("expected an object for " + typeName() + ", got " + EchoJson(j));
  LoadFields(record(), v, j, ctx);
}

// ---- registry templates ----------------------------------------------------------------------

template <typename T>
const TypeDesc* TypeRegistry::Of() {
  // Register fills the same slot that `d` refers to, so the result is not null. The type is
  // registered here under its C++ name; a different name has to be registered before the first
  // Of<T>() call, because later calls to Register return without effect.
  TypeDesc*& d = Slot<T>();
  if (!d) Register<T>(DemangledName(typeid(T)));
  return d;
}

template <typename T>
void TypeRegistry::Register(std::string name) {
  TypeDesc*& d = Slot<T>();
  if (d) return;
  // The slot is filled before Describe runs, so a call to Of<T>() made during the description gets
  // this entry and does not register the type a second time.
  d = new TypeDesc();  // lives for the program: descriptions are immutable after registration
  d->name = std::move(name);
  if constexpr (std::is_base_of_v<Component, T>) {
    d->isComponent = true;
    // Abstract components, and those without a default constructor, are described but get no
    // factory here.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      d->create = [] { return static_cast<Component*>(new T()); };
    d->hooks = kHookUpdate | kHookLateUpdate | kHookFixedUpdate;
  }
  // Describe is optional. A type without one is still registered under its name and, if it is a
  // component, with its factory and hooks.
  if constexpr (requires { &T::Describe; }) {
    TypeInfo<T> info(*d);
    T::Describe(info);
  }
  // Added last, so the registry receives the description with its name and fields already filled
  // in.
  Add(d);
}

// Turns the result of a described method into JSON according to its return type. A void call gives
// null and an enum gives its number, unlike EnumCodec, which prefers the name. Other results must
// convert to Json directly.
template <typename T>
template <typename R, typename F>
Json TypeInfo<T>::Finish(T* self, F&& f) {
  if constexpr (std::is_void_v<R>) {
    f();
    return nullptr;
  } else if constexpr (std::is_same_v<R, Task<void>>) {
    static_assert(std::is_base_of_v<Component, T>, "only components start routines");
    // The routine is handed to the component and null is returned without waiting for it, so a
    // caller cannot take the reply as a sign that the routine has finished.
    self->StartRoutine(f());
    return nullptr;
  } else if constexpr (std::is_enum_v<R>) {
    return static_cast<int>(f());
  } else {
    return Json(f());
  }
}

}  // namespace platform
