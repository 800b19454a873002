/*
 * Checks how bodies move and touch in the physics world: contact reports, forces, kinematic
 * bodies, transform moves, layers, compound bodies and collider shapes. The tests build a small
 * scene with the fixture's helpers, run a number of fixed steps of 0.02 s, and compare positions
 * and velocities with values worked out by hand. Contacts are read back through Log(), the ordered
 * list of events an object received, and Rec(), which holds their details. Comparing the whole
 * list also catches events that come twice. The last test builds engine and world itself, to
 * control which goes first.
 */
#include <memory>

#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ContactStartsOnceWithPointsNormalAndVelocity) {
  SceneObject* ground = Ground();
  SceneObject* ball = Ball("Ball", {0, 2, 0}, 0.5f);
  // 150 steps are 3 s, while the fall takes about 0.55 s. The ball then rests for most of the run,
  // and the exact lists below show that a lasting contact is not reported again.
  Steps(150);
  ASSERT_EQ(Log(ball), Lines{"start:Ground"});
  ASSERT_EQ(Log(ground), Lines{"start:Ball"});

  const Contact& seen = Rec(ball).contacts[0];
  EXPECT_EQ(seen.other, ground);
  EXPECT_EQ(seen.collider, ground->GetComponent<Collider>());
  // The ground has a collider but no Rigidbody, so the report names none; the ground's own report
  // does name the ball's.
  EXPECT_EQ(seen.rigidbody, nullptr);
  ASSERT_FALSE(seen.points.empty());
  EXPECT_NEAR(seen.points[0].y, 0, 0.05);
  EXPECT_NEAR(seen.normal.y, 1, 1e-3);
  // It fell 1.5 m: about 5.4 m/s; the ground comes up at it.
  EXPECT_NEAR(seen.relativeVelocity.y, 5.4, 0.3);

  // Both sides get the same contact seen from their own end: the normal points towards the
  // receiver and the relative velocity changes sign.
  const Contact& felt = Rec(ground).contacts[0];
  EXPECT_EQ(felt.other, ball);
  EXPECT_EQ(felt.rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_NEAR(felt.normal.y, -1, 1e-3);
  EXPECT_NEAR(felt.relativeVelocity.y, -seen.relativeVelocity.y, 1e-5);
  EXPECT_NEAR(ball->transform().position().y, 0.5, 0.02);
}

TEST_F(PhysicsTest, ContactStartsAgainAfterTheBodiesPart) {
  Ground();
  SceneObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
  Steps(20);
  // Thrown up at 4 m/s the ball is in the air for 2 * 4 / 9.81, about 0.8 s or 41 steps, so 100
  // steps hold one parting and one new landing.
  ball->GetComponent<Rigidbody>()->SetVelocity({0, 4, 0});
  Steps(100);
  EXPECT_EQ(Log(ball), (Lines{"start:Ground", "start:Ground"}));
}

TEST_F(PhysicsTest, GravityActsOncePerFixedStep) {
  SceneObject* ball = Ball("Ball", {0, 10, 0}, 0.5f);
  Steps(25);
  // Velocity first, then position, each step: y = y0 - g dt² n (n + 1) / 2.
  EXPECT_NEAR(ball->transform().position().y, 10 - 9.81 * 0.02 * 0.02 * 25 * 26 / 2, 1e-3);
  // 25 steps are 0.5 s, so the speed is 4.905 m/s. The fall above comes to 1.275 m, where the
  // continuous formula would give 1.226 m; the tolerance is tight enough to tell gravity applied
  // twice, or in another order, from this.
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -9.81 * 0.5, 1e-3);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedVelocity;  // after one step, for 10 N-ish along x on a 2 kg body
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
  // One body gets its push before the world has built it, the other after.
  Rigidbody* early = Ball("Early", {0, 0, 0}, 0.5f, Body::Floating)->GetComponent<Rigidbody>();
  Rigidbody* late = Ball("Late", {0, 5, 0}, 0.5f, Body::Floating)->GetComponent<Rigidbody>();
  early->mass = late->mass = 2;
  // This push comes before any step and has to be kept until the first one; the other body has
  // already been through a step when it gets its push. Both must end at the same speed.
  early->AddForce({10, 0, 0}, GetParam().mode);
  Steps(1);
  late->AddForce({10, 0, 0}, GetParam().mode);
  Steps(1);
  for (Rigidbody* rb : {early, late}) {
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4) << rb->name();
  }
  Steps(1);  // forces last one step, velocity changes stay
  EXPECT_NEAR(late->velocity().x, GetParam().expectedVelocity, 1e-4);
}

