/*
 * Turns a short JSON description into a mono clip whose samples are computed on first read.
 * Synthesize checks the description, picks a generator from the Kinds table, fixes the sample
 * count and gives Deferred a closure; samples() later runs that closure once, and it goes through
 * Made, which runs the generator, scales the result to the wanted peak and caches it for the
 * process. Generators share one form: they allocate p.count samples and compute each from its
 * time, i / kRate. Their raw level is free, because Made normalises it.
 */
#include "platform/media/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "platform/media/asset_json.h"
#include "platform/media/loaders.h"

namespace platform {

using namespace media_detail;

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, Samples samples, int sampleRate) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  // The size is taken before the move on the next line, which leaves the vector empty.
  c->count_ = samples.size();
  c->samples_ = std::make_shared<const Samples>(std::move(samples));
  c->sampleRate = sampleRate;
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, size_t count, Maker make, int sampleRate) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->count_ = count;
  c->make_ = std::move(make);
  c->sampleRate = sampleRate;
  return c;
}

const AudioClip::Samples& AudioClip::samples() const {
  // Threads that read at the same time wait here until one of them has finished, and later reads
  // only pass the flag. If the maker throws, the flag stays unset and the next read tries again.
  std::call_once(made_, [this] {
    if (make_ && !samples_) samples_ = make_();
    if (!samples_ || samples_->size() != count_) {
      // A maker that disagrees with the length it promised would shift every position read.
      auto fixed = std::make_shared<Samples>(samples_ ? *samples_ : Samples{});
      // Works on a copy because the maker's samples are const and may be shared through the cache
      // in Made. A short result is padded with zeros, a long one is cut, and a null one becomes
      // count_ samples of silence.
      fixed->resize(count_);
      samples_ = std::move(fixed);
    }
  });
  return *samples_;
}

namespace {

constexpr float kRate = float(AudioClip::kSampleRate);

struct SynthParams {
  float duration, frequency, volume, repeat, bpm;
  int bars;
  uint32_t seed;
  size_t count;  // samples the clip holds
};

// Deterministic white noise: the same description always gives the same samples.
struct Noise {
  uint32_t state;
  // Xorshift can't leave a state of 0 and would give a constant, so seed 0 becomes 1; seeds 0 and
  // 1 therefore sound the same.
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  float operator()() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 4294967295.f * 2 - 1;
  }
};

// Simple one-pole low-pass filter.
struct LowPass {
  float y = 0;
  float operator()(float x, float cutoffHz) {
    // The share of the gap to the input that is closed per sample: a 1200 Hz cutoff gives about
    // 0.157, 300 Hz about 0.042. Only y carries over between calls, so the cutoff may change from
    // sample to sample, as Whoosh does.
    float a = 1 - std::exp(-2 * std::numbers::pi_v<float> * cutoffHz / kRate);
    y += a * (x - y);
    return y;
  }
};

float Sine(float phaseCycles) { return std::sin(2 * std::numbers::pi_v<float> * phaseCycles); }
// Rises through 0 at phase 0 and jumps from 1 to -1 at half a cycle: 0.25 gives 0.5, 0.75 gives
// -0.5.
float Saw(float phaseCycles) { return 2 * (phaseCycles - std::floor(phaseCycles + 0.5f)); }
// Starts a cycle at -1, not 0, and peaks at half a cycle, so a note that begins at phase 0 needs
// an attack to avoid a click.
float Triangle(float phaseCycles) { return 2 * std::abs(Saw(phaseCycles)) - 1; }
float SoftSquare(float phaseCycles) { return std::tanh(3 * Sine(phaseCycles)); }

// Linear attack and release inside [0, length].
float Envelope(float t, float length, float attack, float release) {
  if (t < 0 || t > length) return 0;
  float e = 1;
  if (attack > 0 && t < attack) e = t / attack;
  // Where attack and release overlap in a short sound, the lower ramp wins. With length 0.4 and
  // release 0.02, t = 0.39 gives 0.5.
  if (release > 0 && t > length - release) e = std::min(e, (length - t) / release);
  return std::max(e, 0.f);
}

// Rounds up, so a fraction of a sample still gets its slot: 0.005 s is 220.5 samples and becomes
// 221.
size_t Count(float seconds) { return size_t(std::ceil(seconds * kRate)); }

