// GameManager: the level controller of the "game" scene. One header; the behaviour is split by
// concern: start and briefing (game_manager_start.cpp), task chain, outcome, pickups, navigation.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "menus/game_texts.h"

#include "core/level_data.h"
#include "level/task_kind.h"
#include "platform/engine/engine.h"
#include "platform/media/material.h"
#include "platform/media/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {
class Animator;
class Button;
class ChangeCounterText;
class FollowCamera;
class ParticleSystem;
class RectTransform;
class Rigidbody;
class StickerButton;
class TrafficController;
class TrafficSpawner;
}  // namespace platform

namespace game {

class CarController;
class CutSceneCamera;
class DentingVehicle;

class GameManager final : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;
  using TransformRef = platform::Ref<platform::Transform>;
  using TextRef = platform::Ref<platform::Text>;
  using ImageRef = platform::Ref<platform::Image>;

  static inline platform::ProcessStatic<platform::Ref<GameManager>> instance;

  // ---- shared state ----
  int currentMode = 0;
  int currentLevel = 0;
  int currentTruck = 0, currentQuad = 0, currentVan = 0;
  platform::Ref<LevelObjectives> levelObjective;
  int currentTask = 0;
  int convoCount = 0;
  int selectedJob = 0;
  bool canClickJob = true;
  int timeLeft = 0;
  int startTime = 0;
  int startCoins = 0;
  int hitCounter = 2;
  bool isGameOver = false;
  // The vehicle the player has now. Wash and spawn tasks point it at a newly created one, so look
  // up components through it each time instead of keeping them across a task change.
  TransformRef vehicleTransform;
  // truckTransform is kept apart from vehicleTransform so that a Wash can still reach the truck's
  // parking point and washing handler while the washed vehicle is the current one.
  TransformRef truckTransform, quadTransform, vanTransform;
  platform::RoutineHandle conversationCoroutine, timerCoroutine;

  // ---- scene references: start and briefing ----
  std::vector<platform::Template> levelsPrefabs;
  std::vector<platform::Template> trucksPrefabs, quadPrefabs, vanPrefabs;
  platform::Ref<platform::FollowCamera> rcc_camera;
  std::shared_ptr<platform::Material> dirtMat;
  ObjectRef gameplayPanel, rccControlPanel;
  std::shared_ptr<platform::Material> soapMat;
  ImageRef blackScreen;
  int lastSavedEnergyPoints = 0;

  static void Describe(platform::TypeInfo<GameManager>& t);

  // ---- start and briefing ----
  platform::Routine PhoneCoroutine();
  void NextConversation();
  platform::Routine ConversationCoroutine(std::string str);
  void SelectJob(int i);
  platform::Routine SelectJobCoroutine();
  void StartGame();

  // ---- task chain ----
  int adsCounterTaskSuccess = 0;
  ObjectRef resetButton;
  ObjectRef repairButton;
  ObjectRef waterSupplyButton;
  ImageRef waterFillBar;
  bool isWaterSupplyDown = false;
  ImageRef polishBarImage;
  ObjectRef polishDragArea;
  platform::Ref<platform::RectTransform> polishHandle;
  ObjectRef completePolishButton, completePaintButton;
  bool isDraggingPolishBar = false;
  std::shared_ptr<platform::Material> polishMat;
  platform::Color paintMatColor{0, 0, 0, 1};
  platform::Vec3 polishHandleOffset{80, 80, 0};
  ObjectRef paintDragArea;
  ObjectRef redPaint, greenPaint, bluePaint;
  platform::Ref<platform::ChangeCounterText> p3dChangeCounterText;
  bool isPainting = false;
  ObjectRef repairVehicle, polishVehicle, paintVehicle;
  platform::Ref<DentingVehicle> dentingVehicle;
  ImageRef parkingFillImage;
  platform::Vec2 arrowsOffset{0, 0};
  float arrowTime = 0;
  bool arrowFlag = false;

  void StartNewTask();
  void TaskCompleted();
  void VehicleParked();
  platform::Routine ParkingCoroutine();
  platform::Routine PolishCoroutine();
  platform::Routine MakeoverCoroutine();
  void EnableRCCCamera();
  void EnableInvectorCamera();
  void EnableNPC();
  void SetWaterSupply(bool flag);
  void OnBeginPaintDrag();
  void AutoCompletePaint();
  void OnBeginDragPolishBar();
  void OnDragPolishBar();
  void OnEndDragPolishBar();
  void AutoCompletePolish();
  void OnRepairDown();
  void OnRepairUp();
  void DoneMakeover();
  void EnableCar();
  void DisableAdsCallerTaskSuccess();
  // The traffic warning of the briefing stays a few seconds into play, then goes; a task's success
  // message, shown at the same place, takes its place at once.
  static constexpr float kStaticPopupSeconds = 4;
  void CloseStaticConversationPopup();

