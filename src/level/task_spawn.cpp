// Spawn: the player's current quad, van or truck comes out at the task's startPos and the chain
// moves straight on to the next task.
#include "level/game_manager.h"
#include "level/task_kind.h"

namespace {

class SpawnTask final : public TaskKind {
 public:
  explicit SpawnTask(VehicleType type) : type_(type) {}

  void Begin(GameManager& gm, const Task& task) const override {
    gm.SetVehicleControl(false);
    const platform::Template& t = type_ == VehicleType::Quad  ? gm.quadPrefabs.at(size_t(gm.currentQuad))
                                  : type_ == VehicleType::Van ? gm.vanPrefabs.at(size_t(gm.currentVan))
                                                              : gm.trucksPrefabs.at(size_t(gm.currentTruck));
    // The truck the player takes on is the one of the wash before: one truck, not a second one
    // beside the first; its crew stays at the wash site.
    if (type_ == VehicleType::Truck) gm.RemoveServiceTruck();
    gm.UseVehicle(task.startPos ? gm.Spawn(t, *task.startPos) : gm.Spawn(t));
    gm.StartNewTask();
  }

 private:
  VehicleType type_;
};

}  // namespace

const TaskKind& SpawnTaskKind(VehicleType type) {
  static const SpawnTask quad(VehicleType::Quad), van(VehicleType::Van), truck(VehicleType::Truck);
  return type == VehicleType::Quad ? quad : type == VehicleType::Van ? van : truck;
}
