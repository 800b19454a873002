// Dents and their repair on the display vehicle, the tyre bay's choreography and the repair worker.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/level_fixture.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_filter.h"
#include "platform/packages/driving/spline_mover.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "stations/blades.h"
#include "stations/coins_rotator.h"
#include "stations/denting_vehicle.h"
#include "stations/tyre_shop.h"
#include "stations/worker_repair.h"

using namespace game;

namespace {

using platform::Vec3;

// Builds a display car of three stacked boxes and makes a repair the active task, so the tests can
// read a repair report straight from the manager's task index: 1 before it, 2 after it.
class DentTest : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    // The repair is the middle task: a report moves the chain on by exactly one.
    Task repair = MakeTask(TaskType::Repair);
    UseChain({MakeTask(TaskType::Park), repair, MakeTask(TaskType::Park)});
    gm->currentTask = 1;
    gm->repairVehicle = Panel("SomeOtherVehicle");
    auto* car = engine().CreateObject("DisplayCar");
    // The car stays inactive until its mesh list is filled, so activation finds all three bodies
    // in place.
    car->SetActive(false);
    dv = car->AddComponent<DentingVehicle>();
    for (int i = 0; i < 3; ++i) {
      auto* body = engine().CreateObject("Body" + std::to_string(i), &car->transform());
      // Each box is 2 wide, 1 high and 4 long, so with centres at heights 0, 1 and 2 the sides lie
      // at x = -1 and 1 and the stack tops out at 2.5. The spark positions tested below rest on
      // these numbers.
      body->transform().SetLocalPosition({0, float(i), 0});
      auto* f = body->AddComponent<platform::MeshFilter>();
      f->SetMesh(platform::Mesh::Box({2, 1, 4}, 6));
      dv->deformableMeshFilters.push_back(f);
    }
    car->SetActive(true);
  }
  // Returns the largest distance between a vertex and its rest position over the three meshes, in
  // mesh space. It needs the rest snapshots in originalMeshData: at() throws if a mesh has none,
  // so call it after a dent.
  float MaxOffset() {
    float most = 0;
    for (size_t i = 0; i < dv->deformableMeshFilters.size(); ++i) {
      const auto& now = dv->deformableMeshFilters[i]->mesh()->vertices;
      const auto& rest = dv->originalMeshData.at(i).meshVerts;
      for (size_t k = 0; k < now.size(); ++k) most = std::max(most, glm::length(now[k] - rest[k]));
    }
    return most;
  }
  // A blow on the side of the first body, across the vehicle's up axis.
  void SideHit(float speed) { dv->Dent({{1, 0, 0}}, {-1, 0, 0}, {-speed, 0, 0}); }
  // Steps frame by frame and returns the number of the frame on which the task index leaves 1,
  // counting from 1, or -1 if the limit passes without a report. At 60 frames a second, a limit of
  // 60 * 60 allows one minute.
  int RepairFrames(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (gm->currentTask != 1) return i;
    }
    return -1;
  }
  platform::Ref<DentingVehicle> dv;
};

TEST_F(DentTest, ABlowAlongTheUpAxisOnlyJittersTheVerticesNearIt) {
  // The blow runs straight down onto the top centre of the first box, parallel to the up axis,
  // which leaves localVector at zero. The expected result is a fixed nudge of 0.002 inside the
  // damage radius and no movement outside it.
  dv->Dent({{0, 0.5f, 0}}, {0, -1, 0}, {0, -30, 0});
  EXPECT_FALSE(dv->repaired);
  EXPECT_EQ(dv->localVector, Vec3(0));
  const auto& rest = dv->originalMeshData[0].meshVerts;
  const auto& now = dv->deformableMeshFilters[0]->mesh()->vertices;
  int moved = 0;
  for (size_t k = 0; k < now.size(); ++k) {
    float d = glm::length(now[k] - rest[k]);
    // The distance is taken from the rest position, not the moved one, so a vertex near the edge
    // of the radius is sorted by where it was when the blow fell. The first body sits at the car's
    // origin, so mesh and car coordinates agree.
    if (glm::length(rest[k] - Vec3(0, 0.5f, 0)) < dv->damageRadius) {
      EXPECT_NEAR(d, 0.002f, 1e-5) << k;
      ++moved;
    } else {
      EXPECT_EQ(d, 0) << k;
    }
  }
  // Without this count the loop would also pass if no vertex lay within the radius.
  EXPECT_GT(moved, 0);
  // Dividing a zero vector by its length gives NaN, and this blow leaves localVector at zero, so
  // each component is checked.
  for (const Vec3& v : now) EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
}

