/*
 * Simulates a car as one rigid body carried on four downward rays, with spring, tyre and drive
 * forces worked out per wheel. Each fixed step takes its inputs from code, the player or idle
 * braking, in that order, applies the forces and stores contact, extension and spin rate in the
 * wheel states. Update turns the spin rate into an angle and LateUpdate poses the visible wheels
 * from those states. A visible wheel's mount must be captured before it is first posed, and the
 * captured flags see to that. Separately, hard contacts dent a mesh measured against its stored
 * rest shape, which repairing restores gradually or at once.
 */
#include "platform/packages/driving/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/media/mesh_filter.h"
#include "platform/packages/driving/driving_input.h"
#include "platform/packages/driving/driving_math.h"
#include "platform/packages/driving/driving_panel.h"
#include "platform/packages/driving/ray_helpers.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

using driving_detail::MoveTowards;
using driving_detail::Stronger;

ProcessStatic<int> VehicleController::mobileControlMode{0};

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Below this the car counts as standing still (m/s).
constexpr float kStandstill = 0.5f;
// How much of a corner's sideways slip the tyre cancels in one step (the rest is left to the next
// step, which keeps four corners pulling at once from overshooting).
constexpr float kLateralStiffness = 0.8f;

// How much of the tyre's grip a force asks for: above 1 it slides, and dividing both parts by it
// gives what the tyre holds (an ellipse of grip, a circle when both limits are equal).
float FrictionUse(float longitudinal, float lateral, float maxLongitudinal, float maxLateral) {
  // Tested before the grip, so that asking for nothing from a wheel without load counts as no use
  // rather than infinite use.
  if (longitudinal == 0 && lateral == 0) return 0;
  // Written as "not above zero" so that NaN is caught too. Dividing a force by infinity gives
  // zero, which is right for a tyre with no grip.
  if (!(maxLongitudinal > 0) || !(maxLateral > 0)) return std::numeric_limits<float>::infinity();
  const float l = longitudinal / maxLongitudinal, t = lateral / maxLateral;
  // With 5000 N held both ways, asking for 4500 along and 6000 across gives 0.9 and 1.2, a use of
  // 1.5. Divided by it, 3000 and 4000 remain, together exactly 5000.
  return std::sqrt(l * l + t * t);
}

}  // namespace

VehicleController::~VehicleController() = default;

void VehicleController::Describe(TypeInfo<VehicleController>& t) {
  t.field("motorForce", &VehicleController::motorForce)
      .field("reverseForce", &VehicleController::reverseForce)
      .field("brakeForce", &VehicleController::brakeForce)
      .field("brakeDeceleration", &VehicleController::brakeDeceleration)
      .field("engineBraking", &VehicleController::engineBraking)
      .field("handbrakeForce", &VehicleController::handbrakeForce)
      .field("maxSpeed", &VehicleController::maxSpeed)
      .field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
      .field("steerAngle", &VehicleController::steerAngle)
      .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
      .field("steerSpeed", &VehicleController::steerSpeed)
      .field("driveWheels", &VehicleController::driveWheels)
      .field("grip", &VehicleController::grip)
      .field("handbrakeGrip", &VehicleController::handbrakeGrip)
      .field("rollingResistance", &VehicleController::rollingResistance)
      .field("airDrag", &VehicleController::airDrag)
      .field("reverseDelay", &VehicleController::reverseDelay)
      .field("brakeWhenIdle", &VehicleController::brakeWhenIdle)
      .field("wheelRadius", &VehicleController::wheelRadius)
      .field("suspensionDistance", &VehicleController::suspensionDistance)
      .field("suspensionFrequency", &VehicleController::suspensionFrequency)
      .field("suspensionDamping", &VehicleController::suspensionDamping)
      .field("wheelBase", &VehicleController::wheelBase)
      .field("trackWidth", &VehicleController::trackWidth)
      .field("wheelFL", &VehicleController::wheelFL)
      .field("wheelFR", &VehicleController::wheelFR)
      .field("wheelRL", &VehicleController::wheelRL)
      .field("wheelRR", &VehicleController::wheelRR)
      .field("canControl", &VehicleController::canControl)
      .field("useDamage", &VehicleController::useDamage)
      .field("bodyMesh", &VehicleController::bodyMesh)
      .field("minImpactSpeed", &VehicleController::minImpactSpeed)
      .field("damageMultiplier", &VehicleController::damageMultiplier)
      .field("damageRadius", &VehicleController::damageRadius)
      .field("maxDamage", &VehicleController::maxDamage)
      .field("repairing", &VehicleController::repairing)
      .field("repairSpeed", &VehicleController::repairSpeed)
      .field("speed", &VehicleController::speed)
      .method("Repair", &VehicleController::Repair)
      .method("StartRepair", &VehicleController::StartRepair)
      .method("IsDamaged", &VehicleController::DamagedForScripts)
      .method("ClearInputs", &VehicleController::ClearInputs)
      .method("ResetVehicle", &VehicleController::ResetVehicle)
      .method("SetWheelsVisible", &VehicleController::SetWheelsVisible)
      .method("SetMobileControlMode", &VehicleController::SetModeForScripts);
}

