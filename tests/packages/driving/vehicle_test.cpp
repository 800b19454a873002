/*
 * Puts a car on flat ground, feeds it keys, gamepad axes or inputs from code, steps the engine and
 * checks the motion, wheel poses and body mesh that come out. Most tests let the car settle for
 * half a second before they act, so that the drop onto its suspension does not mix with what they
 * measure. Speeds come in two forms: speedKmh in km/h, and forwardSpeed in m/s, which is negative
 * when going backwards. The damage tests compare copies of the body's vertices taken before and
 * after a hit or a repair.
 */
#include <algorithm>
#include <cmath>

#include "driving_fixture.h"

namespace driving_test {
namespace {

class VehicleTest : public DrivingTest {
 protected:
  VehicleTest() { Ground(); }
  // Distance gained along world +z, so it suits only cars that start with heading 0. Sideways
  // drift adds nothing, and going backwards gives a negative value.
  static float Forward(VehicleController* car, Vec3 from) {
    return glm::dot(car->transform().position() - from, Vec3(0, 0, 1));
  }
};

TEST_F(VehicleTest, SettlesOnItsWheelsAndStaysPut) {
  // Placed about 0.2 m above its resting height of 0.4, so the suspension has to catch a small
  // drop and come to rest within the 2 s.
  VehicleController* car = Car({0, 0.6f, 0});
  Seconds(2);
  EXPECT_EQ(car->groundedWheels(), 4);
  EXPECT_NEAR(car->transform().position().y, 0.4f, 0.08f);
  EXPECT_LT(car->speedKmh(), 0.2f);
  EXPECT_NEAR(car->transform().position().z, 0, 0.05f);
  // Wheels rest on the ground: their centres one radius above it.
  EXPECT_NEAR(car->wheel(VehicleController::FL)->position().y, 0.35f, 0.05f);
}

TEST_F(VehicleTest, DrivesForwardOnTheThrottleAndStopsOnTheBrake) {
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  Vec3 start = car->transform().position();
  Key("W", true);
  Seconds(3);
  Key("W", false);
  EXPECT_GT(Forward(car, start), 8);
  EXPECT_GT(car->speedKmh(), 20);
  EXPECT_NEAR(car->transform().position().x, 0, 0.3f);
  EXPECT_GT(car->forwardSpeed(), 0);

  Key("S", true);
  int frames = 0;
  // The key is let go as soon as the car is nearly still, because holding it longer would put the
  // car into reverse. The cap of 300 frames ends the loop if the car never stops, and the check
  // for 200 then reports it.
  while (car->speedKmh() > 0.5f && frames < 300) {
    Frames(1);
    ++frames;
  }
  Key("S", false);
  EXPECT_LT(frames, 200) << "took too long to stop";
  Vec3 stopped = car->transform().position();
  // Once released, the car has to stay where it stopped, neither creeping on nor rolling back.
  Seconds(1);
  EXPECT_LT(glm::length(car->transform().position() - stopped), 0.1f);
}

// From the speed 2.5 s of full throttle gives: letting go rolls it to a stop, the brake stops it
// within a few metres (before it would reverse), the handbrake locks the rear wheels.
struct StopCase {
  const char* what;
  const char* key;     // held after the throttle; none: the pedal released
  float deceleration;  // m/s² at least, on average
  bool squeals;
};

// The fixture supplies the scene and WithParamInterface supplies GetParam, so each StopCase runs
// as a test of its own with a fresh car.
class StoppingTest : public VehicleTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingTest, StopsFromTheSpeedOfAShortSprint) {
  const StopCase& c = GetParam();
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  Key("W", true);
  Seconds(2.5f);
  Key("W", false);
  // The stopping distance below is judged from this speed, so a car that barely got going must not
  // count as one that stops well.
  ASSERT_GT(car->forwardSpeed(), 8);
  const Vec3 from = car->transform().position();
  const float v = car->forwardSpeed();
  // Key is called only when the case names one. The released case just lets the car coast.
  if (*c.key) Key(c.key, true);
  float squeal = 0;
  int frames = 0;
  while (car->forwardSpeed() > 0.05f && frames < 50 * 30) {
    Frames(1);
    ++frames;
    // The loudest moment of the whole stop is kept, as the tyres may squeal for only part of it.
    squeal = std::max(squeal, car->skid());
    if (*c.key) {
      // Although the pedal is held all the way down, reverse must not engage while the car still
      // rolls forwards.
      EXPECT_FALSE(car->reversing());
    }
  }
  // Stopping from v at a steady deceleration a takes v² / (2a). From 10 m/s the brake's 8 m/s²
  // allows 6.25 m, and the 3.5 m/s² of the released pedal about 14.3 m.
  EXPECT_LT(Forward(car, from), v * v / (2 * c.deceleration)) << "from " << v << " m/s";
  EXPECT_LT(frames, 50 * 12) << "still rolling";
  // This is checked both ways: the brakes must squeal and coasting must stay quiet.
  EXPECT_EQ(squeal > 0.3f, c.squeals);
  if (*c.key) Key(c.key, false);
}

// The last argument names each test after its case. GoogleTest wants such names unique and made of
// letters and digits, so a new case must not have a space in its name.
INSTANTIATE_TEST_SUITE_P(Pedals, StoppingTest,
                         ::testing::Values(StopCase{"released", "", 3.5f, false}, StopCase{"brake", "S", 8, true},
                                           StopCase{"downArrow", "Down", 8, true},
                                           StopCase{"handbrake", "Space", 4, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(VehicleTest, ArrowsAndAxesDriveItToo) {
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  Key("Up", true);
  Seconds(1);
  Key("Up", false);
  EXPECT_GT(car->forwardSpeed(), 2);
  // Stopping first makes the next check meaningful: the speed after the axis override cannot be
  // left over from the arrow key.
  Key("Space", true);
  Seconds(2);
  Key("Space", false);
  EXPECT_LT(car->speedKmh(), 1);
  input.SetAxisOverride("Vertical", 1);
  Seconds(1);
  input.ClearAxisOverride("Vertical");
  EXPECT_GT(car->forwardSpeed(), 2);
}

TEST_F(VehicleTest, GamepadTriggersDriveAndTheStickSteers) {
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  input.SetGamepadAxis("Throttle", 1);
  input.SetGamepadAxis("LeftStickX", 0.8f);
  Seconds(1.5f);
  EXPECT_GT(car->forwardSpeed(), 3);
  // The stick's value arrives as the steering input unchanged, not rounded to full lock as with a
  // key.
  EXPECT_NEAR(car->steerInput(), 0.8f, 1e-4f);
  input.SetGamepadAxis("Throttle", 0);
  input.SetGamepadAxis("LeftStickX", 0);
  input.SetGamepadAxis("Brake", 1);
  // The car is still rolling forwards after two frames, so the trigger has to act as a brake here.
  Frames(2);
  EXPECT_GT(car->brakeInput(), 0.99f);
  Seconds(2);
  // Held on at a standstill the brake trigger reverses, like the key.
  EXPECT_TRUE(car->reversing());
}

TEST_F(VehicleTest, SteersTheWayTheKeySays) {
  struct Case {
    const char* key;
    float sign;
  };
  for (Case c : {Case{"D", 1}, Case{"A", -1}}) {
    SCOPED_TRACE(c.key);
    // Each car starts 20 m out on the side it will turn to. Multiplying by the sign lets one set
    // of checks serve both: D has to end beyond x = 21, A beyond x = -21.
    VehicleController* car = Car({c.sign * 20, 0.45f, 0});
    Seconds(0.5f);
    Key("W", true);
    // A second of straight driving gives the car speed before the bend.
    Seconds(1);
    Key(c.key, true);
    Seconds(1.5f);
    Key(c.key, false);
    Key("W", false);
    float heading = Heading(car->transform());
    EXPECT_GT(heading * c.sign, 20);
    EXPECT_GT(car->transform().position().x * c.sign, std::abs(c.sign * 20) + 1);
    // A full-lock bend at speed does not tip it over.
    EXPECT_GT(car->transform().up().y, 0.9f);
    // The car is removed so that the next case has the scene, and the keys, to itself.
    engine.Destroy(&car->gameObject());
    Frames(1);
  }
}

TEST_F(VehicleTest, WheelsSpinWithTheRoadAndTheFrontOnesSteer) {
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  Transform* front = car->wheel(VehicleController::FL);
  Transform* rear = car->wheel(VehicleController::RL);
  const Quat rearAtRest = rear->localRotation();
  Key("W", true);
  Key("D", true);
  Seconds(0.5f);
  // Yaw of each wheel's rolling direction in the car's frame: the axle is the wheel's x axis.
  auto yaw = [&](Transform* w) {
    // Rolling turns a wheel about its axle and leaves the axle's direction alone, so only steering
    // shows up here. A wheel turned right by 20 degrees has the axle (cos 20, 0, -sin 20), and
    // atan2 gives back 20.
    Vec3 axle = car->transform().InverseTransformDirection(w->right());
    return glm::degrees(std::atan2(-axle.z, axle.x));
  };
  EXPECT_GT(yaw(front), 10);
  EXPECT_NEAR(yaw(rear), 0, 0.5f);
  // The dot product of two unit quaternions is the cosine of half the angle between them, so below
  // 0.999 means turned by more than about 5 degrees. The absolute value is needed because q and -q
  // are the same rotation.
  EXPECT_LT(std::abs(glm::dot(rear->localRotation(), rearAtRest)), 0.999f);
  Key("D", false);
  Key("W", false);
}

TEST_F(VehicleTest, ReversesWhenTheBrakeIsHeldAtAStandstill) {
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  // From rest there is nothing to brake, so the same key takes the car backwards.
  Key("S", true);
  Seconds(2);
  Key("S", false);
  EXPECT_TRUE(car->reversing());
  EXPECT_LT(car->forwardSpeed(), -1);
  EXPECT_LT(car->transform().position().z, -1);
}

// Reverse left engaged by code inputs (a cut scene backing the car out) when the player takes
// over a car rolling forwards: the pedal held back brakes it, it does not push backwards.
TEST_F(VehicleTest, BackOnAForwardRollingCarBrakesWhateverReverseWasLeftIn) {
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  car->SetInputs(1, 0, 0, 0);
  Seconds(2);
  // A negative throttle from code engages reverse even though the car is rolling forwards. One
  // frame is enough for that and leaves the speed nearly untouched, which the check for more than
  // 5 m/s relies on.
  car->SetInputs(-1, 0, 0, 0);
  Frames(1);
  ASSERT_TRUE(car->reversing());
  // While code inputs are set they drive the car, so they have to be cleared before the key can
  // count.
  car->ClearInputs();
  ASSERT_GT(car->forwardSpeed(), 5);
  Key("S", true);
  Frames(2);
  EXPECT_FALSE(car->reversing());
  EXPECT_GT(car->brakeInput(), 0.99f);
  EXPECT_EQ(car->throttleInput(), 0);
  Key("S", false);
}

TEST_F(VehicleTest, IgnoresThePlayerWithoutControl) {
  VehicleController* car = Car({0, 0.45f, 0});
  car->canControl = false;
  Seconds(0.5f);
  Vec3 start = car->transform().position();
  Key("W", true);
  Key("D", true);
  Seconds(2);
  EXPECT_LT(glm::length(car->transform().position() - start), 0.05f);
  EXPECT_EQ(car->throttleInput(), 0);
  EXPECT_EQ(car->steerInput(), 0);
  // W and D are still held down, so the car must respond as soon as control returns, without a new
  // key press.
  car->canControl = true;
  Seconds(1);
  EXPECT_GT(car->speedKmh(), 5);
}

TEST_F(VehicleTest, CodeInputsDriveItWhateverTheControlFlag) {
  VehicleController* car = Car({0, 0.45f, 0});
  car->canControl = false;
  Seconds(0.5f);
  // The first value is the throttle and the second the brake. They stay in force over the
  // following frames until they are replaced or cleared.
  car->SetInputs(1, 0, 0, 0);
  Seconds(2);
  EXPECT_GT(car->forwardSpeed(), 4);
  // Three seconds of brake must end at a standstill. Unlike the held S key, the brake input from
  // code does not go on into reverse; that takes the negative throttle below.
  car->SetInputs(0, 1, 0, 0);
  Seconds(3);
  EXPECT_LT(car->speedKmh(), 0.5f);
  car->SetInputs(-1, 0, 0, 0);
  Seconds(1);
  EXPECT_LT(car->forwardSpeed(), -1);
  car->ClearInputs();
  EXPECT_FALSE(car->hasCodeInputs());
}

TEST_F(VehicleTest, FrozenBodyIsLeftAloneAndWheelsCanBeHidden) {
  VehicleController* car = Car({0, 0.45f, 0});
  Seconds(0.5f);
  // A kinematic body is not moved by forces, and the controller must not move it by other means
  // either: a second of throttle may shift it by less than 1 mm.
  car->gameObject().GetComponent<Rigidbody>()->isKinematic = true;
  Vec3 start = car->transform().position();
  Key("W", true);
  Seconds(1);
  EXPECT_LT(glm::length(car->transform().position() - start), 1e-3f);

  car->SetWheelsVisible(false);
  EXPECT_FALSE(car->wheelsVisible());
  // Hiding deactivates the wheel's object itself, not merely what is drawn.
  EXPECT_FALSE(car->wheel(VehicleController::RR)->gameObject().activeSelf());
  car->SetWheelsVisible(true);
  EXPECT_TRUE(car->wheelsVisible());
}

TEST_F(VehicleTest, ResetStandsItUprightKeepingTheHeading) {
  VehicleController* car = Car({0, 0.45f, 0}, 30);
  Seconds(0.5f);
  // The right-hand factor applies first: the car is rolled by 170 degrees about its own length,
  // which leaves it nearly on its roof, and then turned to its heading of 30.
  car->transform().SetRotation(glm::angleAxis(glm::radians(30.f), Vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(170.f), Vec3(0, 0, 1)));
  // The new pose is checked without running a frame, so it has to take effect within the call. The
  // argument lifts the car by 3 m, and it then has to fall and land on all four wheels.
  car->ResetUpright(3);
  EXPECT_NEAR(car->transform().up().y, 1, 1e-4f);
  EXPECT_NEAR(Heading(car->transform()), 30, 0.5f);
  EXPECT_NEAR(car->transform().position().y, 3.45f, 0.05f);
  Seconds(2);
  EXPECT_EQ(car->groundedWheels(), 4);
}

TEST_F(VehicleTest, MobileControlModeIsProcessWideAndResets) {
  // The mode belongs to the class, so no car is needed here. It would outlive a scene, which is
  // why ResetAll has to bring it back to 0.
  VehicleController::SetMobileControlMode(2);
  EXPECT_EQ(VehicleController::mobileControlMode.get(), 2);
  ProcessStaticBase::ResetAll();
  EXPECT_EQ(VehicleController::mobileControlMode.get(), 0);
}

// ---- damage ---------------------------------------------------------------------------------

class DamageTest : public VehicleTest {
 protected:
  // Returns a copy, so a state kept for comparison does not change when the mesh is dented later.
  std::vector<Vec3> Vertices(VehicleController* car) { return car->bodyMesh->mesh()->vertices; }
  // The largest distance that any one vertex moved. Vertices are paired by index, so b needs at
  // least as many as a.
  static float MaxShift(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    float m = 0;
    for (size_t i = 0; i < a.size(); ++i) m = std::max(m, glm::length(a[i] - b[i]));
    return m;
  }
};

TEST_F(DamageTest, CrashDentsTheBodyAndRepairRestoresIt) {
  VehicleController* car = Car({0, 0.45f, 0});
  Wall("Wall", {0, 1, 30}, {10, 2, 1});
  Seconds(0.5f);
  const std::vector<Vec3> rest = Vertices(car);
  Key("W", true);
  int frames = 0;
  // Runs only until the first dent, so the vertices are read close to the moment of impact. The
  // cap covers a car that never reaches the wall.
  while (!car->IsDamaged() && frames < 400) {
    Frames(1);
    ++frames;
  }
  Key("W", false);
  ASSERT_TRUE(car->IsDamaged());
  const std::vector<Vec3> dented = Vertices(car);
  float shift = MaxShift(rest, dented);
  EXPECT_GT(shift, 0.02f);
  // However hard the crash, no vertex may move further than maxDamage. The small addition allows
  // for rounding.
  EXPECT_LE(shift, car->maxDamage + 1e-4f);
  // The front took it: nothing at the back moved.
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i].z < 0) {
      EXPECT_EQ(rest[i], dented[i]);
    }
  }

  car->Repair();
  EXPECT_FALSE(car->IsDamaged());
  // The match is exact: after a repair no trace of the dent may remain, not even a rounding error.
  EXPECT_EQ(Vertices(car), rest);
}

TEST_F(DamageTest, DentsOnlyWhenEnabledAndHardEnough) {
  struct Case {
    const char* name;
    bool useDamage;
    float speed;
    bool dents;
  };
  const Case cases[] = {
      {"hard knock", true, 10, true},
      {"gentle touch", true, 1.5f, false},
      {"damage off", false, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleController* car = Car({0, 0.45f, 0});
    car->useDamage = c.useDamage;
    Frames(1);
    const std::vector<Vec3> rest = Vertices(car);
    // The contact is made by hand and passed straight to the handler, so the impact speed is
    // exactly that of the case. It sits on the nose, 2.1 m ahead of the middle, with the normal
    // pointing back into the car.
    Contact contact;
    contact.points = {car->transform().TransformPoint({0, 0.9f, 2.1f})};
    contact.normal = -car->transform().forward();
    contact.relativeVelocity = contact.normal * c.speed;
    car->OnContactStart(contact);
    EXPECT_EQ(car->IsDamaged(), c.dents);
    // The mesh has to agree with the flag: a touch that does not count as damage must not move a
    // single vertex.
    EXPECT_EQ(MaxShift(rest, Vertices(car)) > 0, c.dents);
    engine.Destroy(&car->gameObject());
    Frames(1);
  }
}

TEST_F(DamageTest, RepeatedHitsStayWithinTheLimitAndRepairingEasesBack) {
  VehicleController* car = Car({0, 0.45f, 0});
  Frames(1);
  const std::vector<Vec3> rest = Vertices(car);
  const Vec3 front = car->transform().TransformPoint({0, 0.9f, 2.1f});
  // Twenty hard hits on one spot would add up to far more than the limit. The total has to reach
  // maxDamage and stop there.
  for (int i = 0; i < 20; ++i) car->Deform({front}, -car->transform().forward(), 30);
  EXPECT_NEAR(MaxShift(rest, Vertices(car)), car->maxDamage, 1e-3f);

  car->StartRepair();
  EXPECT_TRUE(car->repairing);
  float before = MaxShift(rest, Vertices(car));
  // Ten frames catch the repair halfway: the dent is already smaller, yet the car still counts as
  // damaged. Repair() does the same work at once.
  Frames(10);
  float during = MaxShift(rest, Vertices(car));
  EXPECT_LT(during, before);
  EXPECT_TRUE(car->IsDamaged());
  Seconds(6);
  EXPECT_FALSE(car->repairing);
  EXPECT_FALSE(car->IsDamaged());
  // Easing back has to end exactly on the original vertices, not merely close to them.
  EXPECT_EQ(Vertices(car), rest);
}

}  // namespace
}  // namespace driving_test