TEST_F(DentTest, TheDamageLimitHoldsUnlessItIsZero) {
  struct Case {
    float limit;
    bool capped;
  };
  for (Case c : {Case{0.5f, true}, Case{0, false}}) {
    SCOPED_TRACE(c.limit);
    // Each case starts from undamaged boxes and no snapshots. Otherwise the second case would
    // measure against the first one's leftovers. The next dent has to take new snapshots, since
    // MaxOffset reads them with no frame in between.
    dv->originalMeshData.clear();
    for (auto& f : dv->deformableMeshFilters) f->SetMesh(platform::Mesh::Box({2, 1, 4}, 6));
    dv->maximumDamage = c.limit;
    dv->damageMultiplier = 5;
    // Repeated blows on one spot add up, which tests the limit on the total offset and not just on
    // a single hit.
    for (int i = 0; i < 4; ++i) SideHit(60);
    if (c.capped)
      EXPECT_LE(MaxOffset(), 0.5f + 1e-5);
    else
      EXPECT_GT(MaxOffset(), 1.f);
  }
}

TEST_F(DentTest, AnUndamagedVehicleReportsNothing) {
  dv->repairNow = true;
  EXPECT_EQ(RepairFrames(120), -1);
  // The rate rises only while there is damage to undo, so after two seconds of holding the control
  // it still has its starting value.
  EXPECT_EQ(dv->speed, 0.5f);
}

// Sparks fly from the dent while the repair control is held, and stop when it is let go or done.
TEST_F(DentTest, SparksFlyFromTheDentWhileRepairing) {
  dv->damageMultiplier = 5;
  dv->repairNow = true;
  Frames(10);
  // The emitter does not exist until a damaged vehicle is being repaired, hence the null check
  // here and the non-null one after the hit.
  EXPECT_EQ(dv->sparks(), nullptr) << "nothing to repair, no sparks";
  SideHit(20);
  Frames(10);
  ASSERT_TRUE(dv->sparks());
  EXPECT_TRUE(dv->sparks()->isEmitting());
  ASSERT_GT(dv->sparks()->particleCount(), 0u);
  // They start at the dent, on the side that was hit, and fly outwards.
  Vec3 at = dv->sparks()->transform().position();
  EXPECT_NEAR(at.x, 1, 0.05f);
  EXPECT_GT(dv->sparks()->transform().forward().x, 0.9f);
  dv->repairNow = false;
  Frames(1);
  EXPECT_FALSE(dv->sparks()->isEmitting());
  dv->repairNow = true;
  int frames = RepairFrames(60 * 60);
  ASSERT_GT(frames, 0);
  // The report may come before the emitter is updated, so one more frame passes before the sparks
  // are checked.
  Frames(1);
  EXPECT_FALSE(dv->sparks()->isEmitting()) << "repaired: no more sparks";
}

// The view decides where the sparks show: from the dent on the side the camera sees, over the
// body's top edge, leaping towards the camera, when the dent is on the far side.
TEST_F(DentTest, SparksShowWhereTheCameraLooks) {
  struct Case {
    float cameraX;
    bool overTheTop;
  };
  auto* camObj = engine().CreateObject("ViewCamera");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<platform::Camera>();
  dv->damageMultiplier = 5;
  SideHit(20);
  // The dent is at x = 1. A camera at x = 6 looks straight at that side, while one at x = -6 has
  // the bodies in the way and should see the sparks come over the top.
  for (Case c : {Case{6, false}, Case{-6, true}}) {
    SCOPED_TRACE(c.cameraX);
    camObj->transform().SetPosition({c.cameraX, 3, 0});
    camObj->transform().LookAt({0, 1, 0});
    dv->repairNow = true;
    Frames(2);
    ASSERT_TRUE(dv->sparks());
    EXPECT_TRUE(dv->sparks()->isEmitting());
    const Vec3 at = dv->sparks()->transform().position();
    const Vec3 dir = dv->sparks()->transform().forward();
    if (c.overTheTop) {
      EXPECT_GT(at.y, 2.5f) << "above the top body";
      EXPECT_NEAR(at.x, 1, 0.05f) << "above the dent";
      EXPECT_GT(dir.y, 0.5f);
      EXPECT_LT(dir.x, -0.2f) << "towards the camera";
    } else {
      EXPECT_NEAR(at.x, 1, 0.05f);
      EXPECT_NEAR(at.y, 0, 0.05f);
      EXPECT_GT(dir.x, 0.9f);
    }
    // Letting go for a frame stops the emitter, so the second case has to start it again for its
    // own view.
    dv->repairNow = false;
    Frames(1);
  }
}

