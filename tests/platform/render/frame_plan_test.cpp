// What the 3D view decides to draw: culling, grouping, layer order, blob shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "platform/media/media.h"
#include "platform/render/frame_plan.h"

namespace platform::render {
namespace {

// Stands in for the physics layer's body, which this test does not link.
struct FakeBody final : Component {};

// Each test fills its own engine with bodies and then calls Build(), so the constructor leaves
// only a tagged main camera behind. Draws are grouped by pointer identity, which is why the meshes
// and materials are members that tests share between bodies.
class FramePlanTest : public ::testing::Test {
 protected:
  FramePlanTest() {
    RegisterMediaTypes();
    // The registry is static while the fixture is rebuilt for each test, so the lookup keeps the
    // name from being registered twice.
    if (!TypeRegistry::Find("Rigidbody")) TypeRegistry::Register<FakeBody>("Rigidbody");
    SceneObject* cam = engine.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    // Left unrotated, the camera looks along +z: a body at z = 0 is ahead of it and one at z = -30
    // is behind.
    cam->transform().SetPosition({0, 2, -10});
  }

  // Without a mesh of its own a body gets the shared box, so such bodies have equal mesh pointers
  // and can end up in one run.
  MeshRenderer* Body(const char* name, Vec3 pos, std::vector<std::shared_ptr<Material>> mats,
                     std::shared_ptr<Mesh> mesh = nullptr, Transform* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    o->AddComponent<MeshFilter>()->sharedMesh = mesh ? mesh : box;
    auto* r = o->AddComponent<MeshRenderer>();
    r->materials = std::move(mats);
    return r;
  }
  FramePlan Build() {
    engine.Frame(1.0 / 60);
    FramePlan plan;
    builder.Build(engine, {1280, 720}, plan);
    return plan;
  }

