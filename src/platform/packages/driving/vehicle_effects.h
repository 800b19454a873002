// VehicleEffects: what a driven vehicle gives off. Exhaust puffs from the tail pipe, more of them
// with more throttle, and dust clouds at the rear wheels while it brakes hard on the ground. It
// sits next to a VehicleController and reads what the controller already knows; the particle
// systems are child objects of the vehicle, simulated headless like any other.
#pragma once

#include "platform/engine/engine.h"

namespace platform {

class ParticleSystem;
class VehicleController;

class VehicleEffects final : public Component {
 public:
  float hardBrakeDecel = 6;    // m/s^2 of slowing down that counts as braking hard (coasting is 4)
  float minDustSpeed = 8;      // km/h below which braking raises no dust
  float idleExhaust = 3;       // puffs per second at idle
  float throttleExhaust = 14;  // more per second at full throttle

  static void Describe(TypeInfo<VehicleEffects>& t) {
    t.field("hardBrakeDecel", &VehicleEffects::hardBrakeDecel)
        .field("minDustSpeed", &VehicleEffects::minDustSpeed)
        .field("idleExhaust", &VehicleEffects::idleExhaust)
        .field("throttleExhaust", &VehicleEffects::throttleExhaust);
  }

  // Braking hard as the last frame saw it (dust is being raised).
  bool braking() const { return braking_; }
  ParticleSystem* exhaust() const { return exhaust_; }
  ParticleSystem* dust(int side) const { return dust_[side & 1]; }

  void Update() override;

 protected:
  void OnDisable() override;

 private:
  void Build(VehicleController& car);

  ParticleSystem* exhaust_ = nullptr;
  ParticleSystem* dust_[2] = {nullptr, nullptr};
  bool built_ = false;
  bool braking_ = false;
  bool hasLast_ = false;
  float lastSpeed_ = 0;  // m/s along the body, the frame before
};

}  // namespace platform
