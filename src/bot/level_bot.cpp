#include "bot/level_bot.h"

#include <cmath>
#include <fmt/format.h>

#include "level/game_manager.h"
#include "platform/input/input.h"
#include "platform/packages/driving/traffic_vehicle.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace bot {

using platform::SceneObject;
using platform::Vec3;

namespace {

bool Shown(const platform::Ref<SceneObject>& o) { return o.get() && o.get()->activeInHierarchy(); }

int Reports(const char* name) {
  auto* a = platform::sdk::Analytics::Current();
  return a ? a->count(name) : 0;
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

std::vector<OtherVehicle> Traffic() {
  std::vector<OtherVehicle> out;
  for (auto* t : platform::Engine::Get().FindObjectsOfType<platform::TrafficVehicle>()) {
    const platform::Transform& tr = t->gameObject().transform();
    out.push_back({tr.position(), tr.forward() * t->speed});
  }
  return out;
}

// Whether the vehicle could drive straight from a to b: rays at bumper and at roof height, down
// the middle and along both sides, meet nothing solid but the vehicle itself and moving traffic.
bool ClearDrive(const platform::Transform& vehicle, Vec3 a, Vec3 b) {
  auto* world = platform::PhysicsWorld::Current();
  Vec3 d(b.x - a.x, 0, b.z - a.z);
  float length = glm::length(d);
  if (!world || length < 2.5f) return true;
  d /= length;
  const Vec3 side(d.z, 0, -d.x);
  const float ground = std::min(a.y, b.y);
  const SceneObject* own = &vehicle.gameObject();
  for (int ray = 0; ray < 6; ++ray) {
    const float offset = float(ray % 3 - 1) * 1.3f, height = ground + (ray < 3 ? 0.7f : 1.8f);
    Vec3 from = Vec3(a.x, height, a.z) + side * offset + d * 1.f;
    platform::RaycastHit hit;
    if (!world->Raycast(from, d, hit, length - 2.f)) continue;
    const SceneObject* root = hit.object;
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    if (root == own || root->GetComponent<platform::TrafficVehicle>()) continue;
    return false;
  }
  return true;
}

}  // namespace

LevelBot::LevelBot(platform::PointerRouter& pointer, const RoadGraph& roads, int job)
    : hands_(pointer), roads_(roads), job_(job) {}

LevelBot::~LevelBot() { ReleaseInputs(); }

void LevelBot::ReleaseInputs() {
  hands_.Release();
  if (auto* in = platform::Input::Current()) {
    in->ClearAxisOverride("Vertical");
    in->ClearAxisOverride("Horizontal");
    in->SetKey("Space", false);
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
    activity_ = "waiting for the level to load";
    return;
  }
  if (!seenLevel_) {
    seenLevel_ = true;
    finishesBefore_ = Reports("level_finish");
    failsBefore_ = Reports("level_fail");
    levelTime_ = gm->levelObjective.get()->taskHandler.levelTime;
  }
  timeLeft_ = gm->timeLeft;
  if (gm->isGameOver) {
    ReleaseInputs();
    if (Reports("level_finish") > finishesBefore_) outcome_ = Outcome::Won;
    else if (Reports("level_fail") > failsBefore_) outcome_ = Outcome::Lost;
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
  if (Shown(gm->payButton)) {
    activity_ = "paying at a toll barrier";
    SetDrive({0, 0, true});
    if (tapCooldown_ <= 0 && hands_.Tap(*gm->payButton.get())) tapCooldown_ = 0.5f;
    if (Shown(gm->notEnoughCoinsPanel)) activity_ = "stopped at a toll barrier without the coins to pay";
    return;
  }

  const auto& tasks = gm->levelObjective.get()->taskHandler.tasks;
  if (gm->currentTask < 0 || size_t(gm->currentTask) >= tasks.size()) return;
  const Task& task = tasks[size_t(gm->currentTask)];
  switch (task.taskType) {
    case TaskType::Park:
    case TaskType::Wash: Drive(*gm, dt, true); break;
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
      activity_ = "polishing";
      if (Shown(gm->polishDragArea)) hands_.Drag(*gm->polishDragArea.get());
      else hands_.Release();
      break;
    case TaskType::Paint: {
      SetDrive({0, 0, true});
      activity_ = "painting";
      if (Shown(gm->completePaintButton) && tapCooldown_ <= 0) {
        hands_.Release();
        if (hands_.Tap(*gm->completePaintButton.get())) tapCooldown_ = 0.5f;
      } else if (gm->isPainting) {
        platform::Vec2 s = platform::UiSystem::ActiveScreenSize();
        hands_.Sweep(s * platform::Vec2(0.3f, 0.3f), s * platform::Vec2(0.7f, 0.7f));
      }
      break;
    }
    default:
      // The station at work (a drive-through wash, the tyre bay, the mechanic): wait.
      activity_ = "waiting for the station (" + NameOfTask(task.taskType) + ")";
      hands_.Release();
      SetDrive({0, 0, true});
      break;
  }
}

void LevelBot::Briefing(GameManager& gm) {
  activity_ = "reading the briefing";
  if (tapCooldown_ > 0) return;
  if (Shown(gm.jobsPanel) && gm.canClickJob) {
    std::string arg = std::to_string(job_);
    if (SceneObject* b = ButtonCalling("SelectJob", &arg); b && hands_.Tap(*b)) tapCooldown_ = 0.3f;
    return;
  }
  if (Shown(gm.nextConversationButton) && !Shown(gm.jobsPanel)) {
    if (hands_.Tap(*gm.nextConversationButton.get())) tapCooldown_ = 0.3f;
  }
}

SceneObject* LevelBot::Marker(Vec3 from) const {
  SceneObject* best = nullptr;
  float bestDistance = 0;
  for (SceneObject* o : platform::Engine::Get().FindAllWithTag("ParkingPoint")) {
    if (!o->activeInHierarchy()) continue;
    float d = glm::length(o->transform().position() - from);
    if (!best || d < bestDistance) best = o, bestDistance = d;
  }
  return best;
}

void LevelBot::Drive(GameManager& gm, float dt, bool toMarker) {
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

  SceneObject* marker = toMarker ? Marker(view.pos) : nullptr;
  if (!marker) {
    activity_ = "looking for the marker";
    SetDrive({0, 0, true});
    return;
  }
  Vec3 goal = marker->transform().position();
  if (routedVehicle_.get() != vehicle || glm::length(goal - routedTo_) > 0.5f) {
    auto clear = [vehicle](Vec3 a, Vec3 b) { return ClearDrive(*vehicle, a, b); };
    pilot_.SetRoute(roads_.Route(view.pos, goal, view.forward, clear));
    routedVehicle_ = vehicle;
    routedTo_ = goal;
    recoveries_ = 0;
  }
  activity_ = fmt::format("driving to the marker at ({:.0f}, {:.0f}), {:.0f} m to go", goal.x, goal.z, pilot_.remaining());
  float stuckBefore = pilot_.stuckTime();
  DriveInputs in = pilot_.Steer(view, dt, Traffic());
  if (stuckBefore > 1.4f && pilot_.stuckTime() == 0) ++recoveries_;
  SetDrive(in);
}

void LevelBot::Hold(SceneObject* control, const char* what) {
  activity_ = what;
  if (control && control->activeInHierarchy()) hands_.Hold(*control);
  else hands_.Release();
}

}  // namespace bot
