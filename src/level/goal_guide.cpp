#include "level/goal_guide.h"

#include <fmt/format.h>
#include <cmath>

#include "core/sound_manager.h"
#include "level/game_manager.h"
#include "level/screen_room.h"
#include "platform/media/camera.h"
#include "platform/media/particle_system.h"
#include "platform/packages/driving/camera_clearance.h"
#include "platform/packages/driving/character_controller_3p.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/pointer/overlay_layout.h"
#include "platform/sdk/ads_hub.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "stations/task_trigger.h"
#include "vehicles/car_controller.h"

namespace game {

using platform::Vec2;
using platform::Vec3;

namespace {
constexpr float kPi = 3.14159265f;
// The goal marker the bot and the player look for.
constexpr const char* kGoalTag = "ParkingPoint";

void SetActive(platform::SceneObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void GoalGuide::Describe(platform::TypeInfo<GoalGuide>& t) {
  t.field("beacon", &GoalGuide::beacon)
      .field("chevron", &GoalGuide::chevron)
      .field("column", &GoalGuide::column)
      .field("columnClearance", &GoalGuide::columnClearance)
      .field("pointer", &GoalGuide::pointer)
      .field("arrow", &GoalGuide::arrow)
      .field("vehicleExtent", &GoalGuide::vehicleExtent)
      .field("pointerSprites", &GoalGuide::pointerSprites)
      .field("distanceText", &GoalGuide::distanceText)
      .field("burst", &GoalGuide::burst)
      .field("reachedClip", &GoalGuide::reachedClip)
      .field("camera", &GoalGuide::camera)
      .field("keepClearOf", &GoalGuide::keepClearOf)
      .field("edgeMargin", &GoalGuide::edgeMargin)
      .field("reachedRadius", &GoalGuide::reachedRadius)
      .field("rescanInterval", &GoalGuide::rescanInterval)
      .field("orbitDistance", &GoalGuide::orbitDistance)
      .field("orbitHeight", &GoalGuide::orbitHeight)
      .field("orbitSpeed", &GoalGuide::orbitSpeed);
}

void GoalGuide::OnCreate() {
  if (beacon) SetActive(&beacon->gameObject(), false);
  if (pointer) SetActive(&pointer->gameObject(), false);
}

namespace {
bool Under(const platform::Transform* t, const platform::Transform* root) {
  for (; t; t = t->parent())
    if (t == root) return true;
  return false;
}
}  // namespace

// The goal marker of the current task (under its object for the chosen job, or the service
// truck's marker for a wash), else the active marker nearest to the vehicle; never one the vehicle
// carries itself.
platform::SceneObject* GoalGuide::FindGoal(const Vec3& from) const {
  GameManager* gm = GameManager::instance.get().get();
  const platform::Transform* vehicle = gm ? gm->vehicleTransform.get() : nullptr;
  const platform::Transform *taskRoot = nullptr, *truckMarker = nullptr;
  if (gm && gm->levelObjective) {
    const auto& tasks = gm->levelObjective->taskHandler.tasks;
    if (gm->currentTask >= 0 && size_t(gm->currentTask) < tasks.size()) {
      const Task& task = tasks[size_t(gm->currentTask)];
      const auto& obj = gm->selectedJob != 0 ? task.optionalTaskObj : task.taskObj;
      if (obj) taskRoot = &obj->transform();
      if (task.taskType == TaskType::Wash && gm->truckTransform)
        if (auto* car = gm->truckTransform->gameObject().GetComponent<CarController>(); car && car->parkingPoint)
          truckMarker = &car->parkingPoint->transform();
    }
  }
  // On foot, the goal is the zone in the task's content that the walk ends in (the pump).
  if (taskRoot && walking_)
    for (auto* zone : taskRoot->gameObject().GetComponentsInChildren<TaskTrigger>())
      if (!zone->reported) return &zone->gameObject();
  platform::SceneObject* best = nullptr;
  float bestScore = 0;
  for (platform::SceneObject* o : platform::Engine::Get().FindAllWithTag(kGoalTag)) {
    if (!o->activeInHierarchy() || Under(&o->transform(), vehicle)) continue;
    // The task's own marker wins over any other, however far.
    float score = glm::length(o->transform().position() - from);
    if (taskRoot && Under(&o->transform(), taskRoot))
      score -= 2e6f;
    else if (truckMarker && Under(&o->transform(), truckMarker))
      score -= 1e6f;
    if (!best || score < bestScore) best = o, bestScore = score;
  }
  return best;
}

// The character the player walks, while the current task is one on foot.
platform::Transform* GoalGuide::Walker(const GameManager* gm) {
  if (!gm || !gm->levelObjective || gm->isGameOver) return nullptr;
  const auto& tasks = gm->levelObjective->taskHandler.tasks;
  if (gm->currentTask < 0 || size_t(gm->currentTask) >= tasks.size()) return nullptr;
  if (tasks[size_t(gm->currentTask)].controlType != ControlType::Charatcer) return nullptr;
  for (auto* c : platform::Engine::Get().FindObjectsOfType<platform::CharacterController3P>())
    if (c->usePlayerInput && c->isActiveAndEnabled()) return &c->transform();
  return nullptr;
}

void GoalGuide::Reached(const Vec3& at, bool chime) {
  ++reached_;
  if (platform::ParticleSystem* ps = burst.get()) {
    ps->transform().SetPosition(at + Vec3(0, 1, 0));
    ps->Play();
  }
  if (SoundManager* sound = SoundManager::instance.get().get(); chime && sound && reachedClip)
    sound->PlayOneShotClip(reachedClip);
}

void GoalGuide::Update() {
  const float dt = float(platform::Time::deltaTime());
  clock_ += dt;
  GameManager* gm = GameManager::instance.get().get();
  platform::Transform* vehicle = gm ? gm->vehicleTransform.get() : nullptr;
  // A task on foot is guided from the character the player walks.
  platform::Transform* walker = Walker(gm);
  walking_ = walker != nullptr;
  if (walker) vehicle = walker;
  const Vec3 at = vehicle ? vehicle->position() : Vec3(0);

  auto* car = vehicle ? vehicle->gameObject().GetComponent<platform::VehicleController>() : nullptr;
  auto* body = vehicle ? vehicle->gameObject().GetComponent<platform::Rigidbody>() : nullptr;
  driving_ = walking_ || (car && car->canControl && body && !body->isKinematic);
  auto onGoal = [&] {
    Vec3 gap = goalAt_ - at;
    gap.y = 0;
    return goal_ && vehicle && glm::length(gap) <= reachedRadius;
  };

  // The level is won: a burst over the vehicle (unless its goal just had one) and the camera
  // round it.
  const bool over = gm && gm->isGameOver;
  if (over && !wasOver_ && gm->timeLeft >= 1 && gm->hitCounter > 0 && vehicle) {
    if (!(goalReached_ && onGoal())) Reached(onGoal() ? goalAt_ : at, false);
    orbiting_ = true;
    orbitAt_ = at;
    orbitTarget_ = vehicle;
    const Vec3 f = vehicle->forward();
    orbitAngle_ = std::atan2(f.x, f.z) * 180 / kPi + 150;
    if (gm->rcc_camera) gm->rcc_camera->SetEnabled(false);
    goal_ = nullptr;
  }
  wasOver_ = over;

  // The vehicle handed over on the goal (parked, put into the wash) has reached it.
  if (!over && !goalReached_ && !driving_ && onGoal()) {
    goalReached_ = true;
    Reached(goalAt_, true);
  }

  // The goal: looked for again when the task moves on, and now and then (a marker shown later).
  sinceScan_ += dt;
  const int task = gm ? gm->currentTask : -1;
  if (!over && (task != lastTask_ || sinceScan_ >= rescanInterval || (goal_ && !goal_->activeInHierarchy()))) {
    sinceScan_ = 0;
    platform::SceneObject* found = gm && vehicle ? FindGoal(at) : nullptr;
    if (goal_.get() != found) {
      // A goal that went away with the vehicle on it was reached.
      if (!goalReached_ && onGoal()) Reached(goalAt_, true);
      goalReached_ = false;
    }
    goal_ = found;
    lastTask_ = task;
  }
  if (over) goal_ = nullptr;
  if (platform::SceneObject* g = goal_.get()) {
    goalAt_ = g->transform().position();
    goalAt_.y = 0;
  }
  ShowBeacon(at);
  ShowPointer(at);
}

void GoalGuide::ShowBeacon(const Vec3& vehicleAt) {
  platform::Transform* b = beacon.get();
  if (!b) return;
  const bool show = hasGoal() && driving_;
  SetActive(&b->gameObject(), show);
  if (!show) return;
  b->SetPosition(goalAt_);
  Vec3 gap = vehicleAt - goalAt_;
  gap.y = 0;
  SetActive(column.get(), glm::length(gap) > columnClearance);
  // A slow breathing of the beam and a bobbing chevron catch the eye.
  const float breathe = 1 + 0.12f * std::sin(clock_ * 3);
  b->SetLocalScale(Vec3(breathe, 1, breathe));
  if (platform::Transform* c = chevron.get()) {
    Vec3 p = c->localPosition();
    p.y = 4.5f + 0.6f * std::sin(clock_ * 2.5f);
    c->SetLocalPosition(p);
    c->SetLocalRotation(glm::angleAxis(clock_ * 1.5f, Vec3(0, 1, 0)) * glm::angleAxis(kPi / 4, Vec3(0, 0, 1)));
  }
}

std::vector<platform::UiRect> GoalGuide::Obstacles(Vec2 screen, float margin) const {
  std::vector<platform::UiRect> obstacles;
  auto keepClear = [&](const platform::UiRect& r) { obstacles.push_back({r.min - margin, r.max + margin}); };
  for (const auto& o : keepClearOf)
    if (o && o->activeInHierarchy()) keepClear(platform::ScreenRectOf(*o));
  for (const platform::UiRect& b : platform::LayoutOverlays(screen, platform::sdk::AdsHub::Current()).banners)
    keepClear(b);
  return obstacles;
}

platform::UiRect GoalGuide::Footprint() const {
  // The pointer and the distance beside it.
  platform::UiRect foot = platform::ScreenRectOf(pointer->gameObject());
  if (const platform::Text* t = distanceText.get()) {
    const platform::UiRect d = platform::ScreenRectOf(t->gameObject());
    foot = {glm::min(foot.min, d.min), glm::max(foot.max, d.max)};
  }
  return foot;
}

void GoalGuide::ArrowRoom(Vec2 screen, Vec2& lo, Vec2& hi) const {
  const float margin = edgeMargin * screen.y / 720;
  // The same margin keeps the arrow from touching what it passes.
  const std::vector<platform::UiRect> obstacles = Obstacles(screen, margin);
  const platform::UiRect room = ClearRoom({Vec2(margin), screen - Vec2(margin)}, obstacles);
  // The arrow's footprint about its middle.
  const platform::UiRect foot = Footprint();
  const Vec2 middle = platform::ScreenRectOf(pointer->gameObject()).center();
  lo = room.min + (middle - foot.min);
  hi = room.max - (foot.max - middle);
  // A room smaller than the arrow: its middle, at least.
  for (int axis = 0; axis < 2; ++axis)
    if (lo[axis] > hi[axis]) lo[axis] = hi[axis] = (room.min[axis] + room.max[axis]) / 2;
}

bool GoalGuide::VehicleOnScreen(const platform::Camera& cam, Vec2 screen, platform::UiRect& out) const {
  GameManager* gm = GameManager::instance.get().get();
  const platform::Transform* vehicle = gm ? gm->vehicleTransform.get() : nullptr;
  if (!vehicle) return false;
  std::vector<const platform::Transform*> parts{vehicle};
  if (auto* car = vehicle->gameObject().GetComponent<CarController>(); car && car->truckTrailer)
    parts.push_back(car->truckTrailer.get());
  const Vec2 view = platform::Camera::ScreenSize();
  if (view.x <= 0 || view.y <= 0) return false;
  bool any = false;
  for (const platform::Transform* t : parts) {
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local((corner & 1 ? 1.f : -1.f) * vehicleExtent.x, corner & 2 ? vehicleExtent.y : 0.f,
                       (corner & 4 ? 1.f : -1.f) * vehicleExtent.z);
      const Vec3 world = t->position() + t->right() * local.x + Vec3(0, local.y, 0) + t->forward() * local.z;
      const Vec3 p = cam.WorldToScreenPoint(world, view);
      if (p.z <= 0) return false;
      const Vec2 at = Vec2(p.x, p.y) * screen / view;
      if (!any) out = {at, at};
      out = {glm::min(out.min, at), glm::max(out.max, at)};
      any = true;
    }
  }
  return any;
}

void GoalGuide::ShowPointer(const Vec3& from) {
  platform::Image* img = pointer.get();
  if (!img) return;
  platform::Camera* cam = camera.get() ? camera.get() : platform::Camera::main();
  bool show = hasGoal() && driving_ && cam;
  if (show) {
    const Vec2 view = platform::Camera::ScreenSize();
    auto inView = [&](const Vec3& q) { return q.z > 0 && q.x >= 0 && q.x <= view.x && q.y >= 0 && q.y <= view.y; };
    // Where the middle of the beacon lies on screen, in the UI's pixels.
    Vec3 p = cam->WorldToScreenPoint(goalAt_ + Vec3(0, 3, 0), view);
    // The goal is in sight when the ring the vehicle parks on is: the beacon's column hides near
    // the vehicle, and a goal just behind it, under the camera, would otherwise leave nothing on
    // screen to show the way.
    const bool onScreen = inView(p) && inView(cam->WorldToScreenPoint(goalAt_ + Vec3(0, 0.2f, 0), view));
    const Vec2 screen = platform::UiSystem::ActiveScreenSize();
    if (view.x > 0 && view.y > 0) p = Vec3(Vec2(p.x, p.y) * screen / view, p.z);
    show = !onScreen;
    if (show) {
      Vec2 lo, hi;
      ArrowRoom(screen, lo, hi);
      const Vec2 centre = (lo + hi) * 0.5f;
      Vec2 d = Vec2(p.x, p.y) - centre;
      // Behind the camera the projection is mirrored through the centre; such a goal is shown
      // at the bottom edge, on its side: turn round.
      if (p.z <= 0) d = Vec2(-d.x, -std::abs(d.y) - screen.y);
      if (glm::length(d) < 1e-3f) d = Vec2(0, -1);
      const Vec2 half = glm::max((hi - lo) * 0.5f, Vec2(1));
      const float scale = std::min(half.x / std::max(std::abs(d.x), 1e-4f), half.y / std::max(std::abs(d.y), 1e-4f));
      Vec2 at = centre + d * scale;
      // A way back (down the screen) is shown low on the screen, where a player looks for it,
      // beside the driving buttons and off the vehicle in the middle, not on top of it.
      if (d.y < 0 && std::abs(d.x) < -d.y * 2.4142f) {
        const float margin = edgeMargin * screen.y / 720;
        std::vector<platform::UiRect> obstacles = Obstacles(screen, margin);
        platform::UiRect car;
        if (VehicleOnScreen(*cam, screen, car)) obstacles.push_back({car.min - margin, car.max + margin});
        const platform::UiRect foot = Footprint();
        const Vec2 middle = platform::ScreenRectOf(img->gameObject()).center();
        const platform::UiRect bounds{Vec2(margin), screen - Vec2(margin)};
        const Vec2 want(centre.x + d.x / glm::length(d) * (screen.x / 2 - margin), bounds.min.y);
        if (auto spot = NearestClearSpot(bounds, foot.size(), obstacles, want)) at = *spot + (middle - foot.center());
      }
      if (auto* rt = img->gameObject().GetComponent<platform::RectTransform>()) rt->SetScreenPosition(at);
      platform::Image* shape = arrow.get() ? arrow.get() : img;
      if (pointerSprites.size() == 8) {
        float angle = std::atan2(d.y, d.x);
        int k = int(std::lround(angle / (kPi / 4))) % 8;
        if (k < 0) k += 8;
        shape->sprite = pointerSprites[size_t(k)];
      }
      if (platform::Text* t = distanceText.get()) {
        Vec3 gap = goalAt_ - from;
        gap.y = 0;
        t->text = fmt::format("{:.0f} m", glm::length(gap));
      }
    }
  }
  SetActive(&img->gameObject(), show);
}

void GoalGuide::LateUpdate() {
  if (!orbiting_) return;
  platform::Camera* cam = camera.get() ? camera.get() : platform::Camera::main();
  if (!cam) return;
  // After every other camera: the win is shown from a slow turn round the vehicle.
  orbitAngle_ += orbitSpeed * float(platform::Time::deltaTime());
  const float a = orbitAngle_ * kPi / 180;
  platform::Transform& t = cam->transform();
  const Vec3 centre = orbitAt_ + Vec3(0, 1, 0);
  Vec3 at = orbitAt_ + Vec3(std::sin(a) * orbitDistance, orbitHeight, std::cos(a) * orbitDistance);
  // Over a slope, behind a tree or past the trailer the camera rises or comes in rather than
  // passing through.
  if (platform::PhysicsWorld* world = platform::PhysicsWorld::Current()) {
    platform::ViewClearance clear;
    clear.own = orbitTarget_.get();
    GameManager* gm = GameManager::instance.get().get();
    if (platform::FollowCamera* follow = gm ? gm->rcc_camera.get() : nullptr;
        follow && follow->viewBlockerLayer >= 0 && follow->viewBlockerLayer < 32)
      clear.blockerLayers = 1u << follow->viewBlockerLayer;
    at = platform::FindClearView(*world, centre, at, clear).position;
  }
  t.SetPosition(at);
  t.LookAt(centre);
}

}  // namespace game
