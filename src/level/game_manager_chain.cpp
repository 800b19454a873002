// The task chain: beginning and finishing tasks, the camera and control modes, the water, polish,
// paint and repair interactions, and the controller's every-frame duties.
#include "core/static_objects.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "level/task_caption.h"
#include "menus/game_texts.h"
#include "menus/sound_manager.h"
#include "platform/input/input.h"
#include "platform/media/mesh_renderer.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/driving/traffic.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/packages/painting/change_counter_text.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "stations/denting_vehicle.h"
#include "stations/polish_vehicle_info.h"
#include "vehicles/car_controller.h"
#include "vehicles/touch_vehicle_rotate.h"

using platform::Engine;
using platform::Log;
using platform::SceneObject;

using level_view::Show;
using level_view::ShowBox;
using level_view::ShowFirstChild;

namespace {
void SetAlpha(const std::shared_ptr<platform::Material>& m, float a) {
  if (!m) return;
  platform::Color c = m->GetColor(StaticObjects::_Color);
  c.a = a;
  m->SetColor(StaticObjects::_Color, c);
}
bool IsTrailerVehicle(const CarController* car) {
  return car && (car->vehicleType == VehicleType::Quad || car->vehicleType == VehicleType::Truck);
}
}  // namespace

// ---- vehicle and camera helpers ----

platform::Rigidbody* GameManager::VehicleBody() const {
  return vehicleTransform ? vehicleTransform->gameObject().GetComponent<platform::Rigidbody>() : nullptr;
}

CarController* GameManager::VehicleCar() const {
  return vehicleTransform ? vehicleTransform->gameObject().GetComponent<CarController>() : nullptr;
}

