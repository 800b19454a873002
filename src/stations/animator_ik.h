// Pins a worker's hands and feet to the tool and floor poses placed in the scene, at every
// inverse-kinematics pass of the worker's animator.
#pragma once

#include "platform/engine/engine.h"
#include "platform/media/animator.h"

namespace game {

class AnimatorIK final : public platform::Component {
 public:
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::Transform> leftHand, rightHand, leftFoot, rightFoot;
  bool ikActive = true;

  static void Describe(platform::TypeInfo<AnimatorIK>& t) {
    t.field("animator", &AnimatorIK::animator)
        .field("leftHand", &AnimatorIK::leftHand)
        .field("rightHand", &AnimatorIK::rightHand)
        .field("leftFoot", &AnimatorIK::leftFoot)
        .field("rightFoot", &AnimatorIK::rightFoot)
        .field("ikActive", &AnimatorIK::ikActive);
  }

 protected:
  void OnCreate() override { animator = gameObject().GetComponent<platform::Animator>(); }
  void OnIK(int layer) override;
};

}  // namespace game
