// The pay terminal of a toll barrier (and the price sign of a station): where the camera looks at
// it from, the barrier's animator, and the sign's text.
#pragma once

#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/ui/text.h"

namespace game {

class ATMPay final : public platform::Component {
 public:
  platform::Ref<platform::Transform> cameraPos;
  // Enabled to let the vehicle through.
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::Text> textMesh;

  static void Describe(platform::TypeInfo<ATMPay>& t) {
    t.field("cameraPos", &ATMPay::cameraPos).field("animator", &ATMPay::animator).field("textMesh", &ATMPay::textMesh);
  }
};

}  // namespace game