std::vector<float> Ring(const SynthParams& p) {
  std::vector<float> s(p.count);
  float f2 = p.frequency * 1.0909f;  // the classic two-tone ring (440 + 480 Hz)
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    float cycle = std::fmod(t, 3.f);  // ring-ring, pause
    bool on = cycle < 0.4f || (cycle >= 0.6f && cycle < 1.0f);
    // Time within the current burst, so both bursts share one envelope: cycle 0.7 gives 0.1.
    // Between the bursts it is negative, but the gate is already 0 there.
    float local = cycle < 0.4f ? cycle : cycle - 0.6f;
    float gate = on ? Envelope(local, 0.4f, 0.01f, 0.02f) : 0;
    float trem = 0.6f + 0.4f * Sine(20 * t);
    s[i] = gate * trem * 0.5f * (Sine(p.frequency * t) + Sine(f2 * t));
  }
  return s;
}

std::vector<float> Click(const SynthParams& p) {
  std::vector<float> s(p.count);
  Noise noise(p.seed);
  // Without a repeat the period is longer than the clip, so tau never wraps and there is one
  // click; a repeat of 10 starts one every 0.1 s.
  float period = p.repeat > 0 ? 1 / p.repeat : p.duration + 1;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    float tau = std::fmod(t, period);
    float e = std::exp(-tau / 0.004f);
    s[i] = e * (0.55f * noise() + 0.45f * Sine(p.frequency * tau));
  }
  return s;
}

std::vector<float> Coin(const SynthParams& p) {
  std::vector<float> s(p.count);
  // The first note lasts 0.08 s, or a third of a clip shorter than 0.24 s, so the second note
  // always gets the larger part.
  float split = std::min(0.08f, p.duration / 3);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    float f = t < split ? p.frequency : p.frequency * 4 / 3;
    float tau = t < split ? t : t - split;
    float e = t < split ? 1 : std::exp(-tau * 6);
    s[i] = e * Envelope(t, p.duration, 0.002f, 0.02f) * SoftSquare(f * t);
  }
  return s;
}

std::vector<float> Water(const SynthParams& p) {
  std::vector<float> s(p.count);
  Noise noise(p.seed);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    // Two slow sines multiplied together keep the level between 0.6 and 1.
    float wobble = 0.8f + 0.2f * Sine(3.1f * t) * Sine(0.7f * t);
    // Short fades at both ends let the clip loop without a click.
    s[i] = Envelope(t, p.duration, 0.02f, 0.02f) * wobble * lp(noise(), p.frequency);
  }
  return s;
}

std::vector<float> Whoosh(const SynthParams& p) {
  std::vector<float> s(p.count);
  Noise noise(p.seed);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate, x = t / p.duration;
    float shape = std::sin(std::numbers::pi_v<float> * std::clamp(x, 0.f, 1.f));
    // One half-sine drives both loudness and brightness: at 800 Hz the cutoff climbs from 240 Hz
    // at the ends to 1600 Hz in the middle.
    s[i] = shape * shape * lp(noise(), p.frequency * (0.3f + 1.7f * shape));
  }
  return s;
}

std::vector<float> Beep(const SynthParams& p) {
  std::vector<float> s(p.count);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    s[i] = Envelope(t, p.duration, 0.005f, 0.02f) * Sine(p.frequency * t);
  }
  return s;
}

std::vector<float> Horn(const SynthParams& p) {
  std::vector<float> s(p.count);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    float vib = 1 + 0.004f * Sine(5 * t);
    float x = 0.5f * (Saw(p.frequency * vib * t) + Saw(p.frequency * 1.26f * vib * t));
    s[i] = Envelope(t, p.duration, 0.01f, 0.05f) * lp(x, 2500);
  }
  return s;
}

std::vector<float> Thud(const SynthParams& p) {
  std::vector<float> s(p.count);
  Noise noise(p.seed);
  LowPass lp;
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    float f = p.frequency * (1 + std::exp(-t / 0.05f));  // pitch falls from twice the frequency
    // The phase is summed step by step because f changes; f * t would apply each new pitch to all
    // the time already past and bend the note further.
    phase += f / kRate;
    float body = std::exp(-t / (p.duration * 0.3f)) * Sine(phase);
    float crunch = std::exp(-t / 0.04f) * lp(noise(), 1800);
    s[i] = Envelope(t, p.duration, 0.001f, 0.03f) * (0.7f * body + 0.6f * crunch);
  }
  return s;
}

// A running engine at idle, for a loop: the firing pulse and its harmonics, a little rough. The
// note follows the engine by the source's pitch.
std::vector<float> EngineNote(const SynthParams& p) {
  std::vector<float> s(p.count);
  Noise noise(p.seed);
  LowPass lp, rumble;
  // Whole cycles in the clip, so that its end meets its start.
  const float f = std::max(1.f, std::round(p.frequency * p.duration)) / std::max(p.duration, 1e-3f);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    float firing = 0.55f * Saw(f * t) + 0.3f * Sine(0.5f * f * t) + 0.15f * Sine(2 * f * t);
    float grit = rumble(noise(), 300) * (0.6f + 0.4f * Sine(f * t));
    s[i] = lp(0.8f * firing + 0.5f * grit, 900);
  }
  return s;
}

