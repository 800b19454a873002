// The driving package in one include: vehicles and trailers, the follow camera and on-screen
// driving panel, traffic, the walking character and its camera, the spline mover, camera shake
// and the trigger counter; and the registration of their types for scene data.
#pragma once

#include "platform/packages/driving/camera_shake.h"
#include "platform/packages/driving/character_controller_3p.h"
#include "platform/packages/driving/driving_panel.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/driving/spline_mover.h"
#include "platform/packages/driving/steering_wheel.h"
#include "platform/packages/driving/third_person_camera.h"
#include "platform/packages/driving/traffic.h"
#include "platform/packages/driving/trailer.h"
#include "platform/packages/driving/trigger_counter.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/packages/driving/vehicle_effects.h"

namespace platform {

// Registers VehicleController, VehicleEffects, Trailer, FollowCamera, CameraShake, DrivingPanel, SteeringWheel,
// TrafficLane, TrafficController, TrafficSpawner, TrafficVehicle, CharacterController3P,
// ThirdPersonCamera, SplineMover and TriggerCounter (and the DriveWheels enum's names).
void RegisterDrivingTypes();

}  // namespace platform
