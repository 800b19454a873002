#include <cmath>

#include "driving_fixture.h"

namespace driving_test {
namespace {

// ---- SplineMover ----------------------------------------------------------------------------

class SplineTest : public DrivingTest {
 protected:
  SplineMover* Mover(std::vector<Vec3> path, float speed) {
    SceneObject* o = engine.CreateObject("Walker");
    auto* m = o->AddComponent<SplineMover>();
    m->positions = std::move(path);
    m->speed = speed;
    return m;
  }
};

TEST_F(SplineTest, WalksThePathPausesForAsLongAsItTakesAndReportsTheEndOnce) {
  SplineMover* m = Mover({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 5);
  int ended = 0;
  m->onReachedEnd.AddListener([&] { ++ended; });
  m->StartMoving();
  EXPECT_TRUE(m->isMoving);
  Seconds(1);
  EXPECT_NEAR(m->transform().position().z, 5, 0.11f);
  EXPECT_NEAR(Heading(m->transform()), 0, 0.5f);

  m->Pause();
  EXPECT_FALSE(m->isMoving);
  EXPECT_TRUE(m->paused());
  Vec3 held = m->transform().position();
  Seconds(30);
  EXPECT_EQ(m->transform().position(), held);

  m->Resume();
  EXPECT_TRUE(m->isMoving);
  Seconds(1.5f);  // round the corner
  EXPECT_NEAR(m->transform().position().z, 10, 1e-3f);
  EXPECT_NEAR(m->transform().position().x, 2.5f, 0.11f);
  EXPECT_NEAR(Heading(m->transform()), 90, 0.5f);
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
  m->points = {&a->transform(), &b->transform(), &c->transform()};
  m->curved = true;
  m->StartMoving();
  // A smooth path through the middle point is longer than the straight pieces... barely.
  EXPECT_GT(m->pathLength(), 2 * std::sqrt(200.f) - 0.01f);
  EXPECT_LT(m->pathLength(), 2 * std::sqrt(200.f) * 1.2f);
  Vec3 mid = m->PositionAt(m->pathLength() / 2);
  EXPECT_NEAR(mid.x, 10, 0.3f);
  EXPECT_NEAR(mid.z, 10, 0.3f);

  m->curved = false;
  m->loop = true;
  m->StartMoving();
  float lap = m->pathLength();
  EXPECT_NEAR(lap, 2 * std::sqrt(200.f) + 20, 1e-3f);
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
  TypeRegistry::Register<Sink>("DrivingSplineSink");
  SceneObject* target = engine.CreateObject("Target");
  auto* sink = target->AddComponent<Sink>();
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

// Behind the car's back end, higher than its roof, looking ahead of it; a wall in the way pulls
// the camera in front of it, and it goes back out once the wall is gone.
TEST_F(DrivingTest, FollowCameraFramesTheCarAndPullsInBeforeAWall) {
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

  SceneObject* wall = Wall("Wall", {0, 2, -4.5f}, {10, 4, 0.5f});
  Seconds(0.2f);
  EXPECT_GT(cam->transform().position().z, -4.25f) << "behind the wall";
  EXPECT_LT(cam->transform().position().z, -2.1f) << "inside the car";
  engine.Destroy(wall);
  Seconds(3);
  local = car->transform().InverseTransformPoint(cam->transform().position());
  EXPECT_NEAR(local.z, -(2.1f + follow->distance), 0.2f);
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
    SceneObject* person = Wall("Person", {0, 2, -4.5f}, {10, 4, 0.5f});
    person->SetLayer(c.personLayer);
    person->GetComponent<BoxCollider>()->isTrigger = true;
    Seconds(0.3f);
    const float z = cam->transform().position().z;
    if (c.pullsIn) {
      EXPECT_GT(z, -4.25f) << "behind the person";
      EXPECT_LT(z, -2.1f) << "inside the car";
    } else {
      EXPECT_LT(z, -4.75f) << "pulled in for a trigger it should see through";
    }
    engine.Destroy(person);
    Seconds(3);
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
  EXPECT_EQ(shake->stress, 1);
  float biggest = 0;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    biggest = std::max(biggest, glm::length(cam->transform().position() - Vec3(1, 2, 3)));
  }
  EXPECT_GT(biggest, 0.01f);
  EXPECT_LE(biggest, shake->maxOffset * 1.2f);
  Seconds(1);
  EXPECT_EQ(shake->stress, 0);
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
  Seconds(1);
  Vec3 steady = cam->transform().position();
  shake->AddStress(1);
  Frames(3);
  EXPECT_GT(glm::length(cam->transform().position() - steady), 0.01f);
  Seconds(2);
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
  Seconds(0.5f);
  EXPECT_TRUE(character->isGrounded);

  Key("W", true);
  Seconds(2);
  Key("W", false);
  Vec3 p = who->transform().position();
  EXPECT_NEAR(p.x, 4, 0.5f);  // forward for the camera is +x
  EXPECT_NEAR(p.z, 0, 0.2f);
  EXPECT_NEAR(Heading(who->transform()), 90, 3);
  EXPECT_GT(who->transform().up().y, 0.99f);
  // The camera came along, behind and above.
  EXPECT_LT(camObj->transform().position().x, p.x - 2);
  EXPECT_GT(camObj->transform().position().y, p.y + 1);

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
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {6, 2, 4};
  auto* counter = zone->AddComponent<TriggerCounter>();
  int events = 0;
  counter->onEnter.AddListener([&] { ++events; });

  VehicleController* car = Car({0, 0.45f, 0});
  SceneObject* bumper = engine.CreateObject("Bumper", &car->transform());
  bumper->transform().SetLocalPosition({0, 0.6f, 2.2f});
  bumper->AddComponent<BoxCollider>()->size = {1.8f, 0.3f, 0.2f};
  Seconds(0.5f);
  car->SetInputs(0.6f, 0, 0, 0);
  for (int i = 0; i < 500 && counter->exits == 0; ++i) Frames(1);
  EXPECT_EQ(counter->entries, 1);
  EXPECT_EQ(counter->exits, 1);
  EXPECT_EQ(counter->inside, 0);
  EXPECT_EQ(events, 1);

  counter->tagFilter = "Vehicle";  // the car is tagged "Player": no longer counted
  car->SetInputs(-0.6f, 0, 0, 0);
  for (int i = 0; i < 500 && car->transform().position().z > 0; ++i) Frames(1);
  EXPECT_EQ(counter->entries, 1);
}

}  // namespace
}  // namespace driving_test
