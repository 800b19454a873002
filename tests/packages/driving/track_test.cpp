/*
 * Loads the test_track scene into the driving fixture and plays it through keys, on-screen buttons
 * and direct calls, checking the van, the parking zone, the traffic, the camera and the panel.
 * Each test gets a fresh engine and scene, looks its objects up by path, and then steps time
 * itself at 50 frames a second. Input stays held until the test releases it, so the order of key
 * changes and frame steps decides what the vehicles do.
 */
#include "driving_fixture.h"

namespace driving_test {
namespace {

class TrackTest : public DrivingTest {
 protected:
  // Fatal assertions cannot be used in a constructor, so a failed load is recorded here and the
  // test body still runs.
  TrackTest() { EXPECT_TRUE(engine.LoadSceneNow("test_track")); }
  // Records a failure and returns null when the object or its component is missing. Tests that go
  // on to use the pointer assert it first, since execution continues after the failure.
  template <typename T>
  T* Get(const std::string& path) {
    SceneObject* o = engine.FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
};

TEST_F(TrackTest, LoadsWithEverythingInPlace) {
  auto* van = Get<VehicleController>("/Van");
  ASSERT_TRUE(van);
  EXPECT_TRUE(van->canControl);
  EXPECT_TRUE(van->wheelFL && van->wheelRR && van->bodyMesh);
  auto* truck = Get<VehicleController>("/Truck");
  ASSERT_TRUE(truck);
  EXPECT_FALSE(truck->canControl);
  EXPECT_NE(Get<Trailer>("/Truck/Trailer"), nullptr);
  auto* cam = Get<FollowCamera>("/Main Camera");
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->target.get(), &van->transform());
  EXPECT_NE(Get<TrafficSpawner>("/Main Camera"), nullptr);
  auto* traffic = Get<TrafficController>("/Traffic");
  ASSERT_TRUE(traffic);
  EXPECT_EQ(traffic->player.get(), &van->transform());
  EXPECT_EQ(traffic->Lanes().size(), 2u);
  EXPECT_EQ(engine.FindPath("/ParkingZone")->tag(), "ParkingPoint");
  EXPECT_NE(Get<DrivingPanel>("/Canvas/DrivingPanel"), nullptr);
  // The fixture clears the log before the scene is loaded, so this covers messages written during
  // loading too.
  EXPECT_FALSE(Log::Contains("error"));
}

TEST_F(TrackTest, TheVanDrivesIntoTheParkingZoneOnTheKeysAlone) {
  auto* zone = Get<TriggerCounter>("/ParkingZone");
  auto* van = Get<VehicleController>("/Van");
  ASSERT_TRUE(zone && van);
  Seconds(1);
  EXPECT_EQ(zone->entries, 0);
  Key("W", true);
  int frames = 0;
  // Gives up after 750 frames, 15 seconds of game time, so a van that misses the zone fails the
  // test instead of hanging it.
  while (zone->entries == 0 && frames < 50 * 15) {
    Frames(1);
    ++frames;
  }
  Key("W", false);
  EXPECT_EQ(zone->entries, 1);
  // Holding S after the van has entered must not make the zone count it a second time.
  Key("S", true);
  Seconds(3);
  Key("S", false);
  EXPECT_EQ(zone->entries, 1);
}

TEST_F(TrackTest, TrafficFillsUpOutOfSightAndTheTruckStaysParked) {
  auto* traffic = Get<TrafficController>("/Traffic");
  auto* truck = Get<VehicleController>("/Truck");
  ASSERT_TRUE(traffic && truck);
  const Vec3 parked = truck->transform().position();
  Seconds(10);
  EXPECT_EQ(traffic->count(), traffic->maxVehicles);
  // Leaves a little room for the truck to settle on its wheels, but not for it to drive off.
  EXPECT_LT(glm::length(truck->transform().position() - parked), 0.2f);
  // Traffic is moving round the ring.
  float moving = 0;
  // Counts the vehicles faster than 3; a single one is enough, as others may be waiting or have
  // just appeared.
  for (TrafficVehicle* v : traffic->vehicles()) moving += v->speed > 3 ? 1 : 0;
  EXPECT_GT(moving, 0);
}

TEST_F(TrackTest, FollowCameraChasesBehindTheVan) {
  auto* cam = Get<FollowCamera>("/Main Camera");
  auto* van = Get<VehicleController>("/Van");
  ASSERT_TRUE(cam && van);
  // Three seconds of turning and one of straight driving swing the van round, then Space is held
  // so the camera can settle before it is measured.
  Key("W", true);
  Key("D", true);
  Seconds(3);
  Key("D", false);
  Seconds(1);
  Key("W", false);
  Key("Space", true);
  Seconds(3);
  Vec3 local = van->transform().InverseTransformPoint(cam->transform().position());
  // In the van's own space negative z is behind it, so this holds whichever way the van ended up
  // facing.
  EXPECT_LT(local.z, -cam->distance * 0.8f);
  EXPECT_NEAR(local.x, 0, 1.5f);
  EXPECT_GT(cam->transform().position().y, van->transform().position().y + 1.5f);
  // Looking at the van.
  Vec3 toVan = glm::normalize(van->transform().position() - cam->transform().position());
  // A dot product of 0.95 allows the van to be about 18 degrees off the centre of the view.
  EXPECT_GT(glm::dot(toVan, cam->transform().forward()), 0.95f);

  // A target far away is joined at once.
  van->transform().SetPosition({150, 0.45f, 150});
  // Only one frame is allowed, so a camera that glided across the gap would still be far outside
  // the bound below.
  Frames(1);
  const Vec3 size = cam->targetMax() - cam->targetMin();
  EXPECT_LT(glm::length(cam->transform().position() - van->transform().position()),
            cam->distance + cam->height + size.y + size.z);
}

// ---- the on-screen panel --------------------------------------------------------------------

TEST_F(TrackTest, PanelButtonsDriveTheVan) {
  auto* van = Get<VehicleController>("/Van");
  SceneObject* throttle = engine.FindPath("/Canvas/DrivingPanel/Throttle");
  SceneObject* right = engine.FindPath("/Canvas/DrivingPanel/Right");
  ASSERT_TRUE(van && throttle && right);
  Seconds(0.5f);
  // Down without Up keeps both buttons held across the frames that follow, as two fingers would.
  ASSERT_TRUE(ui.Down(*throttle).ok());
  ASSERT_TRUE(ui.Down(*right).ok());
  Seconds(2);
  EXPECT_GT(van->forwardSpeed(), 4);
  EXPECT_GT(van->steerInput(), 0.5f);
  ASSERT_TRUE(ui.Up(*throttle).ok());
  ASSERT_TRUE(ui.Up(*right).ok());
  Frames(2);
  EXPECT_EQ(van->throttleInput(), 0);
  // Heading is measured from +z towards +x, so a right turn makes it grow.
  EXPECT_GT(Heading(van->transform()), 5);
}

TEST_F(TrackTest, ControlModeChoosesTheSteeringSource) {
  auto* panel = Get<DrivingPanel>("/Canvas/DrivingPanel");
  auto* wheel = Get<SteeringWheel>("/Canvas/DrivingPanel/SteeringWheel");
  SceneObject* left = engine.FindPath("/Canvas/DrivingPanel/Left");
  ASSERT_TRUE(panel && wheel && left);
  // The panel shows and hides its controls during a frame, so one is run before visibility is
  // checked, here and after each mode change.
  Frames(1);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(wheel->gameObject().activeSelf());

  // Steering wheel: a sideways drag turns it, letting go springs it back.
  VehicleController::SetMobileControlMode(2);
  Frames(1);
  EXPECT_FALSE(left->activeSelf());
  ASSERT_TRUE(wheel->gameObject().activeInHierarchy());
  Vec2 c = ui.ScreenCenterOf(wheel->gameObject());
  ui.PointerDown(c);
  ui.PointerMove(c + Vec2(60, 0));
  ui.PointerMove(c + Vec2(120, 0));
  Frames(1);
  EXPECT_GT(panel->steer(), 0.3f);
  ui.PointerUp(c + Vec2(120, 0));
  Seconds(1);
  EXPECT_EQ(panel->steer(), 0);

  // Tilt: the pointer's x while there is no sensor (none at all before the pointer shows up),
  // then the sensor reading, past a small dead zone.
  VehicleController::SetMobileControlMode(1);
  Frames(1);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(wheel->gameObject().activeSelf());
  EXPECT_EQ(panel->steer(), 0);
  // With a width of 1920, 0.6 of it lies 0.2 of a half-width right of the middle, and the steering
  // is twice that, 0.4.
  input.PointerMove(1920 * 0.6f, 500);
  Frames(1);
  EXPECT_NEAR(panel->steer(), 0.4f, 1e-4f);
  // The sensor reading is doubled as well: -0.25 gives -0.5, while 0.9 would give 1.8 and is
  // capped at 1. No frame is needed between setting and reading.
  panel->SetTilt(-0.25f);
  EXPECT_NEAR(panel->steer(), -0.5f, 1e-5f);
  panel->SetTilt(0.02f);
  EXPECT_EQ(panel->steer(), 0);
  panel->SetTilt(0.9f);
  EXPECT_EQ(panel->steer(), 1);

  // Buttons again: only the held buttons steer.
  VehicleController::SetMobileControlMode(0);
  Frames(1);
  EXPECT_TRUE(left->activeSelf());
  // The tilt of 0.9 set above is still there, so a result of -1 shows that it no longer counts in
  // button mode.
  panel->LeftDown();
  EXPECT_EQ(panel->steer(), -1);
}

TEST_F(TrackTest, AHiddenHeldButtonLetsGo) {
  SceneObject* throttle = engine.FindPath("/Canvas/DrivingPanel/Throttle");
  auto* panel = Get<DrivingPanel>("/Canvas/DrivingPanel");
  ASSERT_TRUE(throttle && panel);
  Frames(1);
  ASSERT_TRUE(ui.Down(*throttle).ok());
  EXPECT_EQ(panel->throttle(), 1);
  // The button is hidden without an Up, so the panel has to drop the throttle by itself; showing
  // it again must not bring the press back.
  throttle->SetActive(false);
  Frames(1);
  EXPECT_EQ(panel->throttle(), 0);
  throttle->SetActive(true);
  Frames(1);
  EXPECT_EQ(panel->throttle(), 0);
}

TEST_F(TrackTest, NoPanelInputWithoutControlOrOnceThePanelIsOff) {
  auto* van = Get<VehicleController>("/Van");
  auto* panel = Get<DrivingPanel>("/Canvas/DrivingPanel");
  ASSERT_TRUE(van && panel);
  Seconds(0.5f);
  // The throttle is never released in this test, so the van stays still first only for lack of
  // control and later only because the panel is off.
  panel->ThrottleDown();
  van->canControl = false;
  Seconds(1);
  EXPECT_LT(van->speedKmh(), 0.5f);
  van->canControl = true;
  panel->gameObject().SetActive(false);
  // Checked before any frame runs: switching the panel off must take effect at once.
  EXPECT_EQ(DrivingPanel::Active(), nullptr);
  Seconds(1);
  EXPECT_LT(van->speedKmh(), 0.5f);
}

}  // namespace
}  // namespace driving_test
