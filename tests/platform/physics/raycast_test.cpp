/*
 * Checks what rays find in the physics world, which collider is reported, and when changes to the
 * scene become visible to them. The fixture sets up ground, crate, trigger zone and ball, and a
 * table of single rays runs against it. Further tests add child colliders, triangle meshes and
 * chains of parents, and compare RaycastBatch() with Raycast() ray by ray. Timing matters
 * throughout: new or disabled colliders show at once, while a moved Transform shows after a step
 * or SyncTransforms().
 */
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// A ground box (top at y 0, layer 3), a crate on it (top at y 1, layer 0), a trigger zone around
// the crate, and a ball off to the side.
class RaycastTest : public PhysicsTest {
 protected:
  RaycastTest() {
    Ground()->SetLayer(3);
    Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
    // The zone reaches from y -1 to 3 and encloses the crate, so a ray from above meets its top
    // first, at 3, and must pass through it unless triggers are asked for.
    Box("Zone", {0, 1, 0}, {4, 4, 4}, Body::None, true);
    Ball("Ball", {5, 1, 0}, 0.5f, Body::None);
    Steps(1);
  }
};

// One ray and the hit it must give; for a miss the point, normal and distance are not looked at.
struct RayCase {
  const char* name;
  Vec3 origin, direction;
  float maxDistance;
  // Bit n lets the ray see layer n, so ~0u sees all of them and ~1u leaves out layer 0, where the
  // crate is.
  uint32_t mask;
  bool triggers;
  const char* object;  // "" for a miss
  Vec3 point, normal;
  float distance;
};

class RaycastTableTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTableTest, HitsWhatTheRaySees) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  bool got = world.Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
  if (!*c.object) {
    EXPECT_FALSE(got) << "hit " << (hit.object ? hit.object->name() : "?");
    return;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(hit.object->name(), c.object);
  EXPECT_EQ(hit.collider, hit.object->GetComponent<Collider>());
  // Millimetres near by; a float distance far away cannot do better than its own precision.
  float tol = std::max(1e-3f, c.distance * 1e-6f);
  EXPECT_NEAR(hit.point.x, c.point.x, 1e-3);
  EXPECT_NEAR(hit.point.y, c.point.y, 1e-3);
  EXPECT_NEAR(hit.point.z, c.point.z, 1e-3);
  // A dot product of 1 means that the two unit normals point the same way.
  EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1, 1e-4);
  EXPECT_NEAR(hit.distance, c.distance, tol);
}

