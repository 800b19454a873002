// The type registry: every component (and every record type a component holds) describes its
// scene-data fields and its callable methods once. The scene loader, button bindings, delayed calls
// by name and the automation driver all go through it.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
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

// Text from outside (scene data, scripts) echoed in an error: at most `max` bytes, cut on a
// character boundary, with the full size named when cut.
std::string EchoText(std::string_view text, size_t max = 80);
// A JSON value echoed in an error, bounded the same way however large or deep the value is.
std::string EchoJson(const Json& j, size_t max = 80);

// Nesting deeper than this is refused at parse time: building, codecs and dumps recurse on it.
inline constexpr int kMaxContentDepth = 128;
// Parses JSON from anywhere outside the program (content, scripts, downloads, the data folder),
// refusing nesting deeper than kMaxContentDepth. Throws LoadError ("not valid JSON: ...", "nested
// more than ...") without a file name.
Json ParseLimitedJson(std::string_view text, bool allowComments = false);

// A JSON number as an integer of type T: integers, and floats with no fraction, within T's range.
// Anything else is refused with the range named, never wrapped or truncated.
template <typename T>
T IntegerFromJson(const Json& j) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  using L = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    if (const auto u = j.get<std::uint64_t>(); u <= std::uint64_t(L::max())) return T(u);
  } else if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    if (L::is_signed ? i >= std::int64_t(L::min()) && i <= std::int64_t(L::max())
                     : i >= 0 && std::uint64_t(i) <= std::uint64_t(L::max()))
      return T(i);
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    if (std::floor(d) != d) throw LoadError("expected an integer, got " + EchoJson(j));
    // T's range is [-2^digits, 2^digits) for signed types and [0, 2^digits) for unsigned ones;
    // both bounds are exact doubles.
    const double hi = std::ldexp(1.0, L::digits), lo = L::is_signed ? -hi : 0.0;
    if (d >= lo && d < hi) return T(d);
  } else {
    throw LoadError("expected an integer, got " + EchoJson(j));
  }
  throw LoadError("expected an integer from " + std::to_string(L::min()) + " to " + std::to_string(L::max()) +
                  ", got " + EchoJson(j));
}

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
  void Error(const std::string& message) { errors.push_back(Where() + ": " + EchoText(message, 1000)); }
};

// ---- enums ----------------------------------------------------------------------------------

struct EnumDesc {
  std::vector<std::pair<std::string, int>> values;
  static EnumDesc Parse(const char* list);
  const std::string* NameOf(int v) const;
  bool ValueOf(std::string_view name, int& out) const;
};

// SB_ENUM(Name, A, B = 4, C) declares `enum class Name` and its names for scene data and scripts.
#define SB_ENUM(Name, ...)                                                           \
  enum class Name { __VA_ARGS__ };                                                   \
  inline const ::platform::EnumDesc& DescribeEnum(Name*) {                           \
    static const ::platform::EnumDesc d = ::platform::EnumDesc::Parse(#__VA_ARGS__); \
    return d;                                                                        \
  }

template <typename E>
concept DescribedEnum = std::is_enum_v<E> && requires(E* e) {
  DescribeEnum(e);
};

template <typename T>
concept Record = requires {
  &T::Describe;
}
&&!std::is_base_of_v<Component, T>;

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
  // A reference the component cannot work without: `--check-content` reports scene data that
  // leaves it absent, and the code tests it with SB_REQUIRED (platform/engine/required.h).
  bool required = false;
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
    d_.fields.push_back(
        {std::move(name), CodecOf<M>(), [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }});
    return *this;
  }

  // Marks the field registered last as a required reference (see FieldDesc::required).
  TypeInfo& required() {
    if (d_.fields.empty() || d_.fields.back().codec->kind() != Codec::Kind::Ref)
      throw std::logic_error(d_.name + ": only a reference field can be required");
    d_.fields.back().required = true;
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

  // Two arguments arrive as one list, `["Coins", 5]` (or that list as text), in declaration order.
  template <typename R, typename C, typename A, typename B>
  TypeInfo& method(std::string name, R (C::*fn)(A, B)) {
    using Arg1 = std::remove_cvref_t<A>;
    using Arg2 = std::remove_cvref_t<B>;
    d_.methods.push_back({std::move(name), ArgKind::String, [fn](void* self, const Json& arg) -> Json {
                            const Json args = ArgList(arg, 2);
                            Arg1 a = ArgFrom<Arg1>(args[0]);
                            Arg2 b = ArgFrom<Arg2>(args[1]);
                            return Finish<R>(static_cast<T*>(self), [&] { return (static_cast<T*>(self)->*fn)(a, b); });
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
    if constexpr (std::is_same_v<Arg, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
      return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<Arg>)
      return ArgKind::Float;
    else
      return ArgKind::String;  // strings, and anything written as in scene data (an asset name)
  }
  static Json ArgList(const Json& arg, size_t n) {
    Json list = arg;
    if (arg.is_string()) {
      try {
        list = ParseLimitedJson(arg.get<std::string>());
      } catch (const LoadError&) {
        list = Json();  // refused below, with the argument echoed
      }
    }
    if (!list.is_array() || list.size() != n)
      throw LoadError("expected a list of " + std::to_string(n) + " arguments, got " + EchoJson(arg));
    return list;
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
      Json number = j;
      if (j.is_string()) {
        try {
          number = std::stod(j.get<std::string>());
        } catch (...) {
        }
      }
      if (!number.is_number()) throw LoadError("expected a number argument, got " + EchoJson(j));
      if constexpr (std::is_integral_v<Arg>)
        return IntegerFromJson<Arg>(number);
      else
        return number.get<Arg>();
    } else if constexpr (std::is_same_v<Arg, std::string>) {
      if (j.is_string()) return j.get<std::string>();
      if (j.is_null()) return {};
      return j.dump();
    } else {
      // Read as scene data would hold it; the codec is found where the method is described.
      Arg a{};
      LoadContext ctx;
      ctx.file = "argument";
      CodecOf<Arg>()->Load(&a, j, ctx);
      if (!ctx.errors.empty()) throw LoadError(ctx.errors.front());
      return a;
    }
  }
  template <typename R, typename F>
  static Json Finish(T* self, F&& f);

  TypeDesc& d_;
};

}  // namespace platform
