/*
 * Turns the road description into index-based nodes and edges, then answers questions of place and
 * way on them. Loading checks every entry, so the queries use edge indices unchecked. Positions
 * are projected onto edges as feet; Route hands the work to Plan, which joins feet and nodes into
 * a temporary graph and runs Dijkstra's shortest-path search on it. Distances are measured on the
 * ground plane, so height differences never influence a choice. The queries change no member.
 */
#include "core/road_graph.h"

#include <algorithm>
#include <limits>
#include <map>
#include <queue>
#include <sstream>
#include <stdexcept>

#include "platform/engine/templates.h"

namespace game {

using platform::Json;
using platform::Vec3;

namespace {

float Flat(Vec3 a, Vec3 b) { return glm::length(platform::Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

RoadGraph RoadGraph::FromJson(const Json& j) {
  RoadGraph g;
  if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array() || !j.contains("edges") ||
      !j["edges"].is_array())
    throw std::runtime_error("roads: wants an object with a \"nodes\" array and an \"edges\" array");
  std::map<std::string, int, std::less<>> index;
  for (size_t i = 0; i < j["nodes"].size(); ++i) {
    const Json& n = j["nodes"][i];
    std::string where = "roads: node " + std::to_string(i);
    if (!n.is_object() || !n.contains("id") || !n["id"].is_string()) throw std::runtime_error(where + " has no \"id\"");
    std::string id = n["id"];
    where = "roads: node \"" + id + "\"";
    const Json* pos = n.contains("pos") ? &n["pos"] : nullptr;
    if (!pos || !pos->is_array() || pos->size() != 3 || !(*pos)[0].is_number() || !(*pos)[1].is_number() ||
        !(*pos)[2].is_number())
      throw std::runtime_error(where + ": \"pos\" wants three numbers");
    // The index stored is the position the node takes in the vector on the next line, so the two
    // must stay together; emplace refuses an id already seen.
    if (!index.emplace(id, int(g.nodes_.size())).second) throw std::runtime_error(where + " is listed twice");
    g.nodes_.push_back({id, Vec3((*pos)[0].get<float>(), (*pos)[1].get<float>(), (*pos)[2].get<float>())});
  }
  for (size_t i = 0; i < j["edges"].size(); ++i) {
    const Json& e = j["edges"][i];
    std::string where = "roads: edge " + std::to_string(i);
    if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string())
      throw std::runtime_error(where + " wants two node ids");
    auto a = index.find(e[0].get<std::string>()), b = index.find(e[1].get<std::string>());
    if (a == index.end() || b == index.end())
      throw std::runtime_error(where + " names an unknown node \"" +
                               (a == index.end() ? e[0] : e[1]).get<std::string>() + "\"");
    if (a->second == b->second) throw std::runtime_error(where + " joins \"" + a->first + "\" to itself");
    g.edges_.push_back({a->second, b->second});
  }
  return g;
}

RoadGraph RoadGraph::Load(const std::filesystem::path& file) {
  try {
    return FromJson(platform::ReadContentJson(file));
  } catch (const platform::LoadError& e) {
    throw std::runtime_error(std::string("roads: ") + e.what());
  }
}

std::vector<std::string> RoadGraph::Unreachable() const {
  // Label each node with its network; the largest network is the town.
  std::vector<int> network(nodes_.size(), -1);
  std::vector<size_t> sizes;
  for (size_t first = 0; first < nodes_.size(); ++first) {
    if (network[first] >= 0) continue;
    int label = int(sizes.size());
    sizes.push_back(0);
    std::vector<int> todo{int(first)};
    // Nodes are labelled when queued, not when taken out, so each enters the list once and the
    // network's size counts it once.
    network[first] = label;
    while (!todo.empty()) {
      int u = todo.back();
      todo.pop_back();
      ++sizes.back();
      for (const Edge& e : edges_)
        for (auto [x, y] : {std::pair{e.a, e.b}, std::pair{e.b, e.a}})
          if (x == u && network[size_t(y)] < 0) network[size_t(y)] = label, todo.push_back(y);
    }
  }
  // With networks of equal size the first one found counts as the town. Without nodes the result
  // is 0 and the loop below does not run.
  int town = int(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
  std::vector<std::string> out;
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (network[i] != town) out.push_back(nodes_[i].id);
  return out;
}

RoadGraph::Foot RoadGraph::FootOn(int edge, Vec3 p) const {
  Vec3 a = nodes_[size_t(edges_[size_t(edge)].a)].pos, b = nodes_[size_t(edges_[size_t(edge)].b)].pos;
  platform::Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
  float len2 = glm::dot(ab, ab);
  // Projection clamped to the edge's ends; an edge without ground length uses its first node. For
  // a (0,0,0), b (10,0,0) and p (4,0,3), t is 40 / 100 = 0.4, the foot (4,0,0) and the distance 3.
  float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.f, 1.f) : 0.f;
  Vec3 at = a + (b - a) * t;
  return {edge, t, at, Flat(at, p)};
}

// Without edges the result keeps edge -1 and an infinite distance; NearestRoad and Route therefore
// deal with an empty graph before they get here.
RoadGraph::Foot RoadGraph::NearestFoot(Vec3 p) const {
  Foot best;
  best.distance = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < edges_.size(); ++i)
    if (Foot f = FootOn(int(i), p); f.distance < best.distance) best = f;
  return best;
}

std::optional<RoadGraph::RoadPoint> RoadGraph::NearestRoad(Vec3 p, Vec3 heading) const {
  if (edges_.empty()) return std::nullopt;
  Foot f = NearestFoot(p);
  const Edge& e = edges_[size_t(f.edge)];
  Vec3 d = nodes_[size_t(e.b)].pos - nodes_[size_t(e.a)].pos;
  d.y = 0;
  // An edge with practically no ground length has no direction to normalize, so a fixed one is
  // returned.
  if (glm::length(d) < 1e-4f) return RoadPoint{f.at, Vec3(0, 0, 1)};
  d = glm::normalize(d);
  // A zero heading gives 0 here and keeps the direction from a to b.
  if (d.x * heading.x + d.z * heading.z < 0) d = -d;
  return RoadPoint{f.at, d};
}

std::vector<Vec3> RoadGraph::Route(Vec3 from, Vec3 to, Vec3 heading, const CostFn& cost) const {
  if (edges_.empty()) return {from, to};
  if (cost) {
    // First try with blocks respected. An empty result means they leave no way, and the second
    // plan below drives through them at plain weight.
    std::vector<Vec3> r = Plan(from, to, heading, cost, true);
    if (!r.empty()) return r;
  }
  return Plan(from, to, heading, cost, false);
}

std::vector<Vec3> RoadGraph::Plan(Vec3 from, Vec3 to, Vec3 heading, const CostFn& cost, bool honourBlocks) const {
  // Weight of a drive: its length times its cost; blocked ones count as plain when blocks are
  // not honoured.
  auto factor = [&](Vec3 a, Vec3 b) {
    float f = cost ? cost(a, b) : 1.f;
    return f > 0 ? f : honourBlocks ? 0.f : 1.f;
  };
  auto free = [&](Vec3 a, Vec3 b) { return factor(a, b) > 0; };
  const bool clear = honourBlocks && cost;
  Foot s = NearestFoot(from), e = NearestFoot(to);
  // The way off the road to the target: the nearest road point with a clear drive to it.
  if (clear) {
    // The overall nearest foot may lie behind a block, so the search is repeated over feet with a
    // free drive to the target. If no edge has one, the plan gives up.
    Foot best;
    best.distance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < edges_.size(); ++i)
      if (Foot f = FootOn(int(i), to); f.distance < best.distance && free(f.at, to)) best = f;
    if (best.edge < 0) return {};
    e = best;
  }
  // Off the road and near: straight there, rather than out to the road and back.
  if (Flat(from, to) <= s.distance + e.distance && free(from, to)) return {from, to};
  // Nodes 0..n-1 are the graph's; n is the end foot, then one start foot per road within reach.
  const int n = int(nodes_.size()), end = n;
  std::vector<Vec3> at;
  for (const RoadNode& node : nodes_) at.push_back(node.pos);
  at.push_back(e.at);
  std::vector<std::vector<std::pair<int, float>>> adj(at.size());
  auto link = [&](int a, int b, float w) {
    adj[size_t(a)].push_back({b, w});
    adj[size_t(b)].push_back({a, w});
  };
  for (const Edge& ed : edges_) {
    Vec3 a = nodes_[size_t(ed.a)].pos, b = nodes_[size_t(ed.b)].pos;
    // A factor of 0 leaves the edge out altogether; linking it with weight 0 would make a blocked
    // road the cheapest.
    if (float f = factor(a, b); f > 0) link(ed.a, ed.b, Flat(a, b) * f);
  }
  // Ties a foot to both ends of its edge. Each half is weighed separately, so a block on one side
  // still leaves the other usable.
  auto onto = [&](const Foot& f, int id) {
    const Edge& ed = edges_[size_t(f.edge)];
    for (int node : {ed.a, ed.b})
      if (float k = factor(f.at, nodes_[size_t(node)].pos); k > 0)
        link(id, node, Flat(f.at, nodes_[size_t(node)].pos) * k);
  };
  onto(e, end);
  const int start = int(at.size());
  at.push_back(from);
  adj.emplace_back();
  platform::Vec2 ahead(heading.x, heading.z);
  if (glm::length(ahead) > 1e-4f) ahead = glm::normalize(ahead);
  for (size_t i = 0; i < edges_.size(); ++i) {
    Foot f = FootOn(int(i), from);
    // Roads up to 20 units farther than the nearest one also compete as entries, which lets a road
    // ahead win over a closer one behind.
    if (f.distance > s.distance + 20 || !free(from, f.at)) continue;
    float cost = f.distance;
    if (f.distance > 1e-3f && glm::length(ahead) > 0) {
      float c = glm::dot(ahead, platform::Vec2(f.at.x - from.x, f.at.z - from.z) / f.distance);
      // c is the cosine between the heading and the way to the foot: straight ahead costs 1 times
      // the distance, sideways 1.75, straight behind 2.5. A foot 10 away directly behind thus
      // weighs 25.
      cost *= 1 + 0.75f * (1 - c);
    }
    int id = int(at.size());
    at.push_back(f.at);
    adj.emplace_back();
    link(start, id, cost);
    onto(f, id);
    // When start and target share an edge, this link spares the detour through one of its nodes.
    if (f.edge == e.edge && free(f.at, e.at)) link(id, end, Flat(f.at, e.at));
  }
  auto pos = [&](int i) { return at[size_t(i)]; };