void VehicleController::OnCreate() { body_ = gameObject().GetComponent<Rigidbody>(); }

void VehicleController::OnStart() { CaptureWheels(); }

Rigidbody* VehicleController::body() {
  Rigidbody* rb = body_.get();
  if (!rb) {
    rb = gameObject().GetComponent<Rigidbody>();
    body_ = rb;
  }
  return rb;
}

// The loops in this code rely on the order: 0 and 1 are the front wheels, 2 and 3 the rear.
Transform* VehicleController::wheel(int i) const {
  switch (i) {
    case FL: return wheelFL.get();
    case FR: return wheelFR.get();
    case RL: return wheelRL.get();
    case RR: return wheelRR.get();
    default: return nullptr;
  }
}

// May be called again at any time: wheels already captured are skipped, because their visuals have
// since been moved by the suspension and would give a wrong mount.
void VehicleController::CaptureWheels() {
  Transform& t = transform();
  Quat inv = glm::inverse(t.rotation());
  for (int i = 0; i < 4; ++i) {
    WheelState& w = wheels_[i];
    if (w.captured) continue;
    if (Transform* wt = wheel(i)) {
      w.mount = t.InverseTransformPoint(wt->position());
      // Kept relative to the car, so that a wheel model authored at an odd angle stays right when
      // steering and spin are added.
      w.baseRotation = inv * wt->rotation();
      w.captured = true;
    } else {
      // No visual wheel: a plain layout from the wheel base and track.
      float x = (i == FL || i == RL) ? -trackWidth * 0.5f : trackWidth * 0.5f;
      float z = i < 2 ? wheelBase * 0.5f : -wheelBase * 0.5f;
      // `captured` stays false here, so a visual wheel assigned later is still picked up by
      // FixedUpdate.
      w.mount = Vec3(x, 0, z);
      w.baseRotation = Quat(1, 0, 0, 0);
    }
  }
  wheelsCaptured_ = true;
}

// These values stay in force until ClearInputs and take precedence over the player, even when
// canControl is off. A negative throttle means reverse.
void VehicleController::SetInputs(float throttle, float brake, float steer, float handbrake) {
  codeInputs_ = true;
  codeThrottle_ = std::clamp(throttle, -1.f, 1.f);
  codeBrake_ = std::clamp(brake, 0.f, 1.f);
  codeSteer_ = std::clamp(steer, -1.f, 1.f);
  codeHandbrake_ = std::clamp(handbrake, 0.f, 1.f);
}

void VehicleController::ClearInputs() {
  codeInputs_ = false;
  codeThrottle_ = codeBrake_ = codeSteer_ = codeHandbrake_ = 0;
}

float VehicleController::speedKmh() const {
  // Reads the stored reference without a lookup, so the result is 0 until OnCreate or body() has
  // found the Rigidbody.
  const Rigidbody* rb = body_.get();
  return rb ? glm::length(rb->velocity()) * 3.6f : 0.f;
}

float VehicleController::forwardSpeed() const {
  const Rigidbody* rb = body_.get();
  return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.f;
}

int VehicleController::groundedWheels() const {
  int n = 0;
  for (auto& w : wheels_) n += w.grounded ? 1 : 0;
  return n;
}