  Engine engine;
  FrameBuilder builder;
  std::shared_ptr<Mesh> box = Mesh::Box();
  std::shared_ptr<Material> paint = std::make_shared<Material>("standard");
  std::shared_ptr<Material> other = std::make_shared<Material>("standard");
};

TEST(FrustumTest, BoxesOutsideAnyPlaneAreOut) {
  Mat4 vp = glm::perspective(glm::radians(60.f), 16.f / 9, 0.3f, 100.f) *
            glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  Frustum f = Frustum::FromMatrix(vp);
  struct Case {
    Vec3 center;
    bool in;
  } cases[] = {
      {{0, 0, -10}, true},   {{0, 0, 10}, false}, {{0, 0, -150}, false},
      {{40, 0, -10}, false}, {{6, 0, -10}, true}, {{0, 0, -100.4f}, true},  // straddles the far plane
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Intersects(c.center, {0.5f, 0.5f, 0.5f}), c.in) << c.center.x << "," << c.center.z;
}

TEST_F(FramePlanTest, OnlyWhatTheMainCameraSeesIsDrawn) {
  Body("Front", {0, 0, 0}, {paint});
  Body("Behind", {0, 0, -30}, {paint});
  Body("FarAway", {0, 0, 5000}, {paint});
  FramePlan plan = Build();
  EXPECT_TRUE(plan.view.hasCamera);
  ASSERT_EQ(plan.opaque.size(), 1u);
  EXPECT_EQ(plan.culled, 2);
  EXPECT_NEAR(plan.view.eye.z, -10, 1e-4);
}

TEST_F(FramePlanTest, OpaqueDrawsOfOneMeshAndMaterialAreAdjacent) {
  auto sphere = Mesh::Sphere();
  Body("A", {-2, 0, 0}, {paint});
  Body("B", {0, 0, 0}, {other});
  Body("C", {2, 0, 0}, {paint}, sphere);
  Body("D", {1, 0, 0}, {paint});
  FramePlan plan = Build();
  ASSERT_EQ(plan.opaque.size(), 4u);
  int runs = 1;
  // A and D share box and paint, B has the other material and C the sphere. Three distinct pairs
  // make three the smallest possible count, reached only when A and D are neighbours.
  for (size_t i = 1; i < plan.opaque.size(); ++i)
    if (plan.opaque[i].meshPtr() != plan.opaque[i - 1].meshPtr() ||
        plan.opaque[i].materialPtr() != plan.opaque[i - 1].materialPtr())
      ++runs;
  EXPECT_EQ(runs, 3);
}

// Boxes, cylinders and spheres of other sizes batch with the first of their kind, and the batch
// mesh under the draw's scale is the draw's own mesh; a stretch that would turn normals does not.
TEST_F(FramePlanTest, StretchedCopiesBatchWithTheirScale) {
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> first, other;
    bool batches;
  } cases[] = {
      {"boxes", Mesh::Box({1, 1, 1}), Mesh::Box({3, 0.2f, 7.5f}), true},
      {"subdivided boxes", Mesh::Box({1, 2, 1}, 3), Mesh::Box({4, 1, 2}, 3), true},
      {"cylinders", Mesh::Cylinder(0.5f, 2, 16), Mesh::Cylinder(0.35f, 0.3f, 16), true},
      {"spheres", Mesh::Sphere(0.5f, 12), Mesh::Sphere(2, 12), true},
      {"equal copies", Mesh::Cylinder(0.4f, 1, 12), Mesh::Cylinder(0.4f, 1, 12), true},
      {"sphere squashed", Mesh::Sphere(0.5f, 12), nullptr, false},
      {"cylinder made oval", Mesh::Cylinder(0.5f, 2, 16), nullptr, false},
      {"other topology", Mesh::Box({1, 1, 1}), Mesh::Box({2, 2, 2}, 2), false},
      // Vertex colours are part of the geometry a batch draws: models painted apart stay apart.
      {"other vertex colours", Mesh::Box({1, 1, 1}), nullptr, false},
      {"the same vertex colours", Mesh::Box({1, 1, 1}), nullptr, true},
  };
  cases[8].first->colors.assign(cases[8].first->vertexCount(), Color{1, 1, 1, 1});
  cases[8].other = cases[8].first->Clone();
  cases[8].other->colors.assign(cases[8].other->vertexCount(), Color{1, 0, 0, 1});
  cases[9].first->colors.assign(cases[9].first->vertexCount(), Color{0, 0.5f, 1, 1});
  cases[9].other = Mesh::Box({2, 3, 1});
  cases[9].other->colors = cases[9].first->colors;
  // A stretch along x only: sphere normals and cylinder side normals would turn.
  cases[5].other = cases[5].first->Clone();
  cases[6].other = cases[6].first->Clone();
  for (auto* c : {&cases[5], &cases[6]}) {
    for (Vec3& v : c->other->vertices) v.x *= 2;
    c->other->RecalculateBounds();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    SceneObject* cam = e.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 2, -10});
    for (const auto& [mesh, x] : {std::pair{c.first, -2.f}, std::pair{c.other, 2.f}}) {
      SceneObject* o = e.CreateObject("Body");
      o->transform().SetPosition({x, 0, 0});
      o->AddComponent<MeshFilter>()->sharedMesh = mesh;
      o->AddComponent<MeshRenderer>()->materials = {paint};
    }
    e.Frame(1.0 / 60);
    FramePlan plan;
    FrameBuilder fb;
    fb.Build(e, {1280, 720}, plan);
    ASSERT_EQ(plan.opaque.size(), 2u);
    EXPECT_EQ(plan.opaque[0].SameBatch(plan.opaque[1]), c.batches);
    for (const MeshDraw& d : plan.opaque) {
      const Mesh& own = *d.meshPtr();
      const Mesh& drawn = *d.batchMeshPtr();
      ASSERT_EQ(own.vertices.size(), drawn.vertices.size());
      for (size_t i = 0; i < own.vertices.size(); ++i)
        ASSERT_LT(glm::length(drawn.vertices[i] * d.batchScale - own.vertices[i]), 1e-5f) << i;
    }
  }
}

