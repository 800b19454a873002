// Hand wash: a dirty vehicle is driven to the service truck's wash site and parked there; the
// truck's crew (WashingHandler, stations/washing_handler.cpp) washes it and reports the task
// finished; the washed vehicle then leaves the scene.
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"
#include "platform/engine/engine.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/car_controller.h"

namespace game {

using level_view::Show;

namespace {

CarController* ServiceTruckOf(const GameManager& gm) {
  return gm.truckTransform ? gm.truckTransform->gameObject().GetComponent<CarController>() : nullptr;
}

class WashTask final : public TaskKind {
 public:
  // A wash later in the chain uses the truck already there, and its parking marker.
  void Begin(GameManager& gm, const Task& task) const override {
    if (gm.truckTransform) {
      if (CarController* truck = ServiceTruckOf(gm)) Show(truck->parkingPoint, true);
      gm.PrepareServiceTruck(gm.truckTransform->gameObject());
    }
    gm.SetVehicleControl(false);
    platform::SceneObject* vehicle = BringDirtyVehicle(gm, task);
    // Once more through their disable and enable steps, as a vehicle that has just arrived.
    if (vehicle) {
      vehicle->SetActive(false);
      vehicle->SetActive(true);
    }
  }

  // A level that opens with a wash brings its service truck first, parked at the task's truckPos;
  // the level's own content marks the wash site to park at.
  void BeginChain(GameManager& gm, const Task& task) const override {
    platform::SceneObject* truck =
        task.truckPos ? gm.Spawn(gm.trucksPrefabs.at(size_t(gm.currentTruck)), *task.truckPos) : nullptr;
    if (truck) {
      gm.truckTransform = &truck->transform();
      gm.ParkTruck(*truck);
      gm.PrepareServiceTruck(*truck);
    }
    BringDirtyVehicle(gm, task);
  }

  void OnVehicleParked(GameManager& gm, const Task& task) const override {
    gm.SetVehicleControl(false);
    gm.FreezeVehicle(true);
    gm.SnapVehicleToEnd(task);
    gm.ShowDrivingHud(false);
    if (CarController* truck = ServiceTruckOf(gm)) {
      if (truck->washingHandler) truck->washingHandler->SetEnabled(true);
      Show(truck->parkingPoint, false);
    }
    gm.EnableNPC();
    gm.MoveCameraTo(task.cameraPos);
  }

  void End(GameManager& gm, const Task&) const override {
    // Destroyed at the end of the frame: the next task still freezes it first.
    if (gm.vehicleTransform) platform::Engine::Get().Destroy(&gm.vehicleTransform->gameObject());
    gm.StartNewTask();
  }

 private:
  // The vehicle to wash, driven by the player, fully dirty.
  static platform::SceneObject* BringDirtyVehicle(GameManager& gm, const Task& task) {
    platform::SceneObject* vehicle = gm.SpawnForTask(task);
    gm.UseVehicle(vehicle);
    gm.SetVehicleControl(true);
    gm.FreezeVehicle(false);
    level_view::SetAlpha(gm.dirtMat, 1);
    gm.SetCaption(game_text::CaptionWash);
    return vehicle;
  }
};

}  // namespace

const TaskKind& WashTaskKind() {
  static const WashTask kind;
  return kind;
}

}  // namespace game
