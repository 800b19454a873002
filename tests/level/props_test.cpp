// The polish vehicle's body material and the touch turning of the paint vehicle.
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "stations/polish_vehicle_info.h"
#include "vehicles/touch_vehicle_rotate.h"

using namespace game;

using testing_support::LevelFixture;

namespace {

using PropsTest = LevelFixture;

TEST_F(PropsTest, APolishVehicleArrivesWithoutReflection) {
  auto mat = std::make_shared<platform::Material>();
  mat->SetColor("_ReflectColor", {1, 1, 1, 1});
  auto* o = engine().CreateObject("PolishCar");
  // The component is added while the object is inactive, so bodyMat is set before activation runs
  // the code that blackens the reflection.
  o->SetActive(false);
  o->AddComponent<PolishVehicleInfo>()->bodyMat = mat;
  o->SetActive(true);
  EXPECT_EQ(mat->GetColor("_ReflectColor"), (platform::Color{0, 0, 0, 1}));
}

// Turn speed is a tenth of the pointer's distance from screenHalf, and zero closer than 50 pixels:
// 840 - 540 = 300 gives 30, 590 gives 5, 589 gives 0.
struct TurnCase {
  float pointerX;
  float degreesPerSecond;
};

class TouchRotateTest : public LevelFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TouchRotateTest, AFingerAwayFromTheCentreTurnsTheVehicle) {
  // The odd width pins the whole-number halving: 1081 / 2 is 540, not 540.5.
  game->device().SetScreenSize(1081, 720);
  auto* car = engine().CreateObject("PaintCar");
  auto* rotate = engine().CreateObject("Camera")->AddComponent<TouchVehicleRotate>();
  rotate->target = &car->transform();
  Frames(1);
  EXPECT_FLOAT_EQ(rotate->screenHalf, 540);
  rotate->Turn(GetParam().pointerX, 1);
  EXPECT_FLOAT_EQ(rotate->rotValue, GetParam().degreesPerSecond);
  // Euler angles read back from 0 up to 360, so -30 is expected as 330.
  EXPECT_NEAR(car->transform().eulerAngles().y, std::fmod(GetParam().degreesPerSecond + 360, 360), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Pointers, TouchRotateTest,
                         ::testing::Values(TurnCase{840, 30}, TurnCase{240, -30}, TurnCase{589, 0}, TurnCase{491, 0},
                                           TurnCase{590, 5}));

}  // namespace
