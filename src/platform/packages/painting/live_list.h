// The live components of one kind, kept by the components themselves (added when enabled,
// removed when disabled), so painters and counters find each other without walking the scene.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/process_state.h"

namespace platform::painting_detail {

template <typename T>
class LiveList {
 public:
  static void Add(T* c) {
    auto& v = Items().get();
    if (std::find(v.begin(), v.end(), c) == v.end()) v.emplace_back(c);
  }
  static void Remove(T* c) {
    std::erase_if(Items().get(), [c](const Ref<T>& r) { return r.get() == c || !r; });
  }
  // Handles read as absent once their component is gone (an engine torn down without disabling
  // its components, say); those are dropped here.
  static std::vector<T*> All() {
    std::vector<T*> out;
    auto& v = Items().get();
    std::erase_if(v, [](const Ref<T>& r) { return !r; });
    out.reserve(v.size());
    for (auto& r : v) out.push_back(r.get());
    return out;
  }

 private:
  static ProcessStatic<std::vector<Ref<T>>>& Items() {
    static ProcessStatic<std::vector<Ref<T>>> items;
    return items;
  }
};

}  // namespace platform::painting_detail
