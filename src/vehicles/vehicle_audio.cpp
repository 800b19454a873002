/*
 * Drives two looping sources from the state of one vehicle. OnCreate builds the sources without
 * starting them, and Update decides on each frame whether they sound. Listened picks the vehicle,
 * or returns null when nothing should be heard, in which case both loops stop. Otherwise speed and
 * throttle shape the engine note, and skid switches the squeal. The engine pitch is eased between
 * frames, while volumes take effect at once.
 */
#include "vehicles/vehicle_audio.h"

#include <algorithm>
#include <cmath>

#include "level/game_manager.h"
#include "menus/sound_manager.h"
#include "platform/media/audio_source.h"
#include "platform/packages/driving/vehicle_controller.h"

using platform::AudioSource;
using platform::VehicleController;

void VehicleAudio::Describe(platform::TypeInfo<VehicleAudio>& t) {
  t.field("engineClip", &VehicleAudio::engineClip)
      .field("squealClip", &VehicleAudio::squealClip)
      .field("vehicle", &VehicleAudio::vehicle)
      .field("idlePitch", &VehicleAudio::idlePitch)
      .field("topPitch", &VehicleAudio::topPitch)
      .field("idleVolume", &VehicleAudio::idleVolume)
      .field("fullVolume", &VehicleAudio::fullVolume)
      .field("squealVolume", &VehicleAudio::squealVolume)
      .field("response", &VehicleAudio::response);
}

void VehicleAudio::OnCreate() {
  auto loop = [this](const char* name, const std::shared_ptr<platform::AudioClip>& clip) {
    auto* o = platform::Engine::Get().CreateObject(name, &transform());
    auto* source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->clip = clip;
    return source;
  };
  engine_ = loop("EngineNote", engineClip);
  squeal_ = loop("TyreSqueal", squealClip);
  pitch_ = idlePitch;
}

// An assigned vehicle bypasses the game-over and pause checks, which apply only when the level
// controller supplies the vehicle.
VehicleController* VehicleAudio::Listened() const {
  platform::Transform* v = vehicle.get();
  if (!v) {
    GameManager* gm = GameManager::instance.get().get();
    if (!gm || gm->isGameOver || gm->isPaused) return nullptr;
    v = gm->vehicleTransform.get();
  }
  if (!v || !v->gameObject().activeInHierarchy()) return nullptr;
  auto* car = v->gameObject().GetComponent<VehicleController>();
  // A vehicle nobody drives (parked, washed, in a cut scene) makes no engine sound.
  return car && (car->canControl || car->hasCodeInputs()) ? car : nullptr;
}

void VehicleAudio::Silence() {
  for (AudioSource* s : {engine_.get(), squeal_.get()})
    if (s && s->isPlaying()) s->Stop();
}

// The loops would otherwise play on, since stopping them is normally left to Update.
void VehicleAudio::OnDisable() { Silence(); }

void VehicleAudio::Update() {
  VehicleController* car = Listened();
  AudioSource* engine = engine_.get();
  AudioSource* squeal = squeal_.get();
  if (!car || !engine || !squeal) {
    Silence();
    return;
  }
  float effects = 1;
  if (SoundManager* sound = SoundManager::instance.get().get(); sound && sound->soundsAudioSource)
    effects = sound->soundsAudioSource->volume;
  const float dt = float(platform::Time::deltaTime());
  // Exponential easing closes the same share of the gap in a given time whatever the frame rate:
  // response 6 with a frame of 1/60 second gives about 0.095. With a positive response it does not
  // exceed 1, so the pitch cannot overshoot.
  const float follow = 1 - std::exp(-response * dt);
  const float share = car->maxSpeed > 0 ? std::clamp(car->speedKmh() / car->maxSpeed, 0.f, 1.f) : 0.f;
  const float throttle = std::clamp(car->throttleInput(), 0.f, 1.f);
  // Revs rise with the speed, and a little more while the throttle is pressed.
  const float wanted = idlePitch + (topPitch - idlePitch) * share + 0.25f * throttle;
  // With the default pitches, half of top speed at full throttle asks for 0.8 + 0.8 + 0.25 = 1.85.
  pitch_ += (wanted - pitch_) * follow;
  engine->pitch = pitch_;
  // The larger of speed and throttle counts, so full throttle at a standstill already gives the
  // full volume.
  engine->volume = effects * (idleVolume + (fullVolume - idleVolume) * std::max(share, throttle));
  if (!engine->isPlaying()) engine->Play();

  const float skid = car->skid();
  if (skid > 0.05f) {
    squeal->volume = effects * squealVolume * std::clamp(skid, 0.f, 1.f);
    squeal->pitch = 0.9f + 0.2f * share;
    if (!squeal->isPlaying()) squeal->Play();
  } else if (squeal->isPlaying()) {
    squeal->Stop();
  }
}