// On 2 kg with steps of 0.02 s, a push of 10 gives 0.1 m/s as a force, 0.2 as an acceleration, 5
// as an impulse and 10 as a velocity change: the first two scale with the step, the first and
// third with the mass.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10 / 2.f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10 * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10 / 2.f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pushes its body every fixed step, as a thruster script would.
struct Thruster final : Component {
  void FixedUpdate() override { gameObject().GetComponent<Rigidbody>()->AddForce({4, 0, 0}); }
};

TEST_F(PhysicsTest, ForceAddedEveryFixedUpdateActsContinuously) {
  SceneObject* o = Ball("Body", {0, 0, 0}, 0.5f, Body::Floating);
  o->AddComponent<Thruster>();
  Steps(1);  // fixed updates begin once the thruster has started
  // Taking the speed after the first step leaves out whatever that step added. The ten that follow
  // must each add 4 * 0.02 = 0.08 m/s, 0.8 in all.
  float before = o->GetComponent<Rigidbody>()->velocity().x;
  Steps(10);
  EXPECT_NEAR(o->GetComponent<Rigidbody>()->velocity().x - before, 10 * 4 * 0.02, 1e-4);
}

TEST_F(PhysicsTest, KinematicBodyIsNotMovedByContacts) {
  SceneObject* wall = Box("Wall", {0, 0, 0}, {1, 4, 4}, Body::Kinematic);
  SceneObject* ball = Ball("Ball", {-3, 0, 0}, 0.5f, Body::Floating);
  // The heavy, fast ball would shift the wall noticeably if the contact moved it at all, and the
  // wall's position and rotation are compared exactly.
  ball->GetComponent<Rigidbody>()->mass = 1000;
  ball->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
  Steps(30);
  EXPECT_EQ(wall->transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(wall->transform().rotation(), Quat(1, 0, 0, 0));
  // Touching, the ball's centre is at -0.5 - 0.5 = -1; the limit allows 5 cm of overlap and fails
  // if the ball goes through.
  EXPECT_LT(ball->transform().position().x, -0.95f);
  EXPECT_EQ(Log(wall), Lines{"start:Ball"});
}

TEST_F(PhysicsTest, KinematicMovePositionCarriesTheTransformAndPushes) {
  SceneObject* paddle = Box("Paddle", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
  SceneObject* ball = Ball("Ball", {1.2f, 0, 0}, 0.25f, Body::Floating);
  auto* rb = paddle->GetComponent<Rigidbody>();
  Steps(1);
  // MovePosition() takes a target, not an offset, so each step names a point 0.1 m further on: 0.1
  // / 0.02 = 5 m/s. The paddle's face ends at 1.5, beyond where the ball's centre started.
  for (int i = 1; i <= 10; ++i) {
    rb->MovePosition({0.1f * float(i), 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(paddle->transform().position().x, 1.0, 1e-5);
  // Pushed along at the paddle's speed (5 m/s) or faster, never left inside it.
  EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().x, 4.f);
  EXPECT_GT(ball->transform().position().x, 1.5f);
}

TEST_F(PhysicsTest, KinematicFlagFreezesAndReleasesABody) {
  SceneObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, Body::Dynamic);
  auto* rb = crate->GetComponent<Rigidbody>();
  Steps(10);
  rb->isKinematic = true;
  // The flag is a plain field that the world picks up while stepping, so one step passes before
  // the resting height is read.
  Steps(1);
  float frozenAt = crate->transform().position().y;
  Steps(20);
  EXPECT_EQ(crate->transform().position().y, frozenAt);
  rb->isKinematic = false;
  // From rest, 20 steps of free fall are about 0.82 m, well over the 0.1 m asked for.
  Steps(20);
  EXPECT_LT(crate->transform().position().y, frozenAt - 0.1f);
}

TEST_F(PhysicsTest, TransformMovesTeleportBodies) {
  SceneObject* crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, Body::Floating);
  Steps(1);
  crate->transform().SetPosition({5, 1, 2});
  Steps(1);
  EXPECT_EQ(crate->transform().position(), Vec3(5, 1, 2));
  // The ray checks that the collision shape went along with the Transform: the crate's top is at 1
  // + 0.5.
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({5, 10, 2}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.5, 1e-3);
}

TEST_F(PhysicsTest, StaticColliderFollowsItsTransformAndWakesWhatRestsOnIt) {
  SceneObject* shelf = Box("Shelf", {0, 0, 0}, {2, 0.2f, 2});
  // The shelf's top is at 0.1 and half the crate is 0.25, so it starts exactly at rest and can
  // fall asleep within the 200 steps.
  SceneObject* crate = Box("Crate", {0, 0.35f, 0}, {0.5f, 0.5f, 0.5f}, Body::Dynamic);
  Steps(200);
  ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
  // A sleeping body is not simulated; unless taking the shelf away wakes it, the crate would stay
  // hanging in the air. Awake, it falls about 1.27 m in 25 steps.
  shelf->transform().SetPosition({10, 0, 0});
  Steps(25);
  EXPECT_LT(crate->transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  SceneObject* ground = Ground();
  ground->SetLayer(9);
  SceneObject* ball = Ball("Ball", {0, 1, 0}, 0.5f);
  ball->SetLayer(8);
  world.IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, as the setting holds for the pair and not for one direction.
  EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 8));
  Steps(50);
  EXPECT_LT(ball->transform().position().y, -1.f);
  EXPECT_TRUE(Log(ball).empty());

  world.IgnoreLayerCollision(8, 9, false);
  // The first ball is already below the ground, so a new one shows that the layers collide again.
  SceneObject* second = Ball("Second", {3, 1, 0}, 0.5f);
  second->SetLayer(8);
  Steps(50);
  EXPECT_NEAR(second->transform().position().y, 0.5, 0.02);
}

TEST_F(PhysicsTest, CollidersOnChildrenMakeOneBody) {
  Ground();
  SceneObject* cart = engine.CreateObject("Cart");
  cart->transform().SetPosition({0, 3, 0});
  AddBody(cart, Body::Dynamic);
  cart->AddComponent<Recorder>();
  // Three wheels below the cart's origin, reparented after creation: the cart stands on them.
  for (auto [name, at] :
       {std::pair{"WheelL", Vec3(-1, -0.5f, -1)}, {"WheelR", Vec3(1, -0.5f, -1)}, {"WheelF", Vec3(0, -0.5f, 1)}}) {
    // The wheel has a collider but no body. Once it is a child of the cart, its shape belongs to
    // the cart's Rigidbody.
    SceneObject* wheel = Ball(name, {0, 0, 0}, 0.25f, Body::None);
    wheel->transform().SetParent(&cart->transform(), false);
    wheel->transform().SetLocalPosition(at);
  }
  Steps(200);
  // The wheels hang 0.5 below the origin with a radius of 0.25, so the cart stands at 0.75.
  EXPECT_NEAR(cart->transform().position().y, 0.75, 0.02);
  EXPECT_NEAR(cart->transform().position().x, 0, 0.02);
  EXPECT_TRUE(cart->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(Log(cart), (Lines{"start:Ground", "start:Ground", "start:Ground"}));  // once per wheel
  EXPECT_EQ(Log(engine.FindPath("/Cart/WheelL")), Lines{"start:Ground"});
  // The ground and the cart; the wheels add shapes, not bodies.
  EXPECT_EQ(world.bodyCount(), 2u);
}

TEST_F(PhysicsTest, ScaleGrowsTheShapes) {
  SceneObject* box = Box("Box", {0, 0, 0}, {1, 1, 1});
  box->transform().SetLocalScale({2, 3, 2});
  SceneObject* ball = Ball("Ball", {10, 0, 0}, 0.5f, Body::None);
  ball->transform().SetLocalScale({1, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.5, 1e-3);
  ASSERT_TRUE(world.Raycast({10, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2, 1e-3);  // a sphere takes its largest scale
  box->transform().SetLocalScale({1, 1, 1});
  Steps(1);
  ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.5, 1e-3);
}

TEST_F(PhysicsTest, MeshColliderCarriesABall) {
  SceneObject* floor = engine.CreateObject("Floor");
  auto* mesh = floor->AddComponent<MeshCollider>();
  ASSERT_TRUE(mesh->SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
  // The refused call must leave the first mesh as it was, because the ball below still has to land
  // on it.
  EXPECT_FALSE(mesh->SetTriangles({{0, 0, 0}}, {0, 0, 1}));
  EXPECT_TRUE(Log::Contains("index 1 is past the 1 vertices"));
  // At x = z the ball comes down on the edge shared by both triangles, and still only one contact
  // start is expected for the collider.
  SceneObject* ball = Ball("Ball", {1, 2, 1}, 0.5f);
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5, 0.03);
  EXPECT_EQ(Log(ball), Lines{"start:Floor"});
}

TEST_F(PhysicsTest, CapsuleStandsOnItsAxis) {
  SceneObject* pillar = engine.CreateObject("Pillar");
  auto* cap = pillar->AddComponent<CapsuleCollider>();
  cap->radius = 0.5f;
  // The height counts the round ends: 3 puts the top at 1.5 above the centre. Direction 0 lays the
  // beam along x, so its height of 4 ends at 10 + 2 = 12.
  cap->height = 3;
  SceneObject* beam = engine.CreateObject("Beam");
  beam->transform().SetPosition({10, 0, 0});
  auto* lying = beam->AddComponent<CapsuleCollider>();
  lying->height = 4;
  lying->direction = 0;
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.5, 1e-3);
  ASSERT_TRUE(world.Raycast({-10, 0, 0}, {1, 0, 0}, hit, 100));
  EXPECT_NEAR(hit.point.x, -0.5, 1e-3);
  ASSERT_TRUE(world.Raycast({20, 0, 0}, {-1, 0, 0}, hit));
  EXPECT_NEAR(hit.point.x, 12, 1e-3);
}

TEST(PhysicsLifetime, JoinsExistingObjectsAndSurvivesEitherTeardownOrder) {
  // Whichever of engine and world is destroyed first, the other must not reach back into it.
  for (bool engineFirst : {false, true}) {
    RegisterPhysicsTypes();
    auto engine = std::make_unique<Engine>();
    SceneObject* ground = engine->CreateObject("Ground");
    ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
    SceneObject* ball = engine->CreateObject("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>();
    auto world = std::make_unique<PhysicsWorld>();  // after the objects
    EXPECT_EQ(PhysicsWorld::Current(), world.get());
    for (int i = 0; i < 100; ++i) engine->Frame(0.02);
    EXPECT_EQ(world->colliderCount(), 2u);
    // The ground is 1 thick around y 0, so its top is at 0.5, and the ball's default radius adds
    // another 0.5.
    EXPECT_NEAR(ball->transform().position().y, 1.0, 0.02);
    if (engineFirst) {
      engine.reset();
      world.reset();
    } else {
      world.reset();
      EXPECT_EQ(PhysicsWorld::Current(), nullptr);
      // The objects outlive the world here; destroying one and running a frame must work without
      // any current world.
      engine->Destroy(ball);
      engine->Frame(0.02);
      engine.reset();
    }
  }
}

}  // namespace
}  // namespace physics_test
