// What a driven vehicle gives off: exhaust that follows the throttle, dust only while it brakes hard.
#include <gtest/gtest.h>

#include "driving_fixture.h"
#include "platform/media/particle_system.h"
#include "platform/packages/driving/vehicle_effects.h"

namespace driving_test {
namespace {

class EffectsTest : public DrivingTest {};

TEST_F(EffectsTest, ExhaustFollowsTheThrottleAndDustRisesOnlyUnderHardBraking) {
  Ground();
  VehicleController* car = Car({0, 0.45f, 0});
  auto* fx = car->gameObject().AddComponent<VehicleEffects>();
  Seconds(0.5f);
  ASSERT_TRUE(fx->exhaust());
  EXPECT_TRUE(fx->exhaust()->isPlaying());
  float idle = fx->exhaust()->emissionRate;
  EXPECT_GT(fx->exhaust()->particleCount(), 0u) << "puffs at idle";

  Key("W", true);
  bool dustWhileSpeeding = false;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    dustWhileSpeeding |= fx->braking();
  }
  EXPECT_FALSE(dustWhileSpeeding);
  EXPECT_GT(fx->exhaust()->emissionRate, idle * 2);
  ASSERT_GT(car->speedKmh(), 20);
  Key("W", false);

  // Letting go alone slows the car gently: still no dust.
  Frames(10);
  EXPECT_FALSE(fx->braking());

  Key("S", true);
  int frames = 0;
  while (!fx->braking() && frames < 100) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(fx->braking()) << "no dust under the brake";
  Frames(5);
  EXPECT_GT(fx->dust(0)->particleCount() + fx->dust(1)->particleCount(), 0u);
  // Once stopped (and then reversing slowly) the dust stops and settles.
  while (car->speedKmh() > 0.5f && frames < 400) {
    Frames(1);
    ++frames;
  }
  Key("S", false);
  Frames(5);
  EXPECT_FALSE(fx->braking());
  EXPECT_FALSE(fx->dust(0)->isEmitting());
  Seconds(2);
  EXPECT_EQ(fx->dust(0)->particleCount() + fx->dust(1)->particleCount(), 0u);
}

}  // namespace
}  // namespace driving_test
