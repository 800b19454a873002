// The town as the level scene loads it: its solid props stand off the roads, every level's parking
// bay can be driven into from the roads at both its ends, and the generated road paint and kerbs
// fit the road planes of the scene (the generator keeps its own copy of the road layout, so
// moving a road in the scene alone is caught here).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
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

// A bay is driven into along its length: from each end, a lane as wide as the bay runs to the
// nearest road, or for a vehicle's length and turning room where the bay faces a lot, and nothing
// solid (a tent, a tree, a light, a station wall) stands in the bay or in either lane, so the
// vehicle is never wedged on its way in, whichever side it comes from.
TEST_F(TownTest, EveryParkingBayHasClearLanesToTheRoads) {
  std::vector<Rect> solids;
  auto addSolids = [&](SceneObject* root) {
    for (auto* box : root->GetComponentsInChildren<BoxCollider>(true))
      if (!box->isTrigger)
        solids.push_back(Footprint(box->transform(), box->center, box->size, box->gameObject().path()));
  };
  addSolids(town);
  addSolids(engine().FindPath("/World/Landmarks"));
  std::vector<SceneObject*> levels;
  for (int n = 0;; ++n) {
    std::string error;
    auto data = engine().templates().Get("levels/level" + std::to_string(n), &error);
    if (!data) break;
    SceneObject* level = engine().Instantiate(Template(data));
    level->SetActive(false);
    addSolids(level);
    levels.push_back(level);
  }
  ASSERT_GT(levels.size(), 10u);
  auto onRoad = [&](Vec3 p) {
    return std::any_of(roads.begin(), roads.end(), [&](const Rect& r) { return r.On(p, 0); });
  };
  auto blocker = [&](Vec3 p) -> const Rect* {
    for (const Rect& r : solids)
      if (r.On(p, 0)) return &r;
    return nullptr;
  };
  int bays = 0;
  for (SceneObject* level : levels)
    for (auto* zone : level->GetComponentsInChildren<BoxCollider>(true)) {
      if (!zone->isTrigger || !zone->gameObject().CompareTag("ParkingPoint")) continue;
      ++bays;
      const Transform& t = zone->transform();
      const Vec3 across = glm::normalize(t.TransformDirection(Vec3(1, 0, 0)) * Vec3(1, 0, 1));
      const Vec3 along = glm::normalize(t.TransformDirection(Vec3(0, 0, 1)) * Vec3(1, 0, 1));
      const Vec3 centre = t.TransformPoint(zone->center) * Vec3(1, 0, 1);
      const float halfWidth = zone->size.x / 2, halfLength = zone->size.z / 2;
      for (float dir : {1.f, -1.f}) {
        constexpr float kRoom = 12;
        // Out from the middle of the bay to where a road starts.
        for (float d = 0; d < halfLength + kRoom; d += 0.25f) {
          const Vec3 mid = centre + along * (dir * d);
          if (d > halfLength && onRoad(mid)) break;
          for (float w = -halfWidth; w <= halfWidth; w += 0.25f)
            if (const Rect* r = blocker(mid + across * w)) {
              ADD_FAILURE() << zone->gameObject().path() << ": " << r->what << " stands " << d << " m into its lane "
                            << (dir > 0 ? "ahead" : "behind");
              d = halfLength + kRoom;
              break;
            }
        }
      }
    }
  EXPECT_GT(bays, 20);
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
