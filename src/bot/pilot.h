// Pilot: drives a vehicle along a route of points with the inputs a player has (the forward/back
// and left/right axes and the handbrake): pure pursuit for the steering, a speed plan that slows
// for bends, for the last metres and for traffic in the way, and a way out when the vehicle is
// stuck against something.
#pragma once

#include <vector>

#include "platform/engine/math.h"

namespace bot {

// What the driver's seat shows of the vehicle.
struct VehicleView {
  platform::Vec3 pos{0, 0, 0};
  platform::Vec3 forward{0, 0, 1};
  platform::Vec3 up{0, 1, 0};
  float forwardSpeed = 0;  // m/s along forward, negative backwards
};

// Another vehicle on the road.
struct OtherVehicle {
  platform::Vec3 pos{0, 0, 0};
  platform::Vec3 velocity{0, 0, 0};
};

// The player's inputs for one frame: drive -1..1 (back brakes, then reverses), steer -1..1
// (positive right), the handbrake.
struct DriveInputs {
  float drive = 0;
  float steer = 0;
  bool handbrake = false;
};

class Pilot {
 public:
  float cruiseSpeed = 14;     // m/s on straight road
  float cornerSpeed = 5;      // m/s through a right-angle bend
  float deceleration = 3;     // m/s^2 the speed plan brakes with
  float arriveRadius = 1.2f;  // metres from the last point that count as there
  float wheelBase = 3;        // metres, for the steering geometry
  float maxLock = 0.55f;      // radians of the front wheels at full lock

  void SetRoute(std::vector<platform::Vec3> route);
  const std::vector<platform::Vec3>& route() const { return route_; }
  bool hasRoute() const { return !route_.empty(); }
  void Clear() { route_.clear(); }

  DriveInputs Steer(const VehicleView& v, float dt, const std::vector<OtherVehicle>& traffic);

  // Within reach of the last point and (nearly) standing.
  bool arrived() const { return arrived_; }
  // Metres left along the route.
  float remaining() const { return remaining_; }
  // The vehicle lies on its side or roof: only the reset button helps.
  static bool Overturned(const VehicleView& v) { return v.up.y < 0.5f; }
  // Seconds spent getting nowhere; a long spell asks for the reset button.
  float stuckTime() const { return stuckTime_; }

 private:
  void Advance(const VehicleView& v);
  platform::Vec3 LookAhead(platform::Vec3 from, float distance) const;
  float PlannedSpeed(const VehicleView& v, const std::vector<OtherVehicle>& traffic) const;

  std::vector<platform::Vec3> route_;
  size_t segment_ = 0;            // the route segment being driven (route_[segment_] to the next)
  platform::Vec3 foot_{0, 0, 0};  // nearest point of that segment to the vehicle
  float remaining_ = 0;
  bool arrived_ = false;
  float stuckTime_ = 0;
  float reverseLeft_ = 0;  // seconds of backing away still to go
  float reverseSteer_ = 0;
  bool turningBack_ = false;  // backing up to turn towards a point behind
};

}  // namespace bot
