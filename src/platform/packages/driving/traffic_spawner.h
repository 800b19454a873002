// TrafficSpawner: sits on the gameplay camera. While enabled it keeps the traffic topped up to the
// controller's maximum, bringing new vehicles in on lane stretches near the player that the camera
// cannot see and with free road around them, and removes vehicles that fell out of range.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class TrafficController;
class TrafficLane;

class TrafficSpawner final : public Component {
 public:
  Ref<TrafficController> controller;  // unset: the scene's first
  float interval = 0.25f;             // seconds between spawn rounds
  int attempts = 8;                   // places tried per round
  bool outOfViewOnly = true;

  static void Describe(TypeInfo<TrafficSpawner>& t);

  // One round now: removals out of range, then at most one new vehicle. True when one came.
  bool Tick();
  // Whether the camera on this object could see a point.
  bool InView(const Vec3& p) const;

  void Update() override;

 private:
  TrafficController* Controller();
  bool TrySpawn(TrafficController& c);

  float timer_ = 0;
};

}  // namespace platform
