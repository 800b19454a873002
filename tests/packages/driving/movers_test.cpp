#include <cmath>

#include "common/camera_checks.h"
#include "driving_fixture.h"

namespace driving_test {
namespace {

// ---- SplineMover ----------------------------------------------------------------------------

class SplineTest : public DrivingTest {
 protected:
  // Does not start the movement, so a test can still add points or change the settings before
  // StartMoving.
  SplineMover* Mover(std::vector<Vec3> path, float speed) {
    SceneObject* o = engine.CreateObject("Walker");
    auto* m = o->AddComponent<SplineMover>();
    m->positions = std::move(path);
    m->speed = speed;
    return m;
  }
};

TEST_F(SplineTest, WalksThePathPausesForAsLongAsItTakesAndReportsTheEndOnce) {
  // Two legs of 10 m at 5 m/s: the whole walk takes 4 seconds.
  SplineMover* m = Mover({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 5);
  int ended = 0;
  m->onReachedEnd.AddListener([&] { ++ended; });
  m->StartMoving();
  EXPECT_TRUE(m->isMoving);
  Seconds(1);
  // One second covers 5 m. The tolerance is a little over one frame's step, 5 / 50 = 0.1 m.
  EXPECT_NEAR(m->transform().position().z, 5, 0.11f);
  EXPECT_NEAR(Heading(m->transform()), 0, 0.5f);

  m->Pause();
  EXPECT_FALSE(m->isMoving);
  EXPECT_TRUE(m->paused());
  Vec3 held = m->transform().position();
  // Far longer than the whole walk, so a pause that let the time run on would show as a jump after
  // Resume.
  Seconds(30);
  EXPECT_EQ(m->transform().position(), held);

  m->Resume();
  EXPECT_TRUE(m->isMoving);
  // 1.5 s at 5 m/s adds 7.5 m to the 5 already walked: 12.5 m, which is the full first leg and 2.5
  // m of the second, now heading along +x.
  Seconds(1.5f);  // round the corner
  EXPECT_NEAR(m->transform().position().z, 10, 1e-3f);
  EXPECT_NEAR(m->transform().position().x, 2.5f, 0.11f);
  EXPECT_NEAR(Heading(m->transform()), 90, 0.5f);
  // The 7.5 m left need 1.5 seconds. The rest of the time shows that the end is reported once and
  // not in every frame after it.
  Seconds(5);
  EXPECT_FALSE(m->isMoving);
  EXPECT_TRUE(m->finished());
  EXPECT_NEAR(glm::length(m->transform().position() - Vec3(10, 0, 10)), 0, 1e-4f);
  EXPECT_EQ(ended, 1);
  m->Resume();  // nothing left to resume
  EXPECT_FALSE(m->isMoving);
}

TEST_F(SplineTest, FollowsTransformsCurvesAndLoops) {
  SceneObject* a = engine.CreateObject("A");
  SceneObject* b = engine.CreateObject("B");
  SceneObject* c = engine.CreateObject("C");
  a->transform().SetPosition({0, 0, 0});
  b->transform().SetPosition({10, 0, 10});
  c->transform().SetPosition({20, 0, 0});
  SplineMover* m = Mover({}, 4);
  // The path comes from the transforms' positions here, and the list of fixed positions stays
  // empty.
  m->points = {&a->transform(), &b->transform(), &c->transform()};
  m->curved = true;
  m->StartMoving();
  // A smooth path through the middle point is longer than the straight pieces... barely.
  EXPECT_GT(m->pathLength(), 2 * std::sqrt(200.f) - 0.01f);
  EXPECT_LT(m->pathLength(), 2 * std::sqrt(200.f) * 1.2f);
  // The three points are symmetrical, so half the length along the curve lies close to the middle
  // one.
  Vec3 mid = m->PositionAt(m->pathLength() / 2);
  EXPECT_NEAR(mid.x, 10, 0.3f);
  EXPECT_NEAR(mid.z, 10, 0.3f);

  m->curved = false;
  m->loop = true;
  m->StartMoving();
  float lap = m->pathLength();
  // A loop adds the leg from the last point back to the first, 20 m, which makes a lap of about
  // 48.3 m.
  EXPECT_NEAR(lap, 2 * std::sqrt(200.f) + 20, 1e-3f);
  // At 4 m/s a lap takes lap / 4 seconds, and the extra second leads 4 m into the next one. The
  // distance must start again with each lap and not keep growing.
  Seconds(lap / 4 + 1);
  EXPECT_TRUE(m->isMoving);
  EXPECT_NEAR(m->distance, 4, 0.1f);
}

TEST_F(SplineTest, ReachedEndReachesSceneBindings) {
  struct Sink final : Component {
    int calls = 0;
    void Arrived() { ++calls; }
    static void Describe(TypeInfo<Sink>& t) { t.method("Arrived", &Sink::Arrived); }
  };
  // The binding below looks the component up by this name, so the two strings must agree.
  TypeRegistry::Register<Sink>("DrivingSplineSink");
  SceneObject* target = engine.CreateObject("Target");
  auto* sink = target->AddComponent<Sink>();
  // One metre at 10 m/s takes a tenth of a second, so the mover has long arrived when the calls
  // are counted.
  SplineMover* m = Mover({{0, 0, 0}, {0, 0, 1}}, 10);
  UiBinding bind;
  bind.target = target;
  bind.component = "DrivingSplineSink";
  bind.method = "Arrived";
  m->onReachedEnd.AddBinding(bind);
  m->StartMoving();
  Seconds(1);
  EXPECT_EQ(sink->calls, 1);
}

// ---- FollowCamera ---------------------------------------------------------------------------

// What the camera must keep in view: the middle of the car's body.
Vec3 Middle(const VehicleController* car) { return car->transform().TransformPoint({0, 0.9f, 0}); }

// Behind the car's back end, higher than its roof, looking ahead of it; a wall in the way takes
// the camera over it or in front of it, never into the car, and it goes back once the wall is gone.
TEST_F(DrivingTest, FollowCameraFramesTheCarAndKeepsClearOfAWall) {
  Ground();
  VehicleController* car = Car({0, 0.45f, 0});
  SceneObject* cam = engine.CreateObject("Cam");
  auto* follow = cam->AddComponent<FollowCamera>();
  follow->target = &car->transform();
  Seconds(1);
  Vec3 local = car->transform().InverseTransformPoint(cam->transform().position());
  EXPECT_NEAR(local.z, -(2.1f + follow->distance), 0.2f);
  EXPECT_NEAR(local.y, 1.4f + follow->height, 0.2f);
  EXPECT_NEAR(follow->targetMax().z - follow->targetMin().z, 4.2f, 1e-3f);
  // The car is in view, below the middle of the picture, and so is the road ahead.
  Vec3 toCar = glm::normalize(car->transform().position() - cam->transform().position());
  EXPECT_GT(glm::dot(toCar, cam->transform().forward()), 0.95f);
  EXPECT_LT(glm::dot(toCar, cam->transform().up()), 0);

  for (float wallHeight : {4.f, 30.f}) {  // one it can rise over, one it cannot
    SCOPED_TRACE(wallHeight);
    SceneObject* wall = Wall("Wall", {0, wallHeight / 2, -4.5f}, {10, wallHeight, 0.5f});
    Seconds(0.2f);
    EXPECT_GT(cam->transform().position().z, -4.25f) << "behind the wall";
    EXPECT_EQ(testing_support::CameraClear(engine, cam->transform().position(), Middle(car), &car->transform()), "");
    engine.Destroy(wall);
    Seconds(3);
    local = car->transform().InverseTransformPoint(cam->transform().position());
    EXPECT_NEAR(local.z, -(2.1f + follow->distance), 0.2f);
    EXPECT_NEAR(local.y, 1.4f + follow->height, 0.2f);
  }
}

// A person stands in a trigger shape on the camera's blocker layer: the car drives through it but
// the camera stops in front of it. A trigger on another layer (a parking zone) does not pull it in,
// nor does a person when the camera names no blocker layer.
TEST_F(DrivingTest, FollowCameraPullsInBeforeAPersonButNotBeforeOtherTriggers) {
  struct Case {
    int personLayer;
    int blockerLayer;
    bool pullsIn;
  };
  Ground();
  VehicleController* car = Car({0, 0.45f, 0});
  SceneObject* cam = engine.CreateObject("Cam");
  auto* follow = cam->AddComponent<FollowCamera>();
  follow->target = &car->transform();
  for (Case c : {Case{8, 8, true}, Case{0, 8, false}, Case{8, -1, false}}) {
    SCOPED_TRACE(testing::Message() << c.personLayer << " " << c.blockerLayer);
    follow->viewBlockerLayer = c.blockerLayer;
    SceneObject* person = Wall("Person", {0, 20, -4.5f}, {10, 40, 0.5f});
    person->SetLayer(c.personLayer);
    person->GetComponent<BoxCollider>()->isTrigger = true;
    Seconds(0.3f);
    const float z = cam->transform().position().z;
    if (c.pullsIn) {
      EXPECT_GT(z, -4.25f) << "behind the person";
      EXPECT_EQ(testing_support::CameraClear(engine, cam->transform().position(), Middle(car), &car->transform()), "");
    } else {
      EXPECT_LT(z, -4.75f) << "pulled in for a trigger it should see through";
    }
    engine.Destroy(person);
    Seconds(3);
  }
}

// A tree as the town plants it: a trunk that stops vehicles and a crown on the blocker layer that
// they pass under.
SceneObject* Tree(Engine& engine, Vec3 at) {
  SceneObject* tree = engine.CreateObject("Tree");
  tree->transform().SetPosition(at);
  auto* trunk = tree->AddComponent<BoxCollider>();
  trunk->size = {0.5f, 2.4f, 0.5f};
  trunk->center = {0, 1.2f, 0};
  SceneObject* crown = engine.CreateObject("Crown", &tree->transform());
  crown->SetLayer(8);
  auto* leaves = crown->AddComponent<BoxCollider>();
  leaves->isTrigger = true;
  leaves->size = {3.4f, 3.0f, 3.4f};
  leaves->center = {0, 3.4f, 0};
  return tree;
}

// Reversing towards a tree, straight at it or with it off to one side: on every frame the camera
// stands outside the trunk, the crown and the car, and sees the car.
TEST_F(DrivingTest, FollowCameraKeepsOutOfATreeWhileReversing) {
  Ground();
  float x = -100;  // each case on its own stretch of ground
  for (float side : {0.f, 1.2f, -2.5f}) {
    SCOPED_TRACE(side);
    x += 60;
    VehicleController* car = Car({x, 0.45f, 0});
    Tree(engine, {x + side, 0, -12});
    SceneObject* cam = engine.CreateObject("Cam");
    auto* follow = cam->AddComponent<FollowCamera>();
    follow->target = &car->transform();
    follow->viewBlockerLayer = 8;
    Frames(2);
    Key("S", true);
    std::string first;
    for (int frame = 0; frame < 6 * 50 && first.empty(); ++frame) {
      Frames(1);
      const std::string why =
          testing_support::CameraClear(engine, cam->transform().position(), Middle(car), &car->transform());
      if (!why.empty()) {
        const Vec3 e = cam->transform().position(), r = Middle(car);
        first = "frame " + std::to_string(frame) + ": " + why +
                testing::PrintToString(std::vector<float>{e.x, e.y, e.z, r.x, r.y, r.z});
      }
    }
    Key("S", false);
    EXPECT_EQ(first, "");
    EXPECT_LT(car->transform().position().z, -4) << "the car did not reverse up to the tree";
    engine.Destroy(&car->gameObject());
    engine.Destroy(cam);
    Frames(1);
  }
}

// A trailer swung out square behind the car, with and without a wall behind it: the camera stays
// out of the trailer and the car and looks past the trailer at the car.
TEST_F(DrivingTest, FollowCameraKeepsOutOfATrailerSwungAcross) {
  Ground();
  float x = -100;  // each case on its own stretch of ground
  for (float wallAt : {0.f, -7.f, -9.f}) {
    SCOPED_TRACE(wallAt);
    x += 60;
    VehicleController* car = Car({x, 0.45f, 0});
    SceneObject* trailer = engine.CreateObject("Trailer", &car->transform());
    trailer->transform().SetLocalPosition({1.0f, 0.1f, -4.4f});
    trailer->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0)));
    auto* box = trailer->AddComponent<BoxCollider>();
    box->size = {2.2f, 2.8f, 5.0f};
    box->center = {0, 1.4f, 0};
    if (wallAt != 0) Wall("Wall", {x, 1.5f, wallAt}, {20, 3, 0.5f});
    SceneObject* cam = engine.CreateObject("Cam");
    auto* follow = cam->AddComponent<FollowCamera>();
    follow->target = &car->transform();
    Seconds(1);
    const Vec3 eye = cam->transform().position();
    EXPECT_EQ(testing_support::CameraClear(engine, eye, Middle(car), &car->transform()), "");
    // In the picture: the car within the upper half of the field of view of the middle.
    EXPECT_GT(glm::dot(glm::normalize(Middle(car) - eye), cam->transform().forward()), std::cos(glm::radians(25.f)));
    engine.Destroy(cam);
  }
}

