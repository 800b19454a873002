// Paint: the vehicle turns under the player's finger while it is painted in the target colour;
// the coverage counter offers the complete button at 50 % and finishes the task at 100 %.
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"
#include "platform/engine/engine.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/painting/change_counter_text.h"
#include "vehicles/touch_vehicle_rotate.h"

using level_view::Show;
using level_view::ShowBox;

namespace {

// Holds no state: progress lives in GameManager, so the one shared instance can serve every paint
// task.
class PaintTask final : public TaskKind {
 public:
  void Begin(GameManager& gm, const Task& task) const override {
    platform::SceneObject* vehicle = gm.SpawnForTask(task);
    gm.paintVehicle = vehicle;
    gm.MoveCameraTo(task.cameraPos);
    if (gm.rcc_camera)
      if (auto* rotate = gm.rcc_camera->gameObject().GetComponent<TouchVehicleRotate>()) {
        // Without a spawned vehicle the target is cleared, so the control does not keep an earlier
        // one.
        rotate->target = vehicle ? &vehicle->transform() : nullptr;
        rotate->SetEnabled(true);
      }
    if (gm.p3dChangeCounterText) gm.p3dChangeCounterText->meshUtilization = task.meshUtilization;
    ShowBox(gm.p3dChangeCounterText, true);
    gm.isPainting = true;
    Show(gm.paintDragArea, true);
    Show(gm.completePaintButton, false);
    ShowTargetColour(gm, task.targetColor);
    Show(gm.resetButton, false);
    gm.SetCaption(game_text::CaptionPaint);
  }

  // The first press puts the drag area away for the rest of the task; releasing and dragging
  // change nothing here.
  void OnControl(GameManager& gm, const Task&, TaskControl control) const override {
    switch (control) {
      case TaskControl::Press: Show(gm.paintDragArea, false); break;
      case TaskControl::Complete: Finish(gm); break;
      case TaskControl::Release:
      case TaskControl::Drag: break;
    }
  }

  // `isPainting` gates the counter, so a finished task is not finished again on the next frame.
  void Update(GameManager& gm, const Task&) const override {
    if (!gm.isPainting || !gm.p3dChangeCounterText) return;
    const float percent = gm.p3dChangeCounterText->percent;
    // This must precede the 100 % check: at 100 the button is shown and Finish hides it in the
    // same frame, whereas the reverse order would leave it visible. Once offered at 50, it stays
    // even if the percentage drops.
    if (percent >= 50) Show(gm.completePaintButton, true);
    if (percent >= 100) Finish(gm);
  }

  // The painted vehicle is destroyed and the controls put back before StartNewTask, so that the
  // clean-up cannot undo what the next task sets up.
  void End(GameManager& gm, const Task&) const override {
    ShowBox(gm.p3dChangeCounterText, false);
    gm.isPainting = false;
    Show(gm.paintDragArea, false);
    Show(gm.completePaintButton, false);
    Show(gm.resetButton, true);
    if (gm.paintVehicle) platform::Engine::Get().Destroy(gm.paintVehicle.get());
    gm.StartNewTask();
  }

 private:
  // The flag is cleared before the task is reported, so painting already counts as over while
  // TaskCompleted runs.
  static void Finish(GameManager& gm) {
    gm.isPainting = false;
    Show(gm.completePaintButton, false);
    gm.TaskCompleted();
  }
  // The set-up of the target colour shows; the other two hide.
  static void ShowTargetColour(GameManager& gm, PaintColor colour) {
    const GameManager::ObjectRef* shown = nullptr;
    switch (colour) {
      case PaintColor::Red: shown = &gm.redPaint; break;
      case PaintColor::Green: shown = &gm.greenPaint; break;
      case PaintColor::Blue: shown = &gm.bluePaint; break;
    }
    if (!shown) return;
    // Compares the addresses of the members, not the objects they refer to: for Red only
    // `redPaint` matches and shows. A colour outside the three has returned above, leaving all
    // sets unchanged.
    for (const GameManager::ObjectRef* set : {&gm.redPaint, &gm.greenPaint, &gm.bluePaint}) Show(*set, set == shown);
  }
};

}  // namespace

const TaskKind& PaintTaskKind() {
  static const PaintTask kind;
  return kind;
}
