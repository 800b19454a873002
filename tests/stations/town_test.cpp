// The town as the level scene loads it: its solid props stand off the roads, and the generated
// road paint and kerbs fit the road planes of the scene (the generator keeps its own copy of
// the road layout, so moving a road in the scene alone is caught here).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "platform/engine/engine.h"
#include "platform/media/mesh_filter.h"
#include "platform/physics/box_collider.h"

namespace platform {
namespace {

struct Rect {
  float x0, x1, z0, z1;
  std::string what;
  // How far `o` reaches into this rectangle (negative: apart).
  float Overlap(const Rect& o) const { return std::min({x1 - o.x0, o.x1 - x0, z1 - o.z0, o.z1 - z0}); }
  bool StrictlyInside(Vec3 p, float by) const {
    return p.x > x0 + by && p.x < x1 - by && p.z > z0 + by && p.z < z1 - by;
  }
  bool On(Vec3 p, float tol) const { return p.x >= x0 - tol && p.x <= x1 + tol && p.z >= z0 - tol && p.z <= z1 + tol; }
};

Rect Footprint(const Transform& t, Vec3 center, Vec3 size, std::string what) {
  Rect r{1e9f, -1e9f, 1e9f, -1e9f, std::move(what)};
  for (int i = 0; i < 8; ++i) {
    Vec3 corner = center + Vec3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                (i & 4 ? 0.5f : -0.5f) * size.z);
    Vec3 w = t.TransformPoint(corner);
    r.x0 = std::min(r.x0, w.x), r.x1 = std::max(r.x1, w.x), r.z0 = std::min(r.z0, w.z), r.z1 = std::max(r.z1, w.z);
  }
  return r;
}

class TownTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    prefs().SetInt("PrivacyPolicy", 1);
    prefs().SetInt("Mode", 1);
    prefs().SetInt("CurrentLevel", 0);
    ASSERT_TRUE(engine().LoadSceneNow("game"));
    Frames(2);
    for (const char* group : {"/World/RingRoad", "/World/Streets"}) {
      SceneObject* g = engine().FindPath(group);
      ASSERT_TRUE(g) << group;
      for (auto* f : g->GetComponentsInChildren<MeshFilter>(true)) {
        const Bounds& b = f->sharedMesh->bounds;
        roads.push_back(Footprint(f->transform(), b.center(), b.size(), f->gameObject().name()));
      }
    }
    ASSERT_FALSE(roads.empty());
    town = engine().FindPath("/World/Town");
    ASSERT_TRUE(town);
  }
  // The world positions of a road model node's vertices.
  std::vector<Vec3> RoadsMesh(const char* node) {
    SceneObject* o = engine().FindPath(std::string("/World/Town/Roads/") + node);
    EXPECT_TRUE(o) << node;
    std::vector<Vec3> out;
    if (o)
      for (const Vec3& v : o->GetComponent<MeshFilter>()->sharedMesh->vertices)
        out.push_back(o->transform().TransformPoint(v));
    return out;
  }
  std::vector<Rect> roads;
  SceneObject* town = nullptr;
};

TEST_F(TownTest, NothingSolidStandsOnARoad) {
  int solids = 0;
  for (auto* box : town->GetComponentsInChildren<BoxCollider>(true)) {
    if (box->isTrigger) continue;
    ++solids;
    Rect r = Footprint(box->transform(), box->center, box->size, box->gameObject().path());
    for (const Rect& road : roads) EXPECT_LE(road.Overlap(r), 0.0f) << r.what << " stands on " << road.what;
  }
  EXPECT_GT(solids, 0) << "the town's houses, trees and lights carry colliders";
}

TEST_F(TownTest, RoadPaintLiesOnRoadsAndKerbsBesideThem) {
  auto paint = RoadsMesh("Markings");
  ASSERT_FALSE(paint.empty());
  for (const Vec3& v : paint)
    ASSERT_TRUE(std::any_of(roads.begin(), roads.end(), [&](const Rect& r) { return r.On(v, 0.01f); }))
        << "paint off the roads at " << v.x << ", " << v.z;
  auto kerbs = RoadsMesh("Kerbs");
  ASSERT_FALSE(kerbs.empty());
  for (const Vec3& v : kerbs)
    for (const Rect& r : roads)
      ASSERT_FALSE(r.StrictlyInside(v, 0.01f)) << "a kerb on " << r.what << " at " << v.x << ", " << v.z;
}

}  // namespace
}  // namespace platform
