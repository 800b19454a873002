/*
 * Animates a figure made of six separate parts by writing their local rotations each frame.
 * OnStart finds the parts and stores their rest rotations; LateUpdate then measures ground speed
 * from the distance moved, asks Wanted for a motion and lets Pose apply that motion's angles.
 * Angles are offsets from rest, not from the previous frame, so errors don't build up.
 */
#include "platform/media/limb_rig.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Below this ground speed (m/s) a figure stands.
constexpr float kWalkSpeed = 0.3f;
}  // namespace

void LimbRig::OnStart() {
  // An animator that is already set is kept; otherwise the nearest one wins, starting at this
  // object and going up through its parents.
  if (!animator)
    for (Transform* t = &transform(); t; t = t->parent())
      if (Animator* a = t->gameObject().GetComponent<Animator>()) {
        animator = a;
        break;
      }
  const std::pair<Ref<Transform>*, const char*> named[] = {{&body, "Body"}, {&head, "Head"}, {&armL, "ArmL"},
                                                           {&armR, "ArmR"}, {&legL, "LegL"}, {&legR, "LegR"}};
  limbs_.clear();
  for (auto [ref, name] : named) {
    if (!*ref) *ref = transform().Find(name);
    Limb limb{ref};
    if (Transform* t = ref->get()) {
      limb.rest = t->localRotation();
      limb.captured = true;
    }
    // A part that wasn't found is added too, uncaptured, so that positions in limbs_ still match
    // the poses array in LateUpdate; Pose skips it.
    limbs_.push_back(limb);
  }
  lastPosition_ = transform().position();
  started_ = true;
}

LimbMotion LimbRig::Wanted(float speed) const {
  // The first rule whose state is active decides, even while the figure moves, so the order of
  // motions matters.
  if (Animator* a = animator.get())
    for (const LimbMotionRule& r : motions)
      if (!r.state.empty() && a->IsInState(r.state)) return r.motion;
  return walkWhenMoving && speed > kWalkSpeed ? LimbMotion::Walk : LimbMotion::Idle;
}

void LimbRig::Pose(Limb& limb, Vec3 degrees) {
  Transform* t = limb.ref->get();
  if (!t || !limb.captured) return;
  t->SetLocalRotation(limb.rest * EulerToQuat(degrees));
}

void LimbRig::LateUpdate() {
  if (!started_) return;
  const float dt = float(Time::deltaTime());
  Vec3 p = transform().position();
  Vec3 moved = p - lastPosition_;
  lastPosition_ = p;
  float ground = std::sqrt(moved.x * moved.x + moved.z * moved.z);
  // Smooths the speed so that one uneven frame doesn't flip between walk and idle. At 60 frames a
  // second it closes about 13% of the gap; the cap of 1 prevents overshoot in frames longer than
  // 0.125 s.
  if (dt > 0) speed_ += (ground / dt - speed_) * std::min(1.f, dt * 8);
  current_ = Wanted(speed_);
  const float t = float(Time::time());
  // Arms swing forward with a negative turn about x (the hand goes towards +z).
  Vec3 body(0), head(0), armL(0), armR(0), legL(0), legR(0);
  switch (current_) {
    case LimbMotion::Idle: {
      float breathe = std::sin(t * 1.7f);
      armL = {2 * breathe, 0, -3};
      armR = {-2 * breathe, 0, 3};
      head = {0, 6 * std::sin(t * 0.5f), 0};
      break;
    }
    case LimbMotion::Walk: {
      // Advances with distance, not time, so the legs keep pace with the ground: one stride is one
      // full swing. The floor of 0.1 avoids division by zero.
      phase_ += double(ground / std::max(stride, 0.1f));
      float s = std::sin(float(phase_) * kTwoPi);
      legL = {-28 * s, 0, 0};
      legR = {28 * s, 0, 0};
      armL = {24 * s, 0, -4};
      armR = {-24 * s, 0, 4};
      body = {0, 4 * s, 0};
      break;
    }
    case LimbMotion::Scrub: {
      // The right hand circles on the surface in front; the left one steadies.
      float a = t * 5.5f;
      armR = {-75 + 14 * std::sin(a), 0, 10 + 12 * std::cos(a)};
      armL = {-35, 0, -8};
      body = {6, 8 * std::sin(a * 0.5f), 0};
      head = {10, 0, 0};
      break;
    }
    case LimbMotion::Hammer: {
      // Up slowly, down hard: the strike takes a third of the beat.
      float beat = std::fmod(t * 1.6f, 1.f);
      // Lift is 0.5 at beat 0.33 going up and again at 0.83 coming down; the arm moves between -40
      // and -140 degrees.
      float lift = beat < 0.66f ? beat / 0.66f : 1 - (beat - 0.66f) / 0.34f;
      armR = {-40 - 100 * lift, 0, 6};
      armL = {-40, 0, -12};
      body = {8 + 6 * (1 - lift), 0, 0};
      head = {18, 0, 0};
      break;
    }
    case LimbMotion::Spray: {
      float sway = std::sin(t * 1.3f);
      armR = {-70, 18 * sway, 0};
      armL = {-55, 18 * sway, -10};
      body = {0, 10 * sway, 0};
      break;
    }
    case LimbMotion::Wave: {
      armR = {-10, 0, 150 + 20 * std::sin(t * 8)};
      armL = {0, 0, -4};
      break;
    }
  }
  // Must keep the order of the named list in OnStart, since limbs are matched by index.
  const Vec3 poses[] = {body, head, armL, armR, legL, legR};
  for (size_t i = 0; i < limbs_.size(); ++i) Pose(limbs_[i], poses[i]);
}

}  // namespace platform
