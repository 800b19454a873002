// GameManager: the level controller of the "game" scene. One header; the behaviour is split by
// concern: start and briefing (game_manager_start.cpp), task chain, outcome, pickups, navigation.
#pragma once

#include "menus/game_texts.h"
#include <memory>
#include <string>
#include <vector>

#include "core/level_data.h"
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
  std::string colonText = " : ";
  TransformRef vehicleTransform;
  TransformRef truckTransform, quadTransform, vanTransform;
  platform::RoutineHandle conversationCoroutine, timerCoroutine;

  // ---- scene references: start and briefing ----
  std::vector<platform::Template> levelsPrefabs;
  std::vector<platform::Template> trucksPrefabs, quadPrefabs, vanPrefabs;
  platform::Template freeModePrefab;
  TransformRef freeModePos;
  platform::Ref<platform::FollowCamera> rcc_camera;
  platform::Ref<platform::TrafficController> aiContoller;
  std::shared_ptr<platform::Material> dirtMat;
  ObjectRef conversationPanel, jobsPanel, staticConversationPopup, nextConversationButton, callGirl, job1Tick, job2Tick;
  TextRef conversationText;
  ObjectRef gameplayPanel, rccControlPanel, objectivePanel;
  TextRef coinsTextGameplay, cashTextGameplay, hitText, timerText, currentTaskText;
  TransformRef energyBar;
  std::shared_ptr<platform::Sprite> energyBarUp;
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
  ObjectRef taskSuccessPanel;
  TextRef taskSuccessText;
  ObjectRef adsCallerTaskSuccess;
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
  ObjectRef paintPanel;
  ObjectRef damageObj;
  ImageRef parkingFillImage;
  std::shared_ptr<platform::Material> arrowsMat;
  platform::Vec2 arrowsOffset{0, 0};
  std::shared_ptr<platform::Material> groundArrowMat;
  std::shared_ptr<platform::Texture> groundArrowRedTexture, groundArrowGreenTexture;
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

  // ---- countdown and outcome ----
  bool isRevived = false;
  int coinsEarned = 0;
  ObjectRef missionCompletePanel, missionFailPanel, notEnoughCoinsPanel, rateUsPanel;
  TextRef coinsEarnedTextGameComplete, cashEarnedTextGameComplete, totalCoinsTextGameComplete, totalCashTextGameComplete;
  TextRef coinsTextGameover, cashTextGameover;
  platform::Ref<platform::Button> continueButtonFail;
  TextRef continueTextFail;
  ImageRef continueFillImage;

  platform::Routine TimerCoroutine();
  void MissionComplete();
  void MissionFail(int reason);
  void CalculateGameTime();
  platform::Routine MissionCompleteCoroutine();
  platform::Routine MissionFailCoroutine();

  // ---- pickups, collisions and tickets ----
  std::vector<ObjectRef> coinAnims;
  int coinsAnimCounter = 0;
  ObjectRef coinsGiftAnim;
  platform::Ref<platform::ParticleSystem> coinsPS;
  TransformRef camPos;
  platform::Ref<platform::Animator> parkingAnim;
  ObjectRef payButton;
  ObjectRef coinCutAnim;
  ObjectRef crossButtonNotEnough;
  TextRef infoText;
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
  ObjectRef pausePanel, loadingPanel;
  ObjectRef adsCallerEnd;
  ObjectRef energyBarPanel;
  std::shared_ptr<platform::Sprite> energyBarDown;
  TextRef energyText;
  ObjectRef energyAnim1, energyAnim4;
  int currentReward = 0;
  ObjectRef doubleRewardButton;
  ObjectRef freeStickerPanel;
  int currentSticker = 0;
  std::vector<platform::Ref<platform::StickerButton>> p3DButtons;
  platform::Ref<platform::Button> rateNowButton;
  std::vector<ImageRef> starsImage;
  std::shared_ptr<platform::Sprite> yellowStar, grayStar;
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
  void ShowTime();
  // A level or vehicle index outside its list (an old or damaged profile) falls back to 0.
  int CheckedIndex(int index, size_t size, const char* what);
  platform::SceneObject* Spawn(const platform::Template& t);
  platform::SceneObject* Spawn(const platform::Template& t, const platform::Transform& pose);
  platform::SceneObject* SpawnVehicle(VehicleType type);
  // A parked service truck stands at 1.35 times its template's size, however often it parks.
  void ScaleParkedTruck(platform::SceneObject& truck);
  // A hand wash's service truck: its crew steps off to work at the wash site (it stays there), and
  // the shared dirt and soap overlays are left to the vehicle being washed.
  void PrepareServiceTruck(platform::SceneObject& truck);
  void StripWashOverlays(platform::SceneObject& vehicle) const;
  // Both overlays clear: a level starts, and the menu shows, with clean vehicles.
  void ClearWashOverlays();
  platform::Ref<platform::SceneObject> serviceTruck_;
  // The result panel the energy panel stands in for while it is open.
  platform::Ref<platform::SceneObject> panelUnderEnergy_;
  const Task& CurrentTask() const { return levelObjective->taskHandler.tasks.at(size_t(currentTask)); }

  // Task chain helpers.
  void SetUpTask(const Task& task);
  void ApplyControlType(ControlType type);
  platform::SceneObject* SpawnForTask(const Task& task);
  void MoveCameraTo(const TransformRef& pose);
  void SetFollowCameraEnabled(bool on);
  platform::Rigidbody* VehicleBody() const;
  CarController* VehicleCar() const;
  void FreezeVehicle(bool frozen);
  // Freezes or releases the trailer of a quad or truck; other vehicles have none.
  void FreezeVehicleTrailer(bool frozen);
  void SetVehicleControl(bool on);
  void WaterStep();
  void DeveloperKeys();
  int focusLossesSeen_ = 0;  // the window's focus losses already answered with a pause
  void PaintCheck();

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
  void ShowCoins(int coins);

  // Lost and not continued since: the only time a continue grant acts.
  bool levelLost_ = false;
  // Won: the only time a double-reward grant pays.
  bool levelWon_ = false;
  // The fail panel's routine; a continue stops it so that it cannot show the panel again.
  platform::RoutineHandle failRoutine_;

  // Navigation helpers.
  bool RewardedAvailable() const;
  void ReportRewardedVideo(const char* placement, const char* reward);
  void LightEnergySegments(int count);
  void EnergyDisplay();
};
