/*
 * Checks how a particle system emits, ages and ends, and how one particle's look follows its age.
 * The fixture's System() builds a system that emits 60 particles a second with a half-second life,
 * and the tests override single settings before calling Play() or Emit(). Time moves in two ways:
 * Frames() runs the whole engine, one frame being a sixtieth of a second, while Simulate()
 * advances one system by a given time. The expected counts follow from rate, lifetime and number
 * of frames.
 */
#include <algorithm>
#include <cmath>

#include "media_fixture.h"

using namespace platform;

namespace {

class ParticleTest : public media_test::MediaTest {
 protected:
  // The object is switched off while the component is added and set up, and switched on last, so
  // that waking sees the final playOnAwake. A system made with true is expected to be playing as
  // soon as this returns.
  ParticleSystem* System(bool playOnAwake = false) {
    auto* o = engine().CreateObject("Spray");
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->emissionRate = 60;
    ps->lifetime = 0.5f;
    ps->startSpeed = 2;
    o->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleTest, PlayEmitsAndStopLetsParticlesAgeOut) {
  auto* ps = System();
  Frames(10);
  EXPECT_EQ(ps->particleCount(), 0u) << "not playing";
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Frames(20);  // one per frame at 60/s
  EXPECT_NEAR(double(ps->particleCount()), 20, 1);
  for (const Particle& p : ps->particles()) {
    EXPECT_LT(p.age, p.lifetime);
    EXPECT_GT(p.velocity.z, 0.f) << "emitted along forward";
    EXPECT_GE(p.position.z, 0.f);
  }
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  size_t live = ps->particleCount();
  Frames(15);  // the oldest pass their half-second lifetime
  EXPECT_LT(ps->particleCount(), live);
  EXPECT_GT(ps->particleCount(), 0u);
  // Ages ran from about 0.25 s to 0.58 s after the first 15 frames; 30 more bring even the
  // youngest to about 0.75 s, past the 0.5 s lifetime.
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, CountStaysUnderTheCap) {
  auto* ps = System();
  ps->maxParticles = 50;
  // Three frames at 10000 a second ask for about 500 particles and a life of 100 s lets none die,
  // so the cap alone holds the count at 50.
  ps->emissionRate = 10000;
  ps->lifetime = 100;
  ps->Play();
  Frames(3);
  EXPECT_EQ(ps->particleCount(), 50u);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, BurstWithoutLoopPlaysOnceAndEnds) {
  auto* ps = System();
  ps->looping = false;
  ps->duration = 0.2f;
  ps->emissionRate = 0;
  ps->burst = 12;  // a gift's coin burst
  ps->gravityModifier = 1;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 12u);
  // 15 frames are 0.25 s: past the 0.2 s duration but short of the 0.5 s lifetime, so isPlaying()
  // here rests on the live particles alone.
  Frames(15);
  EXPECT_TRUE(ps->isPlaying()) << "still playing while its particles live";
  // At most 0.85 m/s upwards from the cone, less 2.45 m/s of fall.
  EXPECT_LT(ps->particles()[0].velocity.y, -1.5f) << "gravity pulls them down";
  Frames(30);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, ShowingTheObjectPlaysAndHidingClears) {
  auto* ps = System(/*playOnAwake=*/true);
  EXPECT_TRUE(ps->isPlaying());
  Frames(5);
  EXPECT_GT(ps->particleCount(), 0u);
  ps->gameObject().SetActive(false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, FrozenTimeFreezesParticles) {
  auto* ps = System();
  ps->Play();
  Frames(5);
  auto before = ps->particles();
  engine().SetTimeScale(0);
  Frames(30);
  ASSERT_EQ(ps->particleCount(), before.size());
  EXPECT_EQ(ps->particles()[0].age, before[0].age);
}

// A particle grows or shrinks to its end size and turns to its end colour over its life, and its
// alpha fades out towards the end.
TEST_F(ParticleTest, SizeAndColourFollowTheLife) {
  Particle p;
  p.lifetime = 2;
  p.size = 0.2f, p.endSize = 1.0f;
  p.color = {1, 0, 0, 1}, p.endColor = {0, 0, 1, 1};
  // At age 1 of 2 size and colour are halfway (0.2 + 0.8 * 0.5 = 0.6), but alpha is still 0.75, so
  // its fade is not linear. Age 5 lies past the lifetime and must hold the end values.
  struct Row {
    float age, size, red, alpha;
  } rows[] = {{0, 0.2f, 1, 1}, {1, 0.6f, 0.5f, 0.75f}, {2, 1.0f, 0, 0}, {5, 1.0f, 0, 0}};
  for (const Row& r : rows) {
    p.age = r.age;
    EXPECT_NEAR(p.sizeNow(), r.size, 1e-5) << r.age;
    EXPECT_NEAR(p.colorNow().r, r.red, 1e-5) << r.age;
    EXPECT_NEAR(p.colorNow().a, r.alpha, 1e-5) << r.age;
  }
}

// Speeds spread around the start speed, particles start within the emission ball, and drag slows
// them down.
TEST_F(ParticleTest, SpreadRadiusAndDrag) {
  auto* ps = System();
  ps->transform().SetPosition({5, 1, 0});
  ps->startSpeed = 4;
  ps->speedSpread = 0.5f;
  ps->emitRadius = 0.5f;
  // Emit() works at once, without Play() or a frame, so the positions checked below are still the
  // starting ones.
  ps->Emit(200);
  float slowest = 1e9f, fastest = 0;
  for (const Particle& p : ps->particles()) {
    float v = glm::length(p.velocity);
    slowest = std::min(slowest, v), fastest = std::max(fastest, v);
    EXPECT_LE(glm::distance(p.position, Vec3(5, 1, 0)), 0.5f + 1e-4f);
  }
  EXPECT_GE(slowest, 2 - 1e-3f);
  EXPECT_LE(fastest, 6 + 1e-3f);
  // The spread of 0.5 allows speeds from 4 * 0.5 = 2 to 4 * 1.5 = 6. With 200 particles some must
  // land near both ends, which a spread that is ignored or too narrow would fail.
  EXPECT_LT(slowest, 2.5f);
  EXPECT_GT(fastest, 5.5f);

  ps->Clear();
  ps->speedSpread = 0, ps->emitRadius = 0, ps->drag = 2;
  ps->Emit(1);
  // With no spread the particle starts at exactly 4 m/s; drag 2 over 0.5 s leaves 4 * e^-1, about
  // 1.47 m/s.
  ps->Simulate(0.5f);
  EXPECT_NEAR(glm::length(ps->particles()[0].velocity), 4 * std::exp(-1.f), 1e-3);
}

// The ready-made looks: none starts by itself; the pickup sparkle is one burst that dies out, the
// others keep emitting while played.
TEST_F(ParticleTest, EffectsStartOnlyWhenPlayed) {
  auto* root = engine().CreateObject("Car");
  for (ParticleEffect e : {ParticleEffect::Spray, ParticleEffect::Foam, ParticleEffect::Sparks, ParticleEffect::Dust,
                           ParticleEffect::Exhaust, ParticleEffect::Sparkle}) {
    SCOPED_TRACE(int(e));
    ParticleSystem* ps = AddParticleEffect(root->transform(), e, "Effect", {0, 1, 0});
    ASSERT_EQ(ps->transform().parent(), &root->transform());
    Frames(10);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->Play();
    Frames(30);
    if (e == ParticleEffect::Sparkle) {
      EXPECT_FALSE(ps->isEmitting());
      Frames(60);
      EXPECT_EQ(ps->particleCount(), 0u) << "the burst has died out";
      EXPECT_FALSE(ps->isPlaying());
    } else {
      EXPECT_TRUE(ps->isEmitting());
      EXPECT_GT(ps->particleCount(), 0u);
      EXPECT_LE(int(ps->particleCount()), ps->maxParticles);
    }
  }
}

}  // namespace
