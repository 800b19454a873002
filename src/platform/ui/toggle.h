// Toggle: an on/off switch; a click flips it. Its graphic (a check mark) is enabled while on.
#pragma once

#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Toggle final : public Selectable {
 public:
  Ref<Graphic> graphic;
  UiEventT<bool> onValueChanged;

  static void Describe(TypeInfo<Toggle>& t) {
    t.base<Selectable>()
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("SetIsOn", &Toggle::SetIsOn);
  }

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData&) override;

 protected:
  void OnCreate() override { UpdateVisuals(); }

 private:
  void UpdateVisuals();
  bool isOn_ = true;
};

}  // namespace platform