// A round body that covers a few pixels draws with fewer sides, as the same stretch of a coarser
// copy; near, or not of the round kind, it keeps its own mesh.
TEST_F(FramePlanTest, SmallRoundBodiesDrawCoarser) {
  auto coin = Mesh::Cylinder(0.35f, 0.08f, 16);
  auto wheel = Mesh::Cylinder(0.3f, 0.25f, 16);
  auto ball = Mesh::Sphere(0.4f, 12);
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    float z;
    size_t triangles;  // of what is drawn: 60 for all sixteen sides (the ends fan from a corner)
  } cases[] = {
      {"coin near", coin, -4, 60},
      {"coin at mid range", coin, 30, 44},
      {"coin far", coin, 120, 28},
      {"wheel far", wheel, 150, 28},
      {"ball far", ball, 140, ball->indices.size() / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Body(c.what, {0, 0, c.z}, {paint}, c.mesh);
  }
  FramePlan plan = Build();
  ASSERT_EQ(plan.opaque.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = std::find_if(plan.opaque.begin(), plan.opaque.end(),
                          [&](const MeshDraw& m) { return std::fabs(m.model[3].z - c.z) < 1e-4f; });
    ASSERT_NE(d, plan.opaque.end());
    const Mesh& drawn = *d->batchMeshPtr();
    EXPECT_EQ(drawn.indices.size() / 3, c.triangles);
    // Stretched, the drawn mesh has the body's own size.
    for (const Vec3& v : drawn.vertices)
      for (int k = 0; k < 3; ++k)
        EXPECT_LE(std::fabs(v[k] * d->batchScale[k]), d->meshPtr()->bounds.extents()[k] + 1e-5f);
    EXPECT_NEAR(drawn.bounds.extents().y * d->batchScale.y, d->meshPtr()->bounds.extents().y, 1e-5f);
  }
}

TEST_F(FramePlanTest, LayerSlotsDrawOverTheBodyFarthestFirst) {
  auto dirt = std::make_shared<Material>("overlay");
  auto soap = std::make_shared<Material>("overlay");
  Body("Near", {0, 0, -3}, {paint, dirt, soap});
  Body("Far", {0, 0, 8}, {paint, dirt});
  FramePlan plan = Build();
  EXPECT_EQ(plan.opaque.size(), 2u);
  // Slot 0 of each body is opaque and the overlay slots become separate draws: two from Near and
  // one from Far. Far's layer comes first, then Near's two, which distance alone cannot order.
  ASSERT_EQ(plan.transparent.size(), 3u);
  EXPECT_GT(plan.transparent[0].distance, plan.transparent[1].distance);
  // On one body the dirt (slot 1) goes on before the soap (slot 2).
  EXPECT_EQ(plan.transparent[1].material->get(), dirt.get());
  EXPECT_EQ(plan.transparent[2].material->get(), soap.get());
}

TEST_F(FramePlanTest, BodiesGetABlobUnderTheirWholeShape) {
  builder.SetQuality(1);  // low quality keeps the blobs
  MeshRenderer* van = Body("Van", {0, 1, 0}, {paint}, Mesh::Box({2, 2, 4}));
  van->gameObject().AddComponent(TypeRegistry::Find("Rigidbody"));
  Body("Wheel", {0, 0.3f, 2.4f}, {paint}, Mesh::Box({0.6f, 0.6f, 0.6f}), &van->transform());
  Body("Prop", {4, 0.5f, 0}, {paint});  // no body: no blob
  FramePlan plan = Build();
  ASSERT_EQ(plan.shadows.size(), 1u);
  const ShadowBlob& b = plan.shadows[0];
  EXPECT_NEAR(b.center.y, 0.0f + 0.03f, 1e-3);
  EXPECT_NEAR(b.center.x, 0, 1e-3);
  // The wheel sticks out in front, so the blob reaches past the body's 2 m half length.
  EXPECT_GT(glm::length(b.axisZ), 2.5f);
  EXPECT_NEAR(glm::length(b.axisX), 1.15f, 1e-3);
}

