// The task chain: beginning and finishing tasks (each kind's own steps are in task_*.cpp), the
// camera and control modes, the steps the kinds share, and the controller's every-frame duties.
#include "core/sound_manager.h"
#include "core/static_objects.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_caption.h"
#include "level/task_kind.h"
#include "menus/game_texts.h"
#include "platform/input/input.h"
#include "platform/media/mesh_renderer.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/driving/traffic.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "vehicles/car_controller.h"

namespace game {

using platform::Engine;
using platform::Log;
using platform::SceneObject;

using level_view::SetAlpha;
using level_view::Show;

namespace {
bool IsTrailerVehicle(const CarController* car) {
  return car && (car->vehicleType == VehicleType::Quad || car->vehicleType == VehicleType::Truck);
}
}  // namespace

// ---- vehicle and camera steps ----

platform::Rigidbody* GameManager::VehicleBody() const {
  // Looked up on each call, so it follows vehicleTransform when a task replaces the vehicle; null
  // when there is no vehicle or it has no body.
  return vehicleTransform ? vehicleTransform->gameObject().GetComponent<platform::Rigidbody>() : nullptr;
}

CarController* GameManager::VehicleCar() const {
  return vehicleTransform ? vehicleTransform->gameObject().GetComponent<CarController>() : nullptr;
}

void GameManager::FreezeVehicle(bool frozen) {
  // A kinematic body is no longer moved by forces or collisions, which holds the vehicle where a
  // task puts it.
  if (auto* body = VehicleBody()) body->isKinematic = frozen;
}

void GameManager::FreezeVehicleTrailer(bool frozen) {
  CarController* car = VehicleCar();
  if (IsTrailerVehicle(car)) car->FreezeTrailer(frozen);
}

void GameManager::SetVehicleControl(bool on) {
  if (!vehicleTransform) return;
  if (auto* vc = vehicleTransform->gameObject().GetComponent<platform::VehicleController>()) vc->canControl = on;
}

void GameManager::SnapVehicleToEnd(const Task& task) {
  if (vehicleTransform && task.endPos)
    vehicleTransform->SetPositionAndRotation(task.endPos->position(), task.endPos->rotation());
}

void GameManager::UseVehicle(SceneObject* vehicle) {
  vehicleTransform = vehicle ? &vehicle->transform() : nullptr;
  if (aiContoller) aiContoller->player = vehicleTransform;
}

void GameManager::SetFollowCameraEnabled(bool on) {
  if (rcc_camera) rcc_camera->SetEnabled(on);
}

void GameManager::MoveCameraTo(const TransformRef& pose) {
  // Position and rotation are copied once; the camera does not stay attached to the pose.
  if (rcc_camera && pose) rcc_camera->transform().SetPositionAndRotation(pose->position(), pose->rotation());
}

SceneObject* GameManager::SpawnForTask(const Task& task) {
  // A missing startPos is tolerated here because CheckTaskChain asks a Wash for one only when it
  // opens the chain.
  return task.startPos ? Spawn(task.vehicleToDrive, *task.startPos) : Spawn(task.vehicleToDrive);
}

void GameManager::PutTrailerBack(CarController& car) {
  if (car.truckTrailer) {
    car.truckTrailer->SetLocalPosition(car.trailerStartPos);
    car.truckTrailer->SetLocalRotation(car.trailerStartRot);
  }
  car.FreezeTrailer(true);
}

void GameManager::ParkTruck(SceneObject& truck) {
  if (auto* body = truck.GetComponent<platform::Rigidbody>()) body->isKinematic = true;
  platform::Vec3 base = truck.transform().localScale();
  if (auto* car = truck.GetComponent<CarController>()) {
    if (car->truckAnimator) car->truckAnimator->SetInteger("state", 1);
    PutTrailerBack(*car);
    base = car->baseScale();
  }
  truck.transform().SetLocalScale(platform::Vec3(base.x * 1.35f));
}

void GameManager::PrepareServiceTruck(SceneObject& truck) {
  StripWashOverlays(truck);
  serviceTruck_ = &truck;
  CarController* car = truck.GetComponent<CarController>();
  if (!car || !car->washingHandler) return;
  platform::Transform& crew = car->washingHandler->transform();
  if (crew.parent() == &truck.transform() || crew.IsChildOf(&truck.transform()))
    crew.SetParent(truck.transform().parent(), true);
  crew.gameObject().SetActive(true);
}

void GameManager::RemoveServiceTruck() {
  SceneObject* parked = serviceTruck_.get();
  if (!parked) return;
  if (truckTransform.get() == &parked->transform()) truckTransform = nullptr;
  Engine::Get().Destroy(parked);
  serviceTruck_ = nullptr;
}

void GameManager::StripWashOverlays(SceneObject& vehicle) const {
  for (auto* renderer : vehicle.GetComponentsInChildren<platform::MeshRenderer>(true))
    std::erase_if(renderer->materials, [this](const std::shared_ptr<platform::Material>& m) {
      return m && ((dirtMat && m == dirtMat) || (soapMat && m == soapMat));
    });
}

void GameManager::ClearWashOverlays() {
  SetAlpha(dirtMat, 0);
  SetAlpha(soapMat, 0);
}

// ---- beginning and finishing tasks ----

const TaskKind* GameManager::CurrentKind() const {
  if (!levelObjective || currentTask < 0 || size_t(currentTask) >= levelObjective->taskHandler.tasks.size())
    return nullptr;
  return &TaskKindOf(CurrentTask().taskType);
}

void GameManager::StartNewTask() {
  const Task& done = CurrentTask();
  // 1: the popup of the finished task; an interstitial comes with every other popup, from the first.
  if (!done.taskSuccessMsg.empty()) {
    // The level names its message by key; the log keeps the key, the player reads the text.
    Log::Info("{}", done.taskSuccessMsg);
    if (taskSuccessText) taskSuccessText->text = LocalizeKey(done.taskSuccessMsg);
    CloseStaticConversationPopup();  // one message at a time at the top of the screen
    Show(taskSuccessPanel, true);
    if (adsCounterTaskSuccess % 2 == 0) {
      Invoke("DisableAdsCallerTaskSuccess", 3);
      Show(adsCallerTaskSuccess, true);
    }
    ++adsCounterTaskSuccess;
  }
  // 2-3
  FreezeVehicle(true);
  Show(selectedJob != 0 ? done.optionalTaskObj : done.taskObj, false);
  ++currentTask;
  const Task& next = CurrentTask();
  Show(selectedJob != 0 ? next.optionalTaskObj : next.taskObj, true);
  // The walk is over: the reset button is back unless the next task takes it away itself.
  if (resetHiddenOnFoot_) Show(resetButton, true);
  resetHiddenOnFoot_ = false;
  // 4: a spawn task begins the following task from inside, so `next` may no longer be current here.
  TaskKindOf(next.taskType).Begin(*this, next);
  // 5
  ApplyControlType(CurrentTask().controlType);
}

void GameManager::ApplyControlType(ControlType type) {
  switch (type) {
    case ControlType::Vehicle: EnableRCCCamera(); break;
    case ControlType::Charatcer: EnableInvectorCamera(); break;
    case ControlType::NPC: EnableNPC(); break;
  }
}

void GameManager::EnableRCCCamera() {
  if (!rcc_camera) return;
  // Set again on each call because a Wash or spawn task may have replaced the vehicle since the
  // camera was last used.
  rcc_camera->target = vehicleTransform;
  rcc_camera->gameObject().SetActive(true);
  Show(rccControlPanel, true);
  rcc_camera->SetEnabled(true);
}

void GameManager::EnableInvectorCamera() {
  if (rcc_camera) rcc_camera->gameObject().SetActive(false);
  Show(rccControlPanel, false);
  // On foot the parked vehicle stays where it is: there is nothing for the reset button to put back.
  if (resetButton && resetButton->activeSelf()) {
    Show(resetButton, false);
    resetHiddenOnFoot_ = true;
  }
}

void GameManager::EnableNPC() {
  // The object is activated in case the previous mode turned it off, while following stays
  // disabled so that a fixed camera pose can hold.
  if (rcc_camera) rcc_camera->gameObject().SetActive(true);
  Show(rccControlPanel, false);
  SetFollowCameraEnabled(false);
}

void GameManager::TaskCompleted() {
  if (currentTask >= int(levelObjective->taskHandler.tasks.size()) - 1) {
    MissionComplete();
    return;
  }
  const Task& task = CurrentTask();
  TaskKindOf(task.taskType).End(*this, task);
}

platform::Routine GameManager::MakeoverCoroutine() {
  SoundManager* sound = SoundManager::instance.get().get();
  Show(paintPanel, false);
  co_await platform::Seconds{1};
  co_await platform::Seconds{1};
  if (sound) sound->PlayOneShotClip(sound->brilliant);
  co_await platform::Seconds{1};
  // Ends the level directly, without going through TaskCompleted, three seconds after the start
  // and one second after the clip.
  MissionComplete();
}

void GameManager::VehicleParked() {
  const Task& task = CurrentTask();
  TaskKindOf(task.taskType).OnVehicleParked(*this, task);
}

// ---- the current task's controls ----

void GameManager::HandToTask(TaskControl control) {
  if (const TaskKind* kind = CurrentKind()) kind->OnControl(*this, CurrentTask(), control);
}

void GameManager::SetWaterSupply(bool flag) { HandToTask(flag ? TaskControl::Press : TaskControl::Release); }
void GameManager::OnBeginPaintDrag() { HandToTask(TaskControl::Press); }
void GameManager::AutoCompletePaint() { HandToTask(TaskControl::Complete); }
void GameManager::OnBeginDragPolishBar() { HandToTask(TaskControl::Press); }
void GameManager::OnDragPolishBar() { HandToTask(TaskControl::Drag); }
void GameManager::OnEndDragPolishBar() { HandToTask(TaskControl::Release); }
void GameManager::AutoCompletePolish() { HandToTask(TaskControl::Complete); }
void GameManager::OnRepairDown() { HandToTask(TaskControl::Press); }
void GameManager::OnRepairUp() { HandToTask(TaskControl::Release); }

void GameManager::DoneMakeover() { StartRoutine(MakeoverCoroutine()); }

void GameManager::EnableCar() {
  FreezeVehicle(false);
  Show(damageObj, false);
  // The helpers give no access to the damage setting, so the controller is looked up here; a
  // vehicle without one is left as it is.
  if (vehicleTransform)
    if (auto* vc = vehicleTransform->gameObject().GetComponent<platform::VehicleController>()) vc->useDamage = false;
}

void GameManager::DisableAdsCallerTaskSuccess() { Show(adsCallerTaskSuccess, false); }

void GameManager::CloseStaticConversationPopup() {
  CancelInvoke("CloseStaticConversationPopup");
  Show(staticConversationPopup, false);
}

// ---- every frame ----

void GameManager::DeveloperKeys() {
  using platform::Input;
  // Shortcuts for whoever builds and tests levels, never in a player's game unless asked for.
  if (platform::DeviceFacts().developerKeys()) {
    // The free mode has no chain to skip through: P and O need a level.
    if (Input::GetKeyDown("P") && levelObjective) {
      if (!vehicleTransform)
        StartGame();
      else
        SnapVehicleToEnd(CurrentTask());
    }
    if (Input::GetKeyDown("O") && levelObjective) StartNewTask();
    if (Input::GetKeyDown("M")) MissionComplete();
  }
  const bool playing = !isGameOver && !isPaused && gameplayPanel && gameplayPanel->activeInHierarchy();
  // On a desktop, Escape is the pause button (and resumes again), while a level is being played;
  // the gamepad's Back button only pauses.
  if (Input::GetKeyDown("Escape") && !isGameOver) {
    if (isPaused)
      Resume();
    else if (playing)
      Pause();
  } else if (Input::GetKeyDown("Pause") && playing) {
    Pause();
  }
  // A player who switches to another window is away: the level waits on the pause panel.
  const int losses = platform::DeviceFacts().focusLosses();
  if (losses != focusLossesSeen_) {
    focusLossesSeen_ = losses;
    if (playing) Pause();
  }
}

void GameManager::Update() {
  // 1: developer shortcuts.
  DeveloperKeys();
  // 2: the guide arrows scroll.
  arrowsOffset.x += float(Engine::Get().deltaTime()) * 0.5f;
  if (arrowsMat) arrowsMat->SetTextureOffset(StaticObjects::_MainTex, arrowsOffset);
  // 3: the ground arrow blinks once a second, green first.
  if (arrowTime >= 1) {
    if (groundArrowMat)
      groundArrowMat->SetTexture(StaticObjects::_MainTex, arrowFlag ? groundArrowRedTexture : groundArrowGreenTexture);
    arrowFlag = !arrowFlag;
    arrowTime = 0;
  }
  arrowTime += float(Engine::Get().deltaTime());
  // 4: the current task's own step (the water fill while its button is held, the paint check).
  if (const TaskKind* kind = CurrentKind()) kind->Update(*this, CurrentTask());
  // 5
  EnergyDisplay();
}

}  // namespace game
