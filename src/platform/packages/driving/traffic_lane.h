// TrafficLane: one direction of a road for the traffic, as an ordered list of waypoints. The
// waypoints are transforms in driving order (unset: the lane object's children, in order); a
// looping lane joins its last point back to the first; at the end of an open lane a vehicle turns
// into one of `next` (chosen at random), or leaves the road and is removed.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace platform {

class TrafficLane final : public Component {
 public:
  std::vector<Ref<Transform>> waypoints;
  bool loop = false;
  float speedLimit = 0;  // km/h; 0: each vehicle's own cruise speed
  std::vector<Ref<TrafficLane>> next;

  static void Describe(TypeInfo<TrafficLane>& t);

  // Reads the waypoint positions again (they are read once, at first need).
  void Refresh();
  size_t pointCount() const;
  Vec3 point(size_t i) const;  // i wraps round on a looping lane and is clamped on an open one
  size_t segmentCount() const;
  float length() const;
  // The position at a distance along the lane, its travel direction and the index of the
  // waypoint ahead of it.
  Vec3 PointAt(float distance, Vec3* direction = nullptr, size_t* ahead = nullptr) const;

 protected:
  void OnStart() override { Refresh(); }

 private:
  void Ensure() const;

  mutable std::vector<Vec3> points_;
  mutable std::vector<float> cumulative_;  // distance at each point; one more on a loop
  mutable bool ready_ = false;
};

}  // namespace platform
