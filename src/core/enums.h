// The level data's enumerations (stored as 32-bit integers in scene data and the profile).
#pragma once

#include "platform/engine/engine.h"

namespace game {

SB_ENUM(VehicleType, Quad = 0, Van = 1, Truck = 2, Car = 3)
SB_ENUM(TaskType, Park = 0, Wash = 1, Repair = 2, Fuel = 3, WaterSupply = 4, Polish = 5, Brush = 6, InstantiateQuad = 7,
        InstantiateVan = 8, InstantiateTruck = 9, Paint = 10)
SB_ENUM(ControlType, Vehicle = 0, Charatcer = 1, NPC = 2)
SB_ENUM(PaintColor, Red = 0, Green = 1, Blue = 2)
SB_ENUM(LevelType, Park = 0, Wash = 1, Repair = 2, Service = 3, Fuel = 4, Tyre = 5, Makeover = 6)

}  // namespace game
