// The content rule on the control type of stationary tasks.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/level_data.h"

namespace {

// Looks only for the word "stationary", so other complaints about this bare two-task chain do not
// count as a refusal.
bool RefusedAsStationary(TaskType type, ControlType control) {
  TaskHandler h;
  Task park;
  h.tasks = {park, Task{}};
  h.tasks[1].taskType = type;
  h.tasks[1].controlType = control;
  auto errors = CheckTaskChain(h);
  return std::any_of(errors.begin(), errors.end(), [](const std::string& e) { return e.find("stationary") != std::string::npos; });
}

TEST(LevelData, StationaryTasksMustNotDrive) {
  for (TaskType t : {TaskType::Repair, TaskType::WaterSupply, TaskType::Polish, TaskType::Paint}) {
    SCOPED_TRACE(int(t));
    EXPECT_TRUE(RefusedAsStationary(t, ControlType::Vehicle));
    // The same chain passes with NPC control, which pins the refusal on the control type.
    EXPECT_FALSE(RefusedAsStationary(t, ControlType::NPC));
  }
  // Counter-examples: parking and brushing may keep vehicle control.
  EXPECT_FALSE(RefusedAsStationary(TaskType::Park, ControlType::Vehicle));
  EXPECT_FALSE(RefusedAsStationary(TaskType::Brush, ControlType::Vehicle));
}

}  // namespace
