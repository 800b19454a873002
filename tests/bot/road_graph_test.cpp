#include "bot/road_graph.h"
#include "platform/engine/content_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using bot::RoadGraph;
using platform::Json;
using platform::Vec3;

// A square block of four streets, 100 m a side, corners a (0, 0), b (100, 0), c (100, 100), d (0, 100).
RoadGraph Block() {
  return RoadGraph::FromJson(Json::parse(R"({
    "nodes": [{"id": "a", "pos": [0, 0, 0]}, {"id": "b", "pos": [100, 0, 0]},
              {"id": "c", "pos": [100, 0, 100]}, {"id": "d", "pos": [0, 0, 100]}],
    "edges": [["a", "b"], ["b", "c"], ["c", "d"], ["d", "a"]]})"));
}

bool Passes(const std::vector<Vec3>& route, Vec3 p) {
  for (Vec3 q : route)
    if (glm::length(q - p) < 0.01f) return true;
  return false;
}

TEST(RoadGraph, FaultyFilesNameTheNodeOrEdge) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"nodes": []})", "an \"edges\" array"},
      {R"({"nodes": [{"pos": [0, 0, 0]}], "edges": []})", "node 0 has no \"id\""},
      {R"({"nodes": [{"id": "a", "pos": [0, 0]}], "edges": []})", "node \"a\": \"pos\" wants three numbers"},
      {R"({"nodes": [{"id": "a", "pos": [0, 0, 0]}, {"id": "a", "pos": [1, 0, 0]}], "edges": []})",
       "node \"a\" is listed twice"},
      {R"({"nodes": [{"id": "a", "pos": [0, 0, 0]}], "edges": [["a", "b"]]})", "edge 0 names an unknown node \"b\""},
      {R"({"nodes": [{"id": "a", "pos": [0, 0, 0]}], "edges": [["a", "a"]]})", "edge 0 joins \"a\" to itself"},
      {R"({"nodes": [{"id": "a", "pos": [0, 0, 0]}], "edges": [["a"]]})", "edge 0 wants two node ids"},
  };
  for (const Case& c : cases) {
    try {
      RoadGraph::FromJson(Json::parse(c.json));
      ADD_FAILURE() << c.json << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << ": " << e.what();
    }
  }
}

TEST(RoadGraph, RoutesJoinTheNearestRoadAndLeaveItNearestTheTarget) {
  RoadGraph g = Block();
  // From beside street a-b to beside street c-d: onto the road, up d-a, off again beside the target.
  std::vector<Vec3> r = g.Route({10, 0.6f, -5}, {20, 0.6f, 105});
  EXPECT_EQ(r.front(), Vec3(10, 0.6f, -5));
  EXPECT_TRUE(Passes(r, {0, 0, 0}) && Passes(r, {0, 0, 100}));
  EXPECT_FALSE(Passes(r, {100, 0, 0}));
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[r.size() - 2], Vec3(20, 0, 100));
  EXPECT_EQ(r.back(), Vec3(20, 0.6f, 105));
  // Near and off the road: straight there.
  EXPECT_EQ(g.Route({40, 0, 40}, {45, 0, 45}).size(), 2u);
}

TEST(RoadGraph, BlockedStreetsAreDrivenRound) {
  RoadGraph g = Block();
  // Street d-a is blocked: the way from beside it to beside c-d goes round by b and c.
  auto onDa = [](Vec3 p) { return std::abs(p.x) < 0.5f; };
  auto clear = [&](Vec3 a, Vec3 b) { return !(onDa(a) && onDa(b)); };
  std::vector<Vec3> r = g.Route({-3, 0, 10}, {20, 0, 103}, {0, 0, 0}, clear);
  EXPECT_TRUE(Passes(r, {100, 0, 0}) && Passes(r, {100, 0, 100}));
  EXPECT_FALSE(Passes(r, {0, 0, 100}));
  // Nothing open at all: the route ignores the obstacles rather than giving up.
  EXPECT_GE(g.Route({-3, 0, 10}, {20, 0, 103}, {0, 0, 0}, [](Vec3, Vec3) { return false; }).size(), 2u);
}

TEST(RoadGraph, AHeadingPrefersTheRoadAhead) {
  // Two parallel streets 10 m apart, joined at both ends.
  RoadGraph g = RoadGraph::FromJson(Json::parse(R"({
    "nodes": [{"id": "a", "pos": [0, 0, 0]}, {"id": "b", "pos": [100, 0, 0]},
              {"id": "c", "pos": [100, 0, 10]}, {"id": "d", "pos": [0, 0, 10]}],
    "edges": [["a", "b"], ["b", "c"], ["c", "d"], ["d", "a"]]})"));
  // 4 m from the street behind, 6 m from the one ahead, bound for beside the far joining street.
  Vec3 from{50, 0, 4}, to{103, 0, 5};
  EXPECT_EQ(g.Route(from, to)[1], Vec3(50, 0, 0));
  EXPECT_EQ(g.Route(from, to, {0, 0, 1})[1], Vec3(50, 0, 10));
}

TEST(RoadGraph, TheTownsRoadsAreOneNetwork) {
  RoadGraph g = RoadGraph::Load(std::filesystem::path(SB_CONTENT_DIR) / "config" / "roads.json");
  EXPECT_GT(g.edgeCount(), 0u);
  EXPECT_EQ(g.Unreachable(), std::vector<std::string>{});
}

}  // namespace
