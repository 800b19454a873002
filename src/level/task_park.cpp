// Park: drive into the parking marker and stay until its fill completes; the vehicle is then put
// at the task's end pose (a truck parks for good) and the chain moves on a second later.
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"
#include "vehicles/car_controller.h"

namespace game {

using level_view::Show;

namespace {

class ParkTask final : public TaskKind {
 public:
  void Begin(GameManager& gm, const Task&) const override {
    gm.FreezeVehicle(false);
    gm.FreezeVehicleTrailer(false);
    gm.SetCaption(game_text::CaptionPark);
  }
  void OnVehicleParked(GameManager& gm, const Task&) const override { gm.TaskCompleted(); }
  void End(GameManager& gm, const Task&) const override { gm.StartRoutine(gm.ParkingCoroutine()); }
};

}  // namespace

platform::Routine GameManager::ParkingCoroutine() {
  const Task& task = CurrentTask();
  Show(resetButton, false);
  FreezeVehicle(true);
  SnapVehicleToEnd(task);
  if (CarController* car = VehicleCar()) {
    if (car->vehicleType == VehicleType::Quad)
      PutTrailerBack(*car);
    else if (car->vehicleType == VehicleType::Truck)
      ParkTruck(car->gameObject());
  }
  co_await platform::Seconds{1};
  Show(resetButton, true);
  StartNewTask();
}

const TaskKind& ParkTaskKind() {
  static const ParkTask kind;
  return kind;
}

}  // namespace game
