// TrafficVehicle: a computer-driven car on a kinematic Rigidbody. It drives along its lane's
// waypoints, slows for bends, keeps its distance to whatever is ahead in its lane (other traffic
// and the player by proximity, any other body by a short forward ray), and stops for a while
// when something knocks into it.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace platform {

class ParticleSystem;
class Rigidbody;
class TrafficController;
class TrafficLane;

class TrafficVehicle final : public Component {
 public:
  Ref<TrafficLane> lane;
  int targetIndex = 1;  // waypoint being driven to
  Ref<TrafficController> controller;
  float cruiseSpeed = 40;              // km/h
  float acceleration = 3;              // m/s^2
  float braking = 8;                   // m/s^2
  float turnRate = 90;                 // degrees per second at most
  float length = 4.5f;                 // bumper to bumper, metres
  float width = 2;                     // what counts as "in my lane" either side, metres
  float safeDistance = 8;              // gap kept at cruise speed, metres (grows with speed)
  float stopDistance = 2.5f;           // gap at which it stands still
  float heightOffset = 0;              // origin above the lane points
  float waypointRadius = 2;            // a waypoint this close counts as passed
  float hitPause = 2;                  // seconds standing after a knock
  float rayHeight = 0.7f;              // the obstacle ray's height above the origin
  std::vector<Ref<Transform>> wheels;  // spun with the speed
  float wheelRadius = 0.33f;
  float idleExhaust = 2;   // exhaust puffs per second while standing or cruising
  float accelExhaust = 8;  // more per second while it speeds up
  float speed = 0;         // m/s now (written by the vehicle)
  bool blocked = false;    // something ahead holds it back (written by the vehicle)

  static void Describe(TypeInfo<TrafficVehicle>& t);

  ~TrafficVehicle() override;
  // Every TrafficVehicle that was created on its object (in any engine, active or not) and is not
  // yet gone, in no particular order: for those who look for traffic often and would otherwise
  // walk the whole scene for it.
  static const std::vector<TrafficVehicle*>& Instances() { return instances_; }

  // Puts the vehicle on a lane at a distance along it, facing the way the lane runs.
  void PlaceOnLane(TrafficLane& onLane, float distance);
  // Distance to the nearest thing ahead in the lane (a large number when there is none).
  float GapAhead() const { return gap_; }
  // The puffs from its tail pipe (made on its first frame).
  ParticleSystem* exhaust() const { return exhaust_; }

  void OnCreate() override;
  void FixedUpdate() override;
  void Update() override;
  void OnContactStart(const Contact& c) override;

 private:
  bool AdvanceWaypoint(TrafficLane*& current);
  float MeasureGap(const Vec3& pos, const Vec3& forward);
  Rigidbody* body();

  Ref<Rigidbody> body_;
  ParticleSystem* exhaust_ = nullptr;
  bool speedingUp_ = false;  // the last step went faster than the one before
  float gap_ = 1e9f;
  float rayGap_ = 1e9f;
  float hitTimer_ = 0;
  unsigned steps_ = 0;
  static std::vector<TrafficVehicle*> instances_;
};

}  // namespace platform
