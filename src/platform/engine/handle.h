// Generational handles: a reference to an engine object that reads as absent once the object is
// destroyed, instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Object;

// Slot table shared by every engine object. A slot's version changes when its object dies, so an
// old handle to the slot no longer matches.
class HandleTable {
 public:
  struct Entry {
    Object* object = nullptr;
    uint32_t version = 1;
  };
  static uint32_t Acquire(Object* o);
  static void Release(uint32_t slot);
  static Object* Lookup(uint32_t slot, uint32_t version) {
    auto& t = Table();
    return slot < t.size() && t[slot].version == version ? t[slot].object : nullptr;
  }
  static uint32_t VersionOf(uint32_t slot) { return Table()[slot].version; }
  static size_t LiveCount();

 private:
  // Inline: every handle lookup goes through it.
  static std::vector<Entry>& Table() {
    // Slot 0 is never handed out, so a default handle (slot 0, version 0) is always absent.
    static std::vector<Entry> table(1);
    return table;
  }
};

// Base of everything a handle can point at (scene objects and components).
class Object {
 public:
  Object() : slot_(HandleTable::Acquire(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { HandleTable::Release(slot_); }

  uint32_t slot() const { return slot_; }
  uint32_t version() const { return HandleTable::VersionOf(slot_); }

 private:
  uint32_t slot_;
};

template <typename T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Assign(p); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Assign(other.get());
  }
  Ref& operator=(T* p) {
    Assign(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    slot_ = 0;
    version_ = 0;
    return *this;
  }

  T* get() const {
    if (version_ == 0) return nullptr;
    return static_cast<T*>(HandleTable::Lookup(slot_, version_));
  }
  T* operator->() const;  // throws MissingReference when absent (see component.h)
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void Assign(T* p) {
    if (p) {
      slot_ = static_cast<Object*>(p)->slot();
      version_ = static_cast<Object*>(p)->version();
    } else {
      slot_ = 0;
      version_ = 0;
    }
  }
  uint32_t slot_ = 0;
  uint32_t version_ = 0;
};

[[noreturn]] void ThrowMissingReference(const std::type_info& type);

template <typename T>
T* Ref<T>::operator->() const {
  T* p = get();
  if (!p) ThrowMissingReference(typeid(T));
  return p;
}

}  // namespace platform