void VehicleController::GatherPlayer(float& drive, float& steer, float& handbrake) const {
  drive = steer = handbrake = 0;
  if (!canControl) return;
  driving_detail::DriveSample s = driving_detail::ReadDrive();
  drive = s.drive;
  steer = s.steer;
  handbrake = s.handbrake;
  if (DrivingPanel* panel = DrivingPanel::Active()) {
    // The panel's two pedals become one signed axis: throttle 0.8 with brake 0.3 gives 0.5.
    // FixedUpdate clamps the merged value before using it.
    drive = Stronger(drive, panel->throttle() - panel->brake());
    steer = Stronger(steer, panel->steer());
    handbrake = std::max(handbrake, panel->handbrake());
  }
}

// Works out throttle, brake and direction from the pedal the player holds: backwards on a car
// rolling forwards brakes; held at a standstill it engages reverse; forwards on a reversing car
// brakes it first.
void VehicleController::ResolvePedals(float drive, float vf, float dt) {
  // Both pedals are worked out anew each step and stay non-negative; the direction lives in
  // reversing_, which carries over between steps together with the standstill timer.
  throttle_ = brake_ = 0;
  if (drive > 0) {
    standstillBrakeTime_ = 0;
    // Reversing at 3 m/s with the forward pedal held, the car brakes until it is down to 0.5 m/s,
    // then leaves reverse and pulls away.
    if (reversing_ && vf < -kStandstill) {
      brake_ = drive;
    } else {
      reversing_ = false;
      throttle_ = drive;
    }
  } else if (drive < 0) {
    float p = -drive;
    // Still in reverse while rolling forwards (pushed, or rolled off a slope): the pedal brakes.
    if (reversing_ && vf > kStandstill) reversing_ = false;
    if (reversing_) {
      throttle_ = p;
    } else if (vf > kStandstill) {
      brake_ = p;
      // Braking from speed keeps the timer at zero, so the delay counts from the standstill and
      // not from the first press.
      standstillBrakeTime_ = 0;
    } else {
      brake_ = p;
      standstillBrakeTime_ += dt;
      // The switch happens within the step that reaches the delay: the brake is let go and the
      // same pedal becomes throttle.
      if (standstillBrakeTime_ >= reverseDelay) {
        reversing_ = true;
        brake_ = 0;
        throttle_ = p;
      }
    }
  } else {
    standstillBrakeTime_ = 0;
    // A car coasting backwards stays in reverse until it has nearly stopped, so the forward pedal
    // still brakes it first.
    if (std::abs(vf) < kStandstill) reversing_ = false;
  }
}