void GameManager::FreezeVehicle(bool frozen) {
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

void GameManager::SetFollowCameraEnabled(bool on) {
  if (rcc_camera) rcc_camera->SetEnabled(on);
}

void GameManager::MoveCameraTo(const TransformRef& pose) {
  if (rcc_camera && pose) rcc_camera->transform().SetPositionAndRotation(pose->position(), pose->rotation());
}

SceneObject* GameManager::SpawnForTask(const Task& task) {
  return task.startPos ? Spawn(task.vehicleToDrive, *task.startPos) : Spawn(task.vehicleToDrive);
}

void GameManager::ScaleParkedTruck(platform::SceneObject& truck) {
  platform::Vec3 base = truck.transform().localScale();
  if (auto* car = truck.GetComponent<CarController>()) base = car->baseScale();
  truck.transform().SetLocalScale(platform::Vec3(base.x * 1.35f));
}

void GameManager::PrepareServiceTruck(SceneObject& truck) {
  StripWashOverlays(truck);
  serviceTruck_ = &truck;
  CarController* car = truck.GetComponent<CarController>();
  if (!car || !car->washingHandler) return;
  platform::Transform& crew = car->washingHandler->transform();
  if (crew.parent() == &truck.transform() || crew.IsChildOf(&truck.transform())) crew.SetParent(truck.transform().parent(), true);
  crew.gameObject().SetActive(true);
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
  // 4: a spawn task begins the following task from inside, so `next` may no longer be current here.
  SetUpTask(next);
  // 5
  ApplyControlType(CurrentTask().controlType);
}

void GameManager::SetUpTask(const Task& task) {
  auto caption = [this](const GameText& text) {
    if (currentTaskText) currentTaskText->text = Localize(text);
  };
  switch (task.taskType) {
    case TaskType::Park:
      FreezeVehicle(false);
      FreezeVehicleTrailer(false);
      caption(game_text::CaptionPark);
      break;
    case TaskType::Wash: {
      if (truckTransform) {
        if (auto* truck = truckTransform->gameObject().GetComponent<CarController>()) Show(truck->parkingPoint, true);
        PrepareServiceTruck(truckTransform->gameObject());
      }
      SetVehicleControl(false);
      SceneObject* v = SpawnForTask(task);
      vehicleTransform = v ? &v->transform() : nullptr;
      if (aiContoller) aiContoller->player = vehicleTransform;
      SetVehicleControl(true);
      FreezeVehicle(false);
      // Once more through their disable and enable steps, as a vehicle that has just arrived.
      if (v) {
        v->SetActive(false);
        v->SetActive(true);
      }
      SetAlpha(dirtMat, 1);
      caption(game_text::CaptionWash);
      break;
    }
    case TaskType::Repair: {
      SceneObject* v = SpawnForTask(task);
      repairVehicle = v;
      dentingVehicle = v ? v->GetComponent<DentingVehicle>() : nullptr;
      SetFollowCameraEnabled(false);
      MoveCameraTo(task.cameraPos);
      Show(repairButton, true);
      caption(game_text::CaptionRepair);
      break;
    }
    case TaskType::Fuel: {
      // Stationary work in the bay names itself; the pumps keep the task type's caption.
      const ObjectRef& shown = selectedJob != 0 ? task.optionalTaskObj : task.taskObj;
      const TaskCaption* own = shown ? shown->GetComponentInChildren<TaskCaption>(true) : nullptr;
      if (own && currentTaskText) currentTaskText->text = LocalizeKey(own->key);
      else caption(game_text::CaptionFuel);
      break;
    }
    case TaskType::WaterSupply:
      SetFollowCameraEnabled(false);
      MoveCameraTo(task.cameraPos);
      Show(waterSupplyButton, true);
      Show(resetButton, false);
      if (waterFillBar) waterFillBar->SetFillAmount(0);
      ShowBox(waterFillBar, true);
      caption(game_text::CaptionWater);
      break;
    case TaskType::Polish: {
      SceneObject* v = SpawnForTask(task);
      polishVehicle = v;
      MoveCameraTo(task.cameraPos);
      Show(polishDragArea, true);
      if (polishBarImage) polishBarImage->SetFillAmount(0);
      ShowBox(polishBarImage, true);
      if (polishHandle) polishHandle->gameObject().SetActive(true);
      auto* info = v ? v->GetComponent<PolishVehicleInfo>() : nullptr;
      polishMat = info ? info->bodyMat : nullptr;
      paintMatColor = {0, 0, 0, 1};
      if (polishMat) polishMat->SetColor("_ReflectColor", paintMatColor);
      Show(resetButton, false);
      caption(game_text::CaptionPolish);
      break;
    }
    case TaskType::Brush:
      caption(game_text::CaptionBrush);
      break;
    case TaskType::InstantiateQuad:
    case TaskType::InstantiateVan:
    case TaskType::InstantiateTruck: {
      SetVehicleControl(false);
      const platform::Template& t = task.taskType == TaskType::InstantiateQuad  ? quadPrefabs.at(size_t(currentQuad))
                                    : task.taskType == TaskType::InstantiateVan ? vanPrefabs.at(size_t(currentVan))
                                                                                : trucksPrefabs.at(size_t(currentTruck));
      // The truck the player takes on is the one of the wash before: one truck, not a second one
      // beside the first; its crew stays at the wash site.
      if (task.taskType == TaskType::InstantiateTruck)
        if (SceneObject* parked = serviceTruck_.get()) {
          if (truckTransform.get() == &parked->transform()) truckTransform = nullptr;
          Engine::Get().Destroy(parked);
          serviceTruck_ = nullptr;
        }
      SceneObject* v = task.startPos ? Spawn(t, *task.startPos) : Spawn(t);
      vehicleTransform = v ? &v->transform() : nullptr;
      if (aiContoller) aiContoller->player = vehicleTransform;
      StartNewTask();
      break;
    }
    case TaskType::Paint: {
      SceneObject* v = SpawnForTask(task);
      paintVehicle = v;
      MoveCameraTo(task.cameraPos);
      if (rcc_camera)
        if (auto* rotate = rcc_camera->gameObject().GetComponent<TouchVehicleRotate>()) {
          rotate->target = v ? &v->transform() : nullptr;
          rotate->SetEnabled(true);
        }
      if (p3dChangeCounterText) p3dChangeCounterText->meshUtilization = task.meshUtilization;
      ShowBox(p3dChangeCounterText, true);
      isPainting = true;
      Show(paintDragArea, true);
      Show(completePaintButton, false);
      switch (task.targetColor) {
        case PaintColor::Red:
          Show(redPaint, true);
          Show(greenPaint, false);
          Show(bluePaint, false);
          break;
        case PaintColor::Green:
          Show(greenPaint, true);
          Show(redPaint, false);
          Show(bluePaint, false);
          break;
        case PaintColor::Blue:
          Show(bluePaint, true);
          Show(redPaint, false);
          Show(greenPaint, false);
          break;
      }
      Show(resetButton, false);
      caption(game_text::CaptionPaint);
      break;
    }
  }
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
  rcc_camera->target = vehicleTransform;
  rcc_camera->gameObject().SetActive(true);
  Show(rccControlPanel, true);
  rcc_camera->SetEnabled(true);
}

void GameManager::EnableInvectorCamera() {
  if (rcc_camera) rcc_camera->gameObject().SetActive(false);
  Show(rccControlPanel, false);
}

void GameManager::EnableNPC() {
  if (rcc_camera) rcc_camera->gameObject().SetActive(true);
  Show(rccControlPanel, false);
  SetFollowCameraEnabled(false);
}

void GameManager::TaskCompleted() {
  if (currentTask >= int(levelObjective->taskHandler.tasks.size()) - 1) {
    MissionComplete();
    return;
  }
  switch (CurrentTask().taskType) {
    case TaskType::Park:
      StartRoutine(ParkingCoroutine());
      break;
    case TaskType::Wash:
      // Destroyed at the end of the frame: the next task still freezes it first.
      if (vehicleTransform) Engine::Get().Destroy(&vehicleTransform->gameObject());
      StartNewTask();
      break;
    case TaskType::Repair:
      if (repairVehicle) Engine::Get().Destroy(repairVehicle.get());
      Show(repairButton, false);
      StartNewTask();
      break;
    case TaskType::WaterSupply:
      ShowBox(waterFillBar, false);
      StartNewTask();
      break;
    case TaskType::Polish:
      isDraggingPolishBar = false;
      Show(completePolishButton, false);
      ShowBox(polishBarImage, false);
      Show(polishDragArea, false);
      if (polishHandle) polishHandle->gameObject().SetActive(false);
      Show(resetButton, true);
      StartRoutine(PolishCoroutine());
      break;
    case TaskType::Paint:
      ShowBox(p3dChangeCounterText, false);
      isPainting = false;
      Show(paintDragArea, false);
      Show(completePaintButton, false);
      Show(resetButton, true);
      if (paintVehicle) Engine::Get().Destroy(paintVehicle.get());
      StartNewTask();
      break;
    case TaskType::Fuel:
    case TaskType::Brush:
    case TaskType::InstantiateQuad:
    case TaskType::InstantiateVan:
    case TaskType::InstantiateTruck:
      // No completion of their own: a station ends the level, or they are last.
      break;
  }
}

platform::Routine GameManager::ParkingCoroutine() {
  const Task& task = CurrentTask();
  Show(resetButton, false);
  FreezeVehicle(true);
  if (vehicleTransform && task.endPos) vehicleTransform->SetPositionAndRotation(task.endPos->position(), task.endPos->rotation());
  if (CarController* car = VehicleCar()) {
    if (car->vehicleType == VehicleType::Quad) {
      FreezeVehicle(true);
      if (car->truckTrailer) {
        car->truckTrailer->SetLocalPosition(car->trailerStartPos);
        car->truckTrailer->SetLocalRotation(car->trailerStartRot);
      }
      car->FreezeTrailer(true);
    } else if (car->vehicleType == VehicleType::Truck) {
      FreezeVehicle(true);
      if (car->truckAnimator) car->truckAnimator->SetInteger("state", 1);
      if (car->truckTrailer) {
        car->truckTrailer->SetLocalPosition(car->trailerStartPos);
        car->truckTrailer->SetLocalRotation(car->trailerStartRot);
      }
      car->FreezeTrailer(true);
      ScaleParkedTruck(car->gameObject());
    }
  }
  co_await platform::Seconds{1};
  Show(resetButton, true);
  StartNewTask();
}

platform::Routine GameManager::PolishCoroutine() {
  co_await platform::Seconds{1};
  if (polishVehicle) Engine::Get().Destroy(polishVehicle.get());
  StartNewTask();
}

platform::Routine GameManager::MakeoverCoroutine() {
  SoundManager* sound = SoundManager::instance.get().get();
  Show(paintPanel, false);
  co_await platform::Seconds{1};
  co_await platform::Seconds{1};
  if (sound) sound->PlayOneShotClip(sound->brilliant);
  co_await platform::Seconds{1};
  MissionComplete();
}

void GameManager::VehicleParked() {
  const Task& task = CurrentTask();
  switch (task.taskType) {
    case TaskType::Wash: {
      SetVehicleControl(false);
      FreezeVehicle(true);
      if (vehicleTransform && task.endPos) vehicleTransform->SetPositionAndRotation(task.endPos->position(), task.endPos->rotation());
      Show(rccControlPanel, false);
      Show(gameplayPanel, false);
      if (truckTransform)
        if (auto* truck = truckTransform->gameObject().GetComponent<CarController>()) {
          if (truck->washingHandler) truck->washingHandler->SetEnabled(true);
          Show(truck->parkingPoint, false);
        }
      EnableNPC();
      MoveCameraTo(task.cameraPos);
      break;
    }
    case TaskType::Park:
      TaskCompleted();
      break;
    default:
      break;
  }
}

// ---- the controller's own interactions ----

void GameManager::SetWaterSupply(bool flag) {
  if (flag) ShowFirstChild(waterSupplyButton, false);
  isWaterSupplyDown = flag;
  if (const Task& task = CurrentTask(); task.driverAnimator) task.driverAnimator->SetBool("fill", flag);
}

void GameManager::WaterStep() {
  if (!waterFillBar) return;
  float fill = waterFillBar->fillAmount() + float(Engine::Get().deltaTime()) * 0.1f;
  waterFillBar->SetFillAmount(fill);
  if (fill < 1) return;
  waterFillBar->SetFillAmount(1);
  isWaterSupplyDown = false;
  Show(waterSupplyButton, false);
  Show(resetButton, true);
  if (const Task& task = CurrentTask(); task.driverAnimator) task.driverAnimator->SetBool("fill", false);
  TaskCompleted();
}

void GameManager::OnBeginPaintDrag() { Show(paintDragArea, false); }

void GameManager::PaintCheck() {
  if (!p3dChangeCounterText) return;
  float percent = p3dChangeCounterText->percent;
  if (percent >= 50) Show(completePaintButton, true);
  if (percent >= 100) {
    isPainting = false;
    Show(completePaintButton, false);
    TaskCompleted();
  }
}

void GameManager::AutoCompletePaint() {
  isPainting = false;
  Show(completePaintButton, false);
  TaskCompleted();
}

void GameManager::OnBeginDragPolishBar() {
  ShowFirstChild(polishDragArea, false);
  isDraggingPolishBar = true;
}

void GameManager::OnDragPolishBar() {
  if (!isDraggingPolishBar) return;
  float fill = 0;
  if (polishBarImage) {
    polishBarImage->SetFillAmount(polishBarImage->fillAmount() + 0.005f);
    fill = polishBarImage->fillAmount();
  }
  if (polishHandle)
    polishHandle->SetScreenPosition(platform::UiSystem::CurrentPointer().position +
                                    platform::Vec2(polishHandleOffset.x, polishHandleOffset.y));
  paintMatColor = {glm::mix(paintMatColor.r, 1.f, 0.005f), glm::mix(paintMatColor.g, 1.f, 0.005f),
                   glm::mix(paintMatColor.b, 1.f, 0.005f), glm::mix(paintMatColor.a, 1.f, 0.005f)};
  if (polishMat) polishMat->SetColor("_ReflectColor", paintMatColor);
  // The fill is a float sum of 0.005 steps: compare with a little slack so that the 100th and
  // 180th events are the ones that count.
  if (fill >= 0.5f - 1e-4f) Show(completePolishButton, true);
  if (fill >= 0.9f - 1e-4f) {
    TaskCompleted();
    isDraggingPolishBar = false;
  }
  if (SoundManager* sound = SoundManager::instance.get().get())
    if (!sound->soundsAudioSource || !sound->soundsAudioSource->isPlaying()) sound->PlayOneShotClip(sound->sprayClip);
}

void GameManager::OnEndDragPolishBar() {
  isDraggingPolishBar = false;
  if (SoundManager* sound = SoundManager::instance.get().get()) sound->StopOneShotClip();
}

void GameManager::AutoCompletePolish() {
  isDraggingPolishBar = false;
  if (polishBarImage) polishBarImage->SetFillAmount(1);
  Show(completePolishButton, false);
  TaskCompleted();
}

void GameManager::OnRepairDown() {
  if (dentingVehicle) {
    dentingVehicle->repairNow = true;
    if (dentingVehicle->workerAnimator) dentingVehicle->workerAnimator->SetBool("work", true);
  }
  ShowFirstChild(repairButton, false);
}

void GameManager::OnRepairUp() {
  if (!dentingVehicle) return;
  dentingVehicle->repairNow = false;
  if (dentingVehicle->workerAnimator) dentingVehicle->workerAnimator->SetBool("work", false);
}

void GameManager::DoneMakeover() { StartRoutine(MakeoverCoroutine()); }

void GameManager::EnableCar() {
  FreezeVehicle(false);
  Show(damageObj, false);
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
      if (!vehicleTransform) {
        StartGame();
      } else if (const Task& task = CurrentTask(); task.endPos) {
        vehicleTransform->SetPositionAndRotation(task.endPos->position(), task.endPos->rotation());
      }
    }
    if (Input::GetKeyDown("O") && levelObjective) StartNewTask();
    if (Input::GetKeyDown("M")) MissionComplete();
  }
  const bool playing = !isGameOver && !isPaused && gameplayPanel && gameplayPanel->activeInHierarchy();
  // On a desktop, Escape is the pause button (and resumes again), while a level is being played;
  // the gamepad's Back button only pauses.
  if (Input::GetKeyDown("Escape") && !isGameOver) {
    if (isPaused) Resume();
    else if (playing) Pause();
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
    if (groundArrowMat) groundArrowMat->SetTexture(StaticObjects::_MainTex, arrowFlag ? groundArrowRedTexture : groundArrowGreenTexture);
    arrowFlag = !arrowFlag;
    arrowTime = 0;
  }
  arrowTime += float(Engine::Get().deltaTime());
  // 4
  if (isWaterSupplyDown) WaterStep();
  else if (isPainting) PaintCheck();
  // 5
  EnergyDisplay();
}
