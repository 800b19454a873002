// ParticleSystem: a CPU simulation of simple particles (positions, velocities, ages) emitted in
// a cone along the object's forward axis, in world space and scaled game time. The renderer
// draws `particles()`; game code starts and stops it, or lets it play when its object shows.
// The headless build simulates it the same way, so what a scene sprays can be checked without
// a window. ParticleEffect names the ready-made looks the game's parts start (AddParticleEffect).
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
  float size = 1;     // at birth
  float endSize = 1;  // at death
  Color color;        // at birth
  Color endColor;     // at death, before the fade

  float life() const { return lifetime > 0 ? std::clamp(age / lifetime, 0.f, 1.f) : 1.f; }
  float sizeNow() const { return size + (endSize - size) * life(); }
  // The colour now, its alpha fading out towards the end of the life.
  Color colorNow() const {
    float t = life();
    Color c{color.r + (endColor.r - color.r) * t, color.g + (endColor.g - color.g) * t,
            color.b + (endColor.b - color.b) * t, color.a + (endColor.a - color.a) * t};
    c.a *= 1 - t * t;
    return c;
  }
};

SB_ENUM(ParticleEffect, Spray, Foam, Sparks, Dust, Exhaust, Sparkle)

class ParticleSystem final : public Component {
 public:
  bool playOnAwake = true;  // start each time the system is enabled
  bool looping = true;
  float duration = 5;       // seconds of emission per cycle
  float emissionRate = 10;  // particles per second
  int burst = 0;            // particles emitted at once on Play
  float lifetime = 5;       // seconds a particle lives
  float startSpeed = 5;
  float startSize = 1;
  float endSize = -1;  // size at the end of a particle's life; negative: startSize
  Color startColor{1, 1, 1, 1};
  bool colorOverLife = false;  // turn from startColor to endColor over a particle's life
  Color endColor{1, 1, 1, 1};
  float speedSpread = 0;      // each particle's speed is startSpeed times 1 +- this, at random
  float emitRadius = 0;       // metres around the object particles start within
  float drag = 0;             // fraction of the speed lost per second
  float gravityModifier = 0;  // times the 9.81 m/s^2 fall
  float coneAngle = 25;       // half-angle in degrees around forward; 0 is a straight jet
  int maxParticles = 500;

  void Play();
  // Stops emitting; live particles fade out by age unless `clear` removes them at once.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // Playing: emitting, or (not looping) until the last particle of the cycle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Moves the simulation on by `dt` seconds (Update calls it with the frame's scaled time).
  void Simulate(float dt);
  // Sets the fields to one of the ready-made looks (it does not start it).
  void SetUp(ParticleEffect effect);

  static void Describe(TypeInfo<ParticleSystem>& t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("colorOverLife", &ParticleSystem::colorOverLife)
        .field("endColor", &ParticleSystem::endColor)
        .field("speedSpread", &ParticleSystem::speedSpread)
        .field("emitRadius", &ParticleSystem::emitRadius)
        .field("drag", &ParticleSystem::drag)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::StopEmitting)
        .method("Clear", &ParticleSystem::Clear);
  }

  void Update() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StopEmitting() { Stop(false); }
  void EmitOne();

  std::vector<Particle> particles_;
  std::minstd_rand rng_{12345};
  bool playing_ = false;
  bool emitting_ = false;
  float elapsed_ = 0;
  float pending_ = 0;  // fractional particles carried to the next step
};

// A new child object `name` of `parent` at `localPosition`, holding a ParticleSystem set up as
// `effect` that does not start by itself.
ParticleSystem* AddParticleEffect(Transform& parent, ParticleEffect effect, const std::string& name,
                                  Vec3 localPosition = {0, 0, 0});

}  // namespace platform