  std::vector<float> dist(adj.size(), std::numeric_limits<float>::infinity());
  std::vector<int> prev(adj.size(), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[size_t(start)] = 0;
  open.push({0.f, start});
  while (!open.empty()) {
    auto [d, u] = open.top();
    open.pop();
    // Improved nodes are pushed again rather than updated in the queue, so outdated entries turn
    // up here and are skipped.
    if (d > dist[size_t(u)]) continue;
    // Weights are not negative, so the end's distance is final once it is taken from the queue.
    if (u == end) break;
    for (auto [v, w] : adj[size_t(u)]) {
      if (d + w < dist[size_t(v)]) {
        dist[size_t(v)] = d + w;
        prev[size_t(v)] = u;
        open.push({d + w, v});
      }
    }
  }
  // Empty tells Route to try again without blocks; otherwise the straight line is the last resort.
  if (prev[size_t(end)] < 0) return clear ? std::vector<Vec3>{} : std::vector<Vec3>{from, to};

  std::vector<Vec3> points{to};
  // Walks back from the end foot to the start, whose predecessor is still -1, so the list runs
  // from target to origin.
  for (int u = end; u >= 0; u = prev[size_t(u)]) points.push_back(pos(u));
  // Points within a metre of the one before add nothing but jitter to the steering; the two ends
  // stay.
  std::vector<Vec3> route{from};
  // Read in reverse, the list begins with the start point, already in the route, hence the + 1. If
  // the target lies within a metre of the last point kept, it replaces that point instead of being
  // dropped.
  for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
    if (Flat(route.back(), *it) > 1.f)
      route.push_back(*it);
    else if (std::next(it) == points.rend() && route.size() > 1)
      route.back() = *it;
  }
  // Start and target within a metre of each other still give two points.
  if (route.size() == 1) route.push_back(to);
  route.front().y = from.y;
  route.back().y = to.y;
  return route;
}

}  // namespace game
