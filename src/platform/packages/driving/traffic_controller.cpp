/*
 * Owns the list of live traffic vehicles: spawns them onto lanes, drops them and answers which are
 * near a point. live_ holds the references; vehicles() prunes it into the raw-pointer list view_,
 * and RefreshGrid sorts that list into cells for Near. Both are reused within a frame and fixed
 * step unless a dirty flag is set, as happens after SpawnOnLane and Despawn. Update removes the
 * furthest vehicles when the count exceeds the limit.
 */
#include "platform/packages/driving/traffic_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/driving/driving_math.h"
#include "platform/packages/driving/traffic_lane.h"
#include "platform/packages/driving/traffic_vehicle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace platform {

void TrafficController::Describe(TypeInfo<TrafficController>& t) {
  t.field("maxVehicles", &TrafficController::maxVehicles)
      .field("player", &TrafficController::player)
      .field("vehicleTemplates", &TrafficController::vehicleTemplates)
      .field("lanes", &TrafficController::lanes)
      .field("spawnDistanceMin", &TrafficController::spawnDistanceMin)
      .field("spawnDistanceMax", &TrafficController::spawnDistanceMax)
      .field("despawnDistance", &TrafficController::despawnDistance)
      .field("spawnClearance", &TrafficController::spawnClearance)
      .method("DespawnAll", &TrafficController::DespawnAll)
      .method("count", &TrafficController::CountForScripts);
}

namespace {
constexpr float kCell = 16;  // metres; about half the distance a vehicle looks ahead

// Floor, not truncation, keeps cells the same size across zero: -1 falls in cell -1 and 1 in cell
// 0.
int64_t CellIndex(float v) { return int64_t(std::floor(v / kCell)); }
}  // namespace

const std::vector<TrafficVehicle*>& TrafficController::vehicles() {
  Engine& e = Engine::Get();
  // Vehicles only go away at the end of a frame, or when marked for it: once per frame and
  // fixed step is often enough to look.
  if (viewDirty_ || viewFrame_ != e.frameCount() || viewStep_ != e.physicsStepCount()) {
    std::erase_if(live_, [](const Ref<TrafficVehicle>& r) { return !r || r->gameObject().destroyed(); });
    view_.clear();
    for (auto& r : live_) view_.push_back(r.get());
    viewFrame_ = e.frameCount();
    viewStep_ = e.physicsStepCount();
    viewDirty_ = false;
    // The grid copies pointers from view_, so it must not outlive this rebuild.
    gridDirty_ = true;
  }
  return view_;
}

void TrafficController::RefreshGrid() {
  // Called first because it may renew view_ and set gridDirty_, which the test below reads.
  vehicles();
  Engine& e = Engine::Get();
  if (gridDirty_ || gridFrame_ != e.frameCount() || gridStep_ != e.physicsStepCount()) {
    // Vehicles move one by one during a step: each may be a step's drive away from where the grid
    // saw it.
    const float dt = static_cast<float>(e.fixedDeltaTime());
    grid_.clear();
    slack_ = 0;
    longest_ = 0;
    for (TrafficVehicle* v : view_) {
      const Vec3 p = v->transform().position();
      grid_.push_back({CellIndex(p.x), CellIndex(p.z), v, grid_.size()});
      // Bounds what a vehicle may cover in one step: at speed 20, acceleration 2 and a step of
      // 0.02 it is (20 + 0.04) * 0.02 = 0.4008. Near widens its search by the largest of these.
      slack_ = std::max(slack_, (std::max(v->speed, 0.f) + std::max(v->acceleration, 0.f) * dt) * dt);
      longest_ = std::max(longest_, v->length);
    }
    slack_ += 0.01f;
    // The order breaks ties, so a plain sort (no buffer to allocate, each step) keeps it stable.
    std::sort(grid_.begin(), grid_.end(), [](const GridEntry& a, const GridEntry& b) {
      return a.x != b.x ? a.x < b.x : a.z != b.z ? a.z < b.z : a.order < b.order;
    });
    gridFrame_ = e.frameCount();
    gridStep_ = e.physicsStepCount();
    gridDirty_ = false;
  }
}

