#include "level/trailer_pickup.h"

#include "level/game_manager.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/car_controller.h"

namespace game {

void TrailerPickup::LateUpdate() {
  GameManager* gm = GameManager::instance.get().get();
  CarController* car = gm ? gm->VehicleCar() : nullptr;
  if (!car || !hitchAt) return;
  if (!waiting()) {
    if (!done_ && car->truckTrailer) Unhitch(*car);
    return;
  }
  // Parked at the pick-up: the level has put the vehicle at its end pose and frozen it.
  const auto* body = car->gameObject().GetComponent<platform::Rigidbody>();
  if (body && body->isKinematic && glm::length(car->transform().position() - hitchAt->position()) <= reach) Hitch();
}

void TrailerPickup::Unhitch(CarController& car) {
  platform::Transform& trailer = *car.truckTrailer;
  car.FreezeTrailer(true);
  car_ = &car;
  trailer_ = &trailer;
  trailer.SetParent(transform().parent(), true);
  // Where it hangs behind a vehicle standing at the pick-up.
  const platform::Quat at = hitchAt->rotation();
  trailer.SetPositionAndRotation(hitchAt->position() + at * (car.transform().localScale() * car.trailerStartPos),
                                 at * car.trailerStartRot);
}

void TrailerPickup::Hitch() {
  platform::Transform* trailer = trailer_.get();
  CarController* car = car_.get();
  trailer_ = nullptr;
  car_ = nullptr;
  if (!trailer || !car) return;
  done_ = true;
  trailer->SetParent(&car->transform(), false);
  GameManager::PutTrailerBack(*car);
}

}  // namespace game
