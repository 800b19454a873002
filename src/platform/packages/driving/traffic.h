// The traffic system: lanes, the controller, the spawner on the camera and the vehicles.
#pragma once

#include "platform/packages/driving/traffic_controller.h"
#include "platform/packages/driving/traffic_lane.h"
#include "platform/packages/driving/traffic_spawner.h"
#include "platform/packages/driving/traffic_vehicle.h"
