// A popup that goes away by itself: hides its object `seconds` after each time it is shown.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class AutoHide final : public platform::Component {
 public:
  float seconds = 2;

  static void Describe(platform::TypeInfo<AutoHide>& t) {
    t.field("seconds", &AutoHide::seconds).method("Hide", &AutoHide::Hide);
  }

  void Hide() { gameObject().SetActive(false); }

 protected:
  // A delayed call outlives the object going inactive: drop the one of an earlier showing.
  void OnEnable() override {
    CancelInvoke("Hide");
    Invoke("Hide", seconds);
  }
};

}  // namespace game
