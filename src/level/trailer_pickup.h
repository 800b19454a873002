// TrailerPickup: a level's trailer that waits to be fetched. While its object is shown (the task
// that sends the player to it runs), the player's vehicle leaves its trailer standing where it
// would hang once the vehicle stands at `hitchAt`, the task's end pose; the vehicle parked there
// takes it on again. The vehicle never leaves the task without it.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class CarController;

class TrailerPickup final : public platform::Component {
 public:
  platform::Ref<platform::Transform> hitchAt;
  float reach = 0.05f;  // metres from hitchAt within which a parked vehicle takes the trailer

  static void Describe(platform::TypeInfo<TrailerPickup>& t) {
    t.field("hitchAt", &TrailerPickup::hitchAt).field("reach", &TrailerPickup::reach);
  }

  // The trailer stands at the pick-up, off its vehicle.
  bool waiting() const { return trailer_.get() != nullptr; }

 protected:
  // After the frame's routines: a vehicle parked this frame leaves with its trailer this frame.
  void LateUpdate() override;
  void OnDisable() override { Hitch(); }

 private:
  void Unhitch(CarController& car);
  void Hitch();

  bool done_ = false;  // the trailer has been left here once, and fetched
  platform::Ref<CarController> car_;
  platform::Ref<platform::Transform> trailer_;
};

}  // namespace game
