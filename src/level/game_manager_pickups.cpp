// What the player's vehicle reports on the road: coins, gifts, hits on other vehicles and toll
// barriers; the vehicle reset and the information line.
#include <cmath>
#include <limits>

#include "core/database_manager.h"
#include "core/money.h"
#include "core/sound_manager.h"
#include "level/atm_pay.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "level/vehicle_recovery.h"
#include "platform/media/particle_system.h"
#include "platform/packages/driving/camera_shake.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "vehicles/car_controller.h"

namespace game {

using platform::Engine;

using level_view::Show;
using level_view::ShowBox;

namespace {
SoundManager* Sound() { return SoundManager::instance.get().get(); }
}  // namespace

// effect comes by value, so the coroutine keeps its own copy while it waits after the caller has
// returned.
platform::Routine GameManager::HideAfter(ObjectRef effect, double seconds) {
  co_await platform::Seconds{seconds};
  Show(effect, false);
}

void GameManager::CoinPick() {
  DatabaseManager& db = *DatabaseManager::instance.get();
  db.AddCoins(100);
  ShowCoins(db.GetCoins());
  if (coinAnims.empty()) return;
  // The counter is a field that scripts and scene data can write: taken into the list's range here.
  const size_t at = coinsAnimCounter >= 0 ? size_t(coinsAnimCounter) % coinAnims.size() : 0;
  const ObjectRef& effect = coinAnims[at];
  Show(effect, true);
  StartRoutine(HideAfter(effect, 1));
  coinsAnimCounter = int((at + 1) % coinAnims.size());
}

void GameManager::GiftPick() {
  DatabaseManager& db = *DatabaseManager::instance.get();
  db.AddCoins(1000);
  ShowCoins(db.GetCoins());
  if (coinsPS) coinsPS->Play();
  Show(coinsGiftAnim, true);
  // Invoke gets the method's name as text, so renaming the method means changing this string too.
  Invoke("DisableCoinsGiftAnim", 1.7);
}

void GameManager::DisableCoinsGiftAnim() { Show(coinsGiftAnim, false); }

void GameManager::CarHit() {
  // 1
  if (rcc_camera)
    if (auto* shake = rcc_camera->gameObject().GetComponent<platform::CameraShake>()) shake->AddStress(1.0f);
  platform::DeviceFacts().Vibrate(400);  // a heavy impact
  if (SoundManager* sound = Sound()) sound->PlayOneShotClip(sound->carHitClip);
  // 2-3: the counter keeps going down after the loss; the loss itself happens once.
  if (hitCounter > std::numeric_limits<int>::min()) --hitCounter;
  ShowHits();
  if (hitCounter <= 0) MissionFail(0);
}

// Starts the toll stop: the vehicle is frozen, the camera swings to the barrier and the pay button
// appears. PayTicket then takes the fee, and OpenBarrier releases the vehicle and the follow
// camera.
void GameManager::TicketSystem(platform::Transform& t) {
  // 1: each barrier charges once.
  if (auto* collider = t.gameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  // 2-3
  FreezeVehicle(true);
  // Turned off before CameraSwing writes the pose, or both would move the camera.
  SetFollowCameraEnabled(false);
  if (auto* pay = t.gameObject().GetComponent<ATMPay>()) {
    camPos = pay->cameraPos;
    parkingAnim = pay->animator;
  } else {
    platform::Log::Error("GameManager: ticket zone {} has no ATMPay", t.gameObject().path());
    // Cleared so that nothing of an earlier barrier is used. CameraSwing then leaves the camera
    // where it is and OpenBarrier skips the animation, but the pay button still comes, so the
    // player can go on.
    camPos = nullptr;
    parkingAnim = nullptr;
  }
  // 4
  StartRoutine(CameraSwing());
}

void GameManager::TicketSystemAt(std::string path) {
  if (platform::SceneObject* zone = Engine::Get().FindPath(path))
    TicketSystem(zone->transform());
  else
    platform::Log::Error("GameManager: no ticket zone at {}", path);
}

platform::Routine GameManager::CameraSwing() {
  // 51 frame steps with the factor going 0, 0.02, ... 1: the last one lands on the pose.
  for (int step = 0; step <= 50; ++step) {
    float f = float(step) * 0.02f;
    if (rcc_camera && camPos) {
      platform::Transform& cam = rcc_camera->transform();
      cam.SetPositionAndRotation(glm::mix(cam.position(), camPos->position(), f),
                                 glm::slerp(cam.rotation(), camPos->rotation(), f));
    }
    co_await platform::NextFrame{};
  }
  Show(payButton, true);
}

void GameManager::PayTicket() {
  DatabaseManager& db = *DatabaseManager::instance.get();
  // 1: the fee needs more than 100 coins in hand.
  if (db.GetCoins() <= 100) {
    Show(notEnoughCoinsPanel, true);
    Show(crossButtonNotEnough, false);
    Invoke("EnableCrossButtonNotEnough", 3);
    return;
  }
  // 2
  Show(payButton, false);
  if (SoundManager* sound = Sound()) sound->PlayOneShotClip(sound->coinsBlastClip);
  db.SubtractCoins(100);
  ShowCoins(db.GetCoins());
  Show(coinCutAnim, true);
  StartRoutine(OpenBarrier());
}

platform::Routine GameManager::OpenBarrier() {
  // Keeps coinCutAnim on screen for a second; the vehicle stays frozen until the barrier's
  // animator is switched on.
  co_await platform::Seconds{1};
  if (parkingAnim) parkingAnim->SetEnabled(true);
  FreezeVehicle(false);
  SetFollowCameraEnabled(true);
  Show(coinCutAnim, false);
}

void GameManager::EnableCrossButtonNotEnough() { Show(crossButtonNotEnough, true); }

void GameManager::CloseNotEnoughCoinsPanel() { Show(notEnoughCoinsPanel, false); }

void GameManager::SetInfoText(std::string str) {
  ShowBox(infoText, true);
  if (infoText) infoText->text = std::move(str);
  Invoke("DisableInfoText", 3);
}

void GameManager::DisableInfoText() { ShowBox(infoText, false); }

void GameManager::ResetVehicle() {
  // 1: at most one reset every 3 s.
  double now = Engine::Get().time();
  if (!(now > double(resetTime) + 3) || !vehicleTransform) return;
  // 2: back on the nearest road, facing along it; in a scene without roads, upright on its
  // heading and lifted clear of whatever it is stuck on.
  FreezeVehicle(true);
  platform::Transform& v = *vehicleTransform;
  auto* recovery = Engine::Get().FindObjectOfType<VehicleRecovery>();
  if (!recovery || !recovery->PlaceOnRoad(v)) {
    platform::Vec3 forward = v.forward();
    float heading = std::atan2(forward.x, forward.z);
    v.SetPositionAndRotation(v.position() + platform::Vec3(0, 3, 0), glm::angleAxis(heading, platform::Vec3(0, 1, 0)));
  }
  // 3-4
  resetTime = float(now);
  if (CarController* car = VehicleCar();
      car && (car->vehicleType == VehicleType::Quad || car->vehicleType == VehicleType::Truck))
    PutTrailerBack(*car);
  // 5
  Invoke("DisableKinematic", 0.5);
}

void GameManager::DisableKinematic() {
  // Ends the freeze half a second after ResetVehicle began it, for the vehicle and its trailer
  // together.
  FreezeVehicle(false);
  FreezeVehicleTrailer(false);
}

}  // namespace game
