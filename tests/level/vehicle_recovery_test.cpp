// A vehicle lost off the road (fallen through, off the map, wedged, on its side) goes back on the
// nearest road facing along it, and so does a reset.
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "level/vehicle_recovery.h"
#include "platform/packages/driving/vehicle_controller.h"

using testing_support::LevelFixture;

namespace {

// Two streets: one along z from the origin, one along x at z = 100.
RoadGraph Streets() {
  return RoadGraph::FromJson(platform::Json::parse(R"({
    "nodes": [{"id": "a", "pos": [0, 0, 0]}, {"id": "b", "pos": [0, 0, 100]}, {"id": "c", "pos": [100, 0, 100]}],
    "edges": [["a", "b"], ["b", "c"]]})"));
}

class RecoveryTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    UseChain({MakeTask(TaskType::Park)});
    auto* o = engine().CreateObject("Town");
    o->SetActive(false);
    recovery = o->AddComponent<VehicleRecovery>();
    recovery->roadsFile = "";
    recovery->mapHalfSize = 150;
    recovery->SetRoads(Streets());
    o->SetActive(true);
    car = gm->vehicleTransform->gameObject().AddComponent<platform::VehicleController>();
    Frames(1);
  }
  platform::Transform& V() { return *gm->vehicleTransform; }
  // Where the vehicle stands once the reset has let it go again.
  void ExpectOnRoad(platform::Vec3 at, platform::Vec3 along) {
    EXPECT_NEAR(V().position().x, at.x, 1e-3);
    EXPECT_NEAR(V().position().z, at.z, 1e-3);
    EXPECT_NEAR(V().position().y, recovery->placeHeight, 1e-3);
    EXPECT_NEAR(glm::dot(V().forward(), along), 1, 1e-4);
    EXPECT_NEAR(V().up().y, 1, 1e-4);
  }
  platform::Ref<VehicleRecovery> recovery;
  platform::Ref<platform::VehicleController> car;
};

struct LostCase {
  const char* what;
  platform::Vec3 pos;
  platform::Vec3 euler;  // degrees
  bool pushing;
  platform::Vec3 roadAt, along;
};

class LostVehicleTest : public RecoveryTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostVehicleTest, GoesBackOnTheNearestRoadFacingAlongIt) {
  const LostCase& c = GetParam();
  Seconds(3.1);  // past the reset's own guard
  V().SetPositionAndRotation(c.pos, platform::EulerToQuat(c.euler));
  if (c.pushing) car->SetInputs(1, 0, 0, 0);
  // Within the stuck time plus a little; the reset holds the vehicle still for half a second.
  for (int i = 0; i < 60 * 6 && V().position() == c.pos; ++i) Frames(1);
  ExpectOnRoad(c.roadAt, c.along);
  EXPECT_TRUE(Body()->isKinematic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostVehicleTest,
    ::testing::Values(LostCase{"fallen", {20, -5, 3}, {0, 180, 0}, false, {0, 0, 3}, {0, 0, -1}},
                      LostCase{"offMap", {200, 0.5f, 90}, {0, 80, 0}, false, {100, 0, 100}, {1, 0, 0}},
                      LostCase{"wedged", {4, 0.5f, 60}, {0, 10, 0}, true, {0, 0, 60}, {0, 0, 1}},
                      LostCase{"onItsSide", {50, 0.5f, 97}, {0, -90, 90}, false, {50, 0, 100}, {-1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RecoveryTest, AVehicleThatGetsGoingOrIsFrozenStaysWhereItIs) {
  Seconds(3.1);
  const platform::Vec3 at{4, 0.5f, 60};
  V().SetPosition(at);
  // Pushing a little less than the stuck time, letting go and pushing again adds up; getting
  // going clears the count.
  car->SetInputs(1, 0, 0, 0);
  Seconds(recovery->stuckSeconds - 1);
  car->SetInputs(0, 0, 0, 0);
  Seconds(2);
  EXPECT_NEAR(recovery->stuckTime(), recovery->stuckSeconds - 1, 0.05);
  EXPECT_EQ(V().position(), at);
  Body()->SetVelocity({0, 0, 3});
  Frames(2);
  EXPECT_EQ(recovery->stuckTime(), 0);
  Body()->SetVelocity({0, 0, 0});
  V().SetPosition(at);
  car->SetInputs(1, 0, 0, 0);
  Seconds(recovery->stuckSeconds - 0.5);
  EXPECT_EQ(V().position(), at);
  Seconds(1);
  EXPECT_NE(V().position(), at) << "the pushes add up";
  car->SetInputs(0, 0, 0, 0);
  Seconds(1);  // the reset lets the vehicle go again
  ASSERT_FALSE(Body()->isKinematic);
  // Frozen (parked, at a barrier) below the ground or off the map: the task has it.
  Body()->isKinematic = true;
  V().SetPosition({300, -10, 0});
  Seconds(1);
  EXPECT_EQ(V().position(), platform::Vec3(300, -10, 0));
}

TEST_F(RecoveryTest, TheResetButtonPutsTheVehicleOnTheRoad) {
  Seconds(3.1);
  V().SetPositionAndRotation({30, 2, 95}, platform::EulerToQuat({0, 100, 170}));
  gm->ResetVehicle();
  ExpectOnRoad({30, 0, 100}, {1, 0, 0});
  // Without roads the reset only turns it upright, lifted.
  recovery->SetRoads(RoadGraph{});
  Seconds(3.1);
  V().SetPositionAndRotation({30, 2, 95}, platform::EulerToQuat({0, 100, 170}));
  gm->ResetVehicle();
  EXPECT_NEAR(V().position().y, 5, 1e-4);
  EXPECT_NEAR(V().up().y, 1, 1e-4);
}

}  // namespace
