// The type registry: every component (and every record type a component holds) describes its
// scene-data fields and its callable methods once. The scene loader, button bindings, delayed calls
// by name and the automation driver all go through it.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace platform {

using Json = nlohmann::json;

class SceneObject;
class Component;
class Transform;
class TypeDesc;
struct LoadContext;
template <typename T>
class Task;

// Thrown by codecs for a value of the wrong shape; the loader adds file, object and field.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runtime description of a field's type.
class Codec {
 public:
  enum class Kind { Scalar, Enum, Record, Array, Ref, Asset, Template };
  virtual ~Codec() = default;
  virtual Kind kind() const = 0;
  virtual std::string typeName() const = 0;
  virtual Json Save(const void* value) const = 0;
  virtual void Load(void* value, const Json& j, LoadContext& ctx) const = 0;

  virtual const TypeDesc* record() const { return nullptr; }
  virtual const Codec* element() const { return nullptr; }
  virtual size_t Size(const void*) const { return 0; }
  virtual void* At(void*, size_t) const { return nullptr; }
  // Refs: the object referred to (absent: null), and assignment from a resolved object.
  virtual SceneObject* Target(const void*) const { return nullptr; }
  // Refs to components: the component referred to (absent: null).
  virtual Component* TargetComponent(const void*) const { return nullptr; }
  virtual bool Assign(void*, SceneObject*, std::string_view /*componentType*/) const { return false; }
  // Enums: the name of a number, if it is one of the type's values.
  virtual const std::string* EnumName(int) const { return nullptr; }
};

// A reference found while loading, resolved once every object of the file exists.
struct PendingRef {
  void* address;
  const Codec* codec;
  std::string path;
  std::string component;
  SceneObject* base;
  std::string where;
};

class TemplateLibrary;

struct LoadContext {
  std::string file;
  std::string objectPath;
  std::string field;
  SceneObject* object = nullptr;  // object whose data is being read (base of relative paths)
  std::vector<std::string> errors;
  std::vector<PendingRef> pending;
  TemplateLibrary* templates = nullptr;
  // Live writes (the automation driver): references resolve at once through this.
  std::function<SceneObject*(const std::string& path, SceneObject* base)> resolveNow;

  std::string Where() const;
  void Error(const std::string& message) { errors.push_back(Where() + ": " + message); }
};

// ---- enums ----------------------------------------------------------------------------------

struct EnumDesc {
  std::vector<std::pair<std::string, int>> values;
  static EnumDesc Parse(const char* list);
  const std::string* NameOf(int v) const;
  bool ValueOf(std::string_view name, int& out) const;
};

// SB_ENUM(Name, A, B = 4, C) declares `enum class Name` and its names for scene data and scripts.
#define SB_ENUM(Name, ...)                                                     \
  enum class Name { __VA_ARGS__ };                                             \
  inline const ::platform::EnumDesc& DescribeEnum(Name*) {                     \
    static const ::platform::EnumDesc d = ::platform::EnumDesc::Parse(#__VA_ARGS__); \
    return d;                                                                  \
  }

template <typename E>
concept DescribedEnum = std::is_enum_v<E> && requires(E* e) { DescribeEnum(e); };

template <typename T>
concept Record = requires { &T::Describe; } && !std::is_base_of_v<Component, T>;

// ---- codecs per C++ type -------------------------------------------------------------------

template <typename T, typename = void>
struct CodecFor;  // each specialisation: static const Codec* Get()

template <typename T>
const Codec* CodecOf() {
  return CodecFor<T>::Get();
}

// ---- type descriptions ---------------------------------------------------------------------

enum Hook : uint32_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };

struct FieldDesc {
  std::string name;
  const Codec* codec;
  std::function<void*(void*)> address;
};

enum class ArgKind { None, Int, Float, String, Bool };

struct MethodDesc {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Calls the method on `self`; the argument is converted from JSON. Returns the method's result
  // (null for void). A method returning a routine starts it on the component.
  std::function<Json(void* self, const Json& arg)> call;
};