// What each graphics quality asks of the frame: blob shadows or a shadow map, and how far the view
// reaches. Levels outside 1..3 are taken as the nearest one.
TEST_F(FramePlanTest, QualityChoosesShadowsAndDrawDistance) {
  MeshRenderer* van = Body("Van", {0, 1, 0}, {paint}, Mesh::Box({2, 2, 4}));
  van->gameObject().AddComponent(TypeRegistry::Find("Rigidbody"));
  Body("Far", {0, 1, 300}, {paint});  // 310 m ahead of the eye
  struct Case {
    int level;
    bool shadowMap;
    bool farSeen;
  } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}, {0, false, false}, {7, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    builder.SetQuality(c.level);
    FramePlan plan = Build();
    EXPECT_EQ(plan.quality.shadowMap, c.shadowMap);
    EXPECT_EQ(plan.shadows.size(), c.shadowMap ? 0u : 1u);  // the blob only without the map
    EXPECT_EQ(!plan.casters.empty(), c.shadowMap);
    bool farSeen =
        std::any_of(plan.opaque.begin(), plan.opaque.end(), [](const MeshDraw& d) { return d.model[3].z > 250; });
    EXPECT_EQ(farSeen, c.farSeen);
    EXPECT_GT(plan.quality.samples, c.level >= 3 ? 2 : 0);
  }
}

// The shadow map takes what can throw a shadow into the view, seen or not, and leaves out what
// only receives (flat ground) or lies far off; its matrix maps the ground ahead into the map.
TEST_F(FramePlanTest, ShadowMapCastersAndCoverage) {
  builder.SetQuality(2);
  SceneObject* sun = engine.CreateObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  MeshRenderer* seen = Body("Seen", {0, 1, 5}, {paint});
  MeshRenderer* behind = Body("Behind", {0, 3, -13}, {paint}, Mesh::Box({2, 6, 2}));  // behind the eye
  MeshRenderer* ground = Body("Ground", {0, 0, 0}, {paint}, Mesh::Plane(200, 200, 1));
  MeshRenderer* far = Body("FarAway", {600, 1, 600}, {paint});
  MeshRenderer* noShadow = Body("NoShadow", {3, 1, 5}, {paint});
  noShadow->castShadows = false;
  FramePlan plan = Build();
  auto casts = [&](MeshRenderer* r) {
    Mat4 m = r->transform().localToWorld();
    return std::any_of(plan.casters.begin(), plan.casters.end(), [&](const MeshDraw& d) { return d.model == m; });
  };
  EXPECT_TRUE(casts(seen));
  EXPECT_TRUE(casts(behind));
  EXPECT_FALSE(casts(ground));
  EXPECT_FALSE(casts(far));
  EXPECT_FALSE(casts(noShadow));
  EXPECT_TRUE(std::none_of(plan.opaque.begin(), plan.opaque.end(),
                           [&](const MeshDraw& d) { return d.model == behind->transform().localToWorld(); }));
  for (Vec3 p : {Vec3(0, 0, 5), Vec3(10, 0, 20), Vec3(0, 1, 5)}) {
    glm::vec4 t = plan.sun.shadowMatrix * glm::vec4(p, 1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GT(t[k] / t.w, 0.f) << p.x << "," << p.z << " axis " << k;
      EXPECT_LT(t[k] / t.w, 1.f) << p.x << "," << p.z << " axis " << k;
    }
  }
  // Lower in the sun's view means nearer the sun: the top of a body lies before the ground under it.
  glm::vec4 top = plan.sun.shadowMatrix * glm::vec4(0, 2, 5, 1), under = plan.sun.shadowMatrix * glm::vec4(0, 0, 5, 1);
  EXPECT_LT(top.z, under.z);
}

