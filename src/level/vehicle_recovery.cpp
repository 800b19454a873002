/*
 * Watches the vehicle the player drives and asks the game manager for a reset when it is lost or
 * has been stuck too long. The road graph is loaded once at creation, and PlaceOnRoad uses it to
 * turn a position and heading into an upright pose on a road. Update itself never moves the
 * vehicle; it only keeps the stuck time and calls for the reset.
 */
#include "level/vehicle_recovery.h"

#include <cmath>
#include <exception>

#include "level/game_manager.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/rigidbody.h"

namespace game {

void VehicleRecovery::Describe(platform::TypeInfo<VehicleRecovery>& t) {
  t.field("roadsFile", &VehicleRecovery::roadsFile)
      .field("mapHalfSize", &VehicleRecovery::mapHalfSize)
      .field("lowestHeight", &VehicleRecovery::lowestHeight)
      .field("stuckSeconds", &VehicleRecovery::stuckSeconds)
      .field("placeHeight", &VehicleRecovery::placeHeight);
}

// Roads already given through SetRoads are kept. If loading throws, roads_ stays empty and
// PlaceOnRoad returns false.
void VehicleRecovery::OnCreate() {
  if (roadsFile.empty() || roads_) return;
  try {
    roads_ = RoadGraph::Load(platform::Engine::Get().contentDir() / roadsFile);
  } catch (const std::exception& e) {
    platform::Log::Error("VehicleRecovery: {}; a reset only turns the vehicle upright", e.what());
  }
}

bool VehicleRecovery::PlaceOnRoad(platform::Transform& vehicle) const {
  if (!roads_) return false;
  auto road = roads_->NearestRoad(vehicle.position(), vehicle.forward());
  if (!road) return false;
  // Angle about the y axis that turns +z onto the road's direction: a road along +x gives atan2(1,
  // 0), a quarter turn.
  const float heading = std::atan2(road->along.x, road->along.z);
  vehicle.SetPositionAndRotation(road->at + platform::Vec3(0, placeHeight, 0),
                                 glm::angleAxis(heading, platform::Vec3(0, 1, 0)));
  return true;
}

void VehicleRecovery::Update() {
  GameManager* gm = GameManager::instance.get().get();
  platform::Transform* v = gm && !gm->isGameOver ? gm->vehicleTransform.get() : nullptr;
  auto* rb = v ? v->gameObject().GetComponent<platform::Rigidbody>() : nullptr;
  auto* car = v ? v->gameObject().GetComponent<platform::VehicleController>() : nullptr;
  // Only a vehicle the player drives: a frozen one is parked, in a cut scene or being reset.
  if (!rb || !car || rb->isKinematic || !car->canControl || gm->isPaused) {
    stuck_ = 0;
    return;
  }
  const platform::Vec3 p = v->position();
  const bool lost = p.y < lowestHeight || std::abs(p.x) > mapHalfSize || std::abs(p.z) > mapHalfSize;
  const bool pushing = car->throttleInput() > 0.3f && car->speedKmh() < 2;
  // An up vector with y below 0.3 means a tilt of more than about 72 degrees.
  const bool overturned = v->up().y < 0.3f;
  // Time spent trying and failing adds up across short pauses (a player lets go and tries
  // again); only getting going clears it.
  if (car->speedKmh() > 5 && !overturned)
    stuck_ = 0;
  else if (pushing || overturned)
    stuck_ += float(platform::Time::deltaTime());
  // Being lost triggers the reset at once, while being stuck has to add up: with a limit of 3 s,
  // pushing for 2 s, letting go and pushing for 1 s more reaches it.
  if (lost || stuck_ >= stuckSeconds) {
    gm->ResetVehicle();
    stuck_ = 0;
  }
}

}  // namespace game
