/*
 * Moves an object at a steady speed along a polyline built from key points. StartMoving has
 * BuildPath sample the keys into path_ and sum the lengths into cumulative_; Update then advances
 * distance, and Apply looks up the pose through PositionAt. The path is a snapshot, so keys moved
 * later have no effect until StartMoving runs again. The started and finished flags decide whether
 * Pause and Resume do anything.
 */
#include "platform/packages/driving/spline_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/driving/driving_math.h"

namespace platform {

namespace {

constexpr int kSamplesPerSpan = 12;

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the bend.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

}  // namespace

void SplineMover::Describe(TypeInfo<SplineMover>& t) {
  t.field("points", &SplineMover::points)
      .field("positions", &SplineMover::positions)
      .field("speed", &SplineMover::speed)
      .field("loop", &SplineMover::loop)
      .field("curved", &SplineMover::curved)
      .field("orientToPath", &SplineMover::orientToPath)
      .field("moveOnStart", &SplineMover::moveOnStart)
      .field("isMoving", &SplineMover::isMoving)
      .field("distance", &SplineMover::distance)
      .field("onReachedEnd", &SplineMover::onReachedEnd)
      .method("StartMoving", &SplineMover::StartMoving)
      .method("Pause", &SplineMover::Pause)
      .method("Resume", &SplineMover::Resume)
      .method("Stop", &SplineMover::Stop);
}

void SplineMover::OnStart() {
  if (moveOnStart && !started_) StartMoving();
}

void SplineMover::BuildPath() {
  std::vector<Vec3> keys;
  if (!points.empty()) {
    for (auto& p : points)
      if (Transform* t = p.get()) keys.push_back(t->position());
  } else {
    keys = positions;
  }
  path_.clear();
  if (curved && keys.size() >= 3) {
    const size_t n = keys.size();
    const size_t spans = loop ? n : n - 1;
    // Neighbours beyond the ends wrap round on a loop and repeat the end key on an open path: with
    // 4 keys, key(-1) is key 3 or key 0.
    auto key = [&](long i) {
      if (loop)
        return keys[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
      return keys[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
    };
    for (size_t s = 0; s < spans; ++s)
      for (int k = 0; k < kSamplesPerSpan; ++k) {
        long i = static_cast<long>(s);
        path_.push_back(CatmullRom(key(i - 1), key(i), key(i + 1), key(i + 2), float(k) / kSamplesPerSpan));
      }
    // Each span stops short of t = 1, so the last point is added here: 4 keys on an open path give
    // 3 * 12 + 1 = 37 points.
    path_.push_back(loop ? keys.front() : keys.back());
  } else {
    path_ = keys;
    if (loop && keys.size() >= 2) path_.push_back(keys.front());
  }
  cumulative_.assign(path_.size(), 0.f);
  for (size_t i = 1; i < path_.size(); ++i) cumulative_[i] = cumulative_[i - 1] + glm::length(path_[i] - path_[i - 1]);
}

Vec3 SplineMover::PositionAt(float d, Vec3* tangent) const {
  if (path_.empty()) return transform().position();
  if (path_.size() == 1) return path_[0];
  d = std::clamp(d, 0.f, pathLength());
  size_t i = std::upper_bound(cumulative_.begin(), cumulative_.end(), d) - cumulative_.begin();
  // At the very end upper_bound returns the end of the array, and the clamp brings it back to the
  // last segment. With cumulative lengths 0, 4, 10, a d of 7 gives i = 2 and u = 0.5.
  i = std::clamp<size_t>(i, 1, path_.size() - 1);
  const float span = cumulative_[i] - cumulative_[i - 1];
  const float u = span > 0 ? (d - cumulative_[i - 1]) / span : 0.f;
  if (tangent) *tangent = path_[i] - path_[i - 1];
  return path_[i - 1] + (path_[i] - path_[i - 1]) * u;
}

void SplineMover::Apply() {
  Vec3 tangent(0);
  transform().SetPosition(PositionAt(distance, &tangent));
  if (orientToPath && glm::length(tangent) > 1e-5f) transform().SetRotation(driving_detail::LookRotation(tangent));
}

void SplineMover::StartMoving() {
  BuildPath();
  distance = 0;
  started_ = true;
  paused_ = false;
  finished_ = false;
  isMoving = path_.size() >= 2;
  if (!path_.empty()) Apply();
}

void SplineMover::Pause() {
  if (!started_ || finished_) return;
  paused_ = true;
  isMoving = false;
}

void SplineMover::Resume() {
  if (!started_ || finished_) return;
  paused_ = false;
  isMoving = path_.size() >= 2;
}

void SplineMover::Stop() {
  // With started_ cleared Resume does nothing; moving again takes StartMoving, which begins at
  // distance 0.
  started_ = paused_ = false;
  isMoving = false;
}

void SplineMover::Update() {
  if (!isMoving || paused_) return;
  const float length = pathLength();
  distance += speed * static_cast<float>(Time::deltaTime());
  if (distance < length) {
    Apply();
    return;
  }
  if (loop && length > 0) {
    // The overshoot carries over, so the pace stays even: 10.5 on a loop of 10 becomes 0.5.
    distance = std::fmod(distance, length);
    Apply();
    return;
  }
  distance = length;
  Apply();
  isMoving = false;
  finished_ = true;
  // Raised after the state is settled, so a listener may call StartMoving without it being undone
  // here.
  onReachedEnd.Invoke();
}

}  // namespace platform