void VehicleController::FixedUpdate() {
  const float dt = static_cast<float>(Engine::Get().fixedDeltaTime());
  bool capture = !wheelsCaptured_;
  // Looks for a wheel that was assigned after the last capture.
  for (int i = 0; i < 4 && !capture; ++i) capture = !wheels_[i].captured && wheel(i);
  if (capture) CaptureWheels();

  Rigidbody* rb = body();
  Transform& t = transform();
  const Vec3 up = t.up(), fwd = t.forward();
  // Without a body the pedals and steering are still resolved, so the visible front wheels keep
  // turning.
  const Vec3 vel = rb ? rb->velocity() : Vec3(0);
  const float vf = glm::dot(vel, fwd);

  // Inputs for this step.
  float steerWanted = 0;
  handbrake_ = 0;
  if (codeInputs_) {
    // Code picks the direction directly by sign, with no wait at a standstill: -0.5 is half
    // throttle in reverse.
    reversing_ = codeThrottle_ < 0;
    throttle_ = std::abs(codeThrottle_);
    brake_ = codeBrake_;
    steerWanted = codeSteer_;
    handbrake_ = codeHandbrake_;
  } else if (canControl) {
    float drive = 0;
    GatherPlayer(drive, steerWanted, handbrake_);
    ResolvePedals(std::clamp(drive, -1.f, 1.f), vf, dt);
  } else {
    throttle_ = 0;
    // With nobody in control the car is held by full brakes if brakeWhenIdle is set, otherwise it
    // rolls free.
    brake_ = brakeWhenIdle ? 1.f : 0.f;
    reversing_ = false;
  }
  steerActual_ = MoveTowards(steerActual_, std::clamp(steerWanted, -1.f, 1.f), steerSpeed * dt);
  steer_ = steerActual_;

  speed = glm::length(vel) * 3.6f;
  PhysicsWorld* world = PhysicsWorld::Current();
  // Starts at zero each step; the wheel loop raises it to the worst wheel's value.
  skid_ = 0;
  if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic || !world) {
    // Clears the contacts left from earlier steps, so groundedWheels does not report a frozen car
    // as standing on its wheels.
    for (auto& w : wheels_) w.grounded = false;
    return;
  }

  const float mass = std::max(rb->mass, 1e-3f);
  const float quarter = mass * 0.25f;
  const float omega = kTwoPi * std::max(suspensionFrequency, 0.01f);
  // Spring and damper come from a frequency and a damping ratio for a quarter of the mass, so the
  // ride stays alike when the mass changes. For 1200 kg at 1.5 Hz: 300 * 9.42^2 is about 26,600
  // N/m, which sinks about 0.11 m under the car's weight.
  const float k = quarter * omega * omega;
  const float c = 2 * suspensionDamping * quarter * omega;
  const float half = suspensionDistance * 0.5f;
  // Reaches from the top of the travel to the bottom of a fully dropped wheel; the ray starts half
  // the travel above the mount.
  const float rayLength = suspensionDistance + wheelRadius;
  const float speedShare = maxSpeed > 0 ? std::clamp(std::abs(vf) * 3.6f / maxSpeed, 0.f, 1.f) : 0.f;
  // The lock blends from steerAngle at rest to highSpeedSteerAngle at maxSpeed: 35 and 10 degrees
  // give 22.5 at half speed.
  const float lock = steerAngle + (highSpeedSteerAngle - steerAngle) * speedShare;
  const Quat steerTurn = glm::angleAxis(glm::radians(steer_ * lock), up);

  auto driven = [this](int i) {
    switch (driveWheels) {
      case DriveWheels::Front: return i < 2;
      case DriveWheels::Rear: return i >= 2;
      default: return true;
    }
  };
  // The total force is shared out, so changing the driven axle does not change the overall push.
  const int drivenCount = driveWheels == DriveWheels::All ? 4 : 2;
  float driveTotal = 0;
  if (throttle_ > 0) {
    if (reversing_) {
      // The limit cuts the drive, not the velocity: a car can still go faster downhill. In reverse
      // vf is negative, hence the sign.
      if (-vf < maxReverseSpeed / 3.6f) driveTotal = -throttle_ * reverseForce;
    } else if (vf < maxSpeed / 3.6f) {
      driveTotal = throttle_ * motorForce;
    }
  }

  // The four wheel rays lie close together: cast in one go, before any force moves anything.
  Vec3 mounts[4];
  PhysicsWorld::Ray rays[4];
  RaycastHit hits[4];
  bool found[4] = {};
  for (int i = 0; i < 4; ++i) {
    mounts[i] = t.TransformPoint(wheels_[i].mount);
    rays[i] = {mounts[i] + up * half, -up, rayLength};
  }
  if (rayLength > 0) world->RaycastBatch(rays, 4, hits, found);

  for (int i = 0; i < 4; ++i) {
    WheelState& w = wheels_[i];
    const Vec3 mountWorld = mounts[i];
    const Vec3 origin = rays[i].origin;
    RaycastHit& hit = hits[i];
    if (!(rayLength > 0) || !driving_detail::GoOnIgnoring(*world, origin, -up, rayLength, rb, found[i], hit)) {
      w.grounded = false;
      // A wheel without ground hangs at the lower end of its travel.
      w.extension = half;
      // A wheel in the air keeps turning with the drive, and slows otherwise.
      w.spinRate *= 0.98f;
      continue;
    }
    w.grounded = true;
    // Measured downwards from the mount. With 0.3 m of travel and a 0.35 m wheel, a hit at 0.5 m
    // gives extension 0, the middle of the travel, and a compression of 0.15 m.
    w.extension = std::clamp(hit.distance - wheelRadius - half, -half, half);
    const float compression = rayLength - hit.distance;
    const Vec3 centre = mountWorld - up * w.extension;

    const float vUp = glm::dot(rb->GetPointVelocity(mountWorld), up);
    // A rising body lowers the load and a sinking one raises it, which damps the bounce. Past full
    // travel the line below adds ten times the stiffness on the excess, so the spring acts eleven
    // times as hard there.
    float load = k * compression - c * vUp;
    // Past the end of its travel the suspension is on its bump stop.
    if (compression > suspensionDistance) load += 10 * k * (compression - suspensionDistance);
    // The ground can push but not pull; without this a fast rebound would drag the car down.
    load = std::max(load, 0.f);
    rb->AddForceAtPosition(up * load, mountWorld);

    Vec3 n = glm::length(hit.normal) > 0 ? glm::normalize(hit.normal) : up;
    Vec3 wf = i < 2 ? steerTurn * fwd : fwd;
    // Laid into the ground plane, so that drive and brakes act along a slope rather than into it.
    wf -= n * glm::dot(wf, n);
    // A wheel pointing straight into the surface has no rolling direction; it carries load in this
    // step but gets no tyre force.
    if (glm::length(wf) < 1e-4f) continue;
    wf = glm::normalize(wf);
    const Vec3 wr = glm::cross(n, wf);
    // Taken at the contact point, so it includes the body's rotation: in a spin the front and rear
    // tyres see different sideways speeds.
    const Vec3 pv = rb->GetPointVelocity(hit.point);
    const float vLong = glm::dot(pv, wf);
    const float vLat = glm::dot(pv, wr);
    const bool rear = i >= 2;

    // The handbrake takes the rear tyres' sideways grip (the tail slides out in a bend); a locked
    // tyre still scrubs along the road with all its grip, which is what stops the car.
    const float maxLongitudinal = grip * load;
    float maxLateral = maxLongitudinal;
    // With handbrakeGrip 0.4, a full pull leaves 40 percent of the sideways grip and a half pull
    // 70.
    if (rear && handbrake_ > 0) maxLateral *= 1 - (1 - handbrakeGrip) * handbrake_;

    // The force that would stop the sideways motion of a quarter car in one step, times the
    // stiffness: 1 m/s at 300 kg and 0.02 s asks for 12,000 N, which the grip limit below then
    // cuts down.
    float lateral = -vLat * quarter / dt * kLateralStiffness;
    const bool locked = rear && handbrake_ > 0.5f;
    float longitudinal = driven(i) && !locked ? driveTotal / drivenCount : 0.f;
    // The stronger of a fixed force and a mass-based deceleration wins, so heavy cars still brake
    // well: 8000 N gives 2000 per wheel, but 8 m/s^2 on 300 kg gives 2400.
    float retard = brake_ * std::max(brakeForce * 0.25f, brakeDeceleration * quarter) + rollingResistance * load;
    // engineBraking acts as a deceleration of the whole car: 1 m/s^2 at 1200 kg is 600 N on each
    // of two driven wheels.
    if (driven(i) && throttle_ <= 0) retard += engineBraking * mass / drivenCount;
    if (rear) retard += handbrake_ * handbrakeForce * 0.5f;
    // Brakes stop the wheel; they never push it the other way. A locked wheel slides: all the
    // force its grip gives goes against its motion.
    const float stopForce = std::abs(vLong) * quarter / dt;
    if (locked) retard = stopForce;
    // Capped at what halts the wheel's share of the mass within this step. At 0.05 m/s that is 750
    // N for 300 kg and 0.02 s, so 2400 N of braking does not throw the car into reverse.
    if (retard > 0 && std::abs(vLong) > 0) longitudinal -= std::copysign(std::min(retard, stopForce), vLong);

    const float slip = FrictionUse(longitudinal, lateral, maxLongitudinal, maxLateral);
    const bool sliding = slip > 1;
    // Both parts shrink by the same factor, so the direction of the force is kept: a tyre busy
    // braking has less left for cornering.
    if (sliding) {
      longitudinal /= slip;
      lateral /= slip;
    }
    const Vec3 force = wf * longitudinal + wr * lateral;
    // Squeal: a wheel braked hard or locked while rolling, or one sliding sideways.
    const float rolling = std::clamp((std::abs(vLong) - 2) / 6, 0.f, 1.f);
    // The rolling share is 0 up to 2 m/s and full from 8 m/s, so a car braking at walking pace
    // stays quiet.
    if (locked || brake_ > 0.6f) skid_ = std::max(skid_, rolling * (locked ? 1.f : brake_));
    // Sideways speed counts from 1 m/s and is full at 5; 3 m/s gives 0.5.
    if (sliding) skid_ = std::max(skid_, std::clamp((std::abs(vLat) - 1) / 4, 0.f, 1.f));
    // Pushing at the wheel centre rather than the tyre patch keeps the body from rolling over.
    rb->AddForceAtPosition(force, centre);

    // Follows the road speed rather than the engine, in degrees per second. A locked wheel stands
    // still.
    w.spinRate = locked ? 0.f : glm::degrees(vLong / std::max(wheelRadius, 0.01f));
  }

  const float v = glm::length(vel);
  // Grows with the square of the speed: at 20 m/s an airDrag of 0.4 gives 160 N against the
  // motion.
  if (v > 0 && airDrag > 0) rb->AddForce(-vel * v * airDrag);
}

