/*
 * Moves a computer-driven car along lane waypoints, one fixed step at a time. FixedUpdate skips
 * the waypoints already passed, turns a limited amount towards the next, picks a speed from the
 * cruise limit, the bend and the gap ahead, and then moves the body or the bare transform. The
 * lane and targetIndex belong together: PlaceOnLane and AdvanceWaypoint change both, since an
 * index means nothing on another lane. Update runs per frame and turns the resulting speed into
 * exhaust and wheel spin, while OnContactStart starts a pause that later fixed steps count down.
 */
#include "platform/packages/driving/traffic_vehicle.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/media/particle_system.h"
#include "platform/packages/driving/driving_math.h"
#include "platform/packages/driving/traffic_controller.h"
#include "platform/packages/driving/traffic_lane.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

using driving_detail::DeltaAngle;
using driving_detail::Flat;
using driving_detail::HeadingOf;
using driving_detail::YawRotation;

namespace {
// Stands for a clear road. It is finite and far above normal following distances, so FixedUpdate
// compares it like any other gap; gap_ and rayGap_ start at the same value.
constexpr float kNothingAhead = 1e9f;
// The forward ray is cast every few steps only; vehicles take turns.
constexpr unsigned kRayEvery = 4;
// The player's car is taken to be about this long.
constexpr float kPlayerLength = 4.5f;
}  // namespace

void TrafficVehicle::Describe(TypeInfo<TrafficVehicle>& t) {
  t.field("lane", &TrafficVehicle::lane)
      .field("targetIndex", &TrafficVehicle::targetIndex)
      .field("controller", &TrafficVehicle::controller)
      .field("cruiseSpeed", &TrafficVehicle::cruiseSpeed)
      .field("acceleration", &TrafficVehicle::acceleration)
      .field("braking", &TrafficVehicle::braking)
      .field("turnRate", &TrafficVehicle::turnRate)
      .field("length", &TrafficVehicle::length)
      .field("width", &TrafficVehicle::width)
      .field("safeDistance", &TrafficVehicle::safeDistance)
      .field("stopDistance", &TrafficVehicle::stopDistance)
      .field("heightOffset", &TrafficVehicle::heightOffset)
      .field("waypointRadius", &TrafficVehicle::waypointRadius)
      .field("hitPause", &TrafficVehicle::hitPause)
      .field("rayHeight", &TrafficVehicle::rayHeight)
      .field("wheels", &TrafficVehicle::wheels)
      .field("wheelRadius", &TrafficVehicle::wheelRadius)
      .field("idleExhaust", &TrafficVehicle::idleExhaust)
      .field("accelExhaust", &TrafficVehicle::accelExhaust)
      .field("speed", &TrafficVehicle::speed)
      .field("blocked", &TrafficVehicle::blocked);
}

std::vector<TrafficVehicle*> TrafficVehicle::instances_;

// OnCreate runs once, when the vehicle's object first stands active in a scene.
void TrafficVehicle::OnCreate() { instances_.push_back(this); }

// A vehicle that was never created on its object is not in the list; erase then finds nothing.
TrafficVehicle::~TrafficVehicle() { std::erase(instances_, this); }

Rigidbody* TrafficVehicle::body() {
  Rigidbody* rb = body_.get();
  if (!rb) {
    rb = gameObject().GetComponent<Rigidbody>();
    body_ = rb;
  }
  return rb;
}

// Sets the pose at once and leaves speed as it is. Taking the waypoint ahead as the target makes
// the next step drive on from here instead of back to the lane's start.
void TrafficVehicle::PlaceOnLane(TrafficLane& onLane, float distance) {
  lane = &onLane;
  Vec3 dir;
  size_t ahead = 0;
  Vec3 p = onLane.PointAt(distance, &dir, &ahead);
  targetIndex = static_cast<int>(ahead);
  transform().SetPositionAndRotation(p + Vec3(0, heightOffset, 0), YawRotation(HeadingOf(dir)));
}

// Moves the target on; false when the road ends here.
bool TrafficVehicle::AdvanceWaypoint(TrafficLane*& current) {
  // `current` is passed by reference so that the caller's loop carries on with the new lane when
  // the car changes over.
  ++targetIndex;
  const int n = static_cast<int>(current->pointCount());
  if (targetIndex < n) return true;
  if (current->loop) {
    targetIndex = 0;
    return true;
  }
  // Lanes with fewer than two points are left out: the index 1 set below would lie past their end.
  std::vector<TrafficLane*> options;
  for (auto& l : current->next)
    if (TrafficLane* p = l.get(); p && p->pointCount() >= 2) options.push_back(p);
  if (options.empty()) return false;
  std::uniform_int_distribution<size_t> pick(0, options.size() - 1);
  current = options[pick(Engine::Get().random())];
  lane = current;
  // The next lane starts where this one ended: drive for its second point.
  targetIndex = 1;
  return true;
}

