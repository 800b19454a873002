// FollowCamera: the gameplay camera behind the player's vehicle. After all other updates it
// swings round behind the target's heading and eases its height and distance, then looks at a
// point just above the road ahead of the target. Distance and height count from the back and the
// top of the target (trailer included), so a long truck is framed as whole as a quad. Where a
// wall, a tree, a vehicle or a person stands between the target and that place, the camera first
// rises over it (looking down on the target) and else pulls in in front of it rather than passing
// through; it never stands inside the target's own bodies (the trailer swung out included).
// Disabling the component leaves the camera where it is.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class Rigidbody;

class FollowCamera final : public Component {
 public:
  Ref<Transform> target;
  float distance = 7;           // behind the target's back end
  float height = 2.6f;          // above the target's top
  float lookHeight = 1.1f;      // the point looked at, above the target's origin
  float lookAhead = 4;          // and this far ahead of it, so the road ahead stays in view
  float smoothing = 10;         // how fast the position closes in, per second
  float rotationSmoothing = 3;  // how fast the camera swings behind the heading, per second
  float clearance = 0.5f;       // kept between the camera and what it pulls in before
  float maxLift = 60;           // how far (degrees) the camera may rise to see over what is in the way
  // Trigger colliders on this layer (people, whom vehicles pass through) block the view as solid
  // ones do; -1: none.
  int viewBlockerLayer = -1;
  // A target further away than this (a new vehicle, a teleport) is joined at once.
  float snapDistance = 40;

  static void Describe(TypeInfo<FollowCamera>& t);

  void SetTarget(Transform* t) { target = t; }
  // Jumps to the resting place behind the target.
  void Snap();

  void LateUpdate() override;

  // The target's extent in its own frame, as last measured (its meshes, children included).
  Vec3 targetMin() const { return boundsMin_; }
  Vec3 targetMax() const { return boundsMax_; }

 protected:
  void OnEnable() override;

 private:
  Vec3 Desired(float heading) const;
  Vec3 Pivot() const;
  // `want` pulled in towards the pivot in front of anything solid that is not the target.
  Vec3 Unblocked(const Vec3& want, bool snap);
  void Place(const Vec3& pos);
  void MeasureTarget();

  float heading_ = 0;
  bool placed_ = false;
  Transform* measured_ = nullptr;  // compared only, never dereferenced
  Vec3 measuredScale_{1, 1, 1};
  Vec3 boundsMin_{-1, 0, -2}, boundsMax_{1, 1.5f, 2};
  float reach_ = -1;  // how far from the pivot the camera may stand now; below 0: unlimited
  float lift_ = 0;    // how far the camera has risen over what is in the way, degrees
};

}  // namespace platform
