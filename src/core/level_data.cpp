/*
 * Checks a level's task chain and labels its tasks for the messages. CheckTaskChain returns at
 * once on an empty chain; otherwise it tests the first task and the level's settings, then walks
 * the tasks, collecting faults instead of stopping at the first, so one run can report several
 * lines for the same task. TaskName supplies the label that opens the per-task lines, and
 * LevelVehicleKind looks at the same first task to choose a vehicle kind.
 */
#include "core/level_data.h"

namespace game {

namespace {
bool IsSpawn(TaskType t) {
  return t == TaskType::InstantiateQuad || t == TaskType::InstantiateVan || t == TaskType::InstantiateTruck;
}

std::string TypeName(TaskType t) {
  // The null pointer only carries the enum's type. A number without a name in the enum, such as
  // 42, comes back as "42", so odd scene data still gets a label.
  const std::string* n = DescribeEnum(static_cast<TaskType*>(nullptr)).NameOf(int(t));
  return n ? *n : std::to_string(int(t));
}
}  // namespace

// i must be below the number of tasks; the index is not checked.
std::string TaskName(const TaskHandler& h, size_t i) {
  return "task " + std::to_string(i) + " (" + TypeName(h.tasks[i].taskType) + ")";
}

VehicleType LevelVehicleKind(const TaskHandler& h) {
  if (!h.tasks.empty() && h.tasks.front().taskType == TaskType::Wash) return VehicleType::Truck;
  return h.startingVehicleType;
}

std::vector<std::string> CheckTaskChain(const TaskHandler& h) {
  std::vector<std::string> out;
  const auto& tasks = h.tasks;
  // Returns early because the checks below call front(), which needs at least one task.
  if (tasks.empty()) {
    out.push_back("the task chain is empty");
    return out;
  }
  const std::string first = TaskName(h, 0) + ": ";
  TaskType firstType = tasks.front().taskType;
  if (firstType != TaskType::Park && !(firstType == TaskType::Wash && h.startingVehicleType == VehicleType::Car))
    out.push_back(first + "the first task must be Park, or Wash with startingVehicleType Car");
  // Park with Car passes the test above and is caught here; Repair with Car fails both and gives
  // two lines.
  if (h.startingVehicleType == VehicleType::Car && firstType != TaskType::Wash)
    out.push_back(first + "a level starting with a Car must begin with a Wash task");
  if (!tasks.front().startPos) out.push_back(first + "startPos is not set");
  if (firstType == TaskType::Wash && !tasks.front().truckPos) out.push_back(first + "a first Wash task needs truckPos");
  if (h.hasTwoOptions && h.conversatoin.empty())
    out.push_back("a level with two jobs needs at least one briefing line");
  if (h.levelTime <= 0) out.push_back("levelTime must be above 0");
  for (size_t i = 0; i < tasks.size(); ++i) {
    const Task& t = tasks[i];
    const bool last = i + 1 == tasks.size();
    std::string at = TaskName(h, i) + ": ";
    if (IsSpawn(t.taskType) && last) out.push_back(at + "the chain must not end with a spawn task");
    // Testing last first keeps tasks[i + 1] inside the vector.
    if (t.taskType == TaskType::Wash && !last && !IsSpawn(tasks[i + 1].taskType))
      out.push_back(at + "a Wash that is not last must be followed by a spawn task");
    // Nothing in the level controller moves the chain past these: only a station that ends the
    // level does, so any task after one would never begin.
    if ((t.taskType == TaskType::Brush || t.taskType == TaskType::Fuel) && !last)
      out.push_back(at + "a stationary station task must be the last of its chain");
    bool needsCamera = t.taskType == TaskType::Repair || t.taskType == TaskType::Polish ||
                       t.taskType == TaskType::Paint || t.taskType == TaskType::WaterSupply;
    if (needsCamera && !t.cameraPos) out.push_back(at + "needs a cameraPos");
    // The Vehicle control type would put the follow camera back on the vehicle right after the
    // task moved the camera to its cameraPos.
    if (needsCamera && t.controlType == ControlType::Vehicle)
      out.push_back(at + "a stationary task must not use controlType Vehicle");
    bool needsVehicle = t.taskType == TaskType::Repair || t.taskType == TaskType::Polish ||
                        t.taskType == TaskType::Paint || t.taskType == TaskType::Wash;
    if (needsVehicle && !t.vehicleToDrive) out.push_back(at + "needs a vehicleToDrive");
    // Wash has its own rule for positions just below, while its startPos is required only when it
    // opens the chain.
    if (needsVehicle && t.taskType != TaskType::Wash && !t.startPos) out.push_back(at + "needs a startPos");
    if (t.taskType == TaskType::Wash && (!t.endPos || !t.cameraPos))
      out.push_back(at + "a Wash task needs endPos and cameraPos");
    if (t.taskType == TaskType::Park && !t.endPos) out.push_back(at + "a Park task needs an endPos");
    if (IsSpawn(t.taskType) && !t.startPos) out.push_back(at + "a spawn task needs a startPos");
    if (t.taskType == TaskType::WaterSupply && !t.driverAnimator) out.push_back(at + "needs a driverAnimator");
    // Written as a negated range so that NaN, which fails both comparisons, is reported too; 0 is
    // refused and 1 accepted.
    if (t.taskType == TaskType::Paint && !(t.meshUtilization > 0 && t.meshUtilization <= 1))
      out.push_back(at + "meshUtilization must be in (0, 1]");
    if (!t.taskObj && !IsSpawn(t.taskType)) out.push_back(at + "taskObj is not set");
    if (h.hasTwoOptions && !t.optionalTaskObj && !IsSpawn(t.taskType))
      out.push_back(at + "a two-job level needs optionalTaskObj");
  }
  return out;
}

}  // namespace game