void VehicleController::Update() {
  const float dt = static_cast<float>(Time::deltaTime());
  // Wrapped to one turn, so the angle does not grow and lose precision on a long drive.
  for (auto& w : wheels_) w.spin = std::fmod(w.spin + w.spinRate * dt, 360.f);
  if (repairing) {
    auto mesh = DamageMesh();
    // Each vertex is moved towards the rest vertex of the same index, so repairing stops if the
    // counts no longer match.
    if (!mesh || !damaged_ || restVertices_.size() != mesh->vertices.size()) {
      repairing = false;
      return;
    }
    // Clamped to 1, so a long frame lands on the rest shape instead of shooting past it.
    const float f = std::clamp(repairSpeed * dt, 0.f, 1.f);
    std::vector<Vec3> v = mesh->vertices;
    float worst = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      v[i] += (restVertices_[i] - v[i]) * f;
      worst = std::max(worst, glm::length(restVertices_[i] - v[i]));
    }
    // Moving by a fraction each frame only creeps up on the rest shape; once every vertex is this
    // close, Repair snaps it exactly and clears the flags.
    if (worst < 1e-3f) {
      Repair();
      return;
    }
    mesh->SetVertices(std::move(v));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
  }
}

void VehicleController::LateUpdate() { UpdateWheelVisuals(); }

