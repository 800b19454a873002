#include "bot/level_bot.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/registered_field.h"
#include "level/game_manager.h"
#include "platform/input/input.h"
#include "platform/packages/driving/character_controller_3p.h"
#include "platform/packages/driving/third_person_camera.h"
#include "platform/packages/driving/traffic_controller.h"
#include "platform/packages/driving/traffic_lane.h"
#include "platform/packages/driving/traffic_vehicle.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "stations/task_trigger.h"

using namespace game;

namespace bot {

using platform::SceneObject;
using platform::Vec3;

namespace {

bool Shown(const platform::Ref<SceneObject>& o) { return o.get() && o.get()->activeInHierarchy(); }
// A panel or button of the controller, by the name scene data gives it (as the driver finds it).
const GameManager::ObjectRef& SceneObjectOf(const GameManager& gm, std::string_view field) {
  return RegisteredField<GameManager::ObjectRef>(gm, field);
}

SceneObject* ButtonCalling(const char* method, const std::string* arg = nullptr) {
  auto* ui = platform::UiSystem::Current();
  platform::Button* b = ui ? ui->FindButtonCalling("GameManager", method, arg) : nullptr;
  return b ? &b->gameObject() : nullptr;
}

std::string NameOfTask(TaskType t) {
  const std::string* name = DescribeEnum(static_cast<TaskType*>(nullptr)).NameOf(int(t));
  return name ? *name : std::to_string(int(t));
}

// Whether the vehicle could drive straight from a to b: rays at bumper and at roof height, down
// the middle and along both sides, meet nothing solid but the vehicle itself and moving traffic.
bool ClearDrive(const platform::Transform& vehicle, Vec3 a, Vec3 b) {
  auto* world = platform::PhysicsWorld::Current();
  Vec3 d(b.x - a.x, 0, b.z - a.z);
  float length = glm::length(d);
  // Without a physics world, or on a leg under 2.5 m, the way counts as clear; the rays below are
  // 2 m shorter than the leg, so little would be left to test.
  if (!world || length < 2.5f) return true;
  d /= length;
  const Vec3 side(d.z, 0, -d.x);
  const float ground = std::min(a.y, b.y);
  const SceneObject* own = &vehicle.gameObject();
  for (int ray = 0; ray < 6; ++ray) {
    // Rays 0 to 2 run 0.7 above the lower end and rays 3 to 5 run 1.8 above it, each trio at
    // offsets -1.3, 0 and 1.3. Ray 5, for example, is the high one on the right.
    const float offset = float(ray % 3 - 1) * 1.3f, height = ground + (ray < 3 ? 0.7f : 1.8f);
    Vec3 from = Vec3(a.x, height, a.z) + side * offset + d * 1.f;
    platform::RaycastHit hit;
    // The ray starts 1 m past a and ends 1 m short of b, so a 10 m leg is tested from 1 m to 9 m.
    if (!world->Raycast(from, d, hit, length - 2.f)) continue;
    // The hit may be a child part, so the check climbs to the root object before comparing.
    const SceneObject* root = hit.object;
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    if (root == own || root->GetComponent<platform::TrafficVehicle>()) continue;
    return false;
  }
  return true;
}

// The traffic's lanes while traffic runs, as straight pieces in driving order.
struct LanePiece {
  platform::Vec2 a, b;
};
std::vector<LanePiece> TrafficLanes() {
  std::vector<LanePiece> out;
  auto* traffic = platform::Engine::Get().FindObjectOfType<platform::TrafficController>();
  // An empty list makes KeepToLanes return the route unchanged and leaves every clear leg at the
  // plain cost.
  if (!traffic || traffic->maxVehicles <= 0) return out;
  for (auto* lane : platform::Engine::Get().FindObjectsOfType<platform::TrafficLane>())
    for (size_t i = 0; i < lane->segmentCount(); ++i) {
      // Lanes are handled on the ground plane: the y of these 2D points is the world's z.
      Vec3 p = lane->point(i), q = lane->point(i + 1);
      out.push_back({{p.x, p.z}, {q.x, q.z}});
    }
  return out;
}

// The sideways distance (positive to the right) from the drive a->b to the nearest lane running
// alongside it, the same way when `sameWay`; NaN when none does.
float LaneBeside(const std::vector<LanePiece>& lanes, Vec3 a, Vec3 b, bool sameWay) {
  platform::Vec2 from(a.x, a.z), d(b.x - a.x, b.z - a.z);
  float length = glm::length(d);
  float best = std::numeric_limits<float>::quiet_NaN();
  if (length < 1) return best;
  d /= length;
  for (const LanePiece& l : lanes) {
    platform::Vec2 dl = l.b - l.a;
    if (glm::length(dl) < 1) continue;
    float along = glm::dot(glm::normalize(dl), d);
    // 0.95 is the cosine of about 18 degrees. Without sameWay the absolute value lets oncoming
    // lanes count too.
    if (sameWay ? along < 0.95f : std::abs(along) < 0.95f) continue;
    // Both lane ends are projected onto the leg; a piece wholly behind a or wholly beyond b is
    // skipped.
    float t0 = glm::dot(l.a - from, d), t1 = glm::dot(l.b - from, d);
    if (std::max(t0, t1) < 0 || std::min(t0, t1) > length) continue;
    platform::Vec2 r = l.a - from;
    // Positive means right: for a leg heading along +z, d is (0, 1), and a lane 2 m towards +x
    // gives 1 * 2 - 0 = 2.
    float side = d.y * r.x - d.x * r.y;
    // The comparison is negated on purpose of NaN: while best is still NaN, >= is false and the
    // first lane within 3.5 m is taken. A plain < would never accept one.
    if (std::abs(side) < 3.5f && !(std::abs(side) >= std::abs(best))) best = side;
  }
  return best;
}

// Keeps the route's road stretches in the lane the traffic drives the same way, so that the bot
// drives with the traffic rather than down the middle between both directions. The first leg
// (onto the road) and the last (off it to the marker) stay as they are.
std::vector<Vec3> KeepToLanes(std::vector<Vec3> route, const std::vector<LanePiece>& lanes) {
  if (lanes.empty() || route.size() < 4) return route;
  const size_t n = route.size();
  struct Line {
    platform::Vec2 p, d;
  };
  std::vector<Line> lines;
  for (size_t k = 0; k + 1 < n; ++k) {
    platform::Vec2 a(route[k].x, route[k].z), b(route[k + 1].x, route[k + 1].z);
    platform::Vec2 d = glm::length(b - a) > 1e-3f ? glm::normalize(b - a) : platform::Vec2(0, 1);
    float side = k == 0 || k + 2 == n ? std::numeric_limits<float>::quiet_NaN()
                                      : LaneBeside(lanes, route[k], route[k + 1], true);
    platform::Vec2 right(d.y, -d.x);
    lines.push_back({std::isnan(side) ? a : a + right * side, d});
  }
  for (size_t k = 1; k + 1 < n; ++k) {
    const Line &in = lines[k - 1], &out = lines[k];
    float denom = in.d.x * out.d.y - in.d.y * out.d.x;
    platform::Vec2 at;
    if (std::abs(denom) < 0.2f) {
      at = out.p;  // nearly straight on: the new line's start
    } else {
      platform::Vec2 w = out.p - in.p;
      float t = (w.x * out.d.y - w.y * out.d.x) / denom;
      at = in.p + in.d * t;
    }
    route[k].x = at.x;
    route[k].z = at.y;
  }
  return route;
}

}  // namespace

LevelBot::LevelBot(platform::PointerRouter& pointer, const RoadGraph& roads, int job)
    : hands_(pointer), roads_(roads), job_(job) {}

// Axis overrides and keys live in the shared Input, so they have to be cleared before the bot goes
// away.
LevelBot::~LevelBot() { ReleaseInputs(); }

void LevelBot::ReleaseInputs() {
  hands_.Release();
  if (auto* in = platform::Input::Current()) {
    in->ClearAxisOverride("Vertical");
    in->ClearAxisOverride("Horizontal");
    in->SetKey("Space", false);
    in->SetKey("LeftShift", false);
  }
}

void LevelBot::SetDrive(const DriveInputs& d) {
  auto* in = platform::Input::Current();
  if (!in) return;
  in->SetAxisOverride("Vertical", d.drive);
  in->SetAxisOverride("Horizontal", d.steer);
  in->SetKey("Space", d.handbrake);
}

void LevelBot::Tick(float dt) {
  if (outcome_ != Outcome::Playing) return;
  GameManager* gm = GameManager::instance.get().get();
  if (!gm || !gm->levelObjective.get()) {
    Say("waiting for the level to load");
    return;
  }
  levelTime_ = gm->levelObjective.get()->taskHandler.levelTime;
  timeLeft_ = gm->timeLeft;
  if (gm->isGameOver) {
    // Over: the result panel that comes up a moment later tells which way (the rating prompt
    // comes before the results of a win).
    ReleaseInputs();
    if (Shown(SceneObjectOf(*gm, "missionCompletePanel")) || Shown(SceneObjectOf(*gm, "rateUsPanel")))
      outcome_ = Outcome::Won;
    else if (Shown(SceneObjectOf(*gm, "missionFailPanel")))
      outcome_ = Outcome::Lost;
    return;
  }
  tapCooldown_ -= dt;
  if (hands_.CloseAd()) {
    SetDrive({});
    return;
  }
  if (!gm->vehicleTransform.get()) {
    SetDrive({});
    Briefing(*gm);
    return;
  }
  if (Shown(SceneObjectOf(*gm, "payButton"))) {
    Say("paying at a toll barrier");
    SetDrive({0, 0, true});
    if (tapCooldown_ <= 0 && hands_.Tap(*SceneObjectOf(*gm, "payButton").get())) tapCooldown_ = 0.5f;
    if (Shown(SceneObjectOf(*gm, "notEnoughCoinsPanel"))) Say("stopped at a toll barrier without the coins to pay");
    return;
  }

  const auto& tasks = gm->levelObjective.get()->taskHandler.tasks;
  if (gm->currentTask < 0 || size_t(gm->currentTask) >= tasks.size()) return;
  const Task& task = tasks[size_t(gm->currentTask)];
  Look(gm->currentTask);
  switch (task.taskType) {
    case TaskType::Park:
    case TaskType::Wash: Drive(*gm, dt); break;
    case TaskType::Repair:
      SetDrive({0, 0, true});
      Hold(gm->repairButton.get(), "holding the repair button");
      break;
    case TaskType::WaterSupply:
      SetDrive({0, 0, true});
      Hold(gm->waterSupplyButton.get(), "holding the water button");
      break;
    case TaskType::Polish:
      SetDrive({0, 0, true});
      Say("polishing");
      if (Shown(gm->polishDragArea))
        hands_.Drag(*gm->polishDragArea.get());
      else
        hands_.Release();
      break;
    case TaskType::Paint: {
      SetDrive({0, 0, true});
      Say("painting");
      if (Shown(gm->completePaintButton) && tapCooldown_ <= 0) {
        hands_.Release();
        if (hands_.Tap(*gm->completePaintButton.get())) tapCooldown_ = 0.5f;
      } else if (gm->isPainting) {
        platform::Vec2 s = platform::UiSystem::ActiveScreenSize();
        hands_.Sweep(s * platform::Vec2(0.3f, 0.3f), s * platform::Vec2(0.7f, 0.7f));
      }
      break;
    }
    case TaskType::Fuel:
    case TaskType::Brush:
      if (task.controlType == ControlType::Charatcer) {
        Walk((gm->selectedJob != 0 ? task.optionalTaskObj : task.taskObj).get());
        break;
      }
      [[fallthrough]];
    default:
      // The station at work (a drive-through wash, the tyre bay, the mechanic): wait.
      Say("waiting for the station (" + NameOfTask(task.taskType) + ")");
      hands_.Release();
      SetDrive({0, 0, true});
      break;
  }
}

// Turns pending drive figures into text once, then drops them, so asking again returns the stored
// text. The members are mutable to allow this in a const method.
const std::string& LevelBot::activity() const {
  if (driving_) {
    activity_ = fmt::format("driving to the marker at ({:.0f}, {:.0f}), {:.0f} m to go", driving_->x, driving_->z,
                            driving_->remaining);
    driving_.reset();
  }
  return activity_;
}

void LevelBot::Say(std::string what) {
  // Pending drive figures would otherwise overwrite the new text at the next call to activity.
  driving_.reset();
  activity_ = std::move(what);
}

void LevelBot::Briefing(GameManager& gm) {
  Say("reading the briefing");
  if (tapCooldown_ > 0) return;
  if (Shown(SceneObjectOf(gm, "jobsPanel")) && gm.canClickJob) {
    std::string arg = std::to_string(job_);
    if (SceneObject* b = ButtonCalling("SelectJob", &arg); b && hands_.Tap(*b)) tapCooldown_ = 0.3f;
    return;
  }
  if (Shown(SceneObjectOf(gm, "nextConversationButton")) && !Shown(SceneObjectOf(gm, "jobsPanel"))) {
    if (hands_.Tap(*SceneObjectOf(gm, "nextConversationButton").get())) tapCooldown_ = 0.3f;
  }
}

void LevelBot::Look(int task) {
  // The scene is searched a few times a second, not every frame: what it finds moves, but comes
  // and goes seldom.
  if (--lookCountdown_ > 0 && task == lookedTask_) return;
  lookCountdown_ = 10;
  lookedTask_ = task;
  traffic_.clear();
  // The vehicles of this scene that are active, as a scene search for them finds (the pilot only
  // takes the nearest from them, so their order does not matter).
  const platform::Engine& engine = platform::Engine::Get();
  for (platform::TrafficVehicle* t : platform::TrafficVehicle::Instances())
    if (t->gameObject().activeInHierarchy() && engine.Holds(t->gameObject())) traffic_.push_back(t);
  markers_.clear();
  for (SceneObject* o : platform::Engine::Get().FindAllWithTag("ParkingPoint"))
    if (o->activeInHierarchy()) markers_.push_back(o);
}

std::vector<OtherVehicle> LevelBot::Traffic() const {
  std::vector<OtherVehicle> out;
  for (const auto& ref : traffic_)
    if (platform::TrafficVehicle* t = ref.get()) {
      const platform::Transform& tr = t->gameObject().transform();
      out.push_back({tr.position(), tr.forward() * t->speed});
    }
  return out;
}

SceneObject* LevelBot::Marker(Vec3 from) const {
  SceneObject* best = nullptr;
  float bestDistance = 0;
  for (const auto& ref : markers_) {
    SceneObject* o = ref.get();
    // A marker can be hidden or gone since the last search, so it is tested again here; null is
    // returned when none is left.
    if (!o || !o->activeInHierarchy()) continue;
    float d = glm::length(o->transform().position() - from);
    if (!best || d < bestDistance) best = o, bestDistance = d;
  }
  return best;
}

// Expects a non-null vehicle transform, which Tick has checked. Steers towards the nearest marker
// and plans again only when the vehicle or the goal changes.
void LevelBot::Drive(GameManager& gm, float dt) {
  hands_.Release();
  platform::Transform* vehicle = gm.vehicleTransform.get();
  auto* car = vehicle->gameObject().GetComponent<platform::VehicleController>();
  auto* body = vehicle->gameObject().GetComponent<platform::Rigidbody>();
  if (!car || !body || body->isKinematic || !car->canControl) {
    // Frozen: parked and handed over, at a barrier, or before the next task begins.
    SetDrive({0, 0, true});
    return;
  }
  VehicleView view{vehicle->position(), vehicle->forward(), vehicle->up(), car->forwardSpeed()};

  // Four recoveries on one route are treated like lying overturned. After more than a second in
  // this state the reset button is tapped, and the 3.5 s cooldown keeps it from being tapped again
  // straight away.
  if (Pilot::Overturned(view) || recoveries_ >= 4) {
    overturnedTime_ += dt;
    if (overturnedTime_ > 1 && Shown(gm.resetButton) && tapCooldown_ <= 0 && hands_.Tap(*gm.resetButton.get())) {
      tapCooldown_ = 3.5f;
      overturnedTime_ = 0;
      recoveries_ = 0;
      routedVehicle_ = nullptr;  // plan again from where the reset leaves it
    }
    SetDrive({});
    return;
  }
  overturnedTime_ = 0;

  SceneObject* marker = Marker(view.pos);
  if (!marker) {
    Say("looking for the marker");
    SetDrive({0, 0, true});
    return;
  }
  Vec3 goal = marker->transform().position();
  // The half metre of slack keeps small marker movements from causing a new plan.
  if (routedVehicle_.get() != vehicle || glm::length(goal - routedTo_) > 0.5f) {
    // Quiet streets before busy ones; blocked ones not at all.
    std::vector<LanePiece> lanes = TrafficLanes();
    // The cost is 0 for a blocked leg, 1 for a clear one and 1.6 for a clear one with a traffic
    // lane alongside in either direction.
    auto cost = [vehicle, &lanes](Vec3 a, Vec3 b) {
      if (!ClearDrive(*vehicle, a, b)) return 0.f;
      return std::isnan(LaneBeside(lanes, a, b, false)) ? 1.f : 1.6f;
    };
    pilot_.SetRoute(KeepToLanes(roads_.Route(view.pos, goal, view.forward, cost), lanes));
    routedVehicle_ = vehicle;
    routedTo_ = goal;
    recoveries_ = 0;
  }
  driving_ = DriveFigures{goal.x, goal.z, pilot_.remaining()};
  float stuckBefore = pilot_.stuckTime();
  auto traffic = Traffic();
  DriveInputs in = pilot_.Steer(view, dt, traffic);
  // Steer changes the stuck time, so it is read beforehand. A drop from 1.5 to 0 counts as a
  // recovery, one from 0.8 to 0 does not.
  if (stuckBefore > 1.4f && pilot_.stuckTime() == 0) ++recoveries_;
  SetDrive(in);
}

void LevelBot::Walk(const SceneObject* content) {
  hands_.Release();
  // Sets the drive inputs to their defaults first, as the returns below leave without setting the
  // walking axes.
  SetDrive({});
  auto& engine = platform::Engine::Get();
  platform::CharacterController3P* walker = nullptr;
  for (auto* c : engine.FindObjectsOfType<platform::CharacterController3P>())
    if (c->usePlayerInput) walker = c;
  // The zone that ends the task: in the task's own content, else anywhere in the scene.
  TaskTrigger* goal = content ? content->GetComponentInChildren<TaskTrigger>() : nullptr;
  // Zones already reported are passed over, both here and in the search of the whole scene.
  if (goal && goal->reported) goal = nullptr;
  for (auto* t : engine.FindObjectsOfType<TaskTrigger>())
    if (!goal && !t->reported) goal = t;
  auto* in = platform::Input::Current();
  if (!walker || !goal || !in) {
    Say("looking for where to walk");
    return;
  }
  // The walk keys move the character relative to the heading of the camera that follows it.
  const platform::Transform* frame = walker->cameraTransform.get();
  // The walker's own camera transform comes first, then a camera that targets the walker, and last
  // the world's +z axis.
  for (auto* cam : engine.FindObjectsOfType<platform::ThirdPersonCamera>())
    if (!frame && cam->target.get() == &walker->transform()) frame = &cam->transform();
  Vec3 f = frame ? frame->forward() : Vec3(0, 0, 1);
  f.y = 0;
  // A camera looking straight down has no flat heading left, so +z stands in for it.
  f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
  const Vec3 right(f.z, 0, -f.x);
  Vec3 to = goal->transform().position() - walker->transform().position();
  to.y = 0;
  const float distance = glm::length(to);
  Say(fmt::format("walking to {}, {:.0f} m to go", goal->gameObject().name(), distance));
  // Returns before the division, which needs a distance clear of zero.
  if (distance < 0.05f) return;
  to /= distance;
  // The direction is split along the camera's heading. With the heading on +z and the goal at (3,
  // 0, 4) from the walker, the distance is 5, Vertical is 0.8 and Horizontal 0.6, and LeftShift is
  // held because 5 is more than 3.
  in->SetAxisOverride("Vertical", glm::dot(to, f));
  in->SetAxisOverride("Horizontal", glm::dot(to, right));
  in->SetKey("LeftShift", distance > 3);
}

void LevelBot::Hold(SceneObject* control, const char* what) {
  Say(what);
  if (control && control->activeInHierarchy())
    hands_.Hold(*control);
  else
    hands_.Release();
}

}  // namespace bot
