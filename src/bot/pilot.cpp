#include "bot/pilot.h"

#include <algorithm>
#include <cmath>

namespace bot {

using platform::Vec2;
using platform::Vec3;

namespace {

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }
float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Flat(a) - Flat(b)); }
float Cross(Vec2 a, Vec2 b) { return a.y * b.x - a.x * b.y; }  // positive: b lies to the right of a

// Signed angle from `forward` to `to` about the vertical, positive to the right.
float AngleTo(Vec3 forward, Vec3 to) {
  Vec2 f = Flat(forward), t = Flat(to);
  return std::atan2(Cross(f, t), glm::dot(f, t));
}

constexpr float kHalfPi = 1.5707963f;

}  // namespace

void Pilot::SetRoute(std::vector<Vec3> route) {
  route_ = std::move(route);
  segment_ = 0;
  arrived_ = false;
  stuckTime_ = 0;
  reverseLeft_ = 0;
  turningBack_ = false;
  foot_ = route_.empty() ? Vec3(0) : route_.front();
}

void Pilot::Advance(const VehicleView& v) {
  auto project = [&](size_t i, float* t) {
    Vec2 a = Flat(route_[i]), b = Flat(route_[i + 1]), p = Flat(v.pos);
    float len2 = glm::dot(b - a, b - a);
    *t = len2 > 0 ? glm::dot(p - a, b - a) / len2 : 1.f;
    float c = std::clamp(*t, 0.f, 1.f);
    return route_[i] + (route_[i + 1] - route_[i]) * c;
  };
  float t = 0;
  foot_ = project(segment_, &t);
  // On to the next segment past the end of this one, or a few metres before its bend.
  while (segment_ + 2 < route_.size() && (t >= 1 || FlatDistance(v.pos, route_[segment_ + 1]) < 3)) {
    ++segment_;
    foot_ = project(segment_, &t);
  }
  remaining_ = FlatDistance(foot_, route_[segment_ + 1]);
  for (size_t i = segment_ + 1; i + 1 < route_.size(); ++i) remaining_ += FlatDistance(route_[i], route_[i + 1]);
}

Vec3 Pilot::LookAhead(Vec3 from, float distance) const {
  Vec3 at = from;
  for (size_t i = segment_ + 1; i < route_.size(); ++i) {
    float d = FlatDistance(at, route_[i]);
    if (d >= distance) return at + (route_[i] - at) * (distance / std::max(d, 1e-4f));
    distance -= d;
    at = route_[i];
  }
  return route_.back();
}

float Pilot::PlannedSpeed(const VehicleView& v, const std::vector<OtherVehicle>& traffic) const {
  float speed = cruiseSpeed;
  // Bends ahead: slow enough now to brake down to each bend's speed by the time it comes.
  float ahead = FlatDistance(v.pos, route_[segment_ + 1]);
  for (size_t k = segment_ + 1; k + 1 < route_.size() && ahead < 80; ++k) {
    Vec2 in = Flat(route_[k] - route_[k - 1]), out = Flat(route_[k + 1] - route_[k]);
    if (glm::length(in) > 1e-3f && glm::length(out) > 1e-3f) {
      float bend = std::acos(std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.f, 1.f));
      float share = std::clamp(1 - bend / kHalfPi, 0.f, 1.f);
      float atBend = bend > kHalfPi ? cornerSpeed * 0.6f : cornerSpeed + (cruiseSpeed - cornerSpeed) * share * share;
      speed = std::min(speed, std::sqrt(atBend * atBend + 2 * deceleration * ahead));
    }
    ahead += FlatDistance(route_[k], route_[k + 1]);
  }
  // The end of the route: come to rest on it.
  speed = std::min(speed, std::sqrt(2 * deceleration * std::max(remaining_ - 0.6f, 0.f)) + 0.6f);
  // Traffic: follow what drives ahead in the lane, and give way to what is about to cross.
  Vec2 fwd = glm::normalize(Flat(v.forward));
  Vec2 mine = fwd * std::max(v.forwardSpeed, 2.f);
  for (const OtherVehicle& o : traffic) {
    Vec2 r = Flat(o.pos - v.pos);
    float along = glm::dot(r, fwd), across = std::abs(Cross(fwd, r));
    if (along <= -2 || glm::length(r) > 45) continue;
    if (along > 0 && across < 3.2f) {
      float gap = along - 7;
      float theirs = std::max(glm::dot(Flat(o.velocity), fwd), 0.f);
      speed = std::min(speed, gap <= 0 ? 0.f : theirs + std::sqrt(2 * deceleration * gap));
    }
    Vec2 dv = Flat(o.velocity) - mine;
    float dv2 = glm::dot(dv, dv);
    if (dv2 < 1e-3f) continue;
    float t = -glm::dot(r, dv) / dv2;
    if (t > 0 && t < 3 && glm::length(r + dv * t) < 3.5f) speed = std::min(speed, along > 8 ? 2.f : 0.f);
  }
  // The next bend of the route, where it turns into or across a road: give way there to traffic
  // heading for it, save what follows behind the same way.
  if (segment_ + 2 < route_.size()) {
    Vec3 bendAt = route_[segment_ + 1];
    Vec2 in = Flat(bendAt - route_[segment_]), out = Flat(route_[segment_ + 2] - bendAt);
    float toBend = FlatDistance(v.pos, bendAt);
    bool turns = glm::length(in) > 1e-3f && glm::length(out) > 1e-3f &&
                 glm::dot(glm::normalize(in), glm::normalize(out)) < 0.87f;
    for (const OtherVehicle& o : traffic) {
      if (!turns || toBend > 25) break;
      Vec2 to = Flat(bendAt - o.pos), vel = Flat(o.velocity);
      float theirSpeed = glm::length(vel), theirDistance = glm::length(to);
      if (theirSpeed < 1 || theirDistance > 40 || glm::dot(vel, to) <= 0) continue;
      bool followsUs = glm::dot(Flat(o.pos - v.pos), fwd) < 0 && glm::dot(vel, fwd) > 0.7f * theirSpeed;
      if (followsUs || theirDistance / theirSpeed > 4) continue;
      speed = std::min(speed, std::sqrt(2 * deceleration * std::max(toBend - 7, 0.f)));
    }
  }
  return speed;
}

