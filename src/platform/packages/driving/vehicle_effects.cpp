#include "platform/packages/driving/vehicle_effects.h"

#include <cmath>

#include "platform/media/particle_system.h"
#include "platform/packages/driving/vehicle_controller.h"

namespace platform {

void VehicleEffects::Build(VehicleController& car) {
  built_ = true;
  float rear = -(car.wheelBase * 0.5f);
  // The pipe under the back bumper on the left, blowing backwards and a little up.
  exhaust_ = AddParticleEffect(transform(), ParticleEffect::Exhaust, "ExhaustPuffs",
                               {-car.trackWidth * 0.3f, -car.wheelRadius * 0.4f, rear - 0.9f});
  exhaust_->transform().SetLocalEulerAngles({-15, 180, 0});
  exhaust_->Play();
  for (int side = 0; side < 2; ++side) {
    float x = (side ? 0.5f : -0.5f) * car.trackWidth;
    dust_[side] = AddParticleEffect(transform(), ParticleEffect::Dust, side ? "BrakeDustR" : "BrakeDustL",
                                    {x, -car.wheelRadius, rear});
    dust_[side]->transform().SetLocalEulerAngles({-60, 180, 0});
  }
}

void VehicleEffects::Update() {
  auto* car = gameObject().GetComponent<VehicleController>();
  if (!car) return;
  if (!built_) Build(*car);
  float dt = float(Time::deltaTime());
  float v = car->forwardSpeed();
  // Slowing down fast while rolling forwards or backwards, wheels on the ground.
  bool hard = false;
  if (hasLast_ && dt > 0) {
    float decel = (std::fabs(lastSpeed_) - std::fabs(v)) / dt;
    hard = decel >= hardBrakeDecel && car->speedKmh() >= minDustSpeed && car->IsGrounded();
  }
  // The handbrake locks the rear wheels: dust as long as the car slides.
  if (car->handbrakeInput() > 0.5f && car->speedKmh() >= minDustSpeed && car->IsGrounded()) hard = true;
  lastSpeed_ = v;
  hasLast_ = dt > 0 || hasLast_;
  if (hard != braking_) {
    for (ParticleSystem* d : dust_)
      if (d) hard ? d->Play() : d->Stop();
    braking_ = hard;
  }
  if (exhaust_) exhaust_->emissionRate = idleExhaust + throttleExhaust * std::fabs(car->throttleInput());
}

void VehicleEffects::OnDisable() {
  braking_ = false;
  hasLast_ = false;
}

}  // namespace platform
