/*
 * Tests a level's task chain against the order and the references its tasks depend on, and returns
 * one text for each broken rule found. The rules for the chain's two ends and the two-job briefing
 * come first, then a loop applies the rules for single tasks and neighbouring pairs. Except for an
 * empty chain, checking goes on after a finding, so one call reports them together. An empty
 * result means that no rule was broken.
 */
#include "core/level_data.h"

namespace {
bool IsSpawn(TaskType t) {
  return t == TaskType::InstantiateQuad || t == TaskType::InstantiateVan || t == TaskType::InstantiateTruck;
}
}  // namespace

std::vector<std::string> CheckTaskChain(const TaskHandler& h) {
  std::vector<std::string> out;
  const auto& tasks = h.tasks;
  // Returns at once because front() and back() below need at least one task.
  if (tasks.empty()) {
    out.push_back("the task chain is empty");
    return out;
  }
  TaskType first = tasks.front().taskType;
  if (first != TaskType::Park && !(first == TaskType::Wash && h.startingVehicleType == VehicleType::Car))
    out.push_back("the first task must be Park, or Wash with startingVehicleType Car");
  if (h.startingVehicleType == VehicleType::Car && first != TaskType::Wash)
    out.push_back("a level starting with a Car must begin with a Wash task");
  // Setting up a spawn task steps straight on to the task after it, so one at the end would run
  // past the chain.
  if (IsSpawn(tasks.back().taskType)) out.push_back("the chain must not end with a spawn task");
  if (!tasks.front().startPos) out.push_back("tasks[0].startPos is not set");
  if (first == TaskType::Wash && !tasks.front().truckPos) out.push_back("tasks[0] is a Wash task without truckPos");
  if (h.hasTwoOptions && h.conversatoin.empty()) out.push_back("a level with two jobs needs at least one briefing line");
  for (size_t i = 0; i < tasks.size(); ++i) {
    const Task& t = tasks[i];
    // The index counts from zero: the third task is reported as "tasks[2]: ".
    std::string at = "tasks[" + std::to_string(i) + "]: ";
    // Finishing a Wash destroys the washed vehicle, so the next task has to supply a new one to
    // drive.
    if (t.taskType == TaskType::Wash && i + 1 < tasks.size() && !IsSpawn(tasks[i + 1].taskType))
      out.push_back(at + "a Wash that is not last must be followed by a spawn task");
    bool needsCamera = t.taskType == TaskType::Repair || t.taskType == TaskType::Polish || t.taskType == TaskType::Paint ||
                       t.taskType == TaskType::WaterSupply;
    if (needsCamera && !t.cameraPos) out.push_back(at + "needs a cameraPos");
    // The Vehicle control type would put the follow camera back on the vehicle right after the
    // task moved the camera to its cameraPos.
    if (needsCamera && t.controlType == ControlType::Vehicle) out.push_back(at + "a stationary task must not use controlType Vehicle");
    bool needsVehicle = t.taskType == TaskType::Repair || t.taskType == TaskType::Polish || t.taskType == TaskType::Paint ||
                        t.taskType == TaskType::Wash;
    if (needsVehicle && !t.vehicleToDrive) out.push_back(at + "needs a vehicleToDrive");
    if (needsVehicle && t.taskType != TaskType::Wash && !t.startPos) out.push_back(at + "needs a startPos");
    if (IsSpawn(t.taskType) && !t.startPos) out.push_back(at + "a spawn task needs a startPos");
    // Written as a negated range so that NaN is reported too; 0 is refused and 1 accepted.
    if (t.taskType == TaskType::Paint && !(t.meshUtilization > 0 && t.meshUtilization <= 1))
      out.push_back(at + "meshUtilization must be in (0, 1]");
    if (!t.taskObj && !IsSpawn(t.taskType)) out.push_back(at + "taskObj is not set");
    if (h.hasTwoOptions && !t.optionalTaskObj && !IsSpawn(t.taskType)) out.push_back(at + "a two-job level needs optionalTaskObj");
  }
  return out;
}
