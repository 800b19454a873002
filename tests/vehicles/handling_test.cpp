// How the shipped vehicles stop, driven as a player drives them: from the speed that 2.5 s of full
// throttle gives (about 38 km/h for the first van), a released throttle rolls to a stop within a
// few lengths, the brake (S, the down arrow, the on-screen brake) stops within a few metres and
// reverses only once it has held the vehicle still for the reverse delay, and the handbrake alone
// stops it too. A towed trailer stays in line through a bend taken at the levels' speeds, braked
// in the bend or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "common/game_fixture.h"
#include "platform/input/input.h"
#include "platform/packages/driving/driving_panel.h"
#include "platform/packages/driving/trailer.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/box_collider.h"

using testing_support::GameFixture;

namespace {

using platform::Vec3;
using platform::VehicleController;

class HandlingTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto* ground = engine().CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<platform::BoxCollider>()->size = {600, 1, 600};
  }
  // The template's vehicle at the origin facing +z, settled on its wheels.
  VehicleController* Spawn(const std::string& name) {
    std::string error;
    auto data = engine().templates().Get(name, &error);
    EXPECT_TRUE(data) << error;
    if (!data) return nullptr;
    platform::SceneObject* v = engine().Instantiate(platform::Template(data));
    v->transform().SetPosition({0, 0.6f, 0});
    Seconds(1);
    return v->GetComponent<VehicleController>();
  }
  void Key(const char* name, bool down) { platform::Input::Current()->SetKey(name, down); }
  // Frames while `going` holds, at most `limit` seconds; false if it still held then.
  bool While(const std::function<bool()>& going, float limit) {
    for (int i = 0; i < limit * 60; ++i) {
      if (!going()) return true;
      Frames(1);
    }
    return !going();
  }
  static float Heading(const VehicleController& car) {
    const Vec3 f = car.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

// ---- stopping -------------------------------------------------------------------------------

// One row a vehicle: the most metres each way of stopping may take from where the pedal changes.
// The faster vans and trucks bought later reach 12 m/s in the same 2.5 s and need a little more.
struct StopCase {
  const char* name;
  const char* templ;
  float released;
  float brake;
  float handbrake;
};

// A pedal as the player works it: a key held, or the on-screen brake button pressed.
struct Pedal {
  const char* what;
  const char* key;  // empty: the throttle is only let go
  bool button;      // the on-screen brake
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.templ; }

class StoppingDistanceTest : public HandlingTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  void Press(const Pedal& p, bool down) {
    if (*p.key) Key(p.key, down);
    if (!p.button) return;
    if (down)
      panel->BrakeDown();
    else
      panel->BrakeUp();
  }
  void SetUp() override {
    HandlingTest::SetUp();
    panel = engine().CreateObject("Panel")->AddComponent<platform::DrivingPanel>();
  }
  platform::DrivingPanel* panel = nullptr;
};

// Let go, the vehicle loses at least this much speed in the first second (m/s): it slows at once.
constexpr float kCoastDropInASecond = 3.5f;

