// The level template's data: the task chain and its settings, and the per-station sign.
#pragma once

#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"

namespace game {

// Winning a level unlocks the next one up to this index, so the career needs a template for
// every level up to it.
inline constexpr int kHighestUnlockableLevel = 24;

struct Task {
  std::string taskDetail;
  std::string taskSuccessMsg;
  float meshUtilization = 1;
  platform::Ref<platform::Transform> startPos;
  platform::Ref<platform::Transform> endPos;
  platform::Ref<platform::SceneObject> taskObj;
  platform::Ref<platform::SceneObject> optionalTaskObj;
  platform::Ref<platform::Transform> cameraPos;
  platform::Ref<platform::Transform> truckPos;
  platform::Template vehicleToDrive;
  platform::Ref<platform::Animator> driverAnimator;
  TaskType taskType = TaskType::Park;
  ControlType controlType = ControlType::Vehicle;
  PaintColor targetColor = PaintColor::Red;

  static void Describe(platform::TypeInfo<Task>& t) {
    t.field("taskDetail", &Task::taskDetail)
        .field("taskSuccessMsg", &Task::taskSuccessMsg)
        .field("meshUtilization", &Task::meshUtilization)
        .field("startPos", &Task::startPos)
        .field("endPos", &Task::endPos)
        .field("taskObj", &Task::taskObj)
        .field("optionalTaskObj", &Task::optionalTaskObj)
        .field("cameraPos", &Task::cameraPos)
        .field("truckPos", &Task::truckPos)
        .field("vehicleToDrive", &Task::vehicleToDrive)
        .field("driverAnimator", &Task::driverAnimator)
        .field("taskType", &Task::taskType)
        .field("controlType", &Task::controlType)
        .field("targetColor", &Task::targetColor);
  }
};

struct TaskHandler {
  int levelNo = 0;
  int levelTime = 0;
  int levelReward = 0;
  bool hasTwoOptions = false;
  VehicleType startingVehicleType = VehicleType::Van;
  std::vector<std::string> conversatoin;
  std::vector<Task> tasks;

  static void Describe(platform::TypeInfo<TaskHandler>& t) {
    t.field("levelNo", &TaskHandler::levelNo)
        .field("levelTime", &TaskHandler::levelTime)
        .field("levelReward", &TaskHandler::levelReward)
        .field("hasTwoOptions", &TaskHandler::hasTwoOptions)
        .field("startingVehicleType", &TaskHandler::startingVehicleType)
        .field("conversatoin", &TaskHandler::conversatoin)
        .field("tasks", &TaskHandler::tasks);
  }
};

// On the root of every level template.
class LevelObjectives final : public platform::Component {
 public:
  TaskHandler taskHandler;
  static void Describe(platform::TypeInfo<LevelObjectives>& t) {
    t.field("taskHandler", &LevelObjectives::taskHandler);
  }
};

// Checks a level's chain against the rules the level controller relies on; one line per fault,
// naming the task ("task 2 (Wash): ...") where the fault belongs to one.
std::vector<std::string> CheckTaskChain(const TaskHandler& h);

// The kind of vehicle a level puts the player in, which the showroom must offer before it: the
// starting vehicle, or the service truck of a level that opens with a hand wash.
VehicleType LevelVehicleKind(const TaskHandler& h);

// "task 2 (Wash)"
std::string TaskName(const TaskHandler& h, size_t i);

}  // namespace game
