// The beacon stands over the goal marker the task shows (on foot, over the zone the walk ends in), an arrow points the
// way to a goal off screen, reaching a goal bursts and chimes, and a won level brings the camera round the vehicle.
#include <gtest/gtest.h>

#include "common/camera_checks.h"
#include "level/goal_guide.h"
#include "level/level_fixture.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/particle_system.h"
#include "platform/packages/driving/character_controller_3p.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "stations/task_trigger.h"

using namespace game;

using platform::Vec3;
using testing_support::LevelFixture;

namespace {

class GoalGuideTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Park)});
    sound->soundsAudioSource = engine().CreateObject("Effects")->AddComponent<platform::AudioSource>();
    auto* camObj = engine().CreateObject("Eye");
    cam = camObj->AddComponent<platform::Camera>();
    auto* o = engine().CreateObject("Guide");
    o->SetActive(false);
    guide = o->AddComponent<GoalGuide>();
    auto* beacon = engine().CreateObject("Beacon", &o->transform());
    guide->beacon = &beacon->transform();
    guide->column = engine().CreateObject("Column", &beacon->transform());
    guide->pointer = engine().CreateObject("Pointer")->AddComponent<platform::Image>();
    for (int k = 0; k < 8; ++k) guide->pointerSprites.push_back(std::make_shared<platform::Sprite>());
    guide->distanceText = engine().CreateObject("Distance")->AddComponent<platform::Text>();
    guide->burst = engine().CreateObject("Burst", &o->transform())->AddComponent<platform::ParticleSystem>();
    guide->burst->playOnAwake = false;
    guide->reachedClip = platform::AudioClip::Create("goal", platform::AudioClip::Samples(4410, 0.f));
    guide->camera = cam;
    o->SetActive(true);
    V().SetPosition({0, 0.5f, 0});
    V().gameObject().AddComponent<platform::VehicleController>();
  }
  platform::Transform& V() { return *gm->vehicleTransform; }
  GameManager::ObjectRef Marker(const char* name, Vec3 at) {
    auto* m = engine().CreateObject(name);
    m->SetTag("ParkingPoint");
    m->transform().SetPosition(at);
    return m;
  }
  bool BeaconShown() { return guide->beacon->gameObject().activeSelf(); }
  bool PointerShown() { return guide->pointer->gameObject().activeSelf(); }
  int Chimes() { return platform::AudioMixer::Current()->PlayCount("goal"); }

  platform::Ref<GoalGuide> guide;
  platform::Ref<platform::Camera> cam;
};

TEST_F(GoalGuideTest, TheBeaconStandsOverTheShownMarkerNearestTheVehicle) {
  Frames(2);
  EXPECT_FALSE(BeaconShown());
  auto far = Marker("Far", {40, 1, 40});
  auto near = Marker("Near", {10, 1, -5});
  Seconds(0.3);
  ASSERT_TRUE(BeaconShown());
  EXPECT_EQ(guide->beacon->position(), Vec3(10, 0, -5));
  EXPECT_TRUE(guide->column->activeSelf());
  // Standing on the goal, the tall column would veil the vehicle: only the ring stays.
  V().SetPosition({9, 0.5f, -4});
  Frames(1);
  EXPECT_FALSE(guide->column->activeSelf());
  V().SetPosition({0, 0.5f, 0});
  // The marker the task hides goes; the beacon moves to the one left, and goes with it.
  near->SetActive(false);
  Seconds(0.3);
  EXPECT_EQ(guide->beacon->position(), Vec3(40, 0, 40));
  far->SetActive(false);
  Seconds(0.3);
  EXPECT_FALSE(BeaconShown());
  EXPECT_EQ(guide->reachedCount(), 0) << "the vehicle was nowhere near";
}