TEST_F(DentTest, RepairReportsOnceAndKeepsItsRateAcrossReleasesAndNewDents) {
  dv->damageMultiplier = 5;
  SideHit(20);
  // The dent must be deeper than the 0.05 tolerated at the end, or the final offset check would
  // prove nothing.
  ASSERT_GT(MaxOffset(), 0.05f);
  dv->repairNow = true;
  // Half a second of repair gives 30 * 3 * 0.0001 = 0.009, taking the rate from 0.5 to 0.509.
  Frames(30);
  // Three meshes a frame, each adding to the rate.
  EXPECT_NEAR(dv->speed, 0.5f + 30 * 3 * 0.0001f, 1e-5);
  dv->repairNow = false;
  // The rate is kept on release, neither reset nor raised, so the comparison after 30 idle frames
  // is exact.
  float held = dv->speed;
  Frames(30);
  EXPECT_EQ(dv->speed, held);
  // A new dent while repairing puts the vehicle back to damaged.
  dv->repairNow = true;
  Frames(10);
  SideHit(20);
  EXPECT_FALSE(dv->repaired);
  int frames = RepairFrames(60 * 60);
  ASSERT_GT(frames, 0);
  EXPECT_TRUE(dv->repaired);
  EXPECT_FALSE(dv->repairNow);
  // A finished repair may leave small offsets: the vehicle counts as repaired within 0.05 of its
  // rest shape.
  EXPECT_LT(MaxOffset(), 0.05f);
  EXPECT_EQ(gm->currentTask, 2);
  // Index 2 is the last task of the chain, so a second report for the same repair would move past
  // it. Holding the control for another second must change nothing.
  dv->repairNow = true;
  Frames(60);
  EXPECT_EQ(gm->currentTask, 2);
  EXPECT_FALSE(gm->isGameOver);
}

class TyreTest : public testing_support::LevelFixture {};

TEST_F(TyreTest, TargetsTakeTheWheelsHeightAndOneHorizontalCoordinate) {
  // All six coordinates differ, so each result shows its source. For x the target takes the
  // wheel's x and keeps its own z; for y and z it keeps its own x and takes the wheel's z. The
  // height is the wheel's in each case.
  const Vec3 wheel{1, 2, 3}, own{10, 20, 30};
  EXPECT_EQ(TyreShop::Target(PosDirection::x, wheel, own), Vec3(1, 2, 30));
  EXPECT_EQ(TyreShop::Target(PosDirection::y, wheel, own), Vec3(10, 2, 3));
  EXPECT_EQ(TyreShop::Target(PosDirection::z, wheel, own), Vec3(10, 2, 3));
}