class TypeDesc {
 public:
  std::string name;
  const TypeDesc* base = nullptr;
  std::vector<FieldDesc> fields;
  std::vector<MethodDesc> methods;
  std::function<Component*()> create;  // components only
  uint32_t hooks = 0;
  bool isComponent = false;

  const FieldDesc* FindField(std::string_view n) const;
  const MethodDesc* FindMethod(std::string_view n) const;
  bool IsA(const TypeDesc* other) const;
  // Every field including those of base types, base first.
  std::vector<const FieldDesc*> AllFields() const;
};

class TypeRegistry {
 public:
  static const TypeDesc* Find(std::string_view name);
  static const std::vector<TypeDesc*>& All();
  static void Add(TypeDesc* d);

  template <typename T>
  static TypeDesc*& Slot() {
    static TypeDesc* d = nullptr;
    return d;
  }
  template <typename T>
  static const TypeDesc* Of();
  template <typename T>
  static void Register(std::string name);
};

std::string DemangledName(const std::type_info& t);

template <typename T>
class TypeInfo {
 public:
  explicit TypeInfo(TypeDesc& d) : d_(d) {}

  template <typename M, typename C>
  TypeInfo& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    d_.fields.push_back({std::move(name), CodecOf<M>(), [member](void* self) -> void* {
                           return &(static_cast<T*>(self)->*member);
                         }});
    return *this;
  }

  template <typename R, typename C>
  TypeInfo& method(std::string name, R (C::*fn)()) {
    d_.methods.push_back({std::move(name), ArgKind::None, [fn](void* self, const Json&) -> Json {
                            return Finish<R>(static_cast<T*>(self), [&] { return (static_cast<T*>(self)->*fn)(); });
                          }});
    return *this;
  }
  template <typename R, typename C, typename A>
  TypeInfo& method(std::string name, R (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    d_.methods.push_back({std::move(name), KindOf<Arg>(), [fn](void* self, const Json& arg) -> Json {
                            Arg a = ArgFrom<Arg>(arg);
                            return Finish<R>(static_cast<T*>(self), [&] { return (static_cast<T*>(self)->*fn)(a); });
                          }});
    return *this;
  }

  // Inherit the fields and methods a base type describes.
  template <typename B>
  TypeInfo& base() {
    static_assert(std::is_base_of_v<B, T>);
    d_.base = TypeRegistry::Of<B>();
    return *this;
  }

  TypeDesc& desc() { return d_; }

 private:
  template <typename Arg>
  static constexpr ArgKind KindOf() {
    if constexpr (std::is_same_v<Arg, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<Arg>) return ArgKind::Float;
    else {
      static_assert(std::is_same_v<Arg, std::string>, "method arguments are int, float, string or bool");
      return ArgKind::String;
    }
  }
  template <typename Arg>
  static Arg ArgFrom(const Json& j) {
    if constexpr (std::is_same_v<Arg, bool>) {
      if (j.is_boolean()) return j.get<bool>();
      if (j.is_number()) return j.get<double>() != 0;
      if (j.is_string()) return j.get<std::string>() == "true";
      throw LoadError("expected a bool argument");
    } else if constexpr (std::is_enum_v<Arg>) {
      return static_cast<Arg>(ArgFrom<int>(j));
    } else if constexpr (std::is_arithmetic_v<Arg>) {
      if (j.is_number()) return j.get<Arg>();
      if (j.is_string()) {
        try {
          return static_cast<Arg>(std::stod(j.get<std::string>()));
        } catch (...) {
        }
      }
      throw LoadError("expected a number argument");
    } else {
      if (j.is_string()) return j.get<std::string>();
      if (j.is_null()) return {};
      return j.dump();
    }
  }
  template <typename R, typename F>
  static Json Finish(T* self, F&& f);

  TypeDesc& d_;
};

}  // namespace platform
