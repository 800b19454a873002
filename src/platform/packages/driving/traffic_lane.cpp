/*
 * Turns a lane's waypoints into two tables, the positions and the running distance at each, and
 * finds the point at a given distance from them. Refresh fills both tables together; the const
 * queries go through Ensure, which fills them at first need, so a lane can be asked before it has
 * started. Changed waypoints or a changed loop setting call for another Refresh.
 */
#include "platform/packages/driving/traffic_lane.h"

#include <algorithm>
#include <cmath>

namespace platform {

void TrafficLane::Describe(TypeInfo<TrafficLane>& t) {
  t.field("waypoints", &TrafficLane::waypoints)
      .field("loop", &TrafficLane::loop)
      .field("speedLimit", &TrafficLane::speedLimit)
      .field("next", &TrafficLane::next)
      .method("Refresh", &TrafficLane::Refresh);
}

void TrafficLane::Refresh() {
  points_.clear();
  cumulative_.clear();
  if (!waypoints.empty()) {
    // Null waypoints are skipped, so point indexes count the points kept, not the entries of the
    // waypoint list.
    for (auto& w : waypoints)
      if (Transform* p = w.get()) points_.push_back(p->position());
  } else {
    for (Transform* c : transform().children()) points_.push_back(c->position());
  }
  float total = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) total += glm::length(points_[i] - points_[i - 1]);
    cumulative_.push_back(total);
  }
  if (loop && points_.size() > 1) cumulative_.push_back(total + glm::length(points_.front() - points_.back()));
  ready_ = true;
}

void TrafficLane::Ensure() const {
  if (!ready_) const_cast<TrafficLane*>(this)->Refresh();
}

size_t TrafficLane::pointCount() const {
  Ensure();
  return points_.size();
}

Vec3 TrafficLane::point(size_t i) const {
  Ensure();
  if (points_.empty()) return transform().position();
  if (loop) return points_[i % points_.size()];
  return points_[std::min(i, points_.size() - 1)];
}

size_t TrafficLane::segmentCount() const {
  size_t n = pointCount();
  if (n < 2) return 0;
  return loop ? n : n - 1;
}

float TrafficLane::length() const {
  Ensure();
  return cumulative_.empty() ? 0.f : cumulative_.back();
}

Vec3 TrafficLane::PointAt(float distance, Vec3* direction, size_t* ahead) const {
  Ensure();
  const size_t segments = segmentCount();
  if (segments == 0) {
    if (direction) *direction = transform().forward();
    if (ahead) *ahead = 0;
    return point(0);
  }
  const float total = length();
  if (loop && total > 0) {
    // fmod keeps the sign: on a 40 m loop, -5 stays -5 and the addition below makes it 35.
    distance = std::fmod(distance, total);
    if (distance < 0) distance += total;
  } else {
    distance = std::clamp(distance, 0.f, total);
  }
  // First segment whose end lies beyond the distance.
  size_t seg = std::upper_bound(cumulative_.begin() + 1, cumulative_.begin() + 1 + segments, distance) -
               (cumulative_.begin() + 1);
  // Points at 0, 10 and 30 m give the table {0, 10, 30}: distance 15 finds the end 30, so segment
  // 1 with u = (15 - 10) / 20 = 0.25. At 30 no end lies beyond, so index 2 is brought back to 1
  // and u becomes 1.
  seg = std::min(seg, segments - 1);
  const Vec3 a = point(seg), b = point(seg + 1);
  const float segLength = cumulative_[seg + 1] - cumulative_[seg];
  const float u = segLength > 0 ? std::clamp((distance - cumulative_[seg]) / segLength, 0.f, 1.f) : 0.f;
  if (direction) *direction = segLength > 0 ? (b - a) / segLength : transform().forward();
  if (ahead) *ahead = loop ? (seg + 1) % points_.size() : seg + 1;
  return a + (b - a) * u;
}

}  // namespace platform
