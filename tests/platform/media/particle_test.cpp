/*
 * Checks when particles are emitted, how they age, and what ends or clears them. Tests step the
 * engine at 60 frames a second, so frame counts stand for times: 30 frames are the half-second
 * lifetime set by the helper.
 */
#include "media_fixture.h"

using namespace platform;

namespace {

class ParticleTest : public media_test::MediaTest {
 protected:
  ParticleSystem* System(bool playOnAwake = false) {
    auto* o = engine().CreateObject("Spray");
    // Inactive while being set up, so that activation at the end starts the system with these
    // values, playOnAwake included.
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
  // 20 frames are a third of a second, so nothing has expired yet.
  EXPECT_NEAR(double(ps->particleCount()), 20, 1);
  for (const Particle& p : ps->particles()) {
    EXPECT_LT(p.age, p.lifetime);
    EXPECT_GT(p.velocity.z, 0.f) << "emitted along forward";
    EXPECT_GE(p.position.z, 0.f);
  }
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  size_t live = ps->particleCount();
  // The oldest reach about 0.58 s and die, while the newest are at about 0.25 s; 30 further frames
  // outlast those too.
  Frames(15);  // the oldest pass their half-second lifetime
  EXPECT_LT(ps->particleCount(), live);
  EXPECT_GT(ps->particleCount(), 0u);
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, CountStaysUnderTheCap) {
  auto* ps = System();
  ps->maxParticles = 50;
  // About 167 particles are due per frame, so the first frame already meets the cap.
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
  // The burst comes out in Play() itself, before any frame has run.
  EXPECT_EQ(ps->particleCount(), 12u);
  // 0.25 s is past the 0.2 s duration but within the 0.5 s lifetime.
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
  // A copy, so that the ages to compare with cannot move along with the system.
  auto before = ps->particles();
  engine().SetTimeScale(0);
  Frames(30);
  ASSERT_EQ(ps->particleCount(), before.size());
  EXPECT_EQ(ps->particles()[0].age, before[0].age);
}

}  // namespace