  // ---- steps the task kinds share (task_*.cpp) ----
  const Task& CurrentTask() const { return levelObjective->taskHandler.tasks.at(size_t(currentTask)); }
  platform::SceneObject* Spawn(const platform::Template& t);
  platform::SceneObject* Spawn(const platform::Template& t, const platform::Transform& pose);
  // The task's vehicleToDrive at its startPos (at the template's own pose without one).
  platform::SceneObject* SpawnForTask(const Task& task);
  // Makes `vehicle` the one the level revolves around, and the traffic's player.
  void UseVehicle(platform::SceneObject* vehicle);
  // ---- the driving HUD (game_manager_hud.cpp) ----
  // The gameplay panel (coins, cash, hits, timer, caption) and the driving controls, together.
  void ShowDrivingHud(bool on);
  void SetCaption(const GameText& text);
  void SetCaptionKey(const std::string& key);  // a text scene data names by its key
  void MoveCameraTo(const TransformRef& pose);
  void SetFollowCameraEnabled(bool on);
  platform::Rigidbody* VehicleBody() const;
  CarController* VehicleCar() const;
  void FreezeVehicle(bool frozen);
  // Freezes or releases the trailer of a quad or truck; other vehicles have none.
  void FreezeVehicleTrailer(bool frozen);
  void SetVehicleControl(bool on);
  // Puts the vehicle at the task's endPos, where it stands once parked (nothing without one).
  void SnapVehicleToEnd(const Task& task);
  // A trailer back at the pose it had on its vehicle when that was made, and frozen.
  static void PutTrailerBack(CarController& car);
  // A truck parked for good: kinematic, its rig in the parked state, its trailer put back, and
  // 1.35 times its template's size, however often it parks.
  void ParkTruck(platform::SceneObject& truck);
  // A hand wash's service truck: its crew steps off to work at the wash site (it stays there), and
  // the shared dirt and soap overlays are left to the vehicle being washed.
  void PrepareServiceTruck(platform::SceneObject& truck);
  // The service truck of the wash before leaves the scene: the truck the player takes on next is
  // spawned in its place, not beside it.
  void RemoveServiceTruck();

  // ---- countdown and outcome ----
  bool isRevived = false;
  int coinsEarned = 0;

  platform::Routine TimerCoroutine();
  void MissionComplete();
  void MissionFail(int reason);
  void CalculateGameTime();
  platform::Routine MissionCompleteCoroutine();
  platform::Routine MissionFailCoroutine();

  // ---- pickups, collisions and tickets ----
  int coinsAnimCounter = 0;
  TransformRef camPos;
  platform::Ref<platform::Animator> parkingAnim;
  float resetTime = 0;

  void CoinPick();
  void GiftPick();
  void DisableCoinsGiftAnim();
  void CarHit();
  void TicketSystem(platform::Transform& t);
  // The same for scripts: the ticket zone by its object path.
  void TicketSystemAt(std::string path);
  void PayTicket();
  void EnableCrossButtonNotEnough();
  void CloseNotEnoughCoinsPanel();
  void SetInfoText(std::string str);
  void DisableInfoText();
  void ResetVehicle();
  void DisableKinematic();

  // ---- pause, navigation and rewarded bonuses ----
  bool isPaused = false;
  platform::Vec3 velocity{0, 0, 0};
  int currentReward = 0;
  int currentSticker = 0;
  int rateStars = 5;

