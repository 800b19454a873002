// Ad adapters of which a run keeps one: the first registers itself; a copy that a later load of
// the menu scene brings removes only itself, since the other ad components of its object follow
// rules of their own.
#pragma once

#include "platform/engine/engine.h"

namespace game {

template <typename C>
bool KeepFirstAdapter(C* self, platform::ProcessStatic<platform::Ref<C>>& instance) {
  if (instance.get()) {
    platform::Destroy(self);
    return false;
  }
  instance = self;
  return true;
}

}  // namespace game
