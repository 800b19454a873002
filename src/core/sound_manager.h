// The game's one audio component: background music, one-shot effects and the named clips.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace game {

// Keeps sources and clips as plain fields. Callers choose a clip and pass it to PlayOneShotClip,
// so a new sound needs a field and its registration, but no new method.
class SoundManager final : public platform::Component {
 public:
  using Clip = std::shared_ptr<platform::AudioClip>;
  // OnCreate passes this to KeepFirstOfRun, so do not count on it before a component has been
  // created.
  static inline platform::ProcessStatic<platform::Ref<SoundManager>> instance;

  platform::Ref<platform::AudioSource> bgAudioSource;
  // Shared by all effects, so a volume change or stop here touches every one of them.
  platform::Ref<platform::AudioSource> soundsAudioSource;
  Clip buttonClickClip, coinPopClip, coinPickClip, nitroPickClip, explosionClip, purchaseClip, levelCompleteClip,
      coinsCounting, bipClip, beepClip, brilliant, coinsBlastClip, phoneRingClip, typingClip, carHitClip,
      waterShowerClip, sprayClip;

  static void Describe(platform::TypeInfo<SoundManager>& t);

  void PlayOneShotClip(const Clip& clip);
  void StopOneShotClip();
  void SetSoundFx(float volume);
  void SetMusicFx(float volume);
  void StartBgMusic();
  void StopBgMusic();

 protected:
  void OnCreate() override;
};

// Start-up scene: moves on to build index 1 after `time` seconds.
class SceneSwitch_Vorn final : public platform::Component {
 public:
  int time = 2;
  int scene = 1;
  static void Describe(platform::TypeInfo<SceneSwitch_Vorn>& t) {
    t.field("time", &SceneSwitch_Vorn::time)
        .field("scene", &SceneSwitch_Vorn::scene)
        .method("Switch", &SceneSwitch_Vorn::Switch);
  }
  void Switch() { platform::Engine::Get().LoadScene(1); }

 protected:
  // The call goes by name, so the string must match the one registered in Describe.
  void OnStart() override { Invoke("Switch", time); }
};

}  // namespace game
