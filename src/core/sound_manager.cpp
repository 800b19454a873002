/*
 * Drives two audio sources, one for background music and one for effects, each with its own volume
 * and stop. Every call checks the source it needs first, so a missing reference means silence, not
 * a crash.
 */
#include "core/sound_manager.h"

#include "platform/engine/first_of_run.h"

namespace game {

void SoundManager::Describe(platform::TypeInfo<SoundManager>& t) {
  // These strings are the names the fields are looked up by, so renaming one must go together with
  // the data that uses it.
  t.field("bgAudioSource", &SoundManager::bgAudioSource).field("soundsAudioSource", &SoundManager::soundsAudioSource);
  t.field("buttonClickClip", &SoundManager::buttonClickClip)
      .field("coinPopClip", &SoundManager::coinPopClip)
      .field("coinPickClip", &SoundManager::coinPickClip)
      .field("nitroPickClip", &SoundManager::nitroPickClip)
      .field("explosionClip", &SoundManager::explosionClip)
      .field("purchaseClip", &SoundManager::purchaseClip)
      .field("levelCompleteClip", &SoundManager::levelCompleteClip)
      .field("coinsCounting", &SoundManager::coinsCounting)
      .field("bipClip", &SoundManager::bipClip)
      .field("beepClip", &SoundManager::beepClip)
      .field("brilliant", &SoundManager::brilliant)
      .field("coinsBlastClip", &SoundManager::coinsBlastClip)
      .field("phoneRingClip", &SoundManager::phoneRingClip)
      .field("typingClip", &SoundManager::typingClip)
      .field("carHitClip", &SoundManager::carHitClip)
      .field("waterShowerClip", &SoundManager::waterShowerClip)
      .field("sprayClip", &SoundManager::sprayClip);
  t.method("PlayOneShotClip", &SoundManager::PlayOneShotClip)
      .method("StopOneShotClip", &SoundManager::StopOneShotClip)
      .method("SetSoundFx", &SoundManager::SetSoundFx)
      .method("SetMusicFx", &SoundManager::SetMusicFx)
      .method("StartBgMusic", &SoundManager::StartBgMusic)
      .method("StopBgMusic", &SoundManager::StopBgMusic);
}

void SoundManager::OnCreate() { platform::KeepFirstOfRun(this, instance); }

// An empty clip is ignored, so callers may pass a clip field that was never filled in.
void SoundManager::PlayOneShotClip(const Clip& clip) {
  if (soundsAudioSource && clip) soundsAudioSource->PlayOneShot(clip);
}
// Stops the effects source as a whole; a single effect cannot be picked out.
void SoundManager::StopOneShotClip() {
  if (soundsAudioSource) soundsAudioSource->Stop();
}
void SoundManager::SetSoundFx(float volume) {
  if (soundsAudioSource) soundsAudioSource->volume = volume;
}
// Changes only the volume; whether the music runs is up to StartBgMusic and StopBgMusic.
void SoundManager::SetMusicFx(float volume) {
  if (bgAudioSource) bgAudioSource->volume = volume;
}
void SoundManager::StartBgMusic() {
  if (bgAudioSource) bgAudioSource->Play();
}
void SoundManager::StopBgMusic() {
  if (bgAudioSource) bgAudioSource->Stop();
}

}  // namespace game
