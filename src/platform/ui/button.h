// Button: runs its click event when pressed and released over it.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Button final : public Selectable {
 public:
  UiEvent onClick;

  static void Describe(TypeInfo<Button>& t) { t.base<Selectable>().field("onClick", &Button::onClick); }

  // The click: runs onClick when the button is interactable; false (and nothing run) otherwise.
  bool Press();

  void OnPointerClick(const PointerEventData&) override { Press(); }
};

}  // namespace platform
