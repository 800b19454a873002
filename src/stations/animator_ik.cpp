#include "stations/animator_ik.h"

#include "platform/engine/required.h"

namespace game {

using platform::AvatarIKGoal;

namespace {
void Pin(platform::Animator& a, AvatarIKGoal goal, const platform::Ref<platform::Transform>& target) {
  // A limb without a target keeps its weight and follows the animation's own pose.
  if (!target) return;
  a.SetIKPosition(goal, target->position());
  a.SetIKRotation(goal, target->rotation());
}
}  // namespace

void AnimatorIK::OnIK(int /*layer*/) {
  if (!ikActive || !SB_REQUIRED(animator)) return;
  platform::Animator& a = *animator;
  for (AvatarIKGoal goal :
       {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
    a.SetIKPositionWeight(goal, 1);
    a.SetIKRotationWeight(goal, 1);
  }
  Pin(a, AvatarIKGoal::RightHand, rightHand);
  Pin(a, AvatarIKGoal::RightFoot, rightFoot);
  Pin(a, AvatarIKGoal::LeftFoot, leftFoot);
  Pin(a, AvatarIKGoal::LeftHand, leftHand);
}

}  // namespace game