// Tyres scrubbing on asphalt, for a loop: a high wavering tone over hiss.
std::vector<float> Squeal(const SynthParams& p) {
  std::vector<float> s(p.count);
  Noise noise(p.seed);
  LowPass lp;
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    float f = p.frequency * (1 + 0.03f * Sine(7 * t));
    // Summed for the same reason as in Thud: the pitch wavers by 3% either way, 873 to 927 Hz
    // around 900.
    phase += f / kRate;
    float tone = 0.6f * Triangle(phase) + 0.25f * Sine(2 * phase);
    s[i] = Envelope(t, p.duration, 0.02f, 0.02f) * (tone + 0.35f * lp(noise(), 3000));
  }
  return s;
}

std::vector<float> Notes(const SynthParams& p, const std::vector<float>& ratios, bool saw) {
  std::vector<float> s(p.count);
  // With four ratios in 0.9 s a step is 0.18 s, and the last note runs from 0.54 to 0.9.
  float step = p.duration / (ratios.size() + 1);  // the last note rings twice as long
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    // Time past the last step stays on the last note. The list must not be empty, or size() - 1
    // would wrap around.
    size_t n = std::min(size_t(t / step), ratios.size() - 1);
    float start = n * step, len = (n + 1 == ratios.size()) ? p.duration - start : step;
    float tau = t - start;
    float f = p.frequency * ratios[n] * (saw ? 1 + 0.01f * Sine(6 * tau) : 1);
    float wave = saw ? 0.6f * Saw(f * tau) + 0.4f * Sine(f * tau) : Triangle(f * tau);
    s[i] = Envelope(tau, len, 0.005f, 0.03f) * std::exp(-tau * (saw ? 1.5f : 3.f)) * wave;
  }
  return s;
}

std::vector<float> Music(const SynthParams& p) {
  // I - V - vi - IV, one chord per bar of four beats; semitones above the root.
  static const int chords[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
  float beat = 60 / p.bpm, bar = beat * 4;
  std::vector<float> s(p.count);
  // Semitones from -12 to +28 above the root, computed once rather than per sample.
  float tones[41];
  for (int k = 0; k < 41; ++k) tones[k] = p.frequency * std::pow(2.f, (k - 12) / 12.f);
  // Valid for -12 to 28 only. The bass reaches -12 (root 0, an octave down) and the arpeggio and
  // pad reach 28 (16 + 12), so a chord outside 0 to 16 needs a larger table.
  auto tone = [&](int semis) { return tones[semis + 12]; };
  for (size_t i = 0; i < s.size(); ++i) {
    float t = i / kRate;
    int b = int(t / bar);
    const int* c = chords[b % 4];
    float inBar = t - b * bar;
    float pad = 0;
    for (int k = 0; k < 3; ++k) pad += Sine(tone(c[k]) * t) + 0.3f * Sine(tone(c[k] + 12) * t);
    // Fading the pad to nothing at each bar line hides the jump between chords.
    pad *= Envelope(inBar, bar, 0.25f, 0.25f) * 0.12f;
    float inBeat = std::fmod(t, beat);
    float bass = Triangle(tone(c[0] - 12) * t) * std::exp(-inBeat * 4) * 0.35f;
    float eighth = beat / 2;
    int e = int(inBar / eighth);
    float inEighth = inBar - e * eighth;
    static const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    // The remainder keeps the index inside order even if rounding puts the very end of a bar at
    // eighth 8.
    float arp = Triangle(tone(c[order[e % 8]] + 12) * t) * std::exp(-inEighth * 9) * 0.18f;
    s[i] = pad + bass + arp;
  }
  return s;
}

using Synth = std::function<std::vector<float>(const SynthParams&)>;
// The numbers are defaults for descriptions that leave them out. Music's duration of 0 is not
// read, as its length comes from its bars.
struct SynthKind {
  Synth make;
  float duration, frequency;
};

const std::map<std::string, SynthKind>& Kinds() {
  static const std::map<std::string, SynthKind> kinds = {
      {"ring", {Ring, 2.0f, 440}},
      {"click", {Click, 0.04f, 2000}},
      {"coin", {Coin, 0.35f, 988}},
      {"water", {Water, 2.0f, 1200}},
      {"whoosh", {Whoosh, 0.5f, 800}},
      {"beep", {Beep, 0.15f, 880}},
      {"horn", {Horn, 0.6f, 330}},
      {"thud", {Thud, 0.5f, 80}},
      {"jingle",
       {[](const SynthParams& p) {
          return Notes(p, {1, 1.25f, 1.5f, 2}, false);
        },
        0.9f, 523.25f}},
      {"sting",
       {[](const SynthParams& p) {
          return Notes(p, {1, 0.94f, 0.89f, 0.84f}, true);
        },
        1.2f, 392}},
      {"music", {Music, 0, 220}},
      {"engine", {EngineNote, 1.0f, 55}},
      {"squeal", {Squeal, 1.0f, 900}},
  };
  return kinds;
}

// Clips made so far in this process, by kind and parameters: a description is synthesised once
// however often scenes that name it load.
std::shared_ptr<const AudioClip::Samples> Made(const std::string& kind, const SynthParams& p, const Synth& make) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const AudioClip::Samples>> made;
  std::string key = kind;
  auto add = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  // The key holds the exact bytes of each value, added one by one so that no struct padding gets
  // in. A new field in SynthParams must be added here too, or clips that differ only in it would
  // share samples.
  add(p.duration), add(p.frequency), add(p.volume), add(p.repeat), add(p.bpm), add(p.bars), add(p.seed), add(p.count);
  {
    std::lock_guard lock(mutex);
    if (auto it = made.find(key); it != made.end()) return it->second;
  }
  // Runs without the lock, so a long piece of music doesn't hold up other clips. Two threads may
  // then make the same samples; emplace keeps the first and both return it.
  std::vector<float> samples = make(p);
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::abs(v));
  // An all-zero clip stays as it is instead of dividing by zero. Otherwise a peak of 1.25 at
  // volume 0.8 scales by 0.64.
  if (peak > 0)
    for (float& v : samples) v *= p.volume / peak;
  auto shared = std::make_shared<const AudioClip::Samples>(std::move(samples));
  std::lock_guard lock(mutex);
  return made.emplace(std::move(key), std::move(shared)).first->second;
}