// From y 10 the crate's top is 9 away, so a limit of 8.9 misses and 9.01 hits. The direction of
// length 7 still gives 9, since distances are in metres and not in multiples of the direction. An
// infinite limit reaches down from 50 km but not from 2000 km, so the world caps the length of a
// ray. A zero direction is a miss, not an error.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastTableTest,
    ::testing::Values(
        RayCase{"DownOntoTheCrate", {0, 10, 0}, {0, -1, 0}, kUnlimited, ~0u, false, "Crate", {0, 1, 0}, {0, 1, 0}, 9},
        RayCase{"DirectionNeedNotBeUnit",
                {0.2f, 10, 0},
                {0, -7, 0},
                kUnlimited,
                ~0u,
                false,
                "Crate",
                {0.2f, 1, 0},
                {0, 1, 0},
                9},
        RayCase{"IntoTheCratesSide",
                {-10, 0.5f, 0.2f},
                {1, 0, 0},
                kUnlimited,
                ~0u,
                false,
                "Crate",
                {-0.5f, 0.5f, 0.2f},
                {-1, 0, 0},
                9.5f},
        RayCase{"OntoTheGroundBeside",
                {-3, 10, 2},
                {0, -1, 0},
                kUnlimited,
                ~0u,
                false,
                "Ground",
                {-3, 0, 2},
                {0, 1, 0},
                10},
        RayCase{
            "SideOntoTheBall", {5, 1, -10}, {0, 0, 1}, kUnlimited, ~0u, false, "Ball", {5, 1, -0.5f}, {0, 0, -1}, 9.5f},
        RayCase{"AwayFromEverything", {0, 10, 0}, {0, 1, 0}, kUnlimited, ~0u, false, "", {}, {}, 0},
        RayCase{"TooShort", {0, 10, 0}, {0, -1, 0}, 8.9f, ~0u, false, "", {}, {}, 0},
        RayCase{"JustLongEnough", {0, 10, 0}, {0, -1, 0}, 9.01f, ~0u, false, "Crate", {0, 1, 0}, {0, 1, 0}, 9},
        RayCase{"MaskSkipsTheCratesLayer",
                {0, 10, 0},
                {0, -1, 0},
                kUnlimited,
                ~1u,
                false,
                "Ground",
                {0, 0, 0},
                {0, 1, 0},
                10},
        RayCase{"MaskSkipsEverything", {-3, 10, 2}, {0, -1, 0}, kUnlimited, 1u << 5, false, "", {}, {}, 0},
        RayCase{"TriggersWhenAsked", {0, 10, 0}, {0, -1, 0}, kUnlimited, ~0u, true, "Zone", {0, 3, 0}, {0, 1, 0}, 7},
        RayCase{"UnlimitedFromFarAway",
                {0, 5e4f, 0},
                {0, -1, 0},
                kUnlimited,
                ~0u,
                false,
                "Crate",
                {0, 1, 0},
                {0, 1, 0},
                5e4f - 1},
        RayCase{"BeyondTheLongestRay", {0, 2e6f, 0}, {0, -1, 0}, kUnlimited, ~0u, false, "", {}, {}, 0},
        RayCase{"NoDirection", {0, 10, 0}, {0, 0, 0}, kUnlimited, ~0u, false, "", {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, SeesCollidersAddedSinceTheLastStep) {
  Box("Late", {0, 20, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 30, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "Late");
  // Switching the collider off must take effect without a step as well; the ray then goes on to
  // the crate beneath.
  engine.FindPath("/Late")->GetComponent<Collider>()->SetEnabled(false);
  ASSERT_TRUE(world.Raycast({0, 30, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "Crate");
}

TEST_F(RaycastTest, ReportsTheChildColliderAndItsBody) {
  SceneObject* car = engine.CreateObject("Car");
  car->transform().SetPosition({-6, 1, 0});
  Rigidbody* rb = AddBody(car, Body::Floating);
  SceneObject* roof = Box("Roof", {-6, 2, 0}, {1, 0.2f, 1}, Body::None, false, &car->transform());
  roof->SetLayer(4);
  Box("Bumper", {-6, 1, 0}, {1, 0.2f, 1}, Body::None, false, &car->transform());
  RaycastHit hit;
  // A hit names the child that owns the collider as its object and the parent's Rigidbody as its
  // body. The roof's top is at 2 + 0.1; with layer 4 masked out, the ray goes on to the bumper.
  ASSERT_TRUE(world.Raycast({-6, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object, roof);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.point.y, 2.1, 1e-3);
  ASSERT_TRUE(world.Raycast({-6, 10, 0}, {0, -1, 0}, hit, kUnlimited, ~(1u << 4)));
  EXPECT_EQ(hit.object->name(), "Bumper");
  // The car stands at y 1, so the roof's centre goes to 3 and its top to 3.1.
  roof->transform().SetLocalPosition({0, 2, 0});  // moves within the body
  Steps(1);
  ASSERT_TRUE(world.Raycast({-6, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 3.1, 1e-3);
  EXPECT_EQ(hit.object, roof);
}

// Boxes, balls and capsules are answered in closed form and triangle meshes by Bullet: along one
// ray the nearer wins whichever way it was found.
TEST_F(RaycastTest, TheNearestHitWinsAcrossShapeKinds) {
  // Makes a level square of two triangles, 2 m wide and without thickness, at x 10 and the given
  // height.
  auto sheet = [&](const char* name, float y) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().SetPosition({10, y, 0});
    o->AddComponent<MeshCollider>()->SetTriangles({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    return o;
  };
  // From below, the stack is a sheet at 1, the block from 2 to 3, a sheet at 4 and the pole from 5
  // to 7, so that meshes and closed-form shapes alternate along x 10.
  sheet("LowSheet", 1);
  Box("Block", {10, 2.5f, 0}, {1, 1, 1});
  sheet("HighSheet", 4);
  SceneObject* pole = engine.CreateObject("Pole");
  pole->transform().SetPosition({10, 6, 0});
  pole->AddComponent<CapsuleCollider>()->height = 2;
  Steps(1);
  struct Case {
    Vec3 origin, direction;
    const char* object;
    float distance;
  };
  // The ray at z 0.8 passes beside the block, which ends at z 0.5, and falls 1.9 m to the lower
  // sheet. The upper sheet is hit from above and from below, so a mesh must answer from both
  // sides.
  for (const Case& c :
       {Case{{10, 3.5f, 0}, {0, -1, 0}, "Block", 0.5f}, Case{{10, 2.9f, 0.8f}, {0, -1, 0}, "LowSheet", 1.9f},
        Case{{10, 4.5f, 0}, {0, -1, 0}, "HighSheet", 0.5f}, Case{{10, 3.5f, 0}, {0, 1, 0}, "HighSheet", 0.5f},
        Case{{10, 4.5f, 0}, {0, 1, 0}, "Pole", 0.5f}, Case{{10, 10, 0}, {0, -1, 0}, "Pole", 3}}) {
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(c.origin, c.direction, hit)) << c.object;
    EXPECT_EQ(hit.object->name(), c.object);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.object;
  }
}

// Rays cast together find exactly what each finds alone, whatever else is in the batch: misses,
// rays without direction or length, rays far apart, hits found in closed form and by Bullet.
TEST_F(RaycastTest, ABatchFindsWhatEachRayFindsAlone) {
  SceneObject* sheet = engine.CreateObject("Sheet");
  sheet->transform().SetPosition({10, 1, 0});
  sheet->AddComponent<MeshCollider>()->SetTriangles({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                                    {0, 2, 1, 0, 3, 2});
  SceneObject* car = engine.CreateObject("Car");
  car->transform().SetPosition({-6, 1, 0});
  AddBody(car, Body::Floating);
  Box("Roof", {-6, 2, 0}, {1, 0.2f, 1}, Body::None, false, &car->transform())->SetLayer(4);
  Box("Bumper", {-6, 1, 0}, {1, 0.2f, 1}, Body::None, false, &car->transform());
  Steps(1);
  // Some rays sit right on a limit: the one from (0.5, 1.5, 0.5) runs down the crate's upright
  // edge, the last one ends exactly on its side (2 - 1.5 = 0.5), and another has length 0.
  // Whatever the answer is there, both calls must agree on it.
  const std::vector<PhysicsWorld::Ray> rays = {
      {{0, 10, 0}, {0, -1, 0}},         {{0.2f, 10, 0}, {0, -7, 0}},  {{-10, 0.5f, 0.2f}, {1, 0, 0}},
      {{5, 1, -10}, {0, 0, 1}},         {{0, 10, 0}, {0, 1, 0}},      {{0, 10, 0}, {0, -1, 0}, 8.9f},
      {{0, 5e4f, 0}, {0, -1, 0}},       {{0, 2e6f, 0}, {0, -1, 0}},   {{0, 10, 0}, {0, 0, 0}},
      {{10, 2.9f, 0.8f}, {0, -1, 0}},   {{-6, 10, 0}, {0, -1, 0}},    {{-6, 1.5f, 0}, {0.3f, -1, 0.1f}, 0.75f},
      {{0.5f, 1.5f, 0.5f}, {0, -1, 0}}, {{-3, 10, 2}, {0, -1, 0}, 0}, {{2, 0.5f, 0}, {-1, 0, 0}, 1.5f}};
  for (uint32_t mask : {~0u, ~1u, ~(1u << 4)})
    for (bool triggers : {false, true}) {
      std::vector<RaycastHit> hits(rays.size());
      // A plain array is used because RaycastBatch() takes a pointer to bool, which
      // std::vector<bool> cannot give, as it packs its elements.
      std::unique_ptr<bool[]> found(new bool[rays.size()]);
      world.RaycastBatch(rays.data(), rays.size(), hits.data(), found.get(), mask, triggers);
      for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "ray " << i << " mask " << mask << " triggers " << triggers);
        RaycastHit alone;
        ASSERT_EQ(found[i],
                  world.Raycast(rays[i].origin, rays[i].direction, alone, rays[i].maxDistance, mask, triggers));
        // For a miss only the flag has to match; what is in the hit record is not compared.
        if (!found[i]) continue;
        EXPECT_EQ(hits[i].collider, alone.collider);
        EXPECT_EQ(hits[i].object, alone.object);
        EXPECT_EQ(hits[i].rigidbody, alone.rigidbody);
        // Distances, points and normals are compared without tolerance, so the batch has to arrive
        // at the very same floats as the single ray.
        EXPECT_EQ(hits[i].distance, alone.distance);
        EXPECT_EQ(hits[i].point, alone.point);
        EXPECT_EQ(hits[i].normal, alone.normal);
      }
    }
}

// A collider without a body follows whatever moves it: its own Transform, an ancestor far up, a
// rescale, a new parent. Transforms coming and going around it (their watch slots given back and
// handed out again) neither hide a move nor make one up.
TEST_F(RaycastTest, AStaticColliderFollowsEveryLevelAboveIt) {
  SceneObject* top = engine.CreateObject("Top");
  SceneObject* mid = engine.CreateObject("Mid", &top->transform());
  SceneObject* plate = Box("Plate", {20, 1, 0}, {2, 0.2f, 2}, Body::None, false, &mid->transform());
  SceneObject* other = engine.CreateObject("Other");
  other->transform().SetPosition({40, 0, 0});
  // Height of the plate's top at the given x and z, found by a ray from 10 above. Returns -1 if
  // the ray misses or meets something else first; the plate's real heights here are all positive,
  // so the two cannot be confused.
  auto topAt = [&](Vec3 origin) {
    RaycastHit hit;
    if (!world.Raycast(origin + Vec3(0, 10, 0), {0, -1, 0}, hit) || hit.object != plate) return -1.f;
    return hit.point.y;
  };
  Steps(3);
  EXPECT_NEAR(topAt({20, 0, 0}), 1.1f, 1e-4);
  top->transform().SetPosition({0, 2, 0});
  Steps(1);
  EXPECT_NEAR(topAt({20, 0, 0}), 3.1f, 1e-4);
  mid->transform().SetLocalScale({1, 2, 1});
  Steps(1);
  EXPECT_NEAR(topAt({20, 0, 0}), 4.2f, 1e-4);  // the plate's centre at 2 + 1 * 2, half 0.2 thick
  // Each round destroys one box and adds another below the plate's top ancestor, with a step after
  // each change. The plate itself is left alone, so its height must read 4.2 every time.
  for (int i = 0; i < 3; ++i) {
    engine.Destroy(Box("Passing", {-30, 1, 0}, {1, 1, 1}));
    Steps(1);
    Box("Staying", {-30 - 3.f * i, 1, 0}, {1, 1, 1}, Body::None, false, &top->transform());
    Steps(1);
    EXPECT_NEAR(topAt({20, 0, 0}), 4.2f, 1e-4);
  }
  // With false the plate keeps its local position (20, 1, 0) under the new parent at x 40 and
  // lands at x 60. The lift and stretch of its old ancestors no longer apply, so its top is back
  // at 1.1.
  plate->transform().SetParent(&other->transform(), false);
  Steps(1);
  EXPECT_EQ(topAt({20, 0, 0}), -1.f);
  EXPECT_NEAR(topAt({60, 0, 0}), 1.1f, 1e-4);
  // A quarter turn about y carries the local offset of 20 along x to -20 along z, so the plate
  // ends at (40, 1, -20).
  other->transform().SetLocalEulerAngles({0, 90, 0});
  Steps(1);
  EXPECT_NEAR(topAt({40, 0, -20}), 1.1f, 1e-4);
}

TEST_F(RaycastTest, SyncTransformsShowsMovesBeforeTheStep) {
  SceneObject* crate = engine.FindPath("/Crate");
  crate->transform().SetPosition({0, 0.5f, 8});
  RaycastHit hit;
  // Unlike a collider just added, a move of an existing body is not picked up by the ray itself,
  // so it finds the bare ground at z 8.
  ASSERT_TRUE(world.Raycast({0, 10, 8}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "Ground");  // the simulation has not seen the move yet
  // Hands the moved Transforms to the world without advancing the simulation; the same ray then
  // meets the crate at its new place.
  world.SyncTransforms();
  ASSERT_TRUE(world.Raycast({0, 10, 8}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "Crate");
}

}  // namespace
}  // namespace physics_test