TEST_F(GoalGuideTest, TheTasksOwnMarkerWinsAndTheVehiclesOwnNeverCounts) {
  Marker("Nearby", {4, 1, 0});
  auto own = Marker("OnTheVehicle", {0, 1, 0});
  own->transform().SetParent(&V());
  auto bay = Marker("Bay", {30, 1, 30});
  bay->transform().SetParent(&TaskAt(0).taskObj->transform());
  TaskAt(0).taskObj->SetActive(true);
  Seconds(0.3);
  EXPECT_EQ(guide->goalPosition(), Vec3(30, 0, 30));
  TaskAt(0).taskObj->SetActive(false);
  Seconds(0.3);
  EXPECT_EQ(guide->goalPosition(), Vec3(4, 0, 0));
}

TEST_F(GoalGuideTest, AGoalThatGoesAwayUnderTheVehicleWasReached) {
  auto bay = Marker("Bay", {3, 1, 2});
  Seconds(0.3);
  bay->SetActive(false);
  Frames(1);
  EXPECT_EQ(guide->reachedCount(), 1);
  EXPECT_TRUE(guide->burst->isPlaying());
  EXPECT_NEAR(guide->burst->transform().position().x, 3, 1e-4);
  EXPECT_EQ(Chimes(), 1);
  Seconds(1);
  EXPECT_EQ(guide->reachedCount(), 1) << "once";
}

TEST_F(GoalGuideTest, AVehicleHandedOverOnTheGoalHasReachedItAndTheBeaconMakesWay) {
  Marker("WashBay", {3, 1, 2});
  Seconds(0.3);
  ASSERT_TRUE(BeaconShown());
  // The wash takes the car: frozen, out of the player's hands, the marker still up.
  Body()->isKinematic = true;
  Frames(1);
  EXPECT_EQ(guide->reachedCount(), 1);
  EXPECT_EQ(Chimes(), 1);
  EXPECT_FALSE(BeaconShown());
  EXPECT_FALSE(PointerShown());
  Seconds(1);
  EXPECT_EQ(guide->reachedCount(), 1);
}

struct PointerCase {
  const char* what;
  Vec3 goal;
  bool shown;
  int arrow;  // which of the eight arrows, when shown
};

class PointerTest : public GoalGuideTest, public ::testing::WithParamInterface<PointerCase> {};

// The eye stands at the origin looking along +z.
TEST_P(PointerTest, PointsTheWayToAGoalOffScreen) {
  const PointerCase& c = GetParam();
  V().SetPosition({0, 0.5f, 2});
  Marker("Goal", c.goal);
  Seconds(0.3);
  ASSERT_TRUE(guide->hasGoal());
  EXPECT_EQ(PointerShown(), c.shown);
  if (c.shown) {
    EXPECT_EQ(guide->pointer->sprite, guide->pointerSprites[size_t(c.arrow)]);
    Vec3 gap = c.goal - V().position();
    gap.y = 0;
    EXPECT_EQ(guide->distanceText->text, fmt::format("{:.0f} m", glm::length(gap)));
  }
}

INSTANTIATE_TEST_SUITE_P(Goals, PointerTest,
                         ::testing::Values(PointerCase{"ahead", {0, 1, 60}, false, 0},
                                           PointerCase{"right", {80, 1, 10}, true, 0},
                                           PointerCase{"left", {-80, 1, 10}, true, 4},
                                           PointerCase{"behind", {0, 1, -60}, true, 6}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(GoalGuideTest, AWonLevelTurnsTheCameraRoundTheVehicleALostOneDoesNot) {
  Marker("Bay", {60, 1, 60});
  Seconds(0.3);
  gm->timeLeft = 0;
  gm->isGameOver = true;
  Frames(2);
  EXPECT_FALSE(guide->orbiting()) << "time ran out";
  EXPECT_FALSE(BeaconShown());

  gm->isGameOver = false;
  Frames(1);
  gm->timeLeft = 40;
  gm->isGameOver = true;
  Frames(1);
  ASSERT_TRUE(guide->orbiting());
  EXPECT_FALSE(camera->enabled());
  EXPECT_TRUE(guide->burst->isPlaying());
  Seconds(1);
  const Vec3 eye = cam->transform().position();
  EXPECT_NEAR(glm::length(glm::vec2(eye.x - V().position().x, eye.z - V().position().z)), guide->orbitDistance, 0.01f);
  EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(V().position() - eye)), 0.99f);
}

