/*
 * Steps particles through ageing, movement and expiry, then emits new ones, which therefore first
 * move in the next step. Play resets the cycle and fires the burst. Simulate ends emission when a
 * non-looping cycle runs out, and playing ends once the last particle has died.
 */
#include "platform/media/particle_system.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  elapsed_ = 0;
  pending_ = 0;
  if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  std::uniform_real_distribution<float> unit(0, 1);
  const Transform& t = transform();
  // Uniform over the cone's spherical cap around forward.
  float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));
  // z is the cosine of the angle to forward; drawing it evenly between cosMax and 1 gives equal
  // areas of the cap equal chances.
  float z = 1 - unit(rng_) * (1 - cosMax);
  float phi = unit(rng_) * 6.2831853f;
  float r = std::sqrt(std::max(0.f, 1 - z * z));
  Vec3 local{r * std::cos(phi), r * std::sin(phi), z};
  Particle p;
  p.position = t.position();
  p.velocity = t.rotation() * local * startSpeed;
  p.lifetime = std::max(lifetime, 1e-4f);
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vec3 gravity{0, -9.81f * gravityModifier, 0};
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    float step = dt;
    // Only time inside the cycle emits: duration 5, elapsed 4.9 and dt 0.3 count as 0.1 s.
    if (!looping && elapsed_ + step > duration) step = std::max(0.f, duration - elapsed_);
    pending_ += emissionRate * step;
    int n = int(pending_);
    pending_ -= float(n);
    Emit(n);
    elapsed_ += dt;
    if (looping && duration > 0 && elapsed_ >= duration) {
      elapsed_ = std::fmod(elapsed_, duration);
      if (burst > 0) Emit(burst);
    } else if (!looping && elapsed_ >= duration) {
      emitting_ = false;
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(float(Time::deltaTime())); }

void ParticleSystem::OnEnable() {
  // Seeded before Play, because its burst already draws from rng_.
  rng_.seed(12345u + slot());
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(/*clear=*/true); }

}  // namespace platform
