/*
 * Enters the driving components in the TypeRegistry, each under a string that matches its class
 * name.
 */
#include "platform/packages/driving/driving.h"

namespace platform {

void RegisterDrivingTypes() {
  // The name is a literal of its own: renaming a class in C++ leaves its registered name as it
  // was, and a new component needs its own line here to be registered by this function.
  TypeRegistry::Register<VehicleController>("VehicleController");
  TypeRegistry::Register<VehicleEffects>("VehicleEffects");
  TypeRegistry::Register<Trailer>("Trailer");
  TypeRegistry::Register<FollowCamera>("FollowCamera");
  TypeRegistry::Register<CameraShake>("CameraShake");
  TypeRegistry::Register<DrivingPanel>("DrivingPanel");
  TypeRegistry::Register<SteeringWheel>("SteeringWheel");
  TypeRegistry::Register<TrafficLane>("TrafficLane");
  TypeRegistry::Register<TrafficController>("TrafficController");
  TypeRegistry::Register<TrafficSpawner>("TrafficSpawner");
  TypeRegistry::Register<TrafficVehicle>("TrafficVehicle");
  TypeRegistry::Register<CharacterController3P>("CharacterController3P");
  TypeRegistry::Register<ThirdPersonCamera>("ThirdPersonCamera");
  TypeRegistry::Register<SplineMover>("SplineMover");
  TypeRegistry::Register<TriggerCounter>("TriggerCounter");
}

}  // namespace platform
