// Water supply: a fixed camera on the tank; holding the water button fills it, 10 s of holding
// in all, and a full tank finishes the task. Releasing keeps the fill.
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"
#include "platform/engine/engine.h"

using level_view::Show;
using level_view::ShowBox;

namespace {

class WaterSupplyTask final : public TaskKind {
 public:
  void Begin(GameManager& gm, const Task& task) const override {
    gm.SetFollowCameraEnabled(false);
    gm.MoveCameraTo(task.cameraPos);
    Show(gm.waterSupplyButton, true);
    // Hidden while the tank fills; Update shows it again once the bar is full, and End leaves it
    // alone.
    Show(gm.resetButton, false);
    if (gm.waterFillBar) gm.waterFillBar->SetFillAmount(0);
    ShowBox(gm.waterFillBar, true);
    gm.SetCaption(game_text::CaptionWater);
  }

  // Press and Release only set the flag and the matching driver animation; the filling itself
  // happens in Update for as long as the flag stays up. Drag and Complete are ignored.
  void OnControl(GameManager& gm, const Task& task, TaskControl control) const override {
    if (control != TaskControl::Press && control != TaskControl::Release) return;
    const bool flowing = control == TaskControl::Press;
    if (flowing) level_view::ShowFirstChild(gm.waterSupplyButton, false);
    gm.isWaterSupplyDown = flowing;
    if (task.driverAnimator) task.driverAnimator->SetBool("fill", flowing);
  }

  void Update(GameManager& gm, const Task& task) const override {
    if (!gm.isWaterSupplyDown || !gm.waterFillBar) return;
    // Scaled by the frame time, so the rate does not depend on the frame rate: a frame of 0.02 s
    // adds 0.002, and 500 of them fill an empty bar.
    const float fill = gm.waterFillBar->fillAmount() + float(platform::Engine::Get().deltaTime()) * 0.1f;
    gm.waterFillBar->SetFillAmount(fill);
    if (fill < 1) return;
    gm.waterFillBar->SetFillAmount(1);
    // Lowered before the task is reported, so that a later Update returns at its first test
    // instead of reporting the full bar again.
    gm.isWaterSupplyDown = false;
    Show(gm.waterSupplyButton, false);
    Show(gm.resetButton, true);
    if (task.driverAnimator) task.driverAnimator->SetBool("fill", false);
    gm.TaskCompleted();
  }

  void End(GameManager& gm, const Task&) const override {
    ShowBox(gm.waterFillBar, false);
    gm.StartNewTask();
  }
};

}  // namespace

const TaskKind& WaterSupplyTaskKind() {
  static const WaterSupplyTask kind;
  return kind;
}
