// Audio clips: mono float samples at 44100 Hz, synthesised from a short description so that
// content needs no sound files.
//
// content/clips/<name>.json or inline: {"synth": kind, "duration": s, "frequency": hz,
// "volume": peak 0..1, "repeat": clicks per second (click), "bpm": n, "bars": n (music),
// "seed": n (noise)}. Kinds: ring (phone), click (button; with "repeat" a run of typing ticks),
// coin, water (noise loop), whoosh, beep, horn, thud (crash, explosion), jingle (success),
// sting (failure), music (a looping I-V-vi-IV chord progression).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace platform {

class AudioClip : public Asset {
 public:
  static constexpr int kSampleRate = 44100;

  std::vector<float> samples;  // mono, -1..1
  int sampleRate = kSampleRate;

  double length() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }

  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);
  static std::vector<std::string> SynthNames();
};
template <>
struct AssetTraits<AudioClip> {
  static constexpr const char* kind = "audio clip";
};

}  // namespace platform
