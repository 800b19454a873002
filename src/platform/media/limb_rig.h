// LimbRig: moves a figure's limbs (the people models' ArmL, ArmR, LegL, LegR, Head and Body) as
// its animator's state asks: a walk while the figure moves over the ground, and a motion per
// state (scrubbing, hammering, spraying). The limbs turn about their joints from the pose they
// were built in; nothing else of the figure moves.
//
// Scene data: {"type": "LimbRig", "animator": {"ref": "..", "component": "Animator"},
// "motions": [{"state": "Wash", "motion": "Scrub"}], "walkWhenMoving": true}. Without an
// animator the rig uses the nearest one on its object or above; without limb references it
// takes the children named ArmL, ArmR, LegL, LegR, Head and Body.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/animator.h"

namespace platform {

SB_ENUM(LimbMotion, Idle, Walk, Scrub, Hammer, Spray, Wave)

struct LimbMotionRule {
  std::string state;  // the animator state the motion plays in
  LimbMotion motion = LimbMotion::Idle;

  static void Describe(TypeInfo<LimbMotionRule>& t) {
    t.field("state", &LimbMotionRule::state).field("motion", &LimbMotionRule::motion);
  }
};

class LimbRig final : public Component {
 public:
  Ref<Animator> animator;
  Ref<Transform> body, head, armL, armR, legL, legR;
  std::vector<LimbMotionRule> motions;
  bool walkWhenMoving = true;
  float stride = 1.3f;  // metres per walking cycle

  // What the limbs do this frame (after LateUpdate), for tests and tools.
  LimbMotion current() const { return current_; }
  // The motion the state table and the figure's speed ask for now.
  LimbMotion Wanted(float speed) const;

  static void Describe(TypeInfo<LimbRig>& t) {
    t.field("animator", &LimbRig::animator)
        .field("body", &LimbRig::body)
        .field("head", &LimbRig::head)
        .field("armL", &LimbRig::armL)
        .field("armR", &LimbRig::armR)
        .field("legL", &LimbRig::legL)
        .field("legR", &LimbRig::legR)
        .field("motions", &LimbRig::motions)
        .field("walkWhenMoving", &LimbRig::walkWhenMoving)
        .field("stride", &LimbRig::stride);
  }

 protected:
  void OnStart() override;
  void LateUpdate() override;

 private:
  struct Limb {
    Ref<Transform>* ref;
    Quat rest{1, 0, 0, 0};
    bool captured = false;
  };
  void Pose(Limb& limb, Vec3 degrees);

  std::vector<Limb> limbs_;
  LimbMotion current_ = LimbMotion::Idle;
  Vec3 lastPosition_{0, 0, 0};
  bool started_ = false;
  double phase_ = 0;  // walking cycles so far
  float speed_ = 0;   // smoothed ground speed
};

}  // namespace platform