TEST_F(TyreTest, TheWheelsComeOffAndBackInTheMiddleOfTheRun) {
  UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Fuel)});
  auto& car = gm->vehicleTransform->gameObject();
  auto* vc = car.AddComponent<platform::VehicleController>();
  // The order is front left, front right, rear left, rear right, and the wheel, machine and pipe
  // arrays below share it, so one index means one corner throughout.
  const Vec3 corners[4] = {{-1, 0.4f, 1.5f}, {1, 0.4f, 1.5f}, {-1, 0.4f, -1.5f}, {1, 0.4f, -1.5f}};
  platform::Ref<platform::Transform>* wheels[4] = {&vc->wheelFL, &vc->wheelFR, &vc->wheelRL, &vc->wheelRR};
  for (int i = 0; i < 4; ++i) {
    auto* w = engine().CreateObject("Wheel" + std::to_string(i), &car.transform());
    w->transform().SetLocalPosition(corners[i]);
    *wheels[i] = &w->transform();
  }
  auto* bay = engine().CreateObject("TyreBay");
  bay->SetActive(false);
  auto* shop = bay->AddComponent<TyreShop>();
  shop->posDirection = PosDirection::z;
  platform::Ref<platform::Transform>* machines[4] = {&shop->frontLeftObj, &shop->frontRightObj, &shop->rearLeftObj,
                                                     &shop->rearRightObj};
  platform::Ref<platform::Transform>* pipes[4] = {&shop->frontLeftPipe, &shop->frontRightPipe, &shop->rearLeftPipe,
                                                  &shop->rearRightPipe};
  Vec3 carAt = car.transform().position();
  Vec3 frontLeftStart{0};
  for (int i = 0; i < 4; ++i) {
    // The front-left machine starts 7 units off: it stops 2 short.
    Vec3 start = carAt + Vec3(corners[i].x * 3, 0, corners[i].z + (i == 0 ? 7.f : 2.f));
    if (i == 0) frontLeftStart = start;
    auto* m = engine().CreateObject("Machine" + std::to_string(i), &bay->transform());
    m->transform().SetPosition(start);
    // The nesting matters: the tyre lookup below goes from the machine to its first child and then
    // to that child's first child. The blades start disabled, so finding them enabled at the end
    // shows that the run switched them on.
    auto* spinner = engine().CreateObject("Spinner", &m->transform());
    spinner->AddComponent<Blades>()->SetEnabled(false);
    engine().CreateObject("Tyre", &spinner->transform())->SetActive(false);
    *machines[i] = &m->transform();
    auto* p = engine().CreateObject("Pipe" + std::to_string(i), &bay->transform());
    p->transform().SetPosition(start + Vec3(0, 2, 0));
    *pipes[i] = &p->transform();
  }
  shop->tyresAnimator = bay->AddComponent<platform::Animator>();
  shop->tyresAnimator->SetEnabled(false);
  bay->SetActive(true);

  auto tyre = [&](int i) { return (*machines[i])->GetChild(0)->GetChild(0)->gameObject().activeSelf(); };
  int frame = 0, off = -1, on = -1, end = -1;
  Vec3 firstTarget{0};
  // By the expectations below, the wheels go at about frame 221, return at about 841 and the level
  // ends at about 1081. The bound of 2000 only keeps a stuck run from looping forever.
  while (frame < 2000 && end < 0) {
    Frames(1);
    ++frame;
    // The approach takes 100 frames and covers at most 5 units. The front-left machine is
    // therefore still short of its target, while the others, about 2 units away, have arrived.
    if (frame == 101) {
      firstTarget = shop->frontLeftPos;
      EXPECT_EQ(firstTarget.x, carAt.x - 3);
      EXPECT_EQ(firstTarget.z, (*wheels[0])->position().z);
      EXPECT_NEAR(glm::length((*machines[0])->position() - firstTarget), glm::length(frontLeftStart - firstTarget) - 5,
                  1e-3);
      EXPECT_NEAR(glm::length((*machines[1])->position() - shop->frontRightPos), 0, 1e-4);
      EXPECT_NEAR(glm::length((*pipes[1])->position() - shop->frontRightPipePos), 0, 1e-4);
    }
    bool hidden = !(*wheels[0])->gameObject().activeSelf();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(hidden, !(*wheels[i])->gameObject().activeSelf());
      EXPECT_EQ(hidden, tyre(i)) << "the tyres show on the machines exactly while the wheels are off";
    }
    // Both markers keep the first frame of their change, with -1 meaning not seen yet. The return
    // is recorded only after a removal, since the wheels are also visible at the start.
    if (hidden && off < 0) off = frame;
    if (!hidden && off > 0 && on < 0) on = frame;
    if (gm->isGameOver) end = frame;
  }
  // Approach and one frame, two seconds; off for 4 s and two runs of 100 frames; on, then 3 s.
  EXPECT_NEAR(off, 101 + 120, 2);
  EXPECT_NEAR(on - off, 240 + 200 + 180, 2);
  EXPECT_NEAR(end, 300 + 1 + 13 * 60, 2);
  EXPECT_NEAR(glm::length(shop->frontLeftPos - firstTarget), 0, 1e-5);
  EXPECT_TRUE((*machines[3])->GetChild(0)->gameObject().GetComponent<Blades>()->enabled());
  EXPECT_FALSE(shop->tyresAnimator->GetBool("open"));
}

