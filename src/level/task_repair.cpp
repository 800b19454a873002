// Repair: a dented vehicle stands before a fixed camera; holding the repair button lets the
// vehicle's DentingVehicle (stations/denting_vehicle.cpp) reshape the body, and it reports the task
// finished when the body is whole again.
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"
#include "platform/engine/engine.h"
#include "stations/denting_vehicle.h"

using level_view::Show;

namespace {

class RepairTask final : public TaskKind {
 public:
  void Begin(GameManager& gm, const Task& task) const override {
    platform::SceneObject* vehicle = gm.SpawnForTask(task);
    gm.repairVehicle = vehicle;
    gm.dentingVehicle = vehicle ? vehicle->GetComponent<DentingVehicle>() : nullptr;
    gm.SetFollowCameraEnabled(false);
    gm.MoveCameraTo(task.cameraPos);
    Show(gm.repairButton, true);
    gm.SetCaption(game_text::CaptionRepair);
  }

  void OnControl(GameManager& gm, const Task&, TaskControl control) const override {
    switch (control) {
      case TaskControl::Press:
        Hold(gm, true);
        level_view::ShowFirstChild(gm.repairButton, false);
        break;
      case TaskControl::Release: Hold(gm, false); break;
      case TaskControl::Drag:
      case TaskControl::Complete: break;
    }
  }

  void End(GameManager& gm, const Task&) const override {
    if (gm.repairVehicle) platform::Engine::Get().Destroy(gm.repairVehicle.get());
    Show(gm.repairButton, false);
    gm.StartNewTask();
  }

 private:
  static void Hold(GameManager& gm, bool on) {
    DentingVehicle* dents = gm.dentingVehicle.get();
    if (!dents) return;
    dents->repairNow = on;
    if (dents->workerAnimator) dents->workerAnimator->SetBool("work", on);
  }
};

}  // namespace

const TaskKind& RepairTaskKind() {
  static const RepairTask kind;
  return kind;
}
