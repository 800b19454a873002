// Polish: a fixed camera on the vehicle; every drag event along the polish area moves the bar on
// by 0.005 and the body's reflection towards white. At half the bar the complete button shows, at
// 0.9 the task is finished; the polished vehicle leaves a second later. A polish vehicle set down
// where the parked vehicle stands (a showroom truck on the stand it was driven onto) takes its
// place: the parked one is hidden until the polished one leaves.
#include "core/sound_manager.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "stations/polish_vehicle_info.h"

namespace game {

using level_view::Show;
using level_view::ShowBox;

namespace {

// Closer than this, the polish vehicle stands in the parked vehicle's place.
constexpr float kSamePlace = 1.5f;

platform::SceneObject* ParkedInPlaceOf(GameManager& gm, const platform::SceneObject* polished) {
  platform::Transform* parked = gm.vehicleTransform.get();
  if (!parked || !polished) return nullptr;
  platform::Vec3 gap = parked->position() - polished->transform().position();
  gap.y = 0;
  return glm::length(gap) < kSamePlace ? &parked->gameObject() : nullptr;
}

class PolishTask final : public TaskKind {
 public:
  void Begin(GameManager& gm, const Task& task) const override {
    platform::SceneObject* vehicle = gm.SpawnForTask(task);
    gm.polishVehicle = vehicle;
    if (platform::SceneObject* parked = ParkedInPlaceOf(gm, vehicle)) parked->SetActive(false);
    gm.MoveCameraTo(task.cameraPos);
    Show(gm.polishDragArea, true);
    if (gm.polishBarImage) gm.polishBarImage->SetFillAmount(0);
    ShowBox(gm.polishBarImage, true);
    if (gm.polishHandle) gm.polishHandle->gameObject().SetActive(true);
    auto* info = vehicle ? vehicle->GetComponent<PolishVehicleInfo>() : nullptr;
    gm.polishMat = info ? info->bodyMat : nullptr;
    gm.paintMatColor = {0, 0, 0, 1};
    if (gm.polishMat) gm.polishMat->SetColor("_ReflectColor", gm.paintMatColor);
    Show(gm.resetButton, false);
    gm.SetCaption(game_text::CaptionPolish);
  }

  void OnControl(GameManager& gm, const Task&, TaskControl control) const override {
    switch (control) {
      case TaskControl::Press:
        level_view::ShowFirstChild(gm.polishDragArea, false);
        gm.isDraggingPolishBar = true;
        break;
      case TaskControl::Drag: Drag(gm); break;
      case TaskControl::Release:
        gm.isDraggingPolishBar = false;
        if (SoundManager* sound = SoundManager::instance.get().get()) sound->StopOneShotClip();
        break;
      case TaskControl::Complete:
        gm.isDraggingPolishBar = false;
        if (gm.polishBarImage) gm.polishBarImage->SetFillAmount(1);
        Show(gm.completePolishButton, false);
        gm.TaskCompleted();
        break;
    }
  }

  void End(GameManager& gm, const Task&) const override {
    gm.isDraggingPolishBar = false;
    Show(gm.completePolishButton, false);
    ShowBox(gm.polishBarImage, false);
    Show(gm.polishDragArea, false);
    if (gm.polishHandle) gm.polishHandle->gameObject().SetActive(false);
    Show(gm.resetButton, true);
    gm.StartRoutine(gm.PolishCoroutine());
  }

 private:
  static void Drag(GameManager& gm) {
    if (!gm.isDraggingPolishBar) return;
    float fill = 0;
    if (gm.polishBarImage) {
      gm.polishBarImage->SetFillAmount(gm.polishBarImage->fillAmount() + 0.005f);
      fill = gm.polishBarImage->fillAmount();
    }
    if (gm.polishHandle)
      gm.polishHandle->SetScreenPosition(platform::UiSystem::CurrentPointer().position +
                                         platform::Vec2(gm.polishHandleOffset.x, gm.polishHandleOffset.y));
    platform::Color& c = gm.paintMatColor;
    c = {glm::mix(c.r, 1.f, 0.005f), glm::mix(c.g, 1.f, 0.005f), glm::mix(c.b, 1.f, 0.005f),
         glm::mix(c.a, 1.f, 0.005f)};
    if (gm.polishMat) gm.polishMat->SetColor("_ReflectColor", c);
    // The fill is a float sum of 0.005 steps: compare with a little slack so that the 100th and
    // 180th events are the ones that count.
    if (fill >= 0.5f - 1e-4f) Show(gm.completePolishButton, true);
    if (fill >= 0.9f - 1e-4f) {
      gm.TaskCompleted();
      gm.isDraggingPolishBar = false;
    }
    if (SoundManager* sound = SoundManager::instance.get().get())
      if (!sound->soundsAudioSource || !sound->soundsAudioSource->isPlaying()) sound->PlayOneShotClip(sound->sprayClip);
  }
};

}  // namespace

platform::Routine GameManager::PolishCoroutine() {
  co_await platform::Seconds{1};
  if (platform::SceneObject* polished = polishVehicle.get()) {
    if (vehicleTransform && !vehicleTransform->gameObject().activeSelf())
      vehicleTransform->gameObject().SetActive(true);
    platform::Engine::Get().Destroy(polished);
  }
  StartNewTask();
}

const TaskKind& PolishTaskKind() {
  static const PolishTask kind;
  return kind;
}

}  // namespace game
