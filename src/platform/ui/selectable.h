// Selectable: the base of the widgets a player operates (button, slider, dropdown, toggle).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/pointer.h"

namespace platform {

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;

  static void Describe(TypeInfo<Selectable>& t) { t.field("interactable", &Selectable::interactable); }

  // Interactable, enabled and active in the hierarchy: what a press needs to do anything.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool HandlesPress() const override { return true; }

 protected:
  Selectable() = default;  // only its kinds are added to objects
};

}  // namespace platform