// ---- CameraShake ----------------------------------------------------------------------------

TEST_F(DrivingTest, CameraShakeFadesAndPutsTheCameraBack) {
  SceneObject* cam = engine.CreateObject("Cam");
  cam->transform().SetPosition({1, 2, 3});
  auto* shake = cam->AddComponent<CameraShake>();
  Frames(1);
  shake->AddStress(0.7f);
  shake->AddStress(0.7f);
  // 0.7 + 0.7 would be 1.4; stress is capped at 1, so repeated hits cannot shake harder than the
  // full amount.
  EXPECT_EQ(shake->stress, 1);
  float biggest = 0;
  // In a single frame the offset may happen to be near zero, so the largest of ten is taken.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    biggest = std::max(biggest, glm::length(cam->transform().position() - Vec3(1, 2, 3)));
  }
  EXPECT_GT(biggest, 0.01f);
  EXPECT_LE(biggest, shake->maxOffset * 1.2f);
  Seconds(1);
  EXPECT_EQ(shake->stress, 0);
  // Position and direction must both come back. An offset left in the transform after a frame
  // would add up and leave the camera displaced.
  EXPECT_LT(glm::length(cam->transform().position() - Vec3(1, 2, 3)), 1e-5f);
  EXPECT_NEAR(glm::dot(cam->transform().forward(), Vec3(0, 0, 1)), 1, 1e-5f);
}