void VehicleController::UpdateWheelVisuals() {
  if (!wheelsCaptured_) return;
  Transform& t = transform();
  // The extension is a world length but the mount is local, so it is divided by the scale: 0.1 m
  // on a car scaled by 2 is 0.05 locally. The lower bound avoids a division by zero.
  const float scaleY = std::max(t.lossyScale().y, 1e-4f);
  const float lock =
      steerAngle + (highSpeedSteerAngle - steerAngle) * (maxSpeed > 0 ? std::clamp(speed / maxSpeed, 0.f, 1.f) : 0.f);
  const Quat steerTurn = glm::angleAxis(glm::radians(steer_ * lock), Vec3(0, 1, 0));
  for (int i = 0; i < 4; ++i) {
    Transform* wt = wheel(i);
    WheelState& w = wheels_[i];
    if (!wt || !w.captured) continue;
    Vec3 local = w.mount - Vec3(0, w.extension / scaleY, 0);
    Quat spin = glm::angleAxis(glm::radians(w.spin), Vec3(1, 0, 0));
    // Applied from right to left: the model's own angle, then the roll about the car's x axis,
    // then the steering. In another order, a steered wheel would roll about the wrong axis.
    Quat rot = (i < 2 ? steerTurn : Quat(1, 0, 0, 0)) * spin * w.baseRotation;
    if (wt->parent() == &t) {
      wt->SetLocalPosition(local);
      wt->SetLocalRotation(rot);
    } else {
      // A wheel under some other parent is placed in world space, since a local pose would be read
      // in that parent's frame.
      wt->SetPosition(t.TransformPoint(local));
      wt->SetRotation(t.rotation() * rot);
    }
  }
}

void VehicleController::SetWheelsVisible(bool visible) {
  for (int i = 0; i < 4; ++i)
    if (Transform* wt = wheel(i)) wt->gameObject().SetActive(visible);
}

