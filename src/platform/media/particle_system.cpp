/*
 * Keeps a pool of particles and steps it on the CPU. Each step ages and moves the live particles,
 * erases the dead ones, then turns the elapsed time into new ones. Steady emission and bursts both
 * go through Emit, which holds the pool to maxParticles. Emission can end while particles still
 * live, so emitting_ drops first and playing_ follows once the pool is empty.
 */
#include "platform/media/particle_system.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  // Live particles are kept, so playing again adds to them: Sparkle's cap of 96 has room for four
  // bursts of 24.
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
  // Particles over the cap are dropped, not queued for a later step.
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  std::uniform_real_distribution<float> unit(0, 1);
  const Transform& t = transform();
  // Uniform over the cone's spherical cap around forward.
  float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));
  // Equal steps in z cut equal areas from a sphere, so an even z between cosMax and 1 spreads
  // directions evenly. An angle of 0 gives z = 1, a straight jet; 180 gives -1 to 1, the whole
  // sphere.
  float z = 1 - unit(rng_) * (1 - cosMax);
  float phi = unit(rng_) * 6.2831853f;
  float r = std::sqrt(std::max(0.f, 1 - z * z));
  Vec3 local{r * std::cos(phi), r * std::sin(phi), z};
  Particle p;
  p.position = t.position();
  if (emitRadius > 0) {
    // Uniform in the ball: a direction, then a radius by the cube root.
    Vec3 d{unit(rng_) * 2 - 1, unit(rng_) * 2 - 1, unit(rng_) * 2 - 1};
    float len = glm::length(d);
    // A direction too short to normalise leaves the particle at the centre. Without the cube root
    // particles would crowd there.
    if (len > 1e-4f) p.position += d / len * (emitRadius * std::cbrt(unit(rng_)));
  }
  // A spread of at most 1 keeps the random factor from going negative. With startSpeed 4 and
  // spread 0.3 speeds run from 2.8 to 5.2.
  float spread = std::clamp(speedSpread, 0.f, 1.f);
  float speed = startSpeed * (1 + spread * (unit(rng_) * 2 - 1));
  p.velocity = t.rotation() * local * speed;
  p.lifetime = std::max(lifetime, 1e-4f);
  p.size = startSize;
  p.endSize = endSize < 0 ? startSize : endSize;
  p.color = startColor;
  p.endColor = colorOverLife ? endColor : startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vec3 gravity{0, -9.81f * gravityModifier, 0};
  // Exponential decay slows particles equally however the time is cut up: two steps of dt / 2
  // multiply to the same factor as one of dt.
  float keep = drag > 0 ? std::exp(-drag * dt) : 1.f;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }
  // Erasing before emitting frees room under the cap for this step's particles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    float step = dt;
    // The last step of a single cycle emits only for the time left: at 0.08 of 0.1 seconds, a step
    // of 0.05 counts as 0.02.
    if (!looping && elapsed_ + step > duration) step = std::max(0.f, duration - elapsed_);
    pending_ += emissionRate * step;
    // At 45 a second and steps of 0.016 the sum goes 0.72, then 1.44: one particle is emitted and
    // 0.44 is carried on.
    int n = int(pending_);
    pending_ -= float(n);
    Emit(n);
    elapsed_ += dt;
    if (looping && duration > 0 && elapsed_ >= duration) {
      // Keeps the overshoot, so cycles do not drift. A step longer than several cycles still gives
      // one burst.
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
  // Reseeding on each enable repeats the same random sequence for the same slot().
  rng_.seed(12345u + slot());
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(/*clear=*/true); }

void ParticleSystem::SetUp(ParticleEffect effect) {
  // These resets cover fields that only some looks set, so a reused system keeps nothing of its
  // former look. endColor needs none: it is read only when colorOverLife is on.
  playOnAwake = false;
  colorOverLife = false;
  speedSpread = 0.3f;
  emitRadius = 0;
  drag = 0;
  burst = 0;
  looping = true;
  duration = 1;
  switch (effect) {
    case ParticleEffect::Spray:  // a jet of water drops that falls and widens
      emissionRate = 60, lifetime = 0.7f, startSpeed = 4, startSize = 0.12f, endSize = 0.4f;
      startColor = {0.75f, 0.9f, 1, 0.8f}, gravityModifier = 0.8f, coneAngle = 12, maxParticles = 120;
      break;
    case ParticleEffect::Foam:  // white suds thrown off a turning brush
      emissionRate = 45, lifetime = 1.1f, startSpeed = 1.5f, startSize = 0.2f, endSize = 0.55f;
      startColor = {1, 1, 1, 0.9f}, gravityModifier = 0.35f, coneAngle = 70, emitRadius = 0.3f, drag = 1.5f;
      maxParticles = 120;
      break;
    case ParticleEffect::Sparks:  // hot, quick and falling
      emissionRate = 90, lifetime = 0.5f, startSpeed = 5, startSize = 0.15f, endSize = 0.05f;
      startColor = {1, 0.95f, 0.6f, 1}, colorOverLife = true, endColor = {1, 0.35f, 0.05f, 1};
      gravityModifier = 1, coneAngle = 60, speedSpread = 0.5f, maxParticles = 120;
      break;
    case ParticleEffect::Dust:  // brown clouds that grow and hang behind the wheels
      emissionRate = 40, lifetime = 1.1f, startSpeed = 1.2f, startSize = 0.35f, endSize = 1.6f;
      startColor = {0.62f, 0.54f, 0.42f, 0.55f}, gravityModifier = -0.02f, coneAngle = 55, emitRadius = 0.25f;
      drag = 2, maxParticles = 90;
      break;
    case ParticleEffect::Exhaust:  // grey puffs that rise and fade
      emissionRate = 6, lifetime = 1.2f, startSpeed = 0.8f, startSize = 0.12f, endSize = 0.6f;
      startColor = {0.45f, 0.45f, 0.47f, 0.45f}, gravityModifier = -0.03f, coneAngle = 20, drag = 1.2f;
      maxParticles = 40;
      break;
    case ParticleEffect::Sparkle:  // a golden burst where a coin was taken
      looping = false, duration = 0.1f;
      emissionRate = 0, burst = 24, lifetime = 0.6f, startSpeed = 2.5f, startSize = 0.16f, endSize = 0.02f;
      startColor = {1, 0.93f, 0.45f, 1}, colorOverLife = true, endColor = {1, 1, 1, 1};
      gravityModifier = 0.2f, coneAngle = 180, drag = 2.5f, maxParticles = 96;
      break;
  }
}

ParticleSystem* AddParticleEffect(Transform& parent, ParticleEffect effect, const std::string& name,
                                  Vec3 localPosition) {
  SceneObject* o = Engine::Get().CreateObject(name, &parent);
  o->transform().SetLocalPosition(localPosition);
  auto* p = o->AddComponent<ParticleSystem>();
  p->SetUp(effect);
  p->Stop(/*clear=*/true);  // it was enabled (and so started) before it knew its look
  return p;
}

}  // namespace platform
