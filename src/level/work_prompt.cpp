#include "level/work_prompt.h"

#include "level/game_manager.h"
#include "menus/game_texts.h"
#include "platform/ui/text.h"
#include "stations/tyre_shop.h"
#include "stations/wash_store_handler.h"
#include "stations/washing_handler.h"
#include "stations/worker_repair.h"
#include "vehicles/car_controller.h"

namespace game {

void WorkPrompt::OnCreate() {
  if (box) box->SetActive(false);
}

const GameText* WorkPrompt::Applies() {
  GameManager* gm = GameManager::instance.get().get();
  if (!gm || gm->isGameOver || gm->isPaused || !gm->levelObjective) return nullptr;
  const auto& tasks = gm->levelObjective->taskHandler.tasks;
  if (gm->currentTask < 0 || size_t(gm->currentTask) >= tasks.size()) return nullptr;
  const Task& task = tasks[size_t(gm->currentTask)];
  if (task.taskType == TaskType::Wash && gm->truckTransform) {
    // The crew's wash runs exactly while its component is enabled: it switches itself off at the end.
    const auto* truck = gm->truckTransform->gameObject().GetComponent<CarController>();
    if (truck && truck->washingHandler && truck->washingHandler->enabled()) return &game_text::WaitHandWash;
  }
  // The stations that end a level by themselves stand in the object of a Brush or Fuel task.
  if (task.taskType == TaskType::Brush || task.taskType == TaskType::Fuel) {
    if (stationsTask_ != gm->currentTask) {
      stationsTask_ = gm->currentTask;
      const auto& shownObj = gm->selectedJob != 0 ? task.optionalTaskObj : task.taskObj;
      gantry_ = shownObj ? shownObj->GetComponentInChildren<WashStoreHandler>(true) : nullptr;
      tyres_ = shownObj ? shownObj->GetComponentInChildren<TyreShop>(true) : nullptr;
      worker_ = shownObj ? shownObj->GetComponentInChildren<WorkerRepair>(true) : nullptr;
    }
    // A station whose object was switched off has stopped working, whatever it last said.
    auto running = [](const auto& station) { return station && station->gameObject().activeInHierarchy(); };
    if (running(gantry_) && gantry_->washing()) return &game_text::WaitDriveThrough;
    if (running(tyres_) && tyres_->working()) return &game_text::WaitTyreShop;
    if (running(worker_) && worker_->working()) return &game_text::WaitRepairWorker;
  }
  return nullptr;
}

void WorkPrompt::LateUpdate() {
  const GameText* now = Applies();
  if (now == shown_) return;
  shown_ = now;
  if (now) SetLocalizedText(text.get(), *now);
  if (box) box->SetActive(now != nullptr);
}

}  // namespace game