std::shared_ptr<AudioClip> Synthesize(const Json& desc) {
  CheckKeys(desc, {"name", "synth", "duration", "frequency", "volume", "repeat", "bpm", "bars", "seed"}, "clip");
  if (!desc.contains("synth")) throw LoadError("a clip needs a \"synth\" kind");
  std::string kind = Text(desc, "synth", "");
  auto it = Kinds().find(kind);
  if (it == Kinds().end()) {
    std::string names;
    for (auto& n : AudioClip::SynthNames()) names += (names.empty() ? "" : ", ") + n;
    throw LoadError("unknown synth \"" + kind + "\" (" + names + ")");
  }
  SynthParams p{};
  p.frequency = Number(desc, "frequency", it->second.frequency, 20, 20000);
  p.volume = Number(desc, "volume", 0.8f, 0, 1);
  p.repeat = Number(desc, "repeat", 0, 0, 1000);
  p.bpm = Number(desc, "bpm", 100, 20, 400);
  p.seed = uint32_t(Integer(desc, "seed", 1, 0, 1 << 30));
  if (kind == "music") {
    float bar = 240 / p.bpm;
    int fromDuration =
        desc.contains("duration") ? std::max(1, int(std::lround(Number(desc, "duration", 0, 0.01f, 600) / bar))) : 8;
    p.bars = Integer(desc, "bars", fromDuration, 1, 256);
    p.duration = bar * p.bars;
    float beat = 60 / p.bpm;
    // Built from the same beat length as Music uses, so the clip ends on a bar line to within a
    // sample.
    p.count = Count(beat * 4 * p.bars);
  } else {
    p.duration = Number(desc, "duration", it->second.duration, 0.005f, 120);
    p.count = Count(p.duration);
  }
  Synth make = it->second.make;
  // Captured by value, since the closure outlives this call and desc. The count must be final
  // here, as the clip reports its length before any sample exists.
  return AudioClip::Deferred({}, p.count, [kind, p, make] { return Made(kind, p, make); });
}

std::shared_ptr<Asset> LoadClip(const Json& desc, LoadContext& ctx, std::string* error) {
  // Both forms end in Synthesize: a name is first read from the clips content, an inline
  // description goes in directly.
  return LoadNamedOrInline<AudioClip>(
      desc, ctx, error, "clip",
      [](const std::string& name) { return Synthesize(ReadContentJson(ContentFile("clips", name, ".json"))); },
      [](const Json& d) { return Synthesize(d); });
}

}  // namespace

// Sorted by name, as the map is; the error for an unknown synth lists them in this order.
std::vector<std::string> AudioClip::SynthNames() {
  std::vector<std::string> out;
  for (auto& [n, _] : Kinds()) out.push_back(n);
  return out;
}

namespace media_detail {
void RegisterAudioClipLoader() { Assets::RegisterLoader<AudioClip>(LoadClip); }
}  // namespace media_detail

}  // namespace platform
