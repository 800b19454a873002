// VehicleAudio: the sound of the vehicle the player drives: an engine note whose pitch and
// loudness follow the speed and the throttle, and a tyre squeal while the tyres scrub (hard
// braking, a locked wheel, a slide). Both are loops on sources of their own, at the volume of the
// game's effects; they fall silent when the level is over or the vehicle has no driver.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/audio_clip.h"

namespace platform {
class AudioSource;
class VehicleController;
}  // namespace platform

class VehicleAudio final : public platform::Component {
 public:
  std::shared_ptr<platform::AudioClip> engineClip, squealClip;
  // The vehicle to listen to; unset: the level controller's current vehicle.
  platform::Ref<platform::Transform> vehicle;
  float idlePitch = 0.8f;  // at a standstill
  float topPitch = 2.4f;   // at the vehicle's top speed
  float idleVolume = 0.25f, fullVolume = 0.7f;
  float squealVolume = 0.6f;
  float response = 6;  // how fast the note follows, per second

  static void Describe(platform::TypeInfo<VehicleAudio>& t);

  platform::AudioSource* engineSource() const { return engine_.get(); }
  platform::AudioSource* squealSource() const { return squeal_.get(); }

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDisable() override;

 private:
  platform::VehicleController* Listened() const;
  void Silence();

  platform::Ref<platform::AudioSource> engine_, squeal_;
  float pitch_ = 0.8f;
};