// Out of view, a body still casts where the sunlight carries its shadow into the view, down to the
// lowest thing seen; one whose shadow falls away from the view is left out of the map.
TEST_F(FramePlanTest, ShadowMapLeavesOutCastersWhoseShadowMissesTheView) {
  builder.SetQuality(2);
  SceneObject* sun = engine.CreateObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});  // the light goes down, to -x and to +z
  sun->AddComponent<Light>();
  Body("Ground", {0, 0, 0}, {paint}, Mesh::Plane(200, 200, 1));
  struct Case {
    const char* name;
    Vec3 position, size;
    bool casts;
  } cases[] = {
      {"tall, right of the view, shadow falls across it", {4, 5, -9}, {1, 10, 1}, true},
      {"short, right of the view, shadow ends beside it", {8, 0.5f, -9}, {1, 1, 1}, false},
      {"left of the view, shadow falls away", {-14, 1, -6}, {2, 2, 2}, false},
      {"behind the eye, shadow falls forward into it", {0, 3, -13}, {2, 6, 2}, true},
  };
  std::vector<MeshRenderer*> bodies;
  for (const Case& c : cases) bodies.push_back(Body(c.name, c.position, {paint}, Mesh::Box(c.size)));
  FramePlan plan = Build();
  Frustum sunView = Frustum::FromMatrix(plan.sun.shadowViewProj);
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    Mat4 m = bodies[i]->transform().localToWorld();
    EXPECT_TRUE(std::none_of(plan.opaque.begin(), plan.opaque.end(), [&](const MeshDraw& d) { return d.model == m; }))
        << "seen";
    EXPECT_TRUE(sunView.Intersects(cases[i].position, cases[i].size * 0.5f)) << "outside the map";
    bool casts = std::any_of(plan.casters.begin(), plan.casters.end(), [&](const MeshDraw& d) { return d.model == m; });
    EXPECT_EQ(casts, cases[i].casts);
  }
}

// The map's window moves in whole texels of the map that is drawn as the eye moves, so its edges
// stay put on the ground; the offset along the normal is in those texels too. A software
// rasteriser draws a coarser map than high quality asks for, and the plan is made for that map.
TEST_F(FramePlanTest, ShadowMapMovesInWholeTexels) {
  SceneObject* sun = engine.CreateObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  Camera* cam = Camera::main();
  struct Case {
    int level;
    bool software;
  } cases[] = {{2, false}, {3, false}, {2, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quality " << c.level << (c.software ? ", software" : ""));
    builder.SetQuality(c.level);
    builder.SetSoftwareRenderer(c.software);
    cam->transform().SetPosition({0, 2, -10});
    FramePlan a = Build();
    cam->transform().SetPosition({0.37f, 2, -9.21f});
    FramePlan b = Build();
    float texels = float(a.quality.shadowSize);
    if (c.software) {
      EXPECT_LT(texels, float(QualityFor(3).shadowSize));
    }
    EXPECT_NEAR(a.sun.shadowTexel * texels, 2 * a.quality.shadowRadius, 1e-3f);
    // A ground point's place in the map changes by a whole number of texels.
    glm::vec4 pa = a.sun.shadowMatrix * glm::vec4(3, 0, 7, 1), pb = b.sun.shadowMatrix * glm::vec4(3, 0, 7, 1);
    for (int k = 0; k < 2; ++k) {
      float moved = (pb[k] - pa[k]) * texels;
      EXPECT_NEAR(moved, std::round(moved), 0.02f) << "axis " << k;
    }
  }
}

TEST_F(FramePlanTest, SunComesFromTheFirstDirectionalLight) {
  SceneObject* sun = engine.CreateObject("Sun");
  // A quarter turn about x tips the forward axis from +z to straight down. The plan's sun colour
  // is the light's colour times its intensity, here 1 * 0.5.
  sun->transform().SetEulerAngles({90, 0, 0});
  auto* l = sun->AddComponent<Light>();
  l->intensity = 0.5f;
  l->color = {1, 1, 1, 1};
  FramePlan plan = Build();
  EXPECT_NEAR(plan.sun.direction.y, -1, 1e-4);
  EXPECT_NEAR(plan.sun.color.x, 0.5f, 1e-5);
}

// Plans of one scene, draw by draw, as a fresh walk makes them and as the kept one does.
void ExpectSamePlan(const FramePlan& kept, const FramePlan& fresh, const char* step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(kept.culled, fresh.culled);
  EXPECT_EQ(kept.sun.direction, fresh.sun.direction);
  EXPECT_EQ(kept.particles, fresh.particles);
  auto same = [](const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].meshPtr(), b[i].meshPtr()) << i;
      EXPECT_EQ(a[i].materialPtr(), b[i].materialPtr()) << i;
      EXPECT_EQ(a[i].model, b[i].model) << i;
      EXPECT_EQ(a[i].mirrored, b[i].mirrored) << i;
      EXPECT_EQ(a[i].order, b[i].order) << i;
      EXPECT_EQ(a[i].distance, b[i].distance) << i;
    }
  };
  same(kept.opaque, fresh.opaque);
  same(kept.transparent, fresh.transparent);
  ASSERT_EQ(kept.shadows.size(), fresh.shadows.size());
  for (size_t i = 0; i < kept.shadows.size(); ++i) {
    EXPECT_EQ(kept.shadows[i].center, fresh.shadows[i].center) << i;
    EXPECT_EQ(kept.shadows[i].axisX, fresh.shadows[i].axisX) << i;
    EXPECT_EQ(kept.shadows[i].axisZ, fresh.shadows[i].axisZ) << i;
  }
}

