// The game's side of every drivable vehicle: pickups, dirt, parking, tickets and hits become
// level events; it also holds the vehicle's trailer, animator and parking point.
#pragma once

#include <memory>
#include <string>

#include "core/enums.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/media/material.h"
#include "stations/washing_handler.h"

namespace platform {
class ParticleSystem;
}

class CarController final : public platform::Component {
 public:
  platform::RoutineHandle parkingCoroutine;
  platform::Color dirtColor{1, 1, 1, 0};
  platform::Color soapColor{1, 1, 1, 0};
  bool isDirt = false;
  bool isSoap = false;
  std::string TicketTrigger = "TicketTrigger";
  platform::Ref<platform::Transform> truckTrailer;
  platform::Ref<platform::Animator> truckAnimator;
  platform::Vec3 trailerStartPos{0, 0, 0};
  platform::Quat trailerStartRot{1, 0, 0, 0};
  VehicleType vehicleType = VehicleType::Van;
  platform::Ref<WashingHandler> washingHandler;
  std::shared_ptr<platform::Material> bodyMat;
  platform::Ref<platform::SceneObject> parkingPoint;
  float fillSpeed = 0.02f;

  static void Describe(platform::TypeInfo<CarController>& t);

  // Freezes (kinematic) or releases the trailer's body.
  void FreezeTrailer(bool frozen);
  // The vehicle's scale when it was created (the template's).
  platform::Vec3 baseScale() const { return baseScale_; }

 protected:
  void OnCreate() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void OnContactStart(const platform::Contact& c) override;

 private:
  platform::Routine ParkingFill();
  // A golden burst where a coin or a gift was taken.
  void Sparkle(const platform::Vec3& at);
  platform::Vec3 baseScale_{1, 1, 1};
  platform::ParticleSystem* sparkle_ = nullptr;
};