  void Pause();
  void Resume();
  void Home();
  void Restart();
  void Next();
  platform::Routine ShowAdAndLoadScene(std::string sceneName);
  void OpenEnergyBarPanel();
  // Back from the energy panel to the result panel it was opened from.
  void CloseEnergyBarPanel();
  void EnergyWithVideo();
  void EnergyWithCoins();
  void DisableEnergyAnim1();
  void DisableEnergyAnim4();
  void AddTime();
  void DoubleReward();
  void RewardCoinPack();
  void OpenStickerPanel(int i);
  void CloseStickerPanel();
  void FreeStickers();
  void WatchRewardedAd();
  void RewardUser();
  void RateStars(int i);
  void RateNow();
  void RateLater();

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // ---- scene references: set by scene data only, registered by Describe ----
  // shared state
  std::string colonText = " : ";
  // start and briefing
  platform::Template freeModePrefab;
  TransformRef freeModePos;
  platform::Ref<platform::TrafficController> aiContoller;
  ObjectRef conversationPanel, jobsPanel, staticConversationPopup, nextConversationButton, callGirl, job1Tick, job2Tick;
  TextRef conversationText;
  ObjectRef objectivePanel;
  TextRef coinsTextGameplay, cashTextGameplay, hitText, timerText, currentTaskText;
  TransformRef energyBar;
  std::shared_ptr<platform::Sprite> energyBarUp;
  // task chain
  ObjectRef taskSuccessPanel;
  TextRef taskSuccessText;
  ObjectRef adsCallerTaskSuccess;
  ObjectRef paintPanel;
  ObjectRef damageObj;
  std::shared_ptr<platform::Material> arrowsMat;
  std::shared_ptr<platform::Material> groundArrowMat;
  std::shared_ptr<platform::Texture> groundArrowRedTexture, groundArrowGreenTexture;
  // countdown and outcome
  ObjectRef missionCompletePanel, missionFailPanel, notEnoughCoinsPanel, rateUsPanel;
  TextRef coinsEarnedTextGameComplete, cashEarnedTextGameComplete, totalCoinsTextGameComplete,
      totalCashTextGameComplete;
  TextRef coinsTextGameover, cashTextGameover;
  platform::Ref<platform::Button> continueButtonFail;
  TextRef continueTextFail;
  ImageRef continueFillImage;
  // pickups, collisions and tickets
  std::vector<ObjectRef> coinAnims;
  ObjectRef coinsGiftAnim;
  platform::Ref<platform::ParticleSystem> coinsPS;
  ObjectRef payButton;
  ObjectRef coinCutAnim;
  ObjectRef crossButtonNotEnough;
  TextRef infoText;
  // pause, navigation and rewarded bonuses
  ObjectRef pausePanel, loadingPanel;
  ObjectRef adsCallerEnd;
  ObjectRef energyBarPanel;
  std::shared_ptr<platform::Sprite> energyBarDown;
  TextRef energyText;
  ObjectRef energyAnim1, energyAnim4;
  ObjectRef doubleRewardButton;
  ObjectRef freeStickerPanel;
  std::vector<platform::Ref<platform::StickerButton>> p3DButtons;
  platform::Ref<platform::Button> rateNowButton;
  std::vector<ImageRef> starsImage;
  std::shared_ptr<platform::Sprite> yellowStar, grayStar;

  // The HUD's texts and the energy bar (game_manager_hud.cpp).
  void ShowTime();
  void ShowCoins(int coins);
  void ShowHits();
  void LightEnergySegments(int count);
  void EnergyDisplay();
  // A level or vehicle index outside its list (an old or damaged profile) falls back to 0.
  int CheckedIndex(int index, size_t size, const char* what);
  platform::SceneObject* SpawnVehicle(VehicleType type);
  void StripWashOverlays(platform::SceneObject& vehicle) const;
  // Both overlays clear: a level starts, and the menu shows, with clean vehicles.
  void ClearWashOverlays();
  platform::Ref<platform::SceneObject> serviceTruck_;
  bool resetHiddenOnFoot_ = false;  // a walking task took the vehicle-reset button away
  // The result panel the energy panel stands in for while it is open.
  platform::Ref<platform::SceneObject> panelUnderEnergy_;

  // Task chain helpers.
  // The kind of the current task; none without a level or with currentTask outside the chain.
  const TaskKind* CurrentKind() const;
  // Hands a control of the current task to its kind.
  void HandToTask(TaskControl control);
  void ApplyControlType(ControlType type);
  void DeveloperKeys();
  int focusLossesSeen_ = 0;  // the window's focus losses already answered with a pause

  // Outcome helpers.
  int JobReward() const { return selectedJob == 1 ? 5000 : 3000; }
  platform::Routine Tally(TextRef text, GameText label, int target, int increment);
  // GameTime already counted for this scene, in whole engine seconds; later calls add only the rest.
  int gameTimeCountedUntil_ = -1;
  // The part of coinsEarned already added to "GameEarnings" by an earlier loss of this scene.
  int earningsCounted_ = 0;

  // Pickup and ticket helpers.
  platform::Routine HideAfter(ObjectRef effect, double seconds);
  platform::Routine CameraSwing();
  platform::Routine OpenBarrier();

  // Lost and not continued since: the only time a continue grant acts.
  bool levelLost_ = false;
  // Won: the only time a double-reward grant pays.
  bool levelWon_ = false;
  // The rating prompt comes up with the result panel of this win; an answer to it then only
  // closes it, as the results are already on screen.
  bool ratingDue_ = false;
  bool resultsStarted_ = false;
  // The fail panel's routine; a continue stops it so that it cannot show the panel again.
  platform::RoutineHandle failRoutine_;

  // Navigation helpers.
  bool RewardedAvailable() const;
  void ReportRewardedVideo(const char* placement, const char* reward);
};

}  // namespace game