class WorkerTest : public testing_support::LevelFixture {};

TEST_F(WorkerTest, TheWorkerWalksWorksRepairsAndEndsTheLevel) {
  UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Fuel)});
  auto* vc = gm->vehicleTransform->gameObject().AddComponent<platform::VehicleController>();
  vc->useDamage = false;
  auto* o = engine().CreateObject("Worker");
  o->SetActive(false);
  auto* animator = o->AddComponent<platform::Animator>();
  auto* mover = o->AddComponent<platform::SplineMover>();
  // At speed 1 the distance equals the seconds walked, and a path of 100 is long enough that its
  // end is not reached.
  mover->positions = {{0, 0, 0}, {100, 0, 0}};
  mover->speed = 1;
  o->AddComponent<WorkerRepair>();
  o->SetActive(true);
  struct Row {
    double at;
    int state;
    bool moving;
  };
  // Times are seconds from the start, picked shortly before or after a change so that a frame of
  // rounding does not matter. State 1 is walking; 2 and 3 are stops with the mover paused.
  const Row rows[] = {{0.2, 1, true},  {5.2, 2, false},  {8.2, 1, true},  {11.2, 1, true}, {11.6, 3, false},
                      {17.6, 1, true}, {24.6, 3, false}, {30.6, 1, true}, {35.2, 1, true}};
  double now = 0;
  for (const Row& r : rows) {
    Seconds(r.at - now);
    now = r.at;
    SCOPED_TRACE(r.at);
    EXPECT_EQ(animator->GetInteger("state"), r.state);
    EXPECT_EQ(mover->paused(), !r.moving);
    // The samples at 24.6 and 30.6 lie on either side of 26.4, so damage must come back on during
    // the second stop in state 3.
    EXPECT_EQ(vc->useDamage, r.at > 26.4);
  }
  EXPECT_FALSE(gm->isGameOver);
  Seconds(0.4);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_EQ(animator->GetInteger("state"), 0);
  EXPECT_TRUE(mover->paused());
  // 5 + 3.4 + 7 + 5 seconds of walking.
  EXPECT_NEAR(mover->distance, 20.4f, 0.1f);
}

TEST_F(WorkerTest, SpinnersAndCoinsTurnAtTheirRates) {
  // Scene data names another pivot; the spinner still turns in place.
  auto* brush = engine().CreateObject("Brush");
  brush->SetActive(false);
  brush->transform().SetPosition({3, 0, 0});
  auto* blades = brush->AddComponent<Blades>();
  // Turning about this other pivot would carry the brush away from x = 3, which the position check
  // would catch.
  blades->centerpoint = &engine().CreateObject("Elsewhere")->transform();
  blades->rotateDirection = RotateDirection::Forward;
  brush->SetActive(true);
  auto* group = engine().CreateObject("Coins");
  auto* coin = engine().CreateObject("Coin", &group->transform());
  group->AddComponent<CoinsRotator>();
  // The coin is switched off after the rotator is added and is still expected to turn, so the
  // rotator has to include inactive children.
  coin->SetActive(false);
  Frames(9);
  // 0.15 s: 90 degrees about z for the spinner, in place; 15 about its own up for the coin.
  EXPECT_NEAR(glm::length(brush->transform().position() - Vec3(3, 0, 0)), 0, 1e-4);
  // 90 degrees in 0.15 s is 600 degrees a second; the coin's 15 degrees make 100 a second.
  EXPECT_NEAR(brush->transform().eulerAngles().z, 90, 0.01);
  EXPECT_NEAR(coin->transform().localEulerAngles().y, 15, 0.01);
}

}  // namespace