float TrafficVehicle::MeasureGap(const Vec3& pos, const Vec3& forward) {
  const Vec3 right(forward.z, 0, -forward.x);
  // Grows with speed so that a car is noticed before FixedUpdate has to brake for it: at 10 m/s
  // the defaults give 8 + 15 + 4.5 = 27.5 m between centres, while braking starts at a gap of 18
  // m.
  const float lookAhead = safeDistance + speed * 1.5f + length;
  float best = kNothingAhead;
  auto consider = [&](const Vec3& other, float otherLength) {
    Vec3 d = Flat(other - pos);
    float along = glm::dot(d, forward);
    // Things behind or level are dropped, or a car would brake for its own followers.
    if (along <= 0 || along > lookAhead + otherLength) return;
    if (std::abs(glm::dot(d, right)) > width) return;
    best = std::min(best, along - (length + otherLength) * 0.5f);
  };
  if (TrafficController* c = controller.get()) {
    // Only what can be ahead within reach: the whole traffic is never walked per vehicle.
    const float reach = lookAhead + c->longest() + width;
    for (TrafficVehicle* v : c->Near(pos, reach))
      if (v != this) consider(v->transform().position(), v->length);
    if (Transform* p = c->player.get()) consider(p->position(), kPlayerLength);
  }
  // Anything else that moves (a parked trailer, a loose body): a short ray from the bumper.
  if ((steps_ + gameObject().slot()) % kRayEvery == 0) {
    // The result stays in rayGap_ for the steps without a ray, so it can be up to three steps old.
    // The object's slot shifts the turn, which spreads the rays of many vehicles over the steps.
    rayGap_ = kNothingAhead;
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
      RaycastHit hit;
      Vec3 origin = pos + Vec3(0, rayHeight, 0) + forward * (length * 0.5f + 0.05f);
      // Hits without a rigidbody, such as plain scenery, do not count. The ray starts at the
      // bumper, so its distance needs no length taken off.
      if (world->Raycast(origin, forward, hit, lookAhead) && hit.rigidbody && hit.rigidbody != body())
        rayGap_ = hit.distance;
    }
  }
  return std::min(best, rayGap_);
}

