// Fuel and drive-through (Brush): the station in the task's content runs the job and ends the
// level itself (stations/tyre_shop.cpp, worker_repair.cpp, wash_store_handler.cpp); the chain
// has nothing to add but the caption, and a finish reported for them moves nothing.
#include "level/game_manager.h"
#include "level/task_caption.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"

namespace game {

namespace {

class StationLedTask final : public TaskKind {
 public:
  explicit StationLedTask(const GameText& caption) : caption_(caption) {}
  void Begin(GameManager& gm, const Task& task) const override {
    // Work a station does in the bay (the tyre bay, the mechanic) names itself; the pumps keep the
    // task type's caption.
    const platform::Ref<platform::SceneObject>& shown = gm.selectedJob != 0 ? task.optionalTaskObj : task.taskObj;
    const TaskCaption* own = shown ? shown->GetComponentInChildren<TaskCaption>(true) : nullptr;
    if (own)
      gm.SetCaptionKey(own->key);
    else
      gm.SetCaption(caption_);
  }

 private:
  GameText caption_;
};

}  // namespace

const TaskKind& FuelTaskKind() {
  static const StationLedTask kind(game_text::CaptionFuel);
  return kind;
}

const TaskKind& DriveThroughTaskKind() {
  static const StationLedTask kind(game_text::CaptionBrush);
  return kind;
}

}  // namespace game