// Wheel slots left empty are passed over, so a car with no visual wheels reports true.
bool VehicleController::wheelsVisible() const {
  for (int i = 0; i < 4; ++i)
    if (Transform* wt = wheel(i); wt && !wt->gameObject().activeSelf()) return false;
  return true;
}

void VehicleController::ResetUpright(float lift) {
  Transform& t = transform();
  Vec3 f = t.forward();
  // Keeps only the compass heading and drops pitch and roll: a forward of (1, 0, 0) gives 90
  // degrees.
  float heading = std::atan2(f.x, f.z);
  t.SetRotation(glm::angleAxis(heading, Vec3(0, 1, 0)));
  t.SetPosition(t.position() + Vec3(0, lift, 0));
  if (Rigidbody* rb = body()) {
    // Without this, a car that was tumbling would go on tumbling from its new pose.
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
  steerActual_ = 0;
}

// ---- damage ---------------------------------------------------------------------------------

std::shared_ptr<Mesh> VehicleController::DamageMesh() {
  MeshFilter* mf = bodyMesh.get();
  if (!mf) return nullptr;
  auto mesh = mf->mesh();
  // The rest shape is taken only while undamaged; otherwise dents would become the shape that
  // repairs return to.
  if (!damaged_ && restVertices_.size() != mesh->vertices.size()) restVertices_ = mesh->vertices;
  return mesh;
}

void VehicleController::OnContactStart(const Contact& c) {
  if (!useDamage || c.points.empty()) return;
  // Only the speed along the contact normal counts, so scraping along a wall dents far less than
  // driving into it.
  float impact = std::abs(glm::dot(c.relativeVelocity, c.normal));
  if (impact < minImpactSpeed) return;
  Deform(c.points, c.normal, impact);
}

void VehicleController::Deform(const std::vector<Vec3>& worldPoints, Vec3 normal, float impactSpeed) {
  // With a threshold of 3, an impact of 8 and a multiplier of 0.02, the dent is 0.1 deep, or
  // maxDamage if that is less.
  const float amount = std::min(maxDamage, (impactSpeed - minImpactSpeed) * damageMultiplier);
  if (!(amount > 0) || damageRadius <= 0) return;
  auto mesh = DamageMesh();
  if (!mesh || mesh->vertices.empty()) return;
  Transform& mt = bodyMesh->transform();
  const Mat4 toLocal = mt.worldToLocal();
  // The zero as fourth component leaves the mesh's position out, as fits a direction; the contact
  // points below use 1. The mesh's scale can change its length, so it is normalized afterwards.
  Vec3 dir = Vec3(toLocal * Vec4(normal, 0));
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);

  std::vector<Vec3> v = mesh->vertices;
  for (const Vec3& p : worldPoints) {
    const Vec3 lp = Vec3(toLocal * Vec4(p, 1));
    for (size_t i = 0; i < v.size(); ++i) {
      const float d = glm::length(v[i] - lp);
      if (d >= damageRadius) continue;
      // The push fades evenly with distance: half of it at half the radius, none at the edge.
      // Several contact points near a vertex add up.
      Vec3 moved = v[i] + dir * (amount * (1 - d / damageRadius));
      const Vec3 off = moved - restVertices_[i];
      const float len = glm::length(off);
      // Limited by the distance from the rest shape, not from the present one, so repeated hits
      // cannot push a vertex deeper than maxDamage.
      if (maxDamage > 0 && len > maxDamage) moved = restVertices_[i] + off * (maxDamage / len);
      v[i] = moved;
    }
  }
  mesh->SetVertices(std::move(v));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  // From here until a repair DamageMesh leaves the stored rest shape alone.
  damaged_ = true;
}

void VehicleController::Repair() {
  repairing = false;
  if (!damaged_) return;
  MeshFilter* mf = bodyMesh.get();
  if (mf) {
    auto mesh = mf->mesh();
    // If the mesh was swapped for one with another vertex count, it is left as it is. Clearing
    // damaged_ then lets DamageMesh take the new mesh's shape as the rest shape.
    if (mesh->vertices.size() == restVertices_.size()) {
      mesh->SetVertices(restVertices_);
      mesh->RecalculateNormals();
      mesh->RecalculateBounds();
    }
  }
  damaged_ = false;
}

}  // namespace platform