// On foot the vehicle stands parked, but the walk has a goal: the zone in the task's content that
// ends it. The beacon stands over it and the distance is the walker's; the vehicle's markers
// nearby do not count, and a driving task after it goes back to them.
TEST_F(GoalGuideTest, OnFootTheBeaconStandsOverTheZoneTheWalkEndsIn) {
  Task walk = MakeTask(TaskType::Fuel);
  walk.controlType = ControlType::Charatcer;
  auto* content = &walk.taskObj->transform();
  auto* walker = engine().CreateObject("Walker", content);
  walker->transform().SetPosition({0, 0, 30});
  walker->AddComponent<platform::CharacterController3P>();
  auto* zone = engine().CreateObject("Pump", content);
  zone->transform().SetPosition({20, 1, 30});
  zone->AddComponent<TaskTrigger>()->tagFilter = "Attendant";
  UseChain({MakeTask(TaskType::Park), walk});
  V().SetPosition({0, 0.5f, 0});
  V().gameObject().AddComponent<platform::VehicleController>();
  V().gameObject().GetComponent<platform::Rigidbody>()->isKinematic = true;
  Marker("BayBesideTheVan", {5, 1, 0});
  Seconds(0.3);
  EXPECT_EQ(guide->goalPosition(), Vec3(5, 0, 0)) << "driving: the bay";
  EXPECT_FALSE(BeaconShown()) << "the van stands parked";

  gm->currentTask = 1;
  walk.taskObj->SetActive(true);
  Seconds(0.3);
  ASSERT_TRUE(BeaconShown());
  EXPECT_EQ(guide->beacon->position(), Vec3(20, 0, 30));
  cam->transform().SetPosition({0, 2, -200});
  cam->transform().LookAt({0, 2, -300});
  Frames(1);
  ASSERT_TRUE(PointerShown());
  EXPECT_EQ(guide->distanceText->text, "20 m");
}

}  // namespace

namespace {

// The win orbit goes round a vehicle parked at the foot of a slope, by a tree, with a trailer
// swung out: on every frame of a whole turn the camera is out of the ground, the tree, the slope
// and the vehicle's bodies, and sees the vehicle.
TEST_F(GoalGuideTest, TheWinOrbitKeepsOutOfASlopeATreeAndTheTrailer) {
  auto* slope = engine().CreateObject("Slope");
  slope->transform().SetPositionAndRotation({0, 0, 12}, platform::EulerToQuat({-30, 0, 0}));
  slope->AddComponent<platform::BoxCollider>()->size = {40, 2, 20};
  auto* tree = engine().CreateObject("Trunk");
  tree->transform().SetPosition({-9, 1.2f, -3});
  tree->AddComponent<platform::BoxCollider>()->size = {0.5f, 2.4f, 0.5f};
  auto* crown = engine().CreateObject("Crown");
  crown->transform().SetPosition({-9, 5.5f, -3});
  crown->AddComponent<platform::BoxCollider>()->size = {3.4f, 3, 3.4f};
  auto* trailer = engine().CreateObject("Trailer", &V());
  trailer->transform().SetLocalPosition({4, 0, -4});
  trailer->transform().SetLocalRotation(platform::EulerToQuat({0, 90, 0}));
  auto* box = trailer->AddComponent<platform::BoxCollider>();
  box->size = {2.2f, 2.6f, 6};
  box->center = {0, 1.3f, 0};
  Marker("Bay", {60, 1, 60});
  Seconds(0.3);
  gm->timeLeft = 40;
  gm->isGameOver = true;
  Frames(1);
  ASSERT_TRUE(guide->orbiting());
  std::string first;
  for (int frame = 0; frame < int(360 / guide->orbitSpeed * 60) + 10 && first.empty(); ++frame) {
    Frames(1);
    const Vec3 eye = cam->transform().position();
    const std::string why = testing_support::CameraClear(engine(), eye, V().position() + Vec3(0, 1, 0), &V());
    if (!why.empty()) first = "frame " + std::to_string(frame) + ": " + why;
  }
  EXPECT_EQ(first, "");
}

}  // namespace
