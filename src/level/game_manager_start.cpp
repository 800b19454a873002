// Level set-up at creation, the phone call, the typed briefing, the job choice and the chain start.
#include <algorithm>

#include "menus/game_texts.h"

#include "ads/admob_vorn.h"
#include "analytics/report.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/money.h"
#include "core/sound_manager.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "platform/engine/utf8.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/driving/traffic.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "vehicles/car_controller.h"
#include "vehicles/cut_scene_camera.h"

namespace game {

using platform::Engine;
using platform::Log;
using platform::SceneObject;

using level_view::Show;
using level_view::ShowBox;

namespace {
// Finds a component on the object that carries the follow camera. The result is null when no
// camera is set, so each caller tests it before use.
template <typename T>
T* CameraComponent(const platform::Ref<platform::FollowCamera>& cam) {
  return cam ? cam->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

// Keeps a stored or scene-given index usable: with 5 entries, 7 or -1 is logged as out of range (0
// to 4) and becomes 0. An empty list also gives 0, which is no valid index there, so a caller that
// may meet one has to test for it first.
int GameManager::CheckedIndex(int index, size_t size, const char* what) {
  if (index >= 0 && size_t(index) < size) return index;
  Log::Error("GameManager: {} {} is out of range (0 to {}); using 0", what, index, int(size) - 1);
  return 0;
}

SceneObject* GameManager::Spawn(const platform::Template& t) { return Engine::Get().Instantiate(t); }

SceneObject* GameManager::Spawn(const platform::Template& t, const platform::Transform& pose) {
  return Engine::Get().Instantiate(t, pose.position(), pose.rotation());
}

void GameManager::OnCreate() {
  if (platform::HasServices()) focusLossesSeen_ = platform::DeviceFacts().focusLosses();
  // 1-2
  platform::DeviceFacts().SetKeepAwake(true);
  instance = this;
  Engine::Get().SetTimeScale(1);

  // 3
  DatabaseManager& db = *DatabaseManager::instance.get();
  currentLevel = db.GetCurrentLevel();
  currentQuad = db.GetCurrentQuad();
  currentTruck = db.GetCurrentTruck();
  currentVan = db.GetCurrentVan();
  currentMode = db.GetCurrentMode();
  startCoins = db.GetCoins();
  // The vehicle indexes are brought into range once, here, because the spawning code further on
  // uses them without another check. The level index is checked only in mode 1, the one branch
  // that indexes levelsPrefabs.
  currentTruck = CheckedIndex(currentTruck, trucksPrefabs.size(), "truck");
  currentQuad = CheckedIndex(currentQuad, quadPrefabs.size(), "quad");
  currentVan = CheckedIndex(currentVan, vanPrefabs.size(), "van");

  // The overlay materials are shared by every vehicle and outlive levels: whatever an earlier
  // level left on them must not show on this one's vehicles.
  ClearWashOverlays();

  // 4-5
  ShowCoins(db.GetCoins());
  if (cashTextGameplay) cashTextGameplay->text = FormatMoney(db.GetCash());
  ShowHits();

  // Mode 1 plays a level with a briefing and mode 0 is free driving. Any other value spawns
  // nothing and starts no timer, yet the energy, banner and report steps below still run.
  if (currentMode == 1) {
    // 6
    SceneObject* level = nullptr;
    if (levelsPrefabs.empty()) {
      Log::Error("GameManager: levelsPrefabs is empty; no level can start");
    } else {
      currentLevel = CheckedIndex(currentLevel, levelsPrefabs.size(), "level");
      level = Spawn(levelsPrefabs[size_t(currentLevel)]);
    }
    if (level) {
      level->SetActive(true);
      levelObjective = level->GetComponent<LevelObjectives>();
    }
    // The follow camera stays off during the briefing, as there is no vehicle to follow yet;
    // StartGame turns it on once it has a target.
    if (rcc_camera) rcc_camera->SetEnabled(false);
    // The briefing reads the level's conversation: without a level there is none to give.
    if (levelObjective) {
      // Every task object starts hidden, so that StartGame can show just the first task's object
      // for the chosen job.
      for (auto& task : levelObjective->taskHandler.tasks)
        if (task.taskObj) task.taskObj->SetActive(false);
      Show(conversationPanel, true);
      if (currentLevel > 4) Show(staticConversationPopup, true);
      StartRoutine(PhoneCoroutine());
    } else if (level) {
      Log::Error("GameManager: level {} has no LevelObjectives; it cannot start", currentLevel);
    }
  } else if (currentMode == 0) {
    // 7
    Spawn(freeModePrefab);
    SceneObject* truck = Spawn(trucksPrefabs.at(size_t(currentTruck)));
    if (truck) {
      vehicleTransform = &truck->transform();
      if (freeModePos) truck->transform().SetPositionAndRotation(freeModePos->position(), freeModePos->rotation());
    }
    if (rcc_camera) {
      rcc_camera->SetEnabled(true);
      rcc_camera->target = vehicleTransform;
    }
    Show(objectivePanel, false);
    Show(callGirl, false);
    ShowDrivingHud(true);
    if (aiContoller) {
      aiContoller->gameObject().SetActive(true);
      aiContoller->player = vehicleTransform;
    }
    if (auto* spawner = CameraComponent<platform::TrafficSpawner>(rcc_camera)) spawner->SetEnabled(true);
    ShowBox(currentTaskText, false);
    ShowBox(timerText, true);
    // Set before the timer routine is started, the same order StartGame keeps with the level's own
    // time.
    timeLeft = 600;
    timerCoroutine = StartRoutine(TimerCoroutine());
  }

  // 9: every load of the level scene costs one point, without a check.
  if (EnergyRefill* energy = EnergyRefill::instance.get().get()) {
    // The count is read before the point is taken: with 5 points, 5 segments are lit and 5 is
    // remembered, while 4 is stored.
    int e = energy->energyPoints;
    LightEnergySegments(e);
    lastSavedEnergyPoints = e;
    energy->energyPoints -= 1;
    // Stored now: a crash must not give the point back.
    energy->StoreEnergy();
  }
  // 10-12
  startTime = int(Engine::Get().time());
  if (SoundManager* sound = SoundManager::instance.get().get()) {
    sound->StopBgMusic();
    // Free mode has no briefing: its play begins now, and the music with it.
    if (currentMode == 0) sound->StartBgMusic();
  }
  AdMob_Vorn::RequestBanner();
  analytics::Report("level_start",
                    {{"level_no", currentLevel}, {"game_mode", std::string("game")}, {"scene", std::string("game")}});
}

// Rings after one and two seconds, then opens the conversation after three. With two jobs on offer
// the next button stays hidden until SelectJobCoroutine shows it, so the player has to choose
// before going on; the first line is typed in both cases.
platform::Routine GameManager::PhoneCoroutine() {
  SoundManager* sound = SoundManager::instance.get().get();
  co_await platform::Seconds{1};
  if (sound) sound->PlayOneShotClip(sound->phoneRingClip);
  co_await platform::Seconds{1};
  if (sound) sound->PlayOneShotClip(sound->phoneRingClip);
  co_await platform::Seconds{1};
  if (levelObjective && levelObjective->taskHandler.hasTwoOptions) {
    Show(conversationPanel, true);
    Show(jobsPanel, true);
  } else {
    Show(nextConversationButton, true);
  }
  NextConversation();
}

void GameManager::NextConversation() {
  if (!levelObjective) return;  // no level started: nothing to tell
  const auto& lines = levelObjective->taskHandler.conversatoin;
  if (convoCount < 0) convoCount = 0;  // a field scripts can write: the next line is the first
  if (convoCount >= int(lines.size())) {
    StartGame();
    return;
  }
  // A line still being typed is stopped first, or two routines would add their characters to the
  // same text in turn.
  if (conversationCoroutine.running()) StopRoutine(conversationCoroutine);
  // The level names each line by its key; the player reads it in the chosen language.
  conversationCoroutine = StartRoutine(ConversationCoroutine(LocalizeKey(lines[size_t(convoCount)])));
  ++convoCount;
}

// The string is taken by value because the routine runs on over many frames, long after the
// caller's temporary is gone.
platform::Routine GameManager::ConversationCoroutine(std::string str) {
  SoundManager* sound = SoundManager::instance.get().get();
  if (conversationText) conversationText->text.clear();
  if (sound) sound->PlayOneShotClip(sound->typingClip);
  // One character per frame, not one byte: accented letters must never show half-written.
  for (size_t i = 0; i < str.size();) {
    // next is the byte position after the current character: an é of two bytes moves i by 2, and
    // both bytes are appended in one step.
    const size_t next = platform::Utf8Next(str, i);
    if (conversationText) conversationText->text.append(str, i, next - i);
    i = next;
    co_await platform::EndOfFrame{};
  }
  if (sound) sound->StopOneShotClip();
}

// Only the first click counts. A second one during the pause would change the job after its tick
// was shown and move the conversation on twice. 0 is the first job, any other value the second,
// and StartGame picks the task object by the same test.
void GameManager::SelectJob(int i) {
  if (!canClickJob) return;
  selectedJob = i;
  canClickJob = false;
  Show(i != 0 ? job2Tick : job1Tick, true);
  analytics::Report("job_selection", {{"job_selection", std::string("selectedJob")}, {"status", selectedJob}});
  StartRoutine(SelectJobCoroutine());
}

platform::Routine GameManager::SelectJobCoroutine() {
  // The pause leaves the tick visible before the panel closes.
  co_await platform::Seconds{1};
  Show(jobsPanel, false);
  Show(nextConversationButton, true);
  NextConversation();
}

SceneObject* GameManager::SpawnVehicle(VehicleType type) {
  switch (type) {
    case VehicleType::Truck: {
      SceneObject* o = Spawn(trucksPrefabs.at(size_t(currentTruck)));
      // GoalGuide finds the service truck's marker for a wash through this field.
      if (o) truckTransform = &o->transform();
      return o;
    }
    case VehicleType::Van: {
      SceneObject* o = Spawn(vanPrefabs.at(size_t(currentVan)));
      if (o) vanTransform = &o->transform();
      return o;
    }
    case VehicleType::Quad: {
      SceneObject* o = Spawn(quadPrefabs.at(size_t(currentQuad)));
      if (o) quadTransform = &o->transform();
      return o;
    }
    // A car has no prefab list here, so the caller gets null.
    case VehicleType::Car: return nullptr;
  }
  return nullptr;
}

// Needs levelObjective to be set, which NextConversation checks before calling, and at least one
// task, as at(0) throws on an empty list. The vehicle is spawned before BeginChain, which may
// bring another; the traffic, start pose and camera steps therefore read vehicleTransform only
// afterwards.
void GameManager::StartGame() {
  SoundManager* sound = SoundManager::instance.get().get();
  const TaskHandler& h = levelObjective->taskHandler;
  const Task& first = h.tasks.at(0);
  // 1
  if (sound) sound->StartBgMusic();
  Show(callGirl, false);
  SetCaption(game_text::CaptionPark);
  if (auto* cut = CameraComponent<CutSceneCamera>(rcc_camera)) cut->SetEnabled(false);
  // 2
  Show(selectedJob != 0 ? first.optionalTaskObj : first.taskObj, true);
  // 3
  UseVehicle(SpawnVehicle(h.startingVehicleType));
  // 4-5: a first task may bring its own vehicle (a wash brings the dirty one and the service truck).
  TaskKindOf(first.taskType).BeginChain(*this, first);
  // 6
  if (aiContoller) {
    aiContoller->gameObject().SetActive(true);
    // Levels 0 to 4 run with a limit of 0; later ones keep the value already set on the component.
    if (currentLevel <= 4) aiContoller->maxVehicles = 0;
    aiContoller->player = vehicleTransform;
  }
  if (auto* spawner = CameraComponent<platform::TrafficSpawner>(rcc_camera)) spawner->SetEnabled(true);
  // 7
  if (vehicleTransform && first.startPos)
    vehicleTransform->SetPositionAndRotation(first.startPos->position(), first.startPos->rotation());
  // 8
  if (rcc_camera) {
    rcc_camera->SetEnabled(true);
    rcc_camera->target = vehicleTransform;
  }
  // 9
  ShowBox(timerText, true);
  timeLeft = h.levelTime;
  ShowDrivingHud(true);
  Show(conversationPanel, false);
  Show(objectivePanel, false);
  // OnCreate shows this popup only from level index 5 on, so the delayed close is scheduled only
  // when it is up.
  if (staticConversationPopup && staticConversationPopup->activeSelf())
    Invoke("CloseStaticConversationPopup", kStaticPopupSeconds);
  // 10
  timerCoroutine = StartRoutine(TimerCoroutine());
}

}  // namespace game