TEST_F(FramePlanTest, AKeptPlanFollowsWhatChangedLikeAFreshWalk) {
  auto dirt = std::make_shared<Material>("overlay");
  MeshRenderer* car = Body("Car", {0, 1, 0}, {paint, dirt}, Mesh::Box({2, 1.5f, 4}));
  car->gameObject().AddComponent(TypeRegistry::Find("Rigidbody"));
  MeshRenderer* wheel = Body("Wheel", {1, -0.5f, 1.4f}, {paint}, Mesh::Cylinder(), &car->transform());
  MeshRenderer* roof = Body("Roof", {0, 1, 0}, {other}, nullptr, &car->transform());
  MeshRenderer* a = Body("A", {-3, 0, 0}, {paint});
  MeshRenderer* b = Body("B", {3, 0, 0}, {paint});
  Body("Hidden", {0, 0, -40}, {paint});
  SceneObject* sun = engine.CreateObject("Sun");
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::Point;

  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"nothing", [] {}},
      {"parent moves",
       [&] {
         car->transform().SetPosition({1, 1, 2});
       }},
      {"child turns",
       [&] {
         wheel->transform().SetLocalEulerAngles({0, 0, 90});
       }},
      {"mirrored",
       [&] {
         roof->transform().SetLocalScale({-1, 1, 1});
       }},
      {"renderer off", [&] { a->SetEnabled(false); }},
      {"renderer on", [&] { a->SetEnabled(true); }},
      {"object off", [&] { car->gameObject().SetActive(false); }},
      {"object on", [&] { car->gameObject().SetActive(true); }},
      {"sibling order", [&] { b->transform().SetSiblingIndex(0); }},
      {"reparented", [&] { a->transform().SetParent(&car->transform()); }},
      {"added",
       [&] {
         Body("Spare", {0, 0, 3}, {paint});
       }},
      {"mesh swapped", [&] { b->gameObject().GetComponent<MeshFilter>()->sharedMesh = Mesh::Sphere(2); }},
      {"mesh box grows", [&] { b->gameObject().GetComponent<MeshFilter>()->sharedMesh->bounds.max.x = 40; }},
      {"no shadow", [&] { wheel->castShadows = false; }},
      {"sun", [&] { light->type = LightType::Directional; }},
      {"destroyed", [&] { engine.Destroy(&roof->gameObject()); }},
      {"camera turns",
       [&] {
         Camera::main()->transform().SetEulerAngles({0, 90, 0});
       }},
  };
  FramePlan kept = Build();
  for (const Step& step : steps) {
    step.change();
    kept = Build();
    FrameBuilder fresh;
    FramePlan plan;
    fresh.Build(engine, {1280, 720}, plan);
    ExpectSamePlan(kept, plan, step.name);
  }
}

// The plan is built on an empty engine that has not run a frame; hasCamera tells a caller that the
// view is the fallback.
TEST(FramePlanNoCamera, FallsBackToAFixedView) {
  Engine engine;
  FrameBuilder builder;
  FramePlan plan;
  builder.Build(engine, {1280, 720}, plan);
  EXPECT_FALSE(plan.view.hasCamera);
  EXPECT_TRUE(plan.opaque.empty());
}

}  // namespace
}  // namespace platform::render
