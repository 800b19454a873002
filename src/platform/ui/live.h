// Every component of a kind alive in the process, in no particular order. Kinds the UI system
// looks for on every frame join on construction and leave on destruction, so that finding them
// never walks the scene; the system keeps those of its own scene that are active.
#pragma once

#include <algorithm>
#include <vector>

namespace platform {

template <typename T>
std::vector<T*>& LiveOf() {
  static std::vector<T*> live;
  return live;
}

template <typename T>
void JoinLive(T* c) {
  LiveOf<T>().push_back(c);
}

template <typename T>
void LeaveLive(T* c) {
  std::erase(LiveOf<T>(), c);
}

}  // namespace platform
