// ParticleSystem: a CPU simulation of simple particles (positions, velocities, ages) emitted in
// a cone along the object's forward axis, in world space and scaled game time. The renderer
// draws `particles()`; game code starts and stops it, or lets it play when its object shows.
#pragma once

#include <random>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;
};

class ParticleSystem final : public Component {
 public:
  bool playOnAwake = true;  // start each time the system is enabled
  bool looping = true;
  float duration = 5;        // seconds of emission per cycle
  float emissionRate = 10;   // particles per second
  int burst = 0;             // particles emitted at once on Play
  float lifetime = 5;        // seconds a particle lives
  float startSpeed = 5;
  float startSize = 1;
  Color startColor{1, 1, 1, 1};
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

  static void Describe(TypeInfo<ParticleSystem>& t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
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

}  // namespace platform
