// Which kind runs each task type: the one table to extend with a new kind (its class lives in its
// own task_*.cpp, next to the others).
#include <utility>

#include "level/task_kind.h"

const TaskKind& ParkTaskKind();
const TaskKind& WashTaskKind();
const TaskKind& RepairTaskKind();
const TaskKind& FuelTaskKind();
const TaskKind& WaterSupplyTaskKind();
const TaskKind& PolishTaskKind();
const TaskKind& DriveThroughTaskKind();
const TaskKind& SpawnTaskKind(VehicleType type);
const TaskKind& PaintTaskKind();

namespace {

// A type with no kind (a number no level should hold): the chain neither sets it up nor moves on.
class NoTask final : public TaskKind {
 public:
  void Begin(GameManager&, const Task&) const override {}
};

}  // namespace

const TaskKind& TaskKindOf(TaskType type) {
  static const std::pair<TaskType, const TaskKind*> kinds[] = {
      {TaskType::Park, &ParkTaskKind()},
      {TaskType::Wash, &WashTaskKind()},
      {TaskType::Repair, &RepairTaskKind()},
      {TaskType::Fuel, &FuelTaskKind()},
      {TaskType::WaterSupply, &WaterSupplyTaskKind()},
      {TaskType::Polish, &PolishTaskKind()},
      {TaskType::Brush, &DriveThroughTaskKind()},
      {TaskType::InstantiateQuad, &SpawnTaskKind(VehicleType::Quad)},
      {TaskType::InstantiateVan, &SpawnTaskKind(VehicleType::Van)},
      {TaskType::InstantiateTruck, &SpawnTaskKind(VehicleType::Truck)},
      {TaskType::Paint, &PaintTaskKind()},
  };
  static const NoTask none;
  for (const auto& [t, kind] : kinds)
    if (t == type) return *kind;
  return none;
}
