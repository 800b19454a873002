// Audio clips: mono float samples at 44100 Hz, synthesised from a short description so that
// content needs no sound files.
//
// content/clips/<name>.json or inline: {"synth": kind, "duration": s, "frequency": hz,
// "volume": peak 0..1, "repeat": clicks per second (click), "bpm": n, "bars": n (music),
// "seed": n (noise)}. Kinds: ring (phone), click (button; with "repeat" a run of typing ticks),
// coin, water (noise loop), whoosh, beep, horn, thud (crash, explosion), jingle (success),
// sting (failure), music (a looping I-V-vi-IV chord progression), engine (an idling engine, a
// loop to play at a pitch), squeal (tyres, a loop).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace platform {

class AudioClip : public Asset {
 public:
  static constexpr int kSampleRate = 44100;
  using Samples = std::vector<float>;  // mono, -1..1
  using Maker = std::function<std::shared_ptr<const Samples>()>;

  int sampleRate = kSampleRate;

  // The samples. A synthesised clip makes them the first time they are read (nothing reads them
  // where no audio device plays); safe from any thread.
  const Samples& samples() const;
  size_t sampleCount() const { return count_; }
  double length() const { return sampleRate > 0 ? double(count_) / sampleRate : 0; }

  static std::shared_ptr<AudioClip> Create(std::string name, Samples samples, int sampleRate = kSampleRate);
  // A clip of `count` samples that `make` produces on first read.
  static std::shared_ptr<AudioClip> Deferred(std::string name, size_t count, Maker make, int sampleRate = kSampleRate);
  static std::vector<std::string> SynthNames();

 private:
  size_t count_ = 0;
  Maker make_;
  mutable std::once_flag made_;
  mutable std::shared_ptr<const Samples> samples_;
};
template <>
struct AssetTraits<AudioClip> {
  static constexpr const char* kind = "audio clip";
};

}  // namespace platform