void TrafficVehicle::FixedUpdate() {
  ++steps_;
  TrafficLane* current = lane.get();
  // One point gives no direction to drive in, so the car stands still and its exhaust falls back
  // to idle.
  if (!current || current->pointCount() < 2) {
    speed = 0;
    speedingUp_ = false;
    return;
  }
  const float dt = static_cast<float>(Engine::Get().fixedDeltaTime());
  Transform& t = transform();
  const Vec3 pos = t.position();
  const int n = static_cast<int>(current->pointCount());
  // targetIndex is an open field and the lane may have changed, so it is brought into range before
  // use.
  targetIndex = std::clamp(targetIndex, 0, n - 1);

  // Pass the waypoints already reached (or driven beyond).
  for (int guard = 0; guard < n + 1; ++guard) {
    // The loop passes at most n + 1 waypoints per step, so a looping lane whose points all lie
    // within waypointRadius cannot trap it.
    Vec3 target = current->point(targetIndex);
    // Point 0 of an open lane is its own predecessor; the segment is then zero and the radius test
    // alone decides.
    Vec3 prev = current->point(targetIndex > 0 ? targetIndex - 1 : (current->loop ? n - 1 : 0));
    Vec3 to = Flat(target - pos);
    Vec3 seg = Flat(target - prev);
    // The second test catches a car that swung wide of the radius: once the target lies behind it,
    // seen along the segment, it moves on instead of circling back.
    bool passed = glm::length(to) < waypointRadius || (glm::length(seg) > 0 && glm::dot(to, seg) < 0);
    if (!passed) break;
    if (!AdvanceWaypoint(current)) {
      // The road ends: leave it.
      speed = 0;
      // The step ends right after the removal is asked for; nothing below may run for a car that
      // is leaving.
      if (TrafficController* c = controller.get())
        c->Despawn(this);
      else
        Engine::Get().Destroy(&gameObject());
      return;
    }
  }

  // Read afresh, because the loop above may have moved on to another waypoint or another lane.
  const Vec3 target = current->point(targetIndex);
  const int count = static_cast<int>(current->pointCount());
  const Vec3 prev = current->point(targetIndex > 0 ? targetIndex - 1 : (current->loop ? count - 1 : 0));
  const float heading = HeadingOf(Flat(t.forward()));
  Vec3 to = Flat(target - pos);
  // Right on top of the target there is no direction to it, so the car keeps its heading.
  const float wanted = glm::length(to) > 1e-3f ? HeadingOf(to) : heading;
  const float turn = DeltaAngle(heading, wanted);
  // At 90 degrees per second and a 0.02 s step the car turns 1.8 degrees at most.
  const float newHeading = heading + std::clamp(turn, -turnRate * dt, turnRate * dt);
  const Vec3 forward = YawRotation(newHeading) * Vec3(0, 0, 1);

  // The lane's limit can lower the car's own speed but not raise it. 40 km/h becomes 11.1 m/s; a
  // 60 degree turn then halves that, and from 78 degrees on the floor of 0.35 applies.
  float cruise = cruiseSpeed;
  if (current->speedLimit > 0) cruise = std::min(cruise, current->speedLimit);
  cruise /= 3.6f;
  // Slow into a bend: the sharper the turn still to make, the slower.
  if (std::abs(turn) > 15) cruise *= std::max(0.35f, 1 - std::abs(turn) / 120);

  gap_ = MeasureGap(pos, forward);
  float desired = cruise;
  // One second of travel on top of the safe distance. At 10 m/s keep is 18 m; with stopDistance
  // 2.5, a gap of 10.25 m gives 7.75 / 15.5, half the cruise speed.
  const float keep = safeDistance + speed;
  blocked = gap_ < keep;
  if (gap_ <= stopDistance)
    desired = 0;
  else if (gap_ < keep)
    desired = std::min(cruise, cruise * (gap_ - stopDistance) / std::max(keep - stopDistance, 0.1f));
  if (hitTimer_ > 0) {
    hitTimer_ -= dt;
    desired = 0;
  }
  const float before = speed;
  // Speed moves towards the wanted value without overshooting it; at 0.02 s steps it gains up to
  // 0.06 m/s or loses up to 0.16 with the defaults.
  speed = desired > speed ? std::min(desired, speed + acceleration * dt) : std::max(desired, speed - braking * dt);
  // Closer than half the stop distance, the braking limit is set aside and the car halts at once.
  if (gap_ < stopDistance * 0.5f) speed = 0;
  speedingUp_ = speed > before;

  Vec3 next = pos + forward * (speed * dt);
  // Follow the road's height between the two waypoints.
  const Vec3 ab = target - prev;
  const float ab2 = glm::dot(Flat(ab), Flat(ab));
  // The share of the segment covered, measured on the flat and clamped so that slopes are not
  // carried past their ends. A quarter of the way up a 2 m rise gives 0.5 m; points straight above
  // each other give the target's height.
  const float u = ab2 > 0 ? std::clamp(glm::dot(Flat(next - prev), Flat(ab)) / ab2, 0.f, 1.f) : 1.f;
  next.y = prev.y + ab.y * u + heightOffset;

  const Quat rot = YawRotation(newHeading);
  Rigidbody* rb = body();
  // A car without an active kinematic body still drives, by its transform alone.
  if (rb && rb->isKinematic && rb->isActiveAndEnabled()) {
    rb->MovePosition(next);
    rb->MoveRotation(rot);
  } else {
    t.SetPositionAndRotation(next, rot);
  }
}

void TrafficVehicle::Update() {
  if (!exhaust_) {
    // The pipe under the back bumper on the left, blowing backwards and a little up.
    exhaust_ = AddParticleEffect(transform(), ParticleEffect::Exhaust, "ExhaustPuffs",
                                 {-width * 0.3f, heightOffset + 0.3f, -length * 0.5f - 0.1f});
    exhaust_->transform().SetLocalEulerAngles({-15, 180, 0});
    exhaust_->Play();
  }
  // More puffs while the engine works to speed the car up.
  exhaust_->emissionRate = idleExhaust + (speedingUp_ ? accelExhaust : 0.f);
  // Comes after the exhaust rate is set, so a standing car still puffs.
  if (wheels.empty() || speed <= 0) return;
  // Rolling without slip: 10 m/s on a 0.33 m wheel is about 30 radians, or 1736 degrees, per
  // second.
  const float degrees = glm::degrees(speed / std::max(wheelRadius, 0.01f)) * static_cast<float>(Time::deltaTime());
  const Quat turn = EulerToQuat(Vec3(degrees, 0, 0));
  for (auto& w : wheels)
    if (Transform* wt = w.get()) wt->RotateLocal(turn);
}

// Kinematic bodies are ignored, so traffic cars touching each other do not stop for it. A further
// knock starts the full pause again.
void TrafficVehicle::OnContactStart(const Contact& c) {
  if (c.rigidbody && !c.rigidbody->isKinematic) {
    hitTimer_ = hitPause;
    speed = 0;
  }
}

}  // namespace platform
