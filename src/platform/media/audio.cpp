/*
 * Plays clips for AudioSource components through one current mixer that holds a list of voices. A
 * source starts or stops voices, Advance moves their play positions by game time and removes
 * finished ones, and MixInto renders the same list into an output buffer. The two keep separate
 * clocks: position in seconds decides when a voice ends, cursor in samples decides what is heard.
 * The voice list and play counts are shared, so each access to them takes mutex_.
 */
#include <algorithm>
#include <cmath>

#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"

namespace platform {

namespace {
AudioMixer*& CurrentMixer() {
  static AudioMixer* m = nullptr;
  return m;
}
ProcessStatic<float> gMasterVolume{1.f};
}  // namespace

// A destroyed source's voices linger until the next Advance; the handle check keeps a new source
// at the same address from inheriting them.
bool AudioMixer::Owns(const Voice& v, const AudioSource* source) {
  return v.sourceKey == source && v.source.get() == source;
}

// ---- mixer --------------------------------------------------------------------------------------

AudioMixer::AudioMixer() : engine_(Engine::TryGet()) {
  // The volume outlives any mixer: one set before a mixer exists is picked up here.
  master_ = gMasterVolume.get();
  if (engine_) engine_->AddService(this);
  CurrentMixer() = this;
}

AudioMixer::~AudioMixer() {
  // The engine may already be gone or replaced, in which case engine_ must not be touched.
  // Likewise the current mixer is cleared only if a newer one has not taken its place.
  if (engine_ && Engine::TryGet() == engine_) engine_->RemoveService(this);
  if (CurrentMixer() == this) CurrentMixer() = nullptr;
}

AudioMixer* AudioMixer::Current() { return CurrentMixer(); }

void AudioMixer::SetMasterVolume(float volume) {
  // 1.5 becomes 1, while NaN or infinity becomes silence.
  gMasterVolume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  if (AudioMixer* m = Current()) m->master_ = gMasterVolume.get();
}

float AudioMixer::MasterVolume() { return gMasterVolume.get(); }

// Only the source's volume is limited to 0..1. The scale is applied afterwards, so volume 0.5 with
// scale 1.5 gives 0.75.
float AudioMixer::Gain(const AudioSource& s, float volumeScale) {
  return s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f) * volumeScale;
}

// Zero and negative pitches become 0.25, so a voice always moves forward and can reach its end.
float AudioMixer::Pitch(const AudioSource& s) { return std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.25f, 4.f) : 1.f; }

void AudioMixer::StartVoice(const AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale,
                            bool oneShot) {
  if (!clip) return;
  std::lock_guard lock(mutex_);
  // Counts starts, not finished plays, and must read the name before the clip is moved into the
  // voice below.
  ++playCounts_[clip->name];
  // A source has at most one main voice, so playing again restarts it; its one-shots sound on.
  if (!oneShot) std::erase_if(voices_, [&](const Voice& v) { return Owns(v, &source) && !v.oneShot; });
  Voice v;
  v.source = const_cast<AudioSource*>(&source);
  v.sourceKey = &source;
  v.clip = std::move(clip);
  v.volumeScale = volumeScale;
  // Set here as well as in Advance, so a mix that runs before the next Advance already has the
  // right gain and pitch.
  v.gain = Gain(source, volumeScale);
  v.pitch = Pitch(source);
  v.loop = !oneShot && source.loop;
  v.oneShot = oneShot;
  voices_.push_back(std::move(v));
}

void AudioMixer::StopVoices(const AudioSource* source, bool mainOnly) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return Owns(v, source) && (!mainOnly || !v.oneShot); });
}

// One-shots count here, unlike in IsMainPlaying.
bool AudioMixer::IsSounding(const AudioSource* source) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return Owns(v, source); });
}

bool AudioMixer::IsMainPlaying(const AudioSource* source) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return Owns(v, source) && !v.oneShot; });
}

double AudioMixer::MainPosition(const AudioSource* source) const {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (Owns(v, source) && !v.oneShot) return v.position;
  return 0;
}

// Returns a copy, so callers can read it without the lock. The source pointer in it may belong to
// a destroyed source and is only good for comparing.
std::vector<AudioMixer::VoiceInfo> AudioMixer::Voices() const {
  std::lock_guard lock(mutex_);
  std::vector<VoiceInfo> out;
  for (auto& v : voices_) out.push_back({v.sourceKey, v.clip, v.position, v.oneShot, v.loop, v.gain});
  return out;
}

size_t AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

size_t AudioMixer::VoiceCount(const AudioSource* source) const {
  std::lock_guard lock(mutex_);
  return size_t(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return Owns(v, source); }));
}

int AudioMixer::PlayCount(std::string_view clipName) const {
  std::lock_guard lock(mutex_);
  auto it = playCounts_.find(clipName);
  return it == playCounts_.end() ? 0 : it->second;
}