DriveInputs Pilot::Steer(const VehicleView& v, float dt, const std::vector<OtherVehicle>& traffic) {
  DriveInputs in;
  if (route_.size() < 2) {
    in.handbrake = true;
    return in;
  }
  Advance(v);
  const Vec3 goal = route_.back();
  const float toGoal = FlatDistance(v.pos, goal);
  const bool goalBehind = glm::dot(Flat(v.forward), Flat(goal - v.pos)) < 0;
  const bool lastLeg = segment_ + 2 >= route_.size();
  if (toGoal < arriveRadius || (lastLeg && toGoal < 2.5f && goalBehind)) {
    arrived_ = std::abs(v.forwardSpeed) < 0.8f;
    // Brake to a stand, then hold it there.
    if (v.forwardSpeed > 0.3f)
      in.drive = -1;
    else if (v.forwardSpeed < -0.3f)
      in.drive = 1;
    in.handbrake = true;
    return in;
  }
  arrived_ = false;

  if (reverseLeft_ > 0) {
    reverseLeft_ -= dt;
    in.drive = -1;
    in.steer = reverseSteer_;
    return in;
  }

  const float speed = std::abs(v.forwardSpeed);
  const float reach = std::clamp(3 + 0.6f * speed, 4.f, 12.f);
  Vec3 target = LookAhead(foot_, reach);
  if (lastLeg && FlatDistance(v.pos, goal) < reach) target = goal;
  const float angle = AngleTo(v.forward, target - v.pos);

  // A point behind and near: back up with the wheels turned the other way until the nose
  // points at it, rather than circling round it.
  if (!turningBack_ && std::abs(angle) > 1.9f && toGoal < 15) turningBack_ = true;
  if (turningBack_) {
    if (std::abs(angle) < 0.9f) {
      turningBack_ = false;
    } else {
      in.drive = -0.8f;
      in.steer = angle > 0 ? -1.f : 1.f;
      return in;
    }
  }

  const float look = std::max(FlatDistance(v.pos, target), 1.f);
  const float lock = std::atan(2 * wheelBase * std::sin(angle) / look);
  in.steer = std::clamp(lock / maxLock, -1.f, 1.f);
  // Pursuit geometry fades out for a point behind: turn at full lock towards its side.
  if (std::abs(angle) > kHalfPi) in.steer = angle >= 0 ? 1.f : -1.f;

  float wanted = PlannedSpeed(v, traffic);
  if (std::abs(angle) > 1.f) wanted = std::min(wanted, 3.f);
  const float fs = v.forwardSpeed;
  if (wanted > fs)
    in.drive = std::clamp((wanted - fs) * 0.5f + 0.2f, 0.f, 1.f);
  else if (fs - wanted > 0.5f && fs > 0.3f)
    in.drive = -std::clamp((fs - wanted) * 0.4f, 0.2f, 1.f);
  // Told to stand: brake to a stop, then hold it with the handbrake (the pedal held back at a
  // stand would engage reverse).
  if (wanted < 0.3f) {
    in.drive = fs > 0.3f ? -1.f : 0.f;
    in.handbrake = fs <= 0.3f;
  }

  // Pushing without moving: back off a little with the wheels the other way, then try again.
  if (in.drive > 0.3f && fs < 0.3f)
    stuckTime_ += dt;
  else if (fs > 1)
    stuckTime_ = 0;
  if (stuckTime_ > 1.5f) {
    stuckTime_ = 0;
    reverseLeft_ = 1.5f;
    reverseSteer_ = in.steer > 0 ? -1.f : 1.f;
  }
  return in;
}

}  // namespace bot