TEST_F(DrivingTest, CameraShakeRidesOnTopOfTheFollowCamera) {
  Ground();
  VehicleController* car = Car({0, 0.45f, 0});
  SceneObject* cam = engine.CreateObject("Cam");
  auto* follow = cam->AddComponent<FollowCamera>();
  follow->target = &car->transform();
  auto* shake = cam->AddComponent<CameraShake>();
  // Gives the follow camera time to settle behind the standing car; a position taken earlier would
  // differ at the end for reasons other than the shake.
  Seconds(1);
  Vec3 steady = cam->transform().position();
  shake->AddStress(1);
  Frames(3);
  EXPECT_GT(glm::length(cam->transform().position() - steady), 0.01f);
  Seconds(2);
  // Back within a millimetre: the shake must not become part of the position from which the follow
  // camera continues.
  EXPECT_LT(glm::length(cam->transform().position() - steady), 1e-3f);
}

// ---- CharacterController3P and its camera ---------------------------------------------------

TEST_F(DrivingTest, CharacterWalksRelativeToItsCamera) {
  Ground();
  SceneObject* who = engine.CreateObject("Worker");
  who->transform().SetPosition({0, 0.05f, 0});
  auto* rb = who->AddComponent<Rigidbody>();
  rb->mass = 70;
  auto* capsule = who->AddComponent<CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  capsule->center = {0, 0.9f, 0};
  auto* character = who->AddComponent<CharacterController3P>();
  SceneObject* camObj = engine.CreateObject("CharacterCamera");
  auto* cam = camObj->AddComponent<ThirdPersonCamera>();
  cam->target = &who->transform();
  cam->yaw = 90;  // looking along +x
  // The worker starts 5 cm above the ground and needs a moment to land before it counts as
  // grounded.
  Seconds(0.5f);
  EXPECT_TRUE(character->isGrounded);

  Key("W", true);
  Seconds(2);
  Key("W", false);
  Vec3 p = who->transform().position();
  // About 2 m/s for two seconds, with half a metre allowed for getting under way. If the keys
  // worked along world axes, the worker would have gone along +z instead.
  EXPECT_NEAR(p.x, 4, 0.5f);  // forward for the camera is +x
  EXPECT_NEAR(p.z, 0, 0.2f);
  EXPECT_NEAR(Heading(who->transform()), 90, 3);
  EXPECT_GT(who->transform().up().y, 0.99f);
  // The camera came along, behind and above.
  EXPECT_LT(camObj->transform().position().x, p.x - 2);
  EXPECT_GT(camObj->transform().position().y, p.y + 1);

  // The move stays in force until ClearMove, so one call is enough for the whole second. It drives
  // the same movement as the keys.
  character->SetMove(0, -1);  // backwards for the camera: towards -x
  Seconds(1);
  EXPECT_LT(who->transform().position().x, p.x - 1);
  character->ClearMove();
  Seconds(0.5f);
  EXPECT_FALSE(character->isMoving);
}

