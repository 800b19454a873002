/*
 * Drives the traffic code through a real scene: each test lays lanes on a ground plane, puts
 * vehicles on them by way of a spawner or a direct SpawnOnLane call, steps the engine and reads
 * the result from the controller, the vehicles or a contact probe. The lane test is the exception,
 * as it asks the lanes for points without running a frame. The spawner tests need a camera,
 * because where a vehicle may appear depends on what that camera sees. Tests that build several
 * scenes in one body destroy each before the next, since object counts and the engine's random
 * generator are shared.
 */
#include <algorithm>
#include <map>

#include "driving_fixture.h"
#include "platform/media/particle_system.h"

namespace driving_test {
namespace {

class TrafficTest : public DrivingTest {
 protected:
  TrafficTest() { Ground(600); }

  // A camera looking away from the road, with a spawner on it.
  TrafficSpawner* Spawner(TrafficController* c) {
    // The camera stays at the origin, 3 m up, facing -z. No frame runs between adding the spawner
    // and giving it its controller. The caller has to destroy this object itself when it builds
    // more than one scene.
    SceneObject* cam = engine.CreateObject("Camera");
    cam->transform().SetPosition({0, 3, 0});
    cam->transform().LookAt({0, 3, -10});
    cam->AddComponent<Camera>();
    auto* s = cam->AddComponent<TrafficSpawner>();
    s->controller = c;
    return s;
  }
};

TEST_F(TrafficTest, LanePointsDistancesAndDirections) {
  TrafficLane* open = StraightLane("Open", 5, 0, 60);
  TrafficLane* loop = SquareLane("Loop", 40);
  EXPECT_EQ(open->pointCount(), 4u);
  EXPECT_FLOAT_EQ(open->length(), 60);
  EXPECT_EQ(loop->segmentCount(), 4u);
  // Four sides of 40 m: the length includes the closing side from the last point back to the
  // first, which the open lane does not have.
  EXPECT_FLOAT_EQ(loop->length(), 160);

  // PointAt also returns the direction of travel and the index of the point at the far end of the
  // segment it landed on.
  Vec3 dir;
  size_t ahead = 0;
  Vec3 p = open->PointAt(30, &dir, &ahead);
  EXPECT_NEAR(p.z, 30, 1e-4f);
  EXPECT_NEAR(dir.z, 1, 1e-4f);
  EXPECT_EQ(ahead, 2u);
  EXPECT_NEAR(open->PointAt(500).z, 60, 1e-4f);  // open lanes stop at their ends
  // A loop goes round: 170 m is 10 m into the first side again.
  p = loop->PointAt(170, &dir, &ahead);
  // The first corner is (-20, -20) and the first side runs along +z. 170 - 160 leaves 10 m, so z
  // is -20 + 10 = -10, with point 1 ahead.
  EXPECT_NEAR(p.x, -20, 1e-4f);
  EXPECT_NEAR(p.z, -10, 1e-4f);
  EXPECT_EQ(ahead, 1u);
  p = loop->PointAt(150, &dir, &ahead);  // the closing side, back towards the first point
  EXPECT_NEAR(p.z, -20, 1e-4f);
  EXPECT_NEAR(dir.x, -1, 1e-4f);
  EXPECT_EQ(ahead, 0u);
}

TEST_F(TrafficTest, SpawnerKeepsTheCountWithinTheMaximum) {
  struct Case {
    int max;
  };
  // With a maximum of 0 nothing may ever appear, so the peak has to stay at 0 as well.
  for (Case c : {Case{0}, Case{3}, Case{6}}) {
    SCOPED_TRACE(c.max);
    SceneObject* player = engine.CreateObject("Player");
    TrafficController* traffic = Controller(c.max, &player->transform());
    SquareLane("Ring", 120, &traffic->transform());
    TrafficSpawner* spawner = Spawner(traffic);
    // The peak is taken after each frame, so a brief overshoot that settles back to the maximum
    // still fails the test.
    int most = 0;
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      most = std::max(most, traffic->count());
    }
    EXPECT_EQ(most, c.max);
    EXPECT_EQ(traffic->count(), c.max);
    // Counting in the whole scene as well finds vehicles that the controller has dropped from its
    // list but that still exist.
    EXPECT_EQ(static_cast<int>(engine.FindObjectsOfType<TrafficVehicle>().size()), c.max);
    for (TrafficVehicle* v : traffic->vehicles()) {
      EXPECT_EQ(v->gameObject().tag(), "Vehicle");
      EXPECT_NE(v->gameObject().GetComponent<Rigidbody>(), nullptr);
      EXPECT_NE(v->gameObject().GetComponentInChildren<Collider>(), nullptr);
      EXPECT_TRUE(v->transform().IsChildOf(&traffic->transform()));
    }
    // The vehicles are children of the controller and go with it. Any left behind would be added
    // to the scene-wide count of the next case.
    engine.Destroy(&traffic->gameObject());
    engine.Destroy(&spawner->gameObject());
    engine.Destroy(player);
    Frames(1);
  }
}

TEST_F(TrafficTest, LoweringTheMaximumRemovesTheFurthestAndRangeRemovesStragglers) {
  SceneObject* player = engine.CreateObject("Player");
  TrafficController* traffic = Controller(5, &player->transform());
  SquareLane("Ring", 120, &traffic->transform());
  Spawner(traffic);
  Seconds(8);
  ASSERT_EQ(traffic->count(), 5);
  // The limit is changed on a running controller, which has two frames to get from five vehicles
  // down to two.
  traffic->maxVehicles = 2;
  Frames(2);
  EXPECT_EQ(traffic->count(), 2);
  // The player drives far away: everything falls out of range, nothing spawns out there.
  player->transform().SetPosition({1000, 0, 0});
  // The ring reaches 60 m from the origin, so its nearest side is now about 940 m from the player.
  Seconds(1);
  EXPECT_EQ(traffic->count(), 0);
}

TEST_F(TrafficTest, SpawnsOnlyOutOfTheCamerasViewAndFarEnoughFromThePlayer) {
  SceneObject* player = engine.CreateObject("Player");
  TrafficController* traffic = Controller(8, &player->transform());
  traffic->spawnClearance = 6;
  SquareLane("Ring", 120, &traffic->transform());
  TrafficSpawner* spawner = Spawner(traffic);
  std::vector<Vec3> births;
  for (int i = 0; i < 400 && traffic->count() < 8; ++i) {
    // A birth shows as a longer list after a single frame, and the newest vehicle is read from the
    // back. Stepping one frame at a time matters, because the vehicle drives off from its
    // birthplace afterwards.
    size_t before = traffic->vehicles().size();
    Frames(1);
    if (traffic->vehicles().size() > before) births.push_back(traffic->vehicles().back()->transform().position());
  }
  // Without a birth the loop below would check nothing and pass.
  ASSERT_FALSE(births.empty());
  for (const Vec3& b : births) {
    // The camera has not moved since the births, so asking now gives the same answer as asking at
    // the time.
    EXPECT_FALSE(spawner->InView(b)) << b.x << "," << b.z;
    // The player is never moved from the origin, so the length of the position is the distance to
    // the player.
    EXPECT_GE(glm::length(b), traffic->spawnDistanceMin);
  }
}

TEST_F(TrafficTest, SpawningIsTheSameForTheSameSeed) {
  auto run = [this] {
    // Seeding comes first, so everything random in the run starts from the same state.
    engine.random().seed(7);
    SceneObject* player = engine.CreateObject("Player");
    TrafficController* traffic = Controller(4, &player->transform());
    SquareLane("Ring", 120, &traffic->transform());
    TrafficSpawner* spawner = Spawner(traffic);
    Seconds(4);
    std::vector<Vec3> at;
    // Positions are copied out, because the vehicles are gone by the time the lambda returns.
    for (TrafficVehicle* v : traffic->vehicles()) at.push_back(v->transform().position());
    engine.Destroy(&traffic->gameObject());
    engine.Destroy(&spawner->gameObject());
    engine.Destroy(player);
    Frames(1);
    return at;
  };
  // The two initialisers run in order, so the second run starts only after the first has cleared
  // its scene.
  std::vector<Vec3> first = run(), second = run();
  ASSERT_EQ(first.size(), 4u);
  // The comparison is exact and includes the order of the vehicles, not just roughly equal places.
  EXPECT_EQ(first, second);
}

TEST_F(TrafficTest, FollowsItsLaneAndTurnsIntoTheNext) {
  TrafficController* traffic = Controller(4, nullptr);
  TrafficLane* a = StraightLane("A", 0, 0, 60, &traffic->transform());
  SceneObject* bObj = engine.CreateObject("B", &traffic->transform());
  // B begins where A ends, at (0, 0, 60), then bends off diagonally, so a vehicle that merely went
  // straight on would leave it.
  for (Vec3 p : {Vec3(0, 0, 60), Vec3(40, 0, 100), Vec3(80, 0, 100)}) {
    engine.CreateObject("P", &bObj->transform())->transform().SetPosition(p);
  }
  TrafficLane* b = bObj->AddComponent<TrafficLane>();
  a->next.push_back(b);
  TrafficVehicle* v = traffic->SpawnOnLane(*a, 0, 0);
  ASSERT_NE(v, nullptr);
  // The Ref turns false once the vehicle is destroyed, which is how the test notices that it has
  // left. The raw pointer must not be used after that.
  Ref<TrafficVehicle> ref = v;
  float worst = 0;
  bool reachedB = false;
  for (int i = 0; i < 50 * 30 && ref; ++i) {
    Frames(1);
    if (!ref) break;
    Vec3 p = ref->transform().position();
    // Lane A runs along x = 0, so |x| is the sideways error. On B the x coordinate grows by design
    // and is left out.
    if (ref->lane.get() == a) worst = std::max(worst, std::abs(p.x));
    if (ref->lane.get() == b) reachedB = true;
  }
  EXPECT_LT(worst, 0.5f);  // straight down its lane
  EXPECT_TRUE(reachedB);
  // At the end of the last lane it leaves the road.
  EXPECT_FALSE(ref);
  EXPECT_EQ(traffic->count(), 0);
}

// Traffic puffs exhaust like the player's vehicle: more while it pulls away, a little at cruise.
TEST_F(TrafficTest, PuffsExhaustAndMoreWhileSpeedingUp) {
  TrafficController* traffic = Controller(4, nullptr);
  TrafficLane* lane = StraightLane("Lane", 0, 0, 400, &traffic->transform());
  TrafficVehicle* v = traffic->SpawnOnLane(*lane, 5, 0);
  ASSERT_NE(v, nullptr);
  // Starting from rest makes the vehicle accelerate towards its cruising speed, which is the state
  // the higher emission rate belongs to.
  v->speed = 0;
  Frames(2);
  ASSERT_NE(v->exhaust(), nullptr);
  EXPECT_TRUE(v->exhaust()->isEmitting());
  EXPECT_GT(v->exhaust()->emissionRate, v->idleExhaust) << "pulling away";
  // cruiseSpeed is in km/h and speed in m/s: 36 km/h would give 10 m/s.
  const float cruise = v->cruiseSpeed / 3.6f;
  for (int i = 0; i < 50 * 20 && v->speed < cruise - 0.01f; ++i) Frames(1);
  Frames(5);
  EXPECT_FLOAT_EQ(v->exhaust()->emissionRate, v->idleExhaust) << "at cruise";
  EXPECT_GT(v->exhaust()->particleCount(), 0u);
  // The puffs start behind the car.
  const Vec3 local =
      glm::inverse(v->transform().rotation()) * (v->exhaust()->transform().position() - v->transform().position());
  // The inverse rotation turns the world offset into the vehicle's own frame, where +z is forward.
  // For a vehicle 4 m long, z has to be below -2.
  EXPECT_LT(local.z, -v->length / 2);
}

TEST_F(TrafficTest, KeepsItsDistanceAndStopsForThePlayer) {
  VehicleController* car = Car({0, 0.45f, 60});
  car->canControl = false;
  TrafficController* traffic = Controller(4, &car->transform());
  TrafficLane* lane = StraightLane("Lane", 0, 0, 200, &traffic->transform());
  // The second argument is the distance along the lane, so the two start 20 m apart, both behind
  // the car at z = 60.
  TrafficVehicle* lead = traffic->SpawnOnLane(*lane, 25, 0);
  TrafficVehicle* follower = traffic->SpawnOnLane(*lane, 5, 0);
  ASSERT_TRUE(lead && follower);
  Seconds(10);
  // Both queue up behind the standing car without touching it or each other.
  const float carBack = 60 - 2.1f;
  EXPECT_LT(lead->speed, 0.1f);
  EXPECT_LT(follower->speed, 0.1f);
  // A vehicle's position is its middle, so half its length reaches the bumper. This works on z
  // alone because the lane runs along +z.
  const float leadFront = lead->transform().position().z + lead->length / 2;
  const float followerFront = follower->transform().position().z + follower->length / 2;
  const float leadBack = lead->transform().position().z - lead->length / 2;
  EXPECT_LT(leadFront, carBack);
  // The gap has an upper bound too: the front must stop between z = 53.9 and 57.9, so halting far
  // too early also fails.
  EXPECT_GT(leadFront, carBack - 4);
  EXPECT_LT(followerFront, leadBack);
  EXPECT_TRUE(lead->blocked);
  // The standing car must not have been pushed. 0.4 is about the height it settles at.
  EXPECT_LT(glm::length(car->transform().position() - Vec3(0, 0.4f, 60)), 0.2f);
}

TEST_F(TrafficTest, HittingTrafficRaisesAContactWithTheVehicleTag) {
  VehicleController* car = Car({0, 0.45f, 0});
  auto* probe = car->gameObject().AddComponent<ContactProbe>();
  TrafficController* traffic = Controller(2, nullptr);  // no player: it will not wait for us
  // A crossing road at z = 25, from the left to the right.
  SceneObject* cross = engine.CreateObject("CrossRoad", &traffic->transform());
  for (float x : {-200.f, 200.f}) engine.CreateObject("P", &cross->transform())->transform().SetPosition({x, 0, 25});
  TrafficLane* road = cross->AddComponent<TrafficLane>();
  // 196 m from the start at x = -200 is x = -4.
  TrafficVehicle* v = traffic->SpawnOnLane(*road, 196, 0);  // right in front of us, crossing
  ASSERT_NE(v, nullptr);
  // 5 km/h is about 1.4 m/s, so the vehicle needs nearly 3 s to cover the 4 m to the car's path
  // and is still near it when the car arrives.
  v->cruiseSpeed = 5;
  Seconds(0.5f);
  Key("W", true);
  for (int i = 0; i < 300 && probe->tags.empty(); ++i) Frames(1);
  Key("W", false);
  ASSERT_FALSE(probe->tags.empty());
  EXPECT_EQ(probe->tags[0], "Vehicle");
  Frames(2);
  EXPECT_EQ(v->speed, 0);  // it stops after the knock
}

}  // namespace
}  // namespace driving_test
