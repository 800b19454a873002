// Components of which a run keeps exactly one: the first created registers itself in its
// process-wide `instance` and survives scene loads; the copy that a later load of its scene brings
// destroys its own object.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

// Returns whether `self` is the one the run keeps; a copy should do nothing more.
template <typename C>
bool KeepFirstOfRun(C* self, ProcessStatic<Ref<C>>& instance) {
  if (instance.get()) {
    // Switched off before the rest of its object wakes: a copy's music source (or any other part
    // of it) must not start for the frame left before the object goes.
    self->gameObject().SetActive(false);
    Destroy(&self->gameObject());
    return false;
  }
  instance = self;
  Engine::Get().DontDestroyOnLoad(&self->gameObject());
  return true;
}

}  // namespace platform
