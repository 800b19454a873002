// AudioSource: plays a main clip (Play, Stop, loop) and any number of overlapping one-shots
// through the AudioMixer. A source that is disabled or whose object goes inactive falls silent.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/audio_clip.h"

namespace platform {

class AudioSource final : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  // Playback speed and pitch together (1: as recorded; 0.25..4), read every frame, so an engine
  // note can follow the engine.
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;  // start `clip` each time the source is enabled
  bool mute = false;

  // Starts `clip` from its beginning (restarting it when it already plays).
  void Play();
  // Silences the main clip and every one-shot of this source.
  void Stop();
  // Plays `c` once on top of whatever this source is playing.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
  // True while the main clip or any one-shot is still sounding.
  bool isPlaying() const;
  // Seconds into the main clip (0 when it does not play).
  double time() const;

  static void Describe(TypeInfo<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CanPlay(const char* what) const;
};

}  // namespace platform
