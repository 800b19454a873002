#include "bot/pilot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using bot::DriveInputs;
using bot::OtherVehicle;
using bot::Pilot;
using bot::VehicleView;
using platform::Vec3;

// A plain bicycle-model car: the pedal accelerates (or brakes, then reverses after a short stand,
// as the game's cars do), the wheels turn up to 0.55 rad, the handbrake holds it.
struct ToyCar {
  Vec3 pos{0, 0, 0};
  float heading = 0;  // radians from +z towards +x
  float speed = 0;
  float standing = 0;
  bool reversing = false;

  VehicleView View() const { return {pos, {std::sin(heading), 0, std::cos(heading)}, {0, 1, 0}, speed}; }
  void Step(const DriveInputs& in, float dt) {
    float accel = 0;
    if (in.drive > 0) {
      reversing = false;
      accel = speed < -0.1f ? 8 * in.drive : 4 * in.drive;
    } else if (in.drive < 0) {
      if (!reversing && speed > 0.1f)
        accel = 8 * in.drive;
      else if (!reversing && (standing += dt) > 0.25f)
        reversing = true;
      if (reversing) accel = 3 * in.drive;
    }
    if (in.handbrake) accel = -std::clamp(speed / dt, -8.f, 8.f);
    speed = std::clamp(speed + accel * dt, -5.f, 25.f);
    if (in.drive >= 0) standing = 0;
    heading += speed / 3 * std::tan(in.steer * 0.55f) * dt;
    pos += Vec3(std::sin(heading), 0, std::cos(heading)) * speed * dt;
  }
};

// Drives until the pilot says it has arrived (or time runs out); the seconds it took.
float DriveTo(Pilot& pilot, ToyCar& car, const std::vector<OtherVehicle>& traffic = {}, float limit = 60) {
  const float dt = 1.f / 60;
  float t = 0;
  for (; t < limit && !pilot.arrived(); t += dt) car.Step(pilot.Steer(car.View(), dt, traffic), dt);
  return t;
}

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(Pilot, DrivesRoundABendAndStopsOnTheLastPoint) {
  Pilot pilot;
  ToyCar car;
  pilot.SetRoute({{0, 0, 0}, {0, 0, 60}, {40, 0, 60}});
  float t = DriveTo(pilot, car);
  EXPECT_TRUE(pilot.arrived());
  EXPECT_LT(Flat(car.pos, {40, 0, 60}), 1.5f);
  EXPECT_LT(std::abs(car.speed), 0.8f);
  // 100 m at a town pace, not a crawl.
  EXPECT_LT(t, 20);
}

TEST(Pilot, TurnsRoundForAPointBehind) {
  Pilot pilot;
  ToyCar car;
  pilot.SetRoute({{0, 0, 0}, {2, 0, -10}});
  DriveTo(pilot, car);
  EXPECT_TRUE(pilot.arrived());
  EXPECT_LT(Flat(car.pos, {2, 0, -10}), 2.5f);
}

TEST(Pilot, WaitsBehindACarStandingInTheWay) {
  Pilot pilot;
  ToyCar car;
  pilot.SetRoute({{0, 0, 0}, {0, 0, 100}});
  std::vector<OtherVehicle> traffic{{{0, 0, 40}, {0, 0, 0}}};
  DriveTo(pilot, car, traffic, 15);
  EXPECT_FALSE(pilot.arrived());
  EXPECT_LT(car.pos.z, 40 - 4.5f);
  EXPECT_GT(car.pos.z, 20);
  EXPECT_LT(std::abs(car.speed), 0.5f);
}

TEST(Pilot, GivesWayToACarAboutToCross) {
  Pilot pilot;
  ToyCar car;
  car.speed = 8;
  pilot.SetRoute({{0, 0, 0}, {0, 0, 100}});
  // A car coming from the right at 10 m/s that would meet us 20 m on.
  std::vector<OtherVehicle> traffic{{{25, 0, 20}, {-10, 0, 0}}};
  DriveInputs in = pilot.Steer(car.View(), 1.f / 60, traffic);
  EXPECT_LT(in.drive, 0);  // brakes now
}

}  // namespace