void AudioMixer::Reset() {
  std::lock_guard lock(mutex_);
  voices_.clear();
  playCounts_.clear();
}

void AudioMixer::Advance(double seconds) {
  master_ = gMasterVolume.get();  // a process-state reset may have changed it
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](Voice& v) {
    AudioSource* s = v.source.get();
    // Voices of a destroyed or disabled source end here, even if the source never called Stop.
    if (!s || !s->isActiveAndEnabled()) return true;
    double len = v.clip->length();
    if (len <= 0) return true;
    // Clearing loop on a playing source lets the current round finish and then ends the voice.
    if (!v.oneShot) v.loop = s->loop;
    v.gain = Gain(*s, v.volumeScale);
    v.pitch = Pitch(*s);
    v.position += seconds * v.pitch;
    if (v.position < len) return false;
    if (!v.loop) return true;
    // At length 2, position 1.9 plus 0.1 s at pitch 4 is 2.3, which wraps to 0.3. fmod also copes
    // with a step longer than several rounds of the clip.
    v.position = std::fmod(v.position, len);
    return false;
  });
}

void AudioMixer::OnFrameBegin() {
  // Unscaled time, so slowing or pausing game time does not hold voices back. Without an engine
  // the owner has to call Advance itself.
  if (engine_) Advance(engine_->unscaledDeltaTime());
}

void AudioMixer::MixInto(float* out, int frames, int sampleRate, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  // Cleared before the rate check, so a bad sample rate yields silence and not leftover data.
  std::fill(out, out + size_t(frames) * channels, 0.f);
  if (sampleRate <= 0) return;
  float master = master_;
  // Clips are made on their first mix; making one must not hold up the game thread's calls.
  std::vector<std::shared_ptr<AudioClip>> clips;
  {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_) clips.push_back(v.clip);
  }
  for (auto& c : clips) c->samples();
  // Voices may have come or gone while the lock was free, so this walks voices_ again and not the
  // copied clips.
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const auto& s = v.clip->samples();
    size_t n = s.size();
    if (v.drained || n == 0) continue;
    // Clip samples per output frame: a 22050 Hz clip at 44100 Hz output and pitch 1 moves 0.5 each
    // frame.
    double step = double(v.clip->sampleRate) / sampleRate * v.pitch;
    float gain = v.gain * master;
    for (int f = 0; f < frames; ++f) {
      size_t i0 = size_t(v.cursor);
      double frac = v.cursor - double(i0);
      // Linear interpolation: cursor 2.25 takes 0.75 of sample 2 and 0.25 of sample 3. After the
      // last sample a loop blends into the first, while other voices repeat the last.
      size_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
      float x = float(s[i0] * (1 - frac) + s[i1] * frac) * gain;
      for (int c = 0; c < channels; ++c) out[size_t(f) * channels + c] += x;
      v.cursor += step;
      // Keeps the cursor below n for the next read. A drained voice turns silent but stays listed
      // until Advance removes it, so isPlaying follows game time and not the output.
      if (v.cursor >= double(n)) {
        if (!v.loop) {
          v.drained = true;
          break;
        }
        v.cursor = std::fmod(v.cursor, double(n));
      }
    }
  }
  // Limited after all voices are summed, so 0.8 + 0.7 - 0.6 comes out as 0.9 instead of being cut
  // along the way.
  for (size_t i = 0; i < size_t(frames) * channels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

// ---- source -------------------------------------------------------------------------------------

bool AudioSource::CanPlay(const char* what) const {
  if (!AudioMixer::Current()) {
    Log::Warning("AudioSource.{} on {}: no audio mixer is running", what, gameObject().path());
    return false;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource.{} on {}: the source is disabled or its object is inactive", what, gameObject().path());
    return false;
  }
  return true;
}

void AudioSource::Play() {
  // Having no clip is silent here, whereas PlayOneShot warns about it.
  if (!clip || !CanPlay("Play")) return;
  AudioMixer::Current()->StartVoice(*this, clip, 1, /*oneShot=*/false);
}

void AudioSource::Stop() {
  if (AudioMixer* m = AudioMixer::Current()) m->StopVoices(this, /*mainOnly=*/false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c) {
    Log::Warning("AudioSource.PlayOneShot on {} was given no clip", gameObject().path());
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  AudioMixer::Current()->StartVoice(*this, std::move(c), volumeScale, /*oneShot=*/true);
}

bool AudioSource::isPlaying() const {
  AudioMixer* m = AudioMixer::Current();
  return m && m->IsSounding(this);
}

double AudioSource::time() const {
  AudioMixer* m = AudioMixer::Current();
  return m ? m->MainPosition(this) : 0;
}

void AudioSource::OnEnable() {
  // Runs on each enable, not just the first. As OnDisable stops the voices, switching a source off
  // and on starts its clip from the beginning.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace platform