TEST_P(StoppingDistanceTest, FromTheSpeedOfAShortSprint) {
  const StopCase& c = GetParam();
  const Pedal pedals[] = {{"released", "", false},
                          {"S", "S", false},
                          {"downArrow", "Down", false},
                          {"brakeButton", "", true},
                          {"handbrake", "Space", false}};
  for (const Pedal& p : pedals) {
    SCOPED_TRACE(p.what);
    VehicleController* car = Spawn(c.templ);
    ASSERT_TRUE(car);
    Key("W", true);
    Seconds(2.5);
    Key("W", false);
    const float v = car->forwardSpeed();
    ASSERT_GT(v, 9) << "2.5 s of throttle";
    const Vec3 from = car->transform().position();
    Press(p, true);
    const bool braking = *p.key && std::string(p.key) != "Space";
    const bool released = !*p.key && !p.button;
    const float limit = released ? c.released : p.button || braking ? c.brake : c.handbrake;

    if (released) {
      Seconds(1);
      EXPECT_LT(car->forwardSpeed(), v - kCoastDropInASecond) << "from " << v << " m/s";
    }
    // The pedal brakes all the way down; it never reverses a vehicle that is still rolling.
    bool reversedEarly = false;
    EXPECT_TRUE(While(
        [&] {
          reversedEarly = reversedEarly || car->reversing();
          return car->forwardSpeed() > 0.05f;
        },
        10))
        << "still rolling";
    EXPECT_FALSE(reversedEarly);
    EXPECT_LT(glm::length(car->transform().position() - from), limit) << "from " << v << " m/s";

    if (p.button || braking) {
      // Held on at the stand: the vehicle stays put for the reverse delay, then backs away.
      float held = 0;
      EXPECT_TRUE(While(
          [&] {
            if (car->reversing()) return false;
            EXPECT_GT(car->forwardSpeed(), -0.1f) << "rolled back before reverse engaged";
            held += 1 / 60.f;
            return true;
          },
          3));
      EXPECT_GT(held, car->reverseDelay - 0.1f);
      EXPECT_LT(held, car->reverseDelay + 0.1f);
      Seconds(1);
      EXPECT_LT(car->forwardSpeed(), -0.5f) << "reverse engaged but the vehicle does not back away";
    } else {
      // Nothing held, or the handbrake: it stays where it stopped.
      const Vec3 stopped = car->transform().position();
      Seconds(1);
      EXPECT_LT(glm::length(car->transform().position() - stopped), 0.05f);
    }
    Press(p, false);
    engine().Destroy(&car->gameObject());
    Frames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Vehicles, StoppingDistanceTest,
                         ::testing::Values(StopCase{"van", "vehicles/van0", 14, 6, 10},
                                           StopCase{"fastestVan", "vehicles/van5", 18, 7.5f, 13},
                                           StopCase{"truck", "vehicles/truck0", 12.5f, 6, 9},
                                           StopCase{"fastestTruck", "vehicles/truck5", 18, 7.5f, 13},
                                           StopCase{"quad", "vehicles/quad0", 16, 6.5f, 10.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- towing ---------------------------------------------------------------------------------

// A right-angle bend at the speed the levels' streets are driven: the wheel at full lock until
// the heading has turned 90 degrees, then straight on.
struct TowCase {
  const char* name;
  const char* templ;
  float speed;       // m/s going into the bend
  float maxHitch;    // degrees the trailer may swing out, well inside the coupling's stop
  bool brakeInBend;  // S held from halfway round
};

void PrintTo(const TowCase& c, std::ostream* os) { *os << c.templ << " at " << c.speed << " m/s"; }

class TowingTest : public HandlingTest, public ::testing::WithParamInterface<TowCase> {};

TEST_P(TowingTest, TheTrailerFollowsThroughABendWithoutJackknifing) {
  const TowCase& c = GetParam();
  VehicleController* car = Spawn(c.templ);
  ASSERT_TRUE(car);
  auto* trailer = car->gameObject().GetComponentInChildren<platform::Trailer>();
  ASSERT_TRUE(trailer);
  ASSERT_FALSE(trailer->IsFrozen());
  ASSERT_LT(c.maxHitch, trailer->maxHitchAngle);

  Key("W", true);
  ASSERT_TRUE(While([&] { return car->forwardSpeed() < c.speed; }, 10));
  EXPECT_NEAR(trailer->hitchAngle(), 0, 2);

  float widest = 0;
  auto watch = [&] { widest = std::max(widest, std::abs(trailer->hitchAngle())); };
  Key("D", true);
  EXPECT_TRUE(While(
      [&] {
        watch();
        if (c.brakeInBend && Heading(*car) > 45) {
          Key("W", false);
          Key("S", true);
        }
        return Heading(*car) < 90 && car->forwardSpeed() > 0.5f;
      },
      10));
  Key("D", false);
  Key("S", false);
  Key("W", true);
  Seconds(4);
  watch();
  Key("W", false);
  EXPECT_LT(widest, c.maxHitch);
  EXPECT_GT(widest, 5) << "the trailer never swung out: is it towed at all?";
  // Straight on again, the trailer comes back in line behind.
  EXPECT_NEAR(trailer->hitchAngle(), 0, 3);
  EXPECT_LT(car->transform().InverseTransformPoint(trailer->transform().position()).z, -1);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, TowingTest,
                         ::testing::Values(TowCase{"truck", "vehicles/truck0", 8, 40, false},
                                           TowCase{"truckBraking", "vehicles/truck0", 8, 40, true},
                                           TowCase{"fastestTruck", "vehicles/truck5", 12, 40, false},
                                           TowCase{"quad", "vehicles/quad0", 8, 50, false},
                                           TowCase{"quadBraking", "vehicles/quad0", 8, 50, true},
                                           TowCase{"fastestQuad", "vehicles/quad5", 12, 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