TEST_F(DrivingTest, ThirdPersonCameraPullsInFrontOfWalls) {
  Ground();
  SceneObject* who = engine.CreateObject("Worker");
  SceneObject* camObj = engine.CreateObject("CharacterCamera");
  auto* cam = camObj->AddComponent<ThirdPersonCamera>();
  cam->target = &who->transform();
  cam->pitch = 0;
  // The wall is 0.4 m thick around z = -2, so its near face is at -1.8. The camera looks along +z
  // from behind the target and must stop before that face, but not closer than a metre to the
  // point it looks at, 1.6 m above the ground.
  Wall("Wall", {0, 1.6f, -2}, {6, 4, 0.4f});
  Seconds(0.2f);
  float d = glm::length(camObj->transform().position() - Vec3(0, 1.6f, 0));
  EXPECT_LT(d, 1.8f + 0.01f);
  EXPECT_GT(d, 1.0f);
}

}  // namespace
}  // namespace driving_test

namespace driving_test {
namespace {

// ---- TriggerCounter -------------------------------------------------------------------------

TEST_F(DrivingTest, TriggerCounterCountsABodyOnceHoweverManyCollidersItHas) {
  Ground();
  SceneObject* zone = engine.CreateObject("Zone");
  zone->transform().SetPosition({0, 1, 10});
  // A zone 4 m long around z = 10, so the car starts outside it and drives through from z = 8 to z
  // = 12.
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {6, 2, 4};
  auto* counter = zone->AddComponent<TriggerCounter>();
  int events = 0;
  counter->onEnter.AddListener([&] { ++events; });

  VehicleController* car = Car({0, 0.45f, 0});
  // A second collider of the same body, a little ahead of the first. It enters and leaves at other
  // moments than the car's box, which would give two entries if colliders were counted.
  SceneObject* bumper = engine.CreateObject("Bumper", &car->transform());
  bumper->transform().SetLocalPosition({0, 0.6f, 2.2f});
  bumper->AddComponent<BoxCollider>()->size = {1.8f, 0.3f, 0.2f};
  Seconds(0.5f);
  car->SetInputs(0.6f, 0, 0, 0);
  // Ends as soon as the car has left the zone, or after 500 frames, 10 seconds, if it never does.
  for (int i = 0; i < 500 && counter->exits == 0; ++i) Frames(1);
  EXPECT_EQ(counter->entries, 1);
  EXPECT_EQ(counter->exits, 1);
  EXPECT_EQ(counter->inside, 0);
  EXPECT_EQ(events, 1);

  counter->tagFilter = "Vehicle";  // the car is tagged "Player": no longer counted
  // Drives back through the whole zone to the start. The car crosses it again, but with the filter
  // set the count must stay at 1.
  car->SetInputs(-0.6f, 0, 0, 0);
  for (int i = 0; i < 500 && car->transform().position().z > 0; ++i) Frames(1);
  EXPECT_EQ(counter->entries, 1);
}

}  // namespace
}  // namespace driving_test