// Returns a superset: vehicles in the cells touched by the square around p, not filtered by real
// distance, so a caller that needs an exact radius must measure. The vector is shared and refilled
// by the next call.
const std::vector<TrafficVehicle*>& TrafficController::Near(const Vec3& p, float radius) {
  RefreshGrid();
  near_.clear();
  const float r = radius + slack_;
  const int64_t x0 = CellIndex(p.x - r), x1 = CellIndex(p.x + r), z0 = CellIndex(p.z - r), z1 = CellIndex(p.z + r);
  for (int64_t x = x0; x <= x1; ++x) {
    // The grid is sorted by x and then z, so one column's cells from z0 to z1 lie in a single run
    // that starts here.
    auto it = std::lower_bound(grid_.begin(), grid_.end(), std::pair(x, z0), [](const GridEntry& e, const auto& k) {
      return e.x != k.first ? e.x < k.first : e.z < k.second;
    });
    for (; it != grid_.end() && it->x == x && it->z <= z1; ++it) near_.push_back(it->vehicle);
  }
  return near_;
}

// A filled lanes list wins. Otherwise the lanes below this object are used or, failing those, the
// ones the engine finds. The found set is cached and searched again only once no cached lane is
// left, so a lane added later is not picked up before that.
std::vector<TrafficLane*> TrafficController::Lanes() {
  std::vector<TrafficLane*> out;
  if (!lanes.empty()) {
    for (auto& l : lanes)
      if (TrafficLane* p = l.get()) out.push_back(p);
    return out;
  }
  std::erase_if(laneCache_, [](const Ref<TrafficLane>& r) { return !r; });
  if (laneCache_.empty()) {
    auto mine = gameObject().GetComponentsInChildren<TrafficLane>(true);
    if (mine.empty()) mine = Engine::Get().FindObjectsOfType<TrafficLane>(true);
    for (TrafficLane* l : mine) laneCache_.emplace_back(l);
  }
  for (auto& l : laneCache_) out.push_back(l.get());
  return out;
}

Vec3 TrafficController::Centre() const {
  if (Transform* p = player.get()) return p->position();
  return transform().position();
}

TrafficVehicle* TrafficController::SpawnOnLane(TrafficLane& lane, float distance, int templateIndex) {
  if (vehicleTemplates.empty()) {
    if (!warnedNoTemplates_) Log::Warning("{}: TrafficController has no vehicle templates", gameObject().path());
    warnedNoTemplates_ = true;
    return nullptr;
  }
  const Template& tpl = vehicleTemplates[std::clamp<size_t>(templateIndex, 0, vehicleTemplates.size() - 1)];
  Vec3 dir;
  Vec3 p = lane.PointAt(distance, &dir);
  SceneObject* o =
      Engine::Get().Instantiate(tpl, p, driving_detail::YawRotation(driving_detail::HeadingOf(dir)), &transform());
  if (!o) return nullptr;
  o->SetTag("Vehicle");
  // The traffic drives itself along the lane: its body is moved, never pushed.
  auto* rb = o->GetComponent<Rigidbody>();
  if (!rb) rb = o->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* v = o->GetComponent<TrafficVehicle>();
  if (!v) v = o->AddComponent<TrafficVehicle>();
  if (!o->GetComponentInChildren<Collider>(true)) {
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(v->width * 0.9f, 1.5f, v->length);
    // Half the height is 0.75, so the box spans 0.1 to 1.6 above the object's origin.
    box->center = Vec3(0, 0.85f, 0);
  }
  v->controller = this;
  v->PlaceOnLane(lane, distance);
  live_.emplace_back(v);
  viewDirty_ = true;
  return v;
}

void TrafficController::Despawn(TrafficVehicle* v) {
  if (!v) return;
  Engine::Get().Destroy(&v->gameObject());
  viewDirty_ = true;
}

void TrafficController::DespawnAll() {
  // Works on a copy, since Despawn marks view_ for rebuilding and a call to vehicles() meanwhile
  // would change it.
  for (TrafficVehicle* v : std::vector<TrafficVehicle*>(vehicles())) Despawn(v);
}

void TrafficController::Update() {
  // A negative limit would wrap in the unsigned sum of the loop below.
  const int limit = std::max(maxVehicles, 0);
  if (count() <= limit) return;
  // Over the limit (it was lowered): the furthest go first.
  std::vector<TrafficVehicle*> list = vehicles();
  const Vec3 c = Centre();
  std::sort(list.begin(), list.end(), [&](TrafficVehicle* a, TrafficVehicle* b) {
    return glm::length(a->transform().position() - c) > glm::length(b->transform().position() - c);
  });
  // With 12 vehicles and a limit of 10, i takes 0 and 1, the two furthest.
  for (size_t i = 0; i + limit < list.size(); ++i) Despawn(list[i]);
}

}  // namespace platform
