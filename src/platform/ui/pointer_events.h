// PointerEvents: scene-data bindings for the raw pointer events of an object (hold buttons, drag
// areas). Bound methods read the pointer through UiSystem::CurrentPointer(); code listeners get it
// as their argument.
#pragma once

#include "platform/engine/component.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_event.h"

namespace platform {

class PointerEvents final : public Component, public PointerHandler {
 public:
  using Event = UiEventT<const PointerEventData&>;
  Event pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

  static void Describe(TypeInfo<PointerEvents>& t) {
    t.field("pointerDown", &PointerEvents::pointerDown)
        .field("pointerUp", &PointerEvents::pointerUp)
        .field("pointerClick", &PointerEvents::pointerClick)
        .field("beginDrag", &PointerEvents::beginDrag)
        .field("drag", &PointerEvents::drag)
        .field("endDrag", &PointerEvents::endDrag);
  }

  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override { Fire(pointerDown, e); }
  void OnPointerUp(const PointerEventData& e) override { Fire(pointerUp, e); }
  void OnPointerClick(const PointerEventData& e) override { Fire(pointerClick, e); }
  void OnBeginDrag(const PointerEventData& e) override { Fire(beginDrag, e); }
  void OnDrag(const PointerEventData& e) override { Fire(drag, e); }
  void OnEndDrag(const PointerEventData& e) override { Fire(endDrag, e); }

 private:
  void Fire(const Event& ev, const PointerEventData& e) const {
    if (isActiveAndEnabled()) ev.Invoke(e);
  }
};

}  // namespace platform
