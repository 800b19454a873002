// The audio mixer: every sounding voice of every AudioSource, advanced in unscaled time (a
// paused game still plays its sounds out), the master volume, and a count of plays per clip
// name that scripts check. The application creates one per process state after the engine;
// Current() reaches it. Headless runs keep the voices without making a sound; the windowed
// backend pulls samples with MixInto.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/audio_clip.h"

namespace platform {

class AudioSource;

class AudioMixer final : public EngineService {
 public:
  struct VoiceInfo {
    const AudioSource* source;
    std::shared_ptr<AudioClip> clip;
    double position;  // seconds into the clip
    bool oneShot;
    bool loop;
    float gain;  // source volume times the one-shot scale (zero when muted), before the master
  };

  AudioMixer();  // registers with the running engine, if any
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  static AudioMixer* Current();

  // The listener's overall volume, 0..1; lives for the process state.
  static void SetMasterVolume(float volume);
  static float MasterVolume();

  // ---- used by AudioSource ----
  // Starts a voice. A main voice replaces the source's previous main voice; one-shots add up.
  void StartVoice(const AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot);
  // Stops the source's main voice only, or every voice of the source.
  void StopVoices(const AudioSource* source, bool mainOnly);
  bool IsSounding(const AudioSource* source) const;
  bool IsMainPlaying(const AudioSource* source) const;
  double MainPosition(const AudioSource* source) const;

  // ---- inspection (tests, the automation driver) ----
  std::vector<VoiceInfo> Voices() const;
  size_t VoiceCount() const;
  size_t VoiceCount(const AudioSource* source) const;
  // Plays (Play and PlayOneShot) of a clip by asset name since this mixer started.
  int PlayCount(std::string_view clipName) const;
  const std::map<std::string, int, std::less<>>& playCounts() const { return playCounts_; }

  // Silences every voice and forgets the play counts (a relaunch that keeps this mixer).
  void Reset();

  // Moves every voice on by `seconds`, ends finished voices and drops voices whose source is
  // gone; volumes and loop flags are re-read from the sources. Runs at each frame start.
  void Advance(double seconds);

  // Adds every voice into `out` (frames x channels, interleaved, cleared first) at the device's
  // rate, scaled by the master volume and clipped to -1..1. Safe to call from the audio thread.
  void MixInto(float* out, int frames, int sampleRate, int channels = 1);

  void OnFrameBegin() override;

 private:
  struct Voice {
    Ref<AudioSource> source;
    const AudioSource* sourceKey;  // identity only; never dereferenced
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // seconds, game side
    double cursor = 0;    // samples, device side
    float volumeScale = 1;
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    bool drained = false;  // the device side reached the end of a non-looping clip
  };
  static float Gain(const AudioSource& s, float volumeScale);
  static float Pitch(const AudioSource& s);
  static bool Owns(const Voice& v, const AudioSource* source);

  mutable std::mutex mutex_;  // the voices are shared with the audio device's thread
  std::vector<Voice> voices_;
  std::map<std::string, int, std::less<>> playCounts_;
  std::atomic<float> master_{1};
  Engine* engine_ = nullptr;
};

}  // namespace platform
