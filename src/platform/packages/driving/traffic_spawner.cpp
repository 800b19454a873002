#include "platform/packages/driving/traffic_spawner.h"

#include <random>

#include "platform/media/camera.h"
#include "platform/packages/driving/traffic_controller.h"
#include "platform/packages/driving/traffic_lane.h"
#include "platform/packages/driving/traffic_vehicle.h"

namespace platform {

namespace {
// Vehicles pop in only this far outside the picture (a fraction of the screen).
constexpr float kViewMargin = 0.1f;
// The top of a car, for the visibility test.
constexpr float kCarHeight = 1.5f;
}  // namespace

void TrafficSpawner::Describe(TypeInfo<TrafficSpawner>& t) {
  t.field("controller", &TrafficSpawner::controller)
      .field("interval", &TrafficSpawner::interval)
      .field("attempts", &TrafficSpawner::attempts)
      .field("outOfViewOnly", &TrafficSpawner::outOfViewOnly)
      .method("Tick", &TrafficSpawner::Tick);
}

TrafficController* TrafficSpawner::Controller() {
  if (TrafficController* c = controller.get()) return c;
  // The traffic object may still be hidden when the camera starts: look among inactive ones too.
  TrafficController* c = Engine::Get().FindObjectOfType<TrafficController>(true);
  controller = c;
  return c;
}

bool TrafficSpawner::InView(const Vec3& p) const {
  const Camera* cam = gameObject().GetComponent<Camera>();
  if (!cam || !cam->isActiveAndEnabled()) {
    // No camera here: anything in front of the object counts as seen.
    return glm::dot(p - transform().position(), transform().forward()) > 0;
  }
  const Vec2 screen = Camera::ScreenSize();
  for (float h : {0.f, kCarHeight}) {
    Vec3 s = cam->WorldToScreenPoint(p + Vec3(0, h, 0), screen);
    if (s.z <= 0) continue;
    if (s.x >= -kViewMargin * screen.x && s.x <= (1 + kViewMargin) * screen.x && s.y >= -kViewMargin * screen.y &&
        s.y <= (1 + kViewMargin) * screen.y)
      return true;
  }
  return false;
}

bool TrafficSpawner::TrySpawn(TrafficController& c) {
  std::vector<TrafficLane*> lanes = c.Lanes();
  float total = 0;
  for (TrafficLane* l : lanes) total += l->length();
  if (total <= 0 || c.vehicleTemplates.empty()) return false;
  auto& rng = Engine::Get().random();
  const Vec3 centre = c.Centre();
  const auto& live = c.vehicles();
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // A point anywhere on the road, every metre as likely as any other.
    float at = std::uniform_real_distribution<float>(0.f, total)(rng);
    TrafficLane* lane = lanes.back();
    for (TrafficLane* l : lanes) {
      if (at <= l->length()) {
        lane = l;
        break;
      }
      at -= l->length();
    }
    const Vec3 p = lane->PointAt(at);
    const float d = glm::length(p - centre);
    if (d < c.spawnDistanceMin || d > c.spawnDistanceMax) continue;
    if (outOfViewOnly && InView(p)) continue;
    bool free = glm::length(p - centre) >= c.spawnClearance;
    for (TrafficVehicle* v : live)
      if (free && glm::length(v->transform().position() - p) < c.spawnClearance) free = false;
    if (!free) continue;
    const int pick = std::uniform_int_distribution<int>(0, static_cast<int>(c.vehicleTemplates.size()) - 1)(rng);
    return c.SpawnOnLane(*lane, at, pick) != nullptr;
  }
  return false;
}

bool TrafficSpawner::Tick() {
  TrafficController* c = Controller();
  if (!c || !c->isActiveAndEnabled()) return false;
  const Vec3 centre = c->Centre();
  for (TrafficVehicle* v : std::vector<TrafficVehicle*>(c->vehicles()))
    if (glm::length(v->transform().position() - centre) > c->despawnDistance) c->Despawn(v);
  if (c->count() >= c->maxVehicles) return false;
  return TrySpawn(*c);
}

void TrafficSpawner::Update() {
  timer_ += static_cast<float>(Time::deltaTime());
  if (timer_ < interval) return;
  timer_ = 0;
  Tick();
}

}  // namespace platform
