// The town's drivable roads as a graph: nodes at junctions and bends, undirected straight edges
// between them. Read from content/config/roads.json:
//   {"nodes": [{"id": "n0", "pos": [x, y, z]}, ...], "edges": [["n0", "n1"], ...]}
// The level bot routes along it from wherever the vehicle stands to wherever the marker lies; a
// vehicle lost off the road is put back on its nearest point.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"

struct RoadNode {
  std::string id;
  platform::Vec3 pos{0, 0, 0};
};

class RoadGraph {
 public:
  // Throws std::runtime_error naming the node or edge at fault.
  static RoadGraph FromJson(const platform::Json& j);
  static RoadGraph Load(const std::filesystem::path& file);

  const std::vector<RoadNode>& nodes() const { return nodes_; }
  // Ids of the nodes no road joins to the largest network of streets (a street left unconnected).
  std::vector<std::string> Unreachable() const;
  size_t edgeCount() const { return edges_.size(); }

  // Points from `from` to `to` over the roads: the nearest point of the road network to `from`,
  // the junctions between, the nearest road point to `to`, then `to`. Heights are those of the
  // two ends. Without roads: the straight line. With a heading, a way onto the road ahead is
  // worth a detour over one behind (turning round costs time).
  // `cost` weighs a straight drive between two points: 1 for a plain one, more for a busy road,
  // 0 for one that is blocked (a parked truck across a street); blocked roads and legs are left
  // out, as long as a way remains.
  using CostFn = std::function<float(platform::Vec3, platform::Vec3)>;
  // The nearest point of the road network to `p` and the road's direction there (flat, unit),
  // the one of its two ways closer to `heading`; nothing without roads.
  struct RoadPoint {
    platform::Vec3 at{0, 0, 0};
    platform::Vec3 along{0, 0, 1};
  };
  std::optional<RoadPoint> NearestRoad(platform::Vec3 p, platform::Vec3 heading) const;

  std::vector<platform::Vec3> Route(platform::Vec3 from, platform::Vec3 to, platform::Vec3 heading = {0, 0, 0},
                                    const CostFn& cost = nullptr) const;

 private:
  struct Edge {
    int a, b;
  };
  struct Foot {  // the nearest point of an edge to some point
    int edge = -1;
    float t = 0;  // 0 at a, 1 at b
    platform::Vec3 at{0, 0, 0};
    float distance = 0;
  };
  // The route with `cost`'s blocks honoured everywhere; empty when they leave no way.
  std::vector<platform::Vec3> Plan(platform::Vec3 from, platform::Vec3 to, platform::Vec3 heading, const CostFn& cost,
                                   bool honourBlocks) const;
  Foot FootOn(int edge, platform::Vec3 p) const;
  Foot NearestFoot(platform::Vec3 p) const;

  std::vector<RoadNode> nodes_;
  std::vector<Edge> edges_;
};
