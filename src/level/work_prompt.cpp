#include "level/work_prompt.h"

#include "level/game_manager.h"
#include "menus/game_texts.h"
#include "platform/ui/text.h"
#include "stations/wash_store_handler.h"
#include "stations/washing_handler.h"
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
  if (task.taskType == TaskType::Brush) {
    if (gantryTask_ != gm->currentTask) {
      gantryTask_ = gm->currentTask;
      const auto& shownObj = gm->selectedJob != 0 ? task.optionalTaskObj : task.taskObj;
      gantry_ = shownObj ? shownObj->GetComponentInChildren<WashStoreHandler>(true) : nullptr;
    }
    if (gantry_ && gantry_->washing()) return &game_text::WaitDriveThrough;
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
