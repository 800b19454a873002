/*
 * Turns the vehicle's trigger overlaps and collisions into calls on the current level, which is
 * looked up afresh and may be absent. Coins and gifts are handled at once, while dirt and parking
 * take time. Entering dirt sets a flag that Update works off by raising the dirt material's alpha,
 * and entering a parking point starts ParkingFill, which fires onParked when the bar is full.
 * Leaving either area early stops its progress.
 */
#include "vehicles/car_controller.h"

#include "core/game_texts.h"

#include <algorithm>

#include "core/level_link.h"
#include "core/sound_manager.h"
#include "core/static_objects.h"
#include "platform/media/particle_system.h"
#include "platform/packages/driving/trailer.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/packages/driving/vehicle_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"

namespace game {

void CarController::Describe(platform::TypeInfo<CarController>& t) {
  t.field("dirtColor", &CarController::dirtColor)
      .field("soapColor", &CarController::soapColor)
      .field("isDirt", &CarController::isDirt)
      .field("isSoap", &CarController::isSoap)
      .field("TicketTrigger", &CarController::TicketTrigger)
      .field("truckTrailer", &CarController::truckTrailer)
      .field("truckAnimator", &CarController::truckAnimator)
      .field("trailerStartPos", &CarController::trailerStartPos)
      .field("trailerStartRot", &CarController::trailerStartRot)
      .field("vehicleType", &CarController::vehicleType)
      .field("washingHandler", &CarController::washingHandler)
      .field("bodyMat", &CarController::bodyMat)
      .field("parkingPoint", &CarController::parkingPoint)
      .field("fillSpeed", &CarController::fillSpeed)
      .field("onParked", &CarController::onParked);
}

void CarController::OnCreate() {
  baseScale_ = transform().localScale();
  // The player's vehicle puffs exhaust and raises dust when it brakes hard.
  if (gameObject().GetComponent<platform::VehicleController>() &&
      !gameObject().GetComponent<platform::VehicleEffects>())
    gameObject().AddComponent<platform::VehicleEffects>();
  switch (vehicleType) {
    case VehicleType::Quad:
    case VehicleType::Truck:
      // The trailer's local pose is recorded here, at creation; without a trailer the two fields
      // keep their existing values.
      if (truckTrailer) {
        trailerStartPos = truckTrailer->localPosition();
        trailerStartRot = truckTrailer->localRotation();
      }
      break;
    case VehicleType::Car:
      if (bodyMat) bodyMat->SetColor("_ReflectColor", {0, 0, 0, 1});
      break;
    case VehicleType::Van: break;
  }
}

void CarController::Sparkle(const platform::Vec3& at) {
  // One emitter is created at the first pickup, then moved and replayed for later ones.
  if (!sparkle_)
    sparkle_ = platform::AddParticleEffect(transform(), platform::ParticleEffect::Sparkle, "PickupSparkle");
  sparkle_->transform().SetPosition(at);
  sparkle_->Play();
}

// A Trailer component takes precedence; a plain Rigidbody is switched only when there is none.
// Without a trailer the call does nothing.
void CarController::FreezeTrailer(bool frozen) {
  if (!truckTrailer) return;
  if (auto* trailer = truckTrailer->gameObject().GetComponent<platform::Trailer>())
    trailer->Freeze(frozen);
  else if (auto* body = truckTrailer->gameObject().GetComponent<platform::Rigidbody>())
    body->isKinematic = frozen;
}

void CarController::Update() {
  LevelLink* level = LevelLink::Current();
  // Alpha climbs by 0.005 per frame, about 200 frames from clear to full, and the next frame
  // clears the flag and shows the message. Alpha survives leaving the dirt, so a vehicle that left
  // at 0.4 needs about 120 more frames on its return.
  if (isDirt) {
    if (dirtColor.a < 1) {
      // Clamped: 0.005 has no exact float, and the sum of its steps passes 1.
      dirtColor.a = std::min(dirtColor.a + 0.005f, 1.f);
    } else {
      isDirt = false;
      if (level) level->SetInfoText(Localize(game_text::InfoTakeToStation));
    }
    if (level && level->dirtMat()) level->dirtMat()->SetColor(StaticObjects::_Color, dirtColor);
  } else if (isSoap) {
    // Reached only while isDirt is false, so soap waits until the dirt has finished. At 0.01 per
    // frame it takes about 100 frames to go from clear to full.
    if (soapColor.a < 1)
      soapColor.a = std::min(soapColor.a + 0.01f, 1.f);
    else
      isSoap = false;
    if (level && level->soapMat()) level->soapMat()->SetColor(StaticObjects::_Color, soapColor);
  }
}

void CarController::OnTriggerEnter(platform::Collider& other) {
  LevelLink* level = LevelLink::Current();
  platform::SceneObject& o = other.gameObject();
  SoundManager* sound = SoundManager::instance.get().get();
  if (o.CompareTag(StaticObjects::Coin)) {
    Sparkle(o.transform().position());
    o.SetActive(false);
    if (sound) sound->PlayOneShotClip(sound->coinPickClip);
    if (level) level->CoinPick();
  } else if (o.CompareTag(StaticObjects::Dirt)) {
    isDirt = true;
  } else if (o.CompareTag(StaticObjects::Gift)) {
    Sparkle(o.transform().position());
    o.SetActive(false);
    if (sound) sound->PlayOneShotClip(sound->coinPickClip);
    if (level) level->GiftPick();
  } else if (o.CompareTag(StaticObjects::ParkingPoint)) {
    if (platform::Image* fill = level ? level->parkingFillImage() : nullptr) {
      // ParkingFill reads its progress back from this image, so an amount left over from an
      // earlier attempt would shorten the wait.
      fill->SetFillAmount(0);
      if (auto* bar = fill->transform().parent()) bar->gameObject().SetActive(true);
    }
    // Two routines running together would both add to the bar and fill it twice as fast.
    if (parkingCoroutine.running()) StopRoutine(parkingCoroutine);
    parkingCoroutine = StartRoutine(ParkingFill());
  } else if (o.CompareTag(TicketTrigger)) {
    if (level) level->TicketSystem(other.transform());
  }
}

void CarController::OnTriggerExit(platform::Collider& other) {
  LevelLink* level = LevelLink::Current();
  platform::SceneObject& o = other.gameObject();
  if (o.CompareTag(StaticObjects::ParkingPoint)) {
    if (platform::Image* fill = level ? level->parkingFillImage() : nullptr) {
      fill->SetFillAmount(0);
      if (auto* bar = fill->transform().parent()) bar->gameObject().SetActive(false);
    }
    // Stopping the routine is what cancels the parking; hiding the bar alone would let it run on
    // to onParked.
    if (parkingCoroutine.running()) StopRoutine(parkingCoroutine);
  } else if (o.CompareTag(StaticObjects::Dirt)) {
    isDirt = false;
  }
}

void CarController::OnContactStart(const platform::Contact& c) {
  if (c.other && c.other->CompareTag(StaticObjects::Vehicle))
    if (LevelLink* level = LevelLink::Current()) level->CarHit();
}

platform::Routine CarController::ParkingFill() {
  for (;;) {
    LevelLink* level = LevelLink::Current();
    platform::Image* image = level ? level->parkingFillImage() : nullptr;
    if (!image) co_return;
    platform::Image& fill = *image;
    // With fillSpeed at 0.02, 49 steps reach about 0.98 and the fiftieth about 1. The limit lies
    // below 1 because a sum of float steps may end just short of it.
    if (fill.fillAmount() < 0.99f) {
      co_await StaticObjects::waitFrame;
      fill.SetFillAmount(fill.fillAmount() + fillSpeed);
      continue;
    }
    // Invoked while the bar is still full and visible; it is emptied and hidden once this call
    // returns.
    onParked.Invoke();
    fill.SetFillAmount(0);
    if (auto* bar = fill.transform().parent()) bar->gameObject().SetActive(false);
    co_return;
  }
}

}  // namespace game
